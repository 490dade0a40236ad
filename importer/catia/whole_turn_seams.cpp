// Faces that cover a whole turn of a patch grid closed on itself: the side
// of a turned part, bounded by its two rims and by no seam. Each rim's curves
// run in (u, v) from one side of the grid across to the other, which on the
// surface is the same place, so neither rim bounds anything in (u, v): the
// face's side lies between them. They are joined into one loop by the seam,
// which the loop runs along twice (up one side of the grid and down the
// other): rim, seam, the other rim, the seam back. A side that closes at an
// apex has one rim, the grid's side across from it being one point: the loop
// runs rim, seam, the point's side, the seam back. Every writer then meets
// the ordinary boundary of a face over its grid's box.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "boundary_support.h"
#include "catia/conversion.h"
#include "conversion_support.h"
#include "toolkit/entity_release.h"
#include "toolkit/face_boundaries.h"
#include "toolkit/polynomial_rebuild.h"
#include "toolkit/pool.h"

namespace ov::catia {
namespace {

using Uv = std::array<double, 2>;
using Xyz = std::array<double, 3>;

// Parameter and space samples per grid side of the closure test.
constexpr int kClosureSamples = 8;
// The grid closes on itself where its two sides lie within this share of its
// size; two (u, v) points meet within this share of the grid's range.
constexpr double kSpaceShare = 1e-5;
constexpr double kParameterShare = 1e-6;

const patch_grid_surface* grid_of(const select_ref* basis) {
  if (basis == nullptr || basis->code != patch_grid_surface::kCode || basis->target == nullptr) return nullptr;
  const auto* g = static_cast<const patch_grid_surface*>(basis->target);
  if (g->u_count < 1 || g->v_count < 1 || g->patches == nullptr) return nullptr;
  for (int i = 0; i < g->u_count; ++i) {
    if (g->patches[i] == nullptr) return nullptr;
    for (int j = 0; j < g->v_count; ++j) {
      const polynomial_patch* p = g->patches[i][j];
      if (p == nullptr || p->first_count < 1 || p->second_count < 1 || !p->x || !p->y || !p->z) return nullptr;
      for (int r = 0; r < p->first_count; ++r)
        if (!p->x[r] || !p->y[r] || !p->z[r]) return nullptr;
    }
  }
  return g;
}

// The patch holding the grid parameter along one direction, and the
// parameter's offset in it (the patches' polynomials run over offsets).
int patch_index(double t, double start, int count) {
  return std::clamp(static_cast<int>(std::floor(t - start)), 0, count - 1);
}

// Coefficient [r][c] of a patch is that of t^r s^c: t along v, s along u.
Xyz grid_point(const patch_grid_surface& g, double u, double v) {
  const polynomial_patch& p = *g.patches[patch_index(u, g.u_start, g.u_count)][patch_index(v, g.v_start, g.v_count)];
  const double s = u - p.u_start, t = v - p.v_start;
  Xyz point{};
  double* const* grids[3] = {p.x, p.y, p.z};
  for (int k = 0; k < 3; ++k) {
    double sum = 0.0;
    for (int r = p.first_count; r-- > 0;) {
      double row = 0.0;
      for (int c = p.second_count; c-- > 0;) row = row * s + grids[k][r][c];
      sum = sum * t + row;
    }
    point[static_cast<std::size_t>(k)] = sum;
  }
  return point;
}

double distance(const Xyz& a, const Xyz& b) {
  return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

struct GridShape {
  Uv start, end;  // the parameter ranges: (u start, v start), (u end, v end)
  double size = 0.0;
  std::array<bool, 2> closed{};  // along u, along v
};

GridShape ranges_of(const patch_grid_surface& g) {
  GridShape shape;
  shape.start = {g.u_start, g.v_start};
  shape.end = {g.u_end, g.v_end};
  return shape;
}

// Whether the grid's two sides across each direction lie on one another;
// its size on the way.
void close_where_it_closes(const patch_grid_surface& g, GridShape& shape) {
  shape.closed = {false, false};
  Xyz low{HUGE_VAL, HUGE_VAL, HUGE_VAL}, high{-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  const auto at = [&](int d, double along, double across) {
    return d == 0 ? grid_point(g, along, across) : grid_point(g, across, along);
  };
  for (int i = 0; i <= kClosureSamples; ++i)
    for (int j = 0; j <= kClosureSamples; ++j) {
      const Xyz p = grid_point(g, g.u_start + (g.u_end - g.u_start) * i / kClosureSamples,
                               g.v_start + (g.v_end - g.v_start) * j / kClosureSamples);
      for (std::size_t k = 0; k < 3; ++k) low[k] = std::min(low[k], p[k]), high[k] = std::max(high[k], p[k]);
    }
  shape.size = distance(low, high);
  if (!(shape.size > 0.0) || !std::isfinite(shape.size)) return;
  for (int d = 0; d < 2; ++d) {
    const auto dd = static_cast<std::size_t>(d), other = 1 - dd;
    bool closed = shape.end[dd] > shape.start[dd];
    for (int k = 0; k <= kClosureSamples && closed; ++k) {
      const double across = shape.start[other] + (shape.end[other] - shape.start[other]) * k / kClosureSamples;
      closed = distance(at(d, shape.start[dd], across), at(d, shape.end[dd], across)) <= kSpaceShare * shape.size;
    }
    shape.closed[dd] = closed;
  }
}

// One boundary's segment array, wherever the boundary record keeps it.
struct SegmentSlot {
  int* count = nullptr;
  composite_curve_segment*** segments = nullptr;
};

SegmentSlot slot_of(boundary_curve* b) {
  if (b == nullptr) return {};
  if (b->kind == outer_boundary_curve::kCode) {
    if (b->outer == nullptr) return {};
    return {&b->outer->segment_count, &b->outer->segments};
  }
  return {&b->segment_count, &b->segments};
}

bool ends_of(const composite_curve_segment* segment, Uv& first, Uv& last) {
  cartesian_point f{}, l{};
  if (!detail::curve_ends(detail::segment_pcurve_curve(segment), &f, &l)) return false;
  first = {f.x, f.y};
  last = {l.x, l.y};
  return true;
}

// A boundary whose curves run on from one to the next and end a whole range
// away, along `direction`, from where they start.
struct Rim {
  int boundary = -1;
  int direction = -1;
  Uv start{}, end{};
  // What makes the boundary's segments run so: the 2D curves to turn, and
  // the segment to start from.
  std::vector<bool> turn;
  int crossing = 0;
};

bool meet(const Uv& a, const Uv& b, double tolerance) {
  return std::abs(a[0] - b[0]) <= tolerance && std::abs(a[1] - b[1]) <= tolerance;
}

// The direction in which `from` and `to` lie a whole range apart (and not
// apart across it), or -1.
int whole_range_apart(const Uv& from, const Uv& to, const GridShape& shape, double tolerance) {
  for (int d = 0; d < 2; ++d) {
    const auto dd = static_cast<std::size_t>(d), other = 1 - dd;
    if (!shape.closed[dd]) continue;
    const double range = shape.end[dd] - shape.start[dd];
    if (std::abs(std::abs(to[dd] - from[dd]) - range) <= tolerance && std::abs(to[other] - from[other]) <= tolerance)
      return d;
  }
  return -1;
}

// The boundary as a rim, if it is one; nothing is changed yet. Its 2D
// curves were set end to start by their plain distances, which know nothing
// of the seam: a curve across it from its neighbour may have been turned the
// wrong way. So each is to be turned (in 2D only, as that ordering does) to
// start where the one before ends, on either side of the seam, and the
// segments taken round the loop to start where it crosses the seam.
std::optional<Rim> rim_of(boundary_curve* b, const GridShape& shape, double tolerance) {
  const SegmentSlot slot = slot_of(b);
  if (slot.count == nullptr || *slot.segments == nullptr || *slot.count < 1) return std::nullopt;
  const int n = *slot.count;
  const auto at = [](int i) { return static_cast<std::size_t>(i); };
  std::vector<Uv> first(at(n)), last(at(n));
  for (int i = 0; i < n; ++i)
    if (!ends_of((*slot.segments)[i], first[at(i)], last[at(i)])) return std::nullopt;
  const auto joins = [&](const Uv& a, const Uv& c) {
    return meet(a, c, tolerance) || whole_range_apart(a, c, shape, tolerance) >= 0;
  };
  std::vector<bool> turn(at(n), false);
  const auto flip = [&](int i) {
    turn[at(i)] = !turn[at(i)];
    std::swap(first[at(i)], last[at(i)]);
  };
  if (n > 1 && !joins(last[0], first[1]) && !joins(last[0], last[1]) &&
      (joins(first[0], first[1]) || joins(first[0], last[1])))
    flip(0);
  for (int i = 1; i < n; ++i)
    if (!joins(last[at(i - 1)], first[at(i)]) && joins(last[at(i - 1)], last[at(i)])) flip(i);
  // The junctions that do not meet: exactly one, a whole range across.
  int crossing = 0;
  int jumps = 0;
  for (int i = 0; i < n; ++i) {
    const Uv& end = last[at((i + n - 1) % n)];
    const Uv& start = first[at(i)];
    if (meet(end, start, tolerance)) continue;
    if (whole_range_apart(end, start, shape, tolerance) < 0) return std::nullopt;
    crossing = i;
    ++jumps;
  }
  if (jumps != 1) return std::nullopt;
  Rim rim;
  rim.start = first[at(crossing)];
  rim.end = last[at((crossing + n - 1) % n)];
  rim.direction = whole_range_apart(rim.start, rim.end, shape, tolerance);
  if (rim.direction < 0) return std::nullopt;
  rim.turn = std::move(turn);
  rim.crossing = crossing;
  return rim;
}

// The boundary's segments made to run as the rim says.
void lay_rim(boundary_curve* b, const Rim& rim) {
  const SegmentSlot slot = slot_of(b);
  composite_curve_segment** segments = *slot.segments;
  for (int i = 0; i < *slot.count; ++i)
    if (rim.turn[static_cast<std::size_t>(i)]) reverse_curve(detail::segment_pcurve_curve(segments[i]));
  std::rotate(segments, segments + rim.crossing, segments + *slot.count);
}

// The boundary's segments in the other order, each curve (in (u, v) and in
// space) run the other way.
void reverse_rim(boundary_curve* b, Rim& rim) {
  const SegmentSlot slot = slot_of(b);
  composite_curve_segment** segments = *slot.segments;
  std::reverse(segments, segments + *slot.count);
  for (int i = 0; i < *slot.count; ++i) {
    reverse_curve(detail::segment_pcurve_curve(segments[i]));
    const select_ref* parent = segments[i]->parent_curve;
    if (parent != nullptr && parent->code == surface_curve::kCode && parent->target != nullptr)
      reverse_curve(static_cast<surface_curve*>(parent->target)->curve_3d);
  }
  std::swap(rim.start, rim.end);
}

// The grid along `direction` at the fixed parameter `fixed` of the other one,
// from `from` to `to`, as a piecewise Bezier curve in space: one arc per
// patch it runs over.
select_ref* grid_line(const patch_grid_surface& g, int direction, double fixed, double from, double to) {
  const bool along_u = direction == 0;
  const double start = along_u ? g.u_start : g.v_start;
  const int count = along_u ? g.u_count : g.v_count;
  const double low = std::min(from, to), high = std::max(from, to);
  const int first = patch_index(low, start, count), last = patch_index(high, start, count);
  polynomial_curve* curve = new_polynomial_curve();
  curve->dimension = 3;
  curve->segment_count = last - first + 1;
  curve->segments = detail::pool_array<polynomial_segment*>(detail::count_of(curve->segment_count));
  for (int k = first; k <= last; ++k) {
    const polynomial_patch& p = along_u ? *g.patches[k][patch_index(fixed, g.v_start, g.v_count)]
                                        : *g.patches[patch_index(fixed, g.u_start, g.u_count)][k];
    // The patch's polynomial in the running offset, the other one fixed.
    const double offset = along_u ? fixed - p.v_start : fixed - p.u_start;
    const int n = along_u ? p.second_count : p.first_count;
    polynomial_segment* s = new_polynomial_segment();
    s->coefficient_count = n;
    double** targets[3] = {&s->x, &s->y, &s->z};
    double* const* grids[3] = {p.x, p.y, p.z};
    for (int c = 0; c < 3; ++c) {
      double* values = detail::pool_array<double>(detail::count_of(n));
      for (int i = 0; i < n; ++i) {
        double sum = 0.0;
        const int other = along_u ? p.first_count : p.second_count;
        for (int j = other; j-- > 0;) sum = sum * offset + (along_u ? grids[c][j][i] : grids[c][i][j]);
        values[i] = sum;
      }
      *targets[c] = values;
    }
    const double patch_start = along_u ? p.u_start : p.v_start;
    const int place = k - first;
    s->t_start = k == first ? place + (low - patch_start) : place;
    s->t_end = k == last ? place + (high - patch_start) : place + 1;
    curve->segments[place] = s;
  }
  curve->extra3 = curve->segments[0]->t_start;
  curve->extra4 = curve->segments[curve->segment_count - 1]->t_end;
  auto* bezier = new_piecewise_bezier_curve();
  const bool rebuilt = polynomial_curve_to_bspline(curve, bezier) == 0;
  libere_polynomial_curve(curve);
  select_ref* select = new_select_ref();
  select->code = piecewise_bezier_curve::kCode;
  select->target = bezier;
  if (!rebuilt) return libere_curve_entity(select);
  if (from > to) reverse_curve(select);
  return select;
}

// A boundary segment along the seam from a to b: its straight (u, v) curve
// and the grid's line there in space.
composite_curve_segment* seam_segment(const patch_grid_surface& g, int direction, const Uv& a, const Uv& b) {
  auto* line = new_piecewise_bezier_curve();
  line->degree = 1;
  line->control_point_count = 2;
  line->control_points = detail::pool_array<cartesian_point*>(2);
  line->control_points[0] = detail::new_point(a[0], a[1], 0.0);
  line->control_points[1] = detail::new_point(b[0], b[1], 0.0);
  line->control_points[0]->dimension = line->control_points[1]->dimension = 2;
  line->closed = line->self_intersect = 0;
  select_ref* curve2d = new_select_ref();
  curve2d->code = piecewise_bezier_curve::kCode;
  curve2d->target = line;
  // The seam runs across the direction the rims run round.
  const int across = 1 - direction;
  const auto fixed = static_cast<std::size_t>(direction), running = static_cast<std::size_t>(across);
  auto* sc = new_surface_curve();
  sc->curve_3d = grid_line(g, across, a[fixed], a[running], b[running]);
  sc->associated_count = 1;
  sc->associated_geometry = detail::pool_array<select_ref*>(1);
  sc->associated_geometry[0] = detail::new_pcurve_select(curve2d);
  auto* segment = new_composite_curve_segment();
  segment->parent_curve = new_select_ref();
  segment->parent_curve->code = surface_curve::kCode;
  segment->parent_curve->target = sc;
  return segment;
}

// The outer boundary's segments replaced by `loop`.
void set_outer(boundary_curve* outer, const std::vector<composite_curve_segment*>& loop) {
  const SegmentSlot slot = slot_of(outer);
  auto* segments = detail::pool_array<composite_curve_segment*>(loop.size());
  std::copy(loop.begin(), loop.end(), segments);
  st_free(*slot.segments);
  *slot.segments = segments;
  *slot.count = static_cast<int>(loop.size());
}

// One rim, the face's outer boundary, on a grid whose side across from it
// is one point (a cone's apex, a dome's pole): the face is all of the grid
// between them, bounded by the rim, the seam up to the point, the grid's side
// there (a side of no length) and the seam back.
void close_at_point(curve_bounded_surface* face, const patch_grid_surface& g, const GridShape& shape, const Rim& rim,
                    double tolerance) {
  boundary_curve* outer = face->boundaries[rim.boundary];
  if (outer->kind != outer_boundary_curve::kCode) return;
  const int d = rim.direction;
  const auto fixed = static_cast<std::size_t>(d), across = 1 - fixed;
  double side = 0.0;
  if (std::abs(rim.start[across] - shape.start[across]) <= tolerance)
    side = shape.end[across];
  else if (std::abs(rim.start[across] - shape.end[across]) <= tolerance)
    side = shape.start[across];
  else
    return;
  Uv corner{}, other{};
  corner[fixed] = shape.start[fixed];
  corner[across] = side;
  const Xyz point = grid_point(g, corner[0], corner[1]);
  for (int k = 1; k <= kClosureSamples; ++k) {
    other = corner;
    other[fixed] = shape.start[fixed] + (shape.end[fixed] - shape.start[fixed]) * k / kClosureSamples;
    if (distance(grid_point(g, other[0], other[1]), point) > kSpaceShare * shape.size) return;
  }
  Uv up = rim.end, back = rim.start;
  up[across] = side;
  back[across] = side;
  lay_rim(outer, rim);
  const SegmentSlot slot = slot_of(outer);
  std::vector<composite_curve_segment*> loop(*slot.segments, *slot.segments + *slot.count);
  loop.push_back(seam_segment(g, d, rim.end, up));
  loop.push_back(seam_segment(g, 1 - d, up, back));
  loop.push_back(seam_segment(g, d, back, rim.start));
  set_outer(outer, loop);
}

}  // namespace

void seam_whole_turn_boundaries(curve_bounded_surface* face) {
  if (face == nullptr || face->boundaries == nullptr || face->boundary_count < 1) return;
  const patch_grid_surface* g = grid_of(face->basis_surface);
  if (g == nullptr) return;
  // Rims are looked for in (u, v) as if the grid closed both ways, which
  // costs nothing; only a face that has one has its grid sampled.
  GridShape shape = ranges_of(*g);
  const double tolerance =
      kParameterShare * std::max(shape.end[0] - shape.start[0], shape.end[1] - shape.start[1]);
  const auto rims_of = [&] {
    std::vector<Rim> rims;
    for (int b = 0; b < face->boundary_count; ++b) {
      if (auto rim = rim_of(face->boundaries[b], shape, tolerance)) {
        rim->boundary = b;
        rims.push_back(*rim);
      }
    }
    return rims;
  };
  shape.closed = {true, true};
  if (rims_of().empty()) return;
  close_where_it_closes(*g, shape);
  if (!shape.closed[0] && !shape.closed[1]) return;
  std::vector<Rim> rims = rims_of();
  if (rims.size() == 1) return close_at_point(face, *g, shape, rims[0], tolerance);
  // Two rims round the same direction, one of them the face's outer boundary
  // (the loop they make together takes its place).
  if (rims.size() != 2 || rims[0].direction != rims[1].direction) return;
  if (face->boundaries[rims[1].boundary]->kind == outer_boundary_curve::kCode) std::swap(rims[0], rims[1]);
  Rim& keep = rims[0];
  Rim& join = rims[1];
  boundary_curve* kept = face->boundaries[keep.boundary];
  boundary_curve* joined = face->boundaries[join.boundary];
  if (kept->kind != outer_boundary_curve::kCode) return;
  const int d = keep.direction;
  const auto fixed = static_cast<std::size_t>(d);
  const auto across = 1 - fixed;
  // Two rims at the same place across bound nothing between them.
  if (std::abs(keep.start[across] - join.start[across]) <= tolerance) return;
  lay_rim(kept, keep);
  lay_rim(joined, join);
  // The second rim starts on the side of the grid where the first ends.
  if (std::abs(join.start[fixed] - keep.end[fixed]) > tolerance) reverse_rim(joined, join);

  const SegmentSlot a = slot_of(kept), b = slot_of(joined);
  std::vector<composite_curve_segment*> loop(*a.segments, *a.segments + *a.count);
  loop.push_back(seam_segment(*g, d, keep.end, join.start));
  loop.insert(loop.end(), *b.segments, *b.segments + *b.count);
  loop.push_back(seam_segment(*g, d, join.end, keep.start));
  auto* segments = detail::pool_array<composite_curve_segment*>(loop.size());
  std::copy(loop.begin(), loop.end(), segments);
  st_free(*a.segments);
  st_free(*b.segments);
  *a.segments = segments;
  *a.count = static_cast<int>(loop.size());
  *b.segments = nullptr;
  *b.count = 0;

  // The joined rim's boundary goes; those after it move down.
  libere_boundary_curve(joined);
  for (int k = join.boundary; k + 1 < face->boundary_count; ++k) face->boundaries[k] = face->boundaries[k + 1];
  face->boundaries[face->boundary_count - 1] = nullptr;
  --face->boundary_count;
}

}  // namespace ov::catia
