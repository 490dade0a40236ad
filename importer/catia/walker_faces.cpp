// Faces as loops of boundary chains.
#include <memory>

#include "catia/model_walker.h"
#include "conversion_support.h"
#include "toolkit/entity_release.h"
#include "toolkit/face_boundaries.h"

namespace ov::catia {
namespace {

// Lets a Chain own a composite_curve returned by the boundary calls and free it with
// libere_composite_curve when the Chain goes out of scope or is reset.
struct ChainRelease {
  void operator()(composite_curve* chain) const { libere_composite_curve(chain); }
};
using Chain = std::unique_ptr<composite_curve, ChainRelease>;

// Returns true at the first segment whose curve select has a target; a chain with no segments, or
// only empty selects, gives false.
bool holds_a_curve(const composite_curve* chain) {
  for (int k = 0; k < chain->segment_count; ++k) {
    const select_ref* curve = boundary_segment_curve(chain, k);
    if (curve != nullptr && curve->target != nullptr) return true;
  }
  return false;
}

// A null chain gives -1, so a missing 2D chain does not match a 3D chain of zero or more segments.
int segment_count(const composite_curve* chain) { return chain != nullptr ? chain->segment_count : -1; }

// The 3D chain goes with the loop only beside a 2D chain of the same count.
composite_curve* matching_3d(const Chain& chain_2d, const Chain& chain_3d) {
  if (!chain_2d || !chain_3d || chain_2d->segment_count != chain_3d->segment_count) return nullptr;
  return chain_3d.get();
}

// Each loop is bracketed by BeginLoop and EndLoop; the 3D chain goes along only when matching_3d
// accepts it, otherwise the writer gets null.
void write_loop(CModelWriter* writer, const Chain& chain_2d, const Chain& chain_3d, bool outer) {
  writer->BeginLoop();
  writer->AddLoopCurves(chain_2d.get(), matching_3d(chain_2d, chain_3d), outer);
  writer->EndLoopCurves();
  writer->EndLoop();
}

}  // namespace

void write_face(curve_bounded_surface* face, CModelWriter* writer) {
  Chain outer_2d(outer_boundary_pcurves(face));
  Chain outer_3d(outer_boundary_curves(face));
  // The face is marked as having no 3D boundary when the outer 3D chain is missing, its count
  // differs from the 2D one (say 4 pcurves against 3 curves), or none of its segments carries a
  // curve.
  const bool no_3d = !outer_3d || segment_count(outer_2d.get()) != outer_3d->segment_count ||
                     !holds_a_curve(outer_3d.get());
  writer->BeginFace(face, no_3d);
  write_loop(writer, outer_2d, outer_3d, true);
  // The outer chains are freed as soon as their loop is written, before any inner chain is read.
  outer_2d.reset();
  outer_3d.reset();
  const int inner = inner_boundary_count(face);
  for (int i = 0; i < inner; ++i) {
    // Each inner pair is owned only for its own iteration and freed before the next is fetched.
    const Chain inner_2d(inner_boundary_pcurves(face, i));
    const Chain inner_3d(inner_boundary_curves(face, i));
    write_loop(writer, inner_2d, inner_3d, false);
  }
  writer->EndFace();
}

// Returns inner_count + 1 chains in a pool array: the outer boundary first, then each inner one. A
// negative inner_count is taken as zero, giving an array of one. The chains are not freed here.
composite_curve** oriented_face_boundaries(curve_bounded_surface* face, int inner_count) {
  if (inner_count < 0) inner_count = 0;
  auto** chains = detail::pool_array<composite_curve*>(detail::count_of(inner_count + 1));
  chains[0] = outer_boundary_pcurves(face);
  // A null outer chain stays null; an outer chain with positive area and an inner one with
  // negative area are reversed, and a chain of zero area is left as it is either way.
  if (chains[0] != nullptr && composite_curve_area(chains[0]) > 0.0) reverse_composite_curve(chains[0]);
  for (int i = 0; i < inner_count; ++i) {
    composite_curve* chain = inner_boundary_pcurves(face, i);
    if (chain != nullptr && composite_curve_area(chain) < 0.0) reverse_composite_curve(chain);
    chains[i + 1] = chain;
  }
  return chains;
}

}  // namespace ov::catia
