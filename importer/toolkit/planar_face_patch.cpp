// A planar face's plane replaced by a bilinear B-spline patch.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <unordered_set>
#include <vector>

#include "curve_points.h"
#include "geometry_support.h"
#include "toolkit/discretisation.h"
#include "toolkit/entity_release.h"
#include "toolkit/face_boundaries.h"
#include "toolkit/placement_utils.h"
#include "toolkit/point_transform.h"
#include "toolkit/surface_mapping.h"
#include "toolkit/vector_utils.h"

namespace ov {

namespace {

using geometry_detail::innermost_select;

struct box {
  double min[3] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                   std::numeric_limits<double>::infinity()};
  double max[3] = {-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                   -std::numeric_limits<double>::infinity()};
  bool empty = true;

  void add(const cartesian_point* p) { add(*p); }
  void add(const cartesian_point& p) {
    const double c[3] = {p.x, p.y, p.z};
    for (int i = 0; i < 3; ++i) {
      min[i] = std::min(min[i], c[i]);
      max[i] = std::max(max[i], c[i]);
    }
    empty = false;
  }
  bool flat() const { return max[0] - min[0] < 1e-8 || max[1] - min[1] < 1e-8; }
};

// Lines and polylines give their own points; other curves the points of
// their uniform discretisation, visited without being made.
void add_curve_to_box(select_ref* curve, box* b) {
  curve = innermost_select(curve);
  if (curve == nullptr || curve->target == nullptr) return;
  if (curve->code == line::kCode || curve->code == polyline::kCode) {
    geometry_detail::for_each_curve_point(curve, [b](cartesian_point* p) { b->add(p); });
    return;
  }
  visit_curve_polyline_points(curve, [b](const cartesian_point& p) { b->add(p); });
}

void refresh_line_vector(line* l) {
  if (l->line_vector == nullptr || l->line_vector->orientation == nullptr || l->first_point == nullptr ||
      l->second_point == nullptr)
    return;
  direction d;
  point_difference(l->first_point, l->second_point, &d);
  l->line_vector->magnitude = vector_length(&d, 3);
  normalize_vector(&d, l->line_vector->orientation, 3);
}

// Whether every pcurve of the boundaries holds its whole shape in its points
// (lines, polylines, B-splines), so that moving the points rescales it. A
// circle does not stay one under unequal scales, and a trimmed curve's trims
// are parameters of its basis: a face with such a side keeps its plane.
bool all_rescalable(const std::vector<composite_curve*>& boundaries) {
  for (const composite_curve* c : boundaries) {
    if (c == nullptr) continue;
    for (int k = 0; k < c->segment_count && c->segments != nullptr; ++k) {
      const composite_curve_segment* segment = c->segments[k];
      select_ref* curve = segment != nullptr ? innermost_select(segment->parent_curve) : nullptr;
      if (curve == nullptr || curve->target == nullptr) continue;
      if (!geometry_detail::for_each_curve_point(curve, [](cartesian_point*) {})) return false;
    }
  }
  return true;
}

// The curve records already rescaled: the first few in place (a face's
// boundary holds a few), a hash set beyond.
class rescaled_set {
 public:
  // False when target was in the set already.
  bool insert(const void* target) {
    if (std::find(in_place_, in_place_ + count_, target) != in_place_ + count_) return false;
    if (count_ < kInPlace) {
      in_place_[count_++] = target;
      return true;
    }
    return more_.insert(target).second;
  }

 private:
  static constexpr std::size_t kInPlace = 16;
  const void* in_place_[kInPlace] = {};
  std::size_t count_ = 0;
  std::unordered_set<const void*> more_;
};

// Rescales into the unit square the curves of a composite that no earlier
// composite reached.
void rescale_composite(composite_curve* composite, const box& b, rescaled_set* done) {
  if (composite == nullptr) return;
  const double dx = b.max[0] - b.min[0];
  const double dy = b.max[1] - b.min[1];
  for (int k = 0; k < composite->segment_count && composite->segments != nullptr; ++k) {
    const composite_curve_segment* segment = composite->segments[k];
    select_ref* curve = segment != nullptr ? innermost_select(segment->parent_curve) : nullptr;
    if (curve == nullptr || curve->target == nullptr || !done->insert(curve->target)) continue;
    geometry_detail::for_each_curve_point(curve, [&](cartesian_point* p) {
      p->x = (p->x - b.min[0]) / dx;
      p->y = (p->y - b.min[1]) / dy;
    });
    if (curve->code == line::kCode) refresh_line_vector(static_cast<line*>(curve->target));
  }
}

// The operator that carries plane coordinates into model space: origin L,
// axes X, Y = Z x X and Z as the columns of its rotation.
transformation_operator_3d* plane_operator(const axis2_placement_3d* position) {
  placement_axes axes{};
  build_placement_axes(3, position->axis, position->ref_direction, &axes);
  auto* op = new_transformation_operator_3d();
  op->local_origin = geometry_detail::copy_point(position->location);
  const auto copy_direction = [](const direction& d) {
    direction* r = new_direction();
    r->x = d.x;
    r->y = d.y;
    r->z = d.z;
    return r;
  };
  op->axis1 = copy_direction(axes.x);
  op->axis2 = copy_direction(axes.y);
  op->axis3 = copy_direction(axes.z);
  op->scale = 1.0;
  return op;
}

quasi_uniform_surface* bilinear_patch(const plane* source, const box& b, transformation_operator_3d* op) {
  auto* patch = make_record<quasi_uniform_surface>();
  copy_entity_header(&patch->head, &source->head);
  patch->u_degree = 1;
  patch->v_degree = 1;
  patch->u_count = 2;
  patch->v_count = 2;
  patch->surface_form = 10;
  patch->u_closed = 0;
  patch->v_closed = 0;
  patch->self_intersect = 0;
  patch->control_points = geometry_detail::pool_array<cartesian_point**>(2);
  for (int i = 0; i < 2; ++i) {
    patch->control_points[i] = geometry_detail::pool_array<cartesian_point*>(2);
    for (int j = 0; j < 2; ++j) {
      // Parameter points lie at z = 0; a z range goes with the u side.
      cartesian_point* corner = geometry_detail::new_point(i == 0 ? b.min[0] : b.max[0], j == 0 ? b.min[1] : b.max[1],
                                                           i == 0 ? b.min[2] : b.max[2]);
      transform_point(op, corner);
      patch->control_points[i][j] = corner;
    }
  }
  return patch;
}

}  // namespace

int plane_face_to_bspline(curve_bounded_surface* face) {
  if (face == nullptr || face->basis_surface == nullptr || face->basis_surface->code != plane::kCode) return -1;
  auto* source = static_cast<plane*>(face->basis_surface->target);
  if (source == nullptr || source->position == nullptr || source->position->location == nullptr) return -1;
  std::vector<composite_curve*> boundaries{outer_boundary_pcurves(face)};
  if (boundaries[0] == nullptr) return -1;
  const int inner = inner_boundary_count(face);
  for (int k = 0; k < inner; ++k) boundaries.push_back(inner_boundary_pcurves(face, k));
  const auto release_all = [&] {
    for (composite_curve* c : boundaries) libere_composite_curve(c);
  };
  box b;
  const composite_curve* outer = boundaries[0];
  for (int k = 0; k < outer->segment_count && outer->segments != nullptr; ++k)
    if (outer->segments[k] != nullptr) add_curve_to_box(outer->segments[k]->parent_curve, &b);
  if (b.empty || b.flat() || !all_rescalable(boundaries)) {
    release_all();
    return -1;
  }

  rescaled_set rescaled;
  for (composite_curve* c : boundaries) rescale_composite(c, b, &rescaled);

  transformation_operator_3d* op = plane_operator(source->position);
  quasi_uniform_surface* patch = bilinear_patch(source, b, op);
  libere_transformation_operator_3d(op);
  release_all();
  libere_plane(source);
  face->basis_surface->code = quasi_uniform_surface::kCode;
  face->basis_surface->target = patch;
  return 0;
}

}  // namespace ov
