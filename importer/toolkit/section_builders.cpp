// A plane bounded by a box as a bilinear patch, and the polyline of a
// plane-cylinder section.
#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry_support.h"
#include "release_support.h"
#include "toolkit/angle_constants.h"
#include "toolkit/entity_release.h"
#include "toolkit/placement_utils.h"
#include "toolkit/structure_builders.h"

namespace ov {

using geometry_detail::new_point;
using geometry_detail::pool_array;

namespace {

constexpr double kTiny = 1e-8;
constexpr double kBoxMargin = 20.0;
constexpr double kSectionStep = 0.5235987755982984;  // pi / 6

double dot3(const direction& a, double x, double y, double z) { return a.x * x + a.y * y + a.z * z; }

// Which coordinate the plane equation gives, the other two coming from the
// box: x when the box is thinnest in x (or the normal has no z) and the
// normal has an x, likewise y, else z. -1 when the normal is unusable.
int solved_coordinate(const double m[3], const double n[3]) {
  const auto usable = [&n](int i) { return std::fabs(n[i]) > kTiny; };
  if ((m[0] < m[1] && m[0] < m[2] && usable(0)) || (!usable(2) && usable(0))) return 0;
  if ((m[1] < m[0] && m[1] < m[2] && usable(1)) || (!usable(2) && usable(1))) return 1;
  return usable(2) ? 2 : -1;
}

}  // namespace

int plane_patch_in_box(const plane* p, cartesian_point* first, cartesian_point* second, quasi_uniform_surface* out) {
  if (p == nullptr || p->position == nullptr || p->position->location == nullptr || p->position->axis == nullptr ||
      first == nullptr || second == nullptr || out == nullptr)
    return -1;
  const direction& normal = *p->position->axis;
  const double n[3] = {normal.x, normal.y, normal.z};
  const cartesian_point& at = *p->position->location;
  const double d = dot3(normal, at.x, at.y, at.z);
  double lo[3] = {first->x, first->y, first->z};
  double hi[3] = {second->x, second->y, second->z};
  double m[3];
  for (int i = 0; i < 3; ++i) {
    if (lo[i] > hi[i]) std::swap(lo[i], hi[i]);
    lo[i] -= kBoxMargin;
    hi[i] += kBoxMargin;
    m[i] = hi[i] - lo[i];
  }
  const int solved = solved_coordinate(m, n);
  if (solved < 0) return -1;
  first->x = lo[0], first->y = lo[1], first->z = lo[2];
  second->x = hi[0], second->y = hi[1], second->z = hi[2];

  release_detail::release_grid(out->control_points, out->u_count, out->v_count, libere_cartesian_point);
  out->u_degree = 1;
  out->v_degree = 1;
  out->u_count = 2;
  out->v_count = 2;
  out->surface_form = 10;
  out->control_points = pool_array<cartesian_point**>(2);
  // u runs along the first free coordinate, v along the second.
  const int u_axis = solved == 0 ? 1 : 0;
  const int v_axis = solved == 2 ? 1 : 2;
  for (int i = 0; i < 2; ++i) {
    out->control_points[i] = pool_array<cartesian_point*>(2);
    for (int j = 0; j < 2; ++j) {
      double c[3] = {};
      c[u_axis] = i == 0 ? lo[u_axis] : hi[u_axis];
      c[v_axis] = j == 0 ? lo[v_axis] : hi[v_axis];
      c[solved] = (d - n[u_axis] * c[u_axis] - n[v_axis] * c[v_axis]) / n[solved];
      out->control_points[i][j] = new_point(c[0], c[1], c[2]);
    }
  }
  return 0;
}

namespace {

struct cylinder_frame {
  cartesian_point centre;
  placement_axes axes;
  double radius;
};

// The angle of a point around the cylinder's axis, in [0, 2 pi).
double angle_around(const cylinder_frame& c, const cartesian_point& p) {
  const double dx = p.x - c.centre.x, dy = p.y - c.centre.y, dz = p.z - c.centre.z;
  double a = std::atan2(dot3(c.axes.y, dx, dy, dz), dot3(c.axes.x, dx, dy, dz));
  if (a < 0.0) a += kToolkitTwoPi;
  return a;
}

}  // namespace

int section_polyline(const cylindrical_surface* cylinder, const plane* p, const cartesian_point* start,
                     const cartesian_point* end, int reversed, polyline* out) {
  if (cylinder == nullptr || cylinder->position == nullptr || cylinder->position->location == nullptr ||
      p == nullptr || p->position == nullptr || p->position->location == nullptr || p->position->axis == nullptr ||
      start == nullptr || end == nullptr || out == nullptr || std::fabs(cylinder->radius) < kTiny)
    return -1;
  cylinder_frame c{*cylinder->position->location, {}, std::fabs(cylinder->radius)};
  build_placement_axes(3, cylinder->position->axis, cylinder->position->ref_direction, &c.axes);
  const direction& n = *p->position->axis;
  const cartesian_point& at = *p->position->location;
  const double along = dot3(n, c.axes.z.x, c.axes.z.y, c.axes.z.z);
  if (std::fabs(along) < kTiny) return -1;  // the section is made of lines
  const double d = dot3(n, at.x, at.y, at.z);

  // The arc is the one from start to end whatever the flag; the flag only
  // orders its points, so a half turn takes the same half either way.
  const double from = angle_around(c, *start);
  double sweep = angle_around(c, *end) - from;
  if (sweep > kToolkitPi + kTiny) sweep -= kToolkitTwoPi;
  if (sweep < -kToolkitPi + kTiny) sweep += kToolkitTwoPi;  // half a turn goes the positive way
  const int inner = std::max(0, static_cast<int>(std::ceil(std::fabs(sweep) / kSectionStep - kTiny)) - 1);

  release_detail::release_each(out->points, out->point_count, libere_cartesian_point);
  out->point_count = inner + 2;
  out->points = pool_array<cartesian_point*>(static_cast<std::size_t>(out->point_count));
  out->points[0] = geometry_detail::copy_point(start);
  const double step = sweep < 0.0 ? -kSectionStep : kSectionStep;
  for (int k = 1; k <= inner; ++k) {
    const double a = from + k * step;
    const double u = c.radius * std::cos(a), v = c.radius * std::sin(a);
    const placement_axes& e = c.axes;
    const double bx = c.centre.x + u * e.x.x + v * e.y.x;
    const double by = c.centre.y + u * e.x.y + v * e.y.y;
    const double bz = c.centre.z + u * e.x.z + v * e.y.z;
    const double w = (d - dot3(n, bx, by, bz)) / along;
    out->points[k] = new_point(bx + w * e.z.x, by + w * e.z.y, bz + w * e.z.z);
  }
  out->points[inner + 1] = geometry_detail::copy_point(end);
  if (reversed == 1) std::reverse(out->points, out->points + out->point_count);
  return 0;
}

}  // namespace ov
