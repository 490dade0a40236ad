// The analytic surfaces as surfaces of revolution: an axis placement at the
// surface's location and a generatrix curve in a plane through the axis.
#include <cmath>

#include "annotation_support.h"
#include "toolkit/angle_constants.h"
#include "toolkit/entity_release.h"
#include "toolkit/placement_utils.h"
#include "toolkit/structure_builders.h"
#include "toolkit/vector_utils.h"

namespace ov {

using annotation_detail::select_of;
using geometry_detail::new_point;

namespace {

struct frame {
  cartesian_point origin;
  placement_axes axes;
};

// False when the placement or its location is missing, so callers return -1 before touching out. A
// null axis or ref_direction is passed to build_placement_axes as it is.
bool frame_of(const axis2_placement_3d* position, frame* f) {
  if (position == nullptr || position->location == nullptr) return false;
  f->origin = *position->location;
  build_placement_axes(3, position->axis, position->ref_direction, &f->axes);
  return true;
}

direction* new_dir(const direction& d) {
  direction* r = new_direction();
  r->x = d.x;
  r->y = d.y;
  r->z = d.z;
  return r;
}

// Gives origin + a·u + b·v. With the defaults, only the first offset counts.
cartesian_point* point_at(const cartesian_point& origin, double a, const direction& u, double b = 0.0,
                          const direction& v = direction{}) {
  return new_point(origin.x + a * u.x + b * v.x, origin.y + a * u.y + b * v.y, origin.z + a * u.z + b * v.z);
}

// out's header initialised (its owners kept) and its fields replaced.
void set_revolution(surface_of_revolution* out, const cartesian_point& location, const direction& axis,
                    select_ref* generatrix) {
  // Each release either frees the field or drops one owner from it. Either way this holder's share
  // is gone, so the field can be overwritten below.
  out->swept_curve = libere_curve_entity(out->swept_curve);
  out->axis_position = libere_axis1_placement(out->axis_position);
  // init_entity_header resets the header, so the owner count is saved and restored to keep other
  // holders of out counted.
  const int owners = out->head.use_count;
  init_entity_header(&out->head);
  out->head.use_count = owners;
  // The new axis copies the location and the axis direction. No reference direction is set.
  out->axis_position = new_axis1_placement();
  out->axis_position->location = new_point(location.x, location.y, location.z);
  out->axis_position->axis = new_dir(axis);
  out->swept_curve = generatrix;
}

// Takes ownership of both points, stored as they are. The vector's magnitude is the length of
// their difference, and its orientation is that difference normalised.
select_ref* new_line_between(cartesian_point* first, cartesian_point* second) {
  line* l = new_line();
  l->first_point = first;
  l->second_point = second;
  l->line_vector = new_vector();
  l->line_vector->orientation = new_direction();
  direction d;
  point_difference(first, second, &d);
  l->line_vector->magnitude = vector_length(&d, 3);
  normalize_vector(&d, l->line_vector->orientation, 3);
  return select_of(line::kCode, l);
}

select_ref* new_circle_on(const cartesian_point& centre, const direction& axis, const direction& reference,
                          double radius) {
  axis2_placement_3d* position = new_axis2_placement_3d();
  position->location = new_point(centre.x, centre.y, centre.z);
  position->axis = new_dir(axis);
  position->ref_direction = new_dir(reference);
  circle* c = new_circle();
  c->position = select_of(axis2_placement_3d::kCode, position);
  c->radius = radius;
  return select_of(circle::kCode, c);
}

}  // namespace

int cylinder_to_revolution(const cylindrical_surface* cylinder, const cartesian_point* first,
                           const cartesian_point* second, surface_of_revolution* out) {
  frame f;
  if (cylinder == nullptr || out == nullptr || first == nullptr || second == nullptr ||
      !frame_of(cylinder->position, &f))
    return -1;
  // The points are copied, so the caller keeps its own first and second.
  select_ref* generatrix = new_line_between(geometry_detail::copy_point(first), geometry_detail::copy_point(second));
  set_revolution(out, f.origin, f.axes.z, generatrix);
  return 0;
}

int cone_to_revolution(const conical_surface* cone, surface_of_revolution* out) {
  frame f;
  if (cone == nullptr || out == nullptr || !frame_of(cone->position, &f)) return -1;
  const placement_axes& a = f.axes;
  const double r = cone->radius;
  // The slope is the tangent of the semi-angle, so a 45° cone has slope 1.
  const double slope = std::tan(cone->semi_angle);
  cartesian_point* first = point_at(f.origin, r, a.x);
  cartesian_point* second = nullptr;
  // With r = 10 and slope 1 the apex is 10 units back along Z, -r / slope. When either is near
  // zero, the second point is one unit up Z from the first, shifted by the slope along X.
  if (std::fabs(r) > 1e-8 && std::fabs(slope) > 1e-8)
    second = point_at(f.origin, -r / slope, a.z);  // the apex
  else
    second = point_at(*first, slope, a.x, 1.0, a.z);
  set_revolution(out, f.origin, a.z, new_line_between(first, second));
  return 0;
}

int sphere_to_revolution(const spherical_surface* sphere, surface_of_revolution* out) {
  frame f;
  if (sphere == nullptr || out == nullptr || !frame_of(sphere->position, &f)) return -1;
  trimmed_curve* half = new_trimmed_curve();
  // A circle of the sphere's radius in the plane normal to Z. Trimmed from 0 to pi, it runs from
  // +X through +Y to -X.
  half->basis_curve = new_circle_on(f.origin, f.axes.z, f.axes.x, sphere->radius);
  half->trim1[0].kind = trimming_select::kParameter;
  half->trim1[0].parameter = 0.0;
  half->trim2[0].kind = trimming_select::kParameter;
  half->trim2[0].parameter = kToolkitPi;
  half->sense = 1;
  half->master_representation = 1;
  // Revolved about X, not Z, so that half circle sweeps the whole sphere.
  set_revolution(out, f.origin, f.axes.x, select_of(trimmed_curve::kCode, half));
  return 0;
}

int torus_to_revolution(const toroidal_surface* torus, surface_of_revolution* out) {
  frame f;
  if (torus == nullptr || out == nullptr || !frame_of(torus->position, &f)) return -1;
  const placement_axes& a = f.axes;
  // The generatrix lies in the plane of the axis and of Z x X, its centre at
  // the major radius from the axis; the torus's own axis and reference
  // direction exchange roles in its placement.
  cartesian_point* centre = point_at(f.origin, torus->major_radius, a.y);
  // The generatrix plane has normal X and contains Z.
  select_ref* generatrix = new_circle_on(*centre, a.x, a.z, torus->minor_radius);
  // new_circle_on copies the centre's coordinates, so this point is no longer needed.
  libere_cartesian_point(centre);
  set_revolution(out, f.origin, a.z, generatrix);
  return 0;
}

}  // namespace ov
