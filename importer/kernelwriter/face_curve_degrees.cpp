// The degrees of a face's 2D curves, read off their records before any of
// the face's loops is built: a loop half built when one of its curves turns
// out above the kernel's degree could not be taken back.
#include <algorithm>

#include "degree_bound.h"
#include "toolkit/polynomial_rebuild.h"
#include "topology_building.h"

namespace ov {
namespace {

constexpr int kSelectWrapperCode = 120;
// Wrappers followed to a curve, as deep as curve_to_nurbs follows them.
constexpr int kMaxDepth = 64;

// The degree of the B-spline form curve_to_nurbs gives the curve: its own
// for a B-spline record, its basis' or parent's for a wrapper, the rebuild's
// for a polynomial curve; 0 for lines, circles and what does not convert,
// which all stay far below the kernel's degree.
int BSplineFormDegree(const select_ref* curve, int depth) {
  if (!curve || !curve->target || depth > kMaxDepth) return 0;
  const void* t = curve->target;
  switch (curve->code) {
    case quasi_uniform_curve::kCode: return static_cast<const quasi_uniform_curve*>(t)->degree;
    case piecewise_bezier_curve::kCode: return static_cast<const piecewise_bezier_curve*>(t)->degree;
    case bezier_curve::kCode: return static_cast<const bezier_curve*>(t)->degree;
    case bspline_curve_with_knots::kCode: return static_cast<const bspline_curve_with_knots*>(t)->degree;
    case rational_bspline_curve::kCode: return static_cast<const rational_bspline_curve*>(t)->degree;
    case nurbs_curve::kCode: return static_cast<const nurbs_curve*>(t)->degree;
    case bspline_curve::kCode: {
      const auto* wrapper = static_cast<const bspline_curve*>(t);
      select_ref inner{};
      inner.code = wrapper->kind;
      inner.target = wrapper->subtype;
      return wrapper->kind >= quasi_uniform_curve::kCode && wrapper->kind <= nurbs_curve::kCode
                 ? BSplineFormDegree(&inner, depth + 1)
                 : 0;
    }
    case trimmed_curve::kCode: return BSplineFormDegree(static_cast<const trimmed_curve*>(t)->basis_curve, depth + 1);
    case curve_replica::kCode: return BSplineFormDegree(static_cast<const curve_replica*>(t)->parent_curve, depth + 1);
    case polynomial_curve::kCode: return std::max(0, polynomial_curve_degree(static_cast<const polynomial_curve*>(t)));
    default: return 0;
  }
}

// A chain's curve: its degree into `highest` when it is the highest yet.
void ConsiderCurve(const select_ref* curve, PCurveDegree& highest) {
  const int degree = BSplineFormDegree(curve, 0);
  if (degree > highest.degree) highest = {curve, degree};
}

void ConsiderComposite(const composite_curve& chain, PCurveDegree& highest) {
  for (int k = 0; k < chain.segment_count && chain.segments; ++k)
    if (chain.segments[k]) ConsiderCurve(chain.segments[k]->parent_curve, highest);
}

// A 2D curve as the chains take it: from behind one nested select.
const select_ref* Unwrapped(const select_ref* curve) {
  return curve && curve->code == kSelectWrapperCode && curve->target ? static_cast<const select_ref*>(curve->target)
                                                                      : curve;
}

// The 2D curve of a pcurve: the first item of its representation.
const select_ref* PCurveItem(const pcurve* p) {
  const definitional_representation* rep = p->reference_to_curve;
  return rep && rep->item_count >= 1 && rep->items ? rep->items[0] : nullptr;
}

// A surface curve's 2D curve: its first pcurve's.
const select_ref* SurfaceCurveItem(const surface_curve& on_surface) {
  for (int i = 0; i < on_surface.associated_count && on_surface.associated_geometry; ++i) {
    const select_ref* g = on_surface.associated_geometry[i];
    if (g && g->code == pcurve::kCode && g->target) return PCurveItem(static_cast<const pcurve*>(g->target));
  }
  return nullptr;
}

// A boundary segment's 2D curve as the face's 2D chains take it
// (toolkit/face_boundaries.h): a surface curve's first pcurve's, a pcurve's
// own; a lone segment's composite, or a lone surface curve's, is the chain
// itself. Other segments give the chain no 2D curve.
void ConsiderSegment(const select_ref* parent, bool alone, PCurveDegree& highest) {
  if (!parent || !parent->target) return;
  if (parent->code == surface_curve::kCode) {
    const select_ref* curve = Unwrapped(SurfaceCurveItem(*static_cast<const surface_curve*>(parent->target)));
    if (alone && curve && curve->code == composite_curve::kCode && curve->target)
      return ConsiderComposite(*static_cast<const composite_curve*>(curve->target), highest);
    ConsiderCurve(curve, highest);
  } else if (parent->code == pcurve::kCode) {
    ConsiderCurve(Unwrapped(PCurveItem(static_cast<const pcurve*>(parent->target))), highest);
  } else if (parent->code == composite_curve::kCode && alone) {
    ConsiderComposite(*static_cast<const composite_curve*>(parent->target), highest);
  }
}

void ConsiderSegments(composite_curve_segment* const* segments, int count, PCurveDegree& highest) {
  for (int k = 0; k < count && segments; ++k)
    if (segments[k]) ConsiderSegment(segments[k]->parent_curve, count == 1, highest);
}

}  // namespace

PCurveDegree HighestPCurveDegree(const curve_bounded_surface& face) {
  PCurveDegree highest;
  for (int b = 0; b < face.boundary_count && face.boundaries; ++b) {
    const boundary_curve* boundary = face.boundaries[b];
    if (!boundary) continue;
    if (boundary->kind == outer_boundary_curve::kCode) {
      if (boundary->outer) ConsiderSegments(boundary->outer->segments, boundary->outer->segment_count, highest);
    } else {
      ConsiderSegments(boundary->segments, boundary->segment_count, highest);
    }
  }
  return highest;
}

bool KernelTakesFaceCurves(const curve_bounded_surface& face) {
  const PCurveDegree highest = HighestPCurveDegree(face);
  if (highest.degree <= kKernelMaxDegree) return true;
  vx_fprintf(message_stream(),
             "\n> face #%d, its 2D curve #%d of degree %d (the kernel takes up to %d) %s, the rest of the model is "
             "written\n",
             face.head.source_number, SourceNumber(highest.curve), highest.degree, kKernelMaxDegree,
             catia::kLeftOutMark);
  catia::note_writer_left_out();
  return false;
}

}  // namespace ov
