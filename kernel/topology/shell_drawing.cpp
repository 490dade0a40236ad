#include "shell_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "drawing_seams.h"
#include "seam_tables.h"
#include "shell_size.h"

namespace ov::topology {

namespace {

// Cells of the point grid this many times the gap.
constexpr double kCellGaps = 2.0;
// Coordinates this many cells from the origin or more are not filed.
constexpr double kFarthestCells = 1e15;

// The faces of the shell with a point within the gap of a face laid finer
// than asked (narrower than its chords would have bulged: the side of a hole
// through a thin plate) are laid again as finely: their chords along the
// edges they share with it would else bulge past it, and the seams could not
// tell which of its long sides a point lies on.
void LayNeighboursFiner(const std::vector<Face*>& faces, std::vector<DrawnFace>& drawn, double gap) {
  struct Filed {
    GeoVector3 point;
    std::uint32_t face;
  };
  std::vector<Filed> narrow;
  double far = 0.0;
  for (std::uint32_t f = 0; f < drawn.size(); ++f) {
    if (!drawn[f].laidFiner) continue;
    for (const DrawnVertex& v : drawn[f].vertices) {
      narrow.push_back({v.point, f});
      far = std::max({far, std::abs(v.point.x), std::abs(v.point.y), std::abs(v.point.z)});
    }
  }
  const double cell = kCellGaps * gap;
  if (narrow.empty() || !(cell > 0.0) || !(far / cell < kFarthestCells)) return;
  PointGrid grid(cell);
  grid.Reserve(narrow.size());
  for (std::uint32_t i = 0; i < narrow.size(); ++i) grid.Add(narrow[i].point, i);
  grid.Seal();
  std::vector<double> cap(drawn.size(), HUGE_VAL);
  for (std::uint32_t f = 0; f < drawn.size(); ++f)
    for (const DrawnVertex& v : drawn[f].vertices)
      grid.Near(v.point, gap, [&](std::uint32_t i) {
        const std::uint32_t g = narrow[i].face;
        if (g != f && Length3(Sub3(narrow[i].point, v.point)) <= gap) cap[f] = std::min(cap[f], drawn[g].border);
      });
  for (std::size_t f = 0; f < drawn.size(); ++f)
    if (cap[f] < drawn[f].border) drawn[f] = MeshForDrawing(*faces[f], cap[f]);
}

}  // namespace

const DrawnFace& ShellDrawing::Of(Face& face) {
  if (!made_) {
    drawn_.reserve(faces_.size());
    for (Face* f : faces_) {
      index_.emplace(f, drawn_.size());
      drawn_.push_back(MeshForDrawing(*f));
    }
    const double gap = PartSizeOf(faces_).SeamGap();
    LayNeighboursFiner(faces_, drawn_, gap);
    CloseSeams(drawn_, gap);
    made_ = true;
  }
  const auto it = index_.find(&face);
  if (it != index_.end()) return drawn_[it->second];
  alone_ = MeshForDrawing(face);
  return alone_;
}

}  // namespace ov::topology
