// CATIA splines, chains of polynomial arcs, as piecewise Bezier curves; and
// the boundary arcs of faces, in their surface's parameters.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "catia/conversion.h"
#include "conversion_support.h"
#include "toolkit/curve_ends.h"
#include "toolkit/entity_release.h"
#include "toolkit/kept_room.h"
#include "toolkit/polynomial_rebuild.h"
#include "toolkit/vector_utils.h"

namespace ov::catia {
namespace {

constexpr std::size_t kDouble = 8;

// One stored arc: where its coefficient lists start in the spline's values,
// each list k long, one after the other.
struct arc_data {
  std::size_t at = 0;
  std::size_t k = 0;
  int pu = 1, pv = 1;
};

struct spline_data {
  int first = 0, last = 0, stored = 0;  // a, n, m
  double start = 0.0, end = 0.0;        // s, e
  std::vector<double> values;           // every stored arc's lists
  std::vector<arc_data> arcs;
  // The stored arc (from 0) of chain position i (from 0).
  const arc_data& chain_arc(int i) const {
    const int index = first + i <= stored ? first + i : first + i - stored;
    return arcs[static_cast<std::size_t>(index - 1)];
  }
  const double* list(const arc_data& arc, int l) const {
    return values.data() + arc.at + static_cast<std::size_t>(l) * arc.k;
  }
  int chain_length() const { return last - first + 1; }
};

// The coefficient lists of one arc as a segment reads them (x, y, z).
struct arc_view {
  const double* c[3] = {nullptr, nullptr, nullptr};
  std::size_t k = 0;
};

// What the readings of splines and boundary arcs work in, kept with its room:
// a face's every boundary arc is read this way.
struct spline_scratch {
  spline_data data;
  std::vector<double> chain;  // a boundary's arcs moved into their patches' ranges
  std::vector<arc_view> arcs, kept;
  std::vector<double> zeros;
  std::vector<cartesian_point> ends;  // each boundary arc's first and last point
};

kept_room<spline_scratch>& scratch_room() {
  static kept_room<spline_scratch> room;
  return room;
}

// a, n and m hold together: the chain starts at a stored arc and takes each
// stored arc at most once, running on from arc 1 past the last one.
bool counts_hold(const spline_data& d) {
  return d.stored >= 1 && d.first >= 1 && d.first <= d.stored && d.last >= d.first &&
         d.last - d.first + 1 <= d.stored;
}

// The spline after the cursor, into d (emptied first); false when a count or
// index does not hold. Boundary arcs carry two coefficient lists and their
// patch indices, spline arcs three lists and six singles.
bool read_spline_data(bool boundary, spline_data* d) {
  d->values.clear();
  d->arcs.clear();
  SectionCursor& c = section_cursor();
  d->first = c.Short();
  d->last = c.Short();
  c.SkipShorts(2);
  d->start = c.LengthDouble();
  d->end = c.LengthDouble();
  d->stored = c.Short();
  c.SkipShorts(3);
  if (!c.ok() || !counts_hold(*d)) return false;
  const int lists = boundary ? 2 : 3;
  for (int i = 0; i < d->stored; ++i) {
    arc_data arc;
    c.SkipShorts(1);
    const int k = c.Short();
    c.SkipShorts(2);
    if (boundary) {
      arc.pu = c.Short();
      arc.pv = c.Short();
      c.SkipShorts(2);
      if (arc.pu < 1 || arc.pv < 1) return false;
    }
    if (!c.ok() || k < 1 || !detail::buffer_holds(static_cast<long long>(k) * lists, kDouble)) return false;
    arc.k = static_cast<std::size_t>(k);
    arc.at = d->values.size();
    d->values.resize(arc.at + arc.k * static_cast<std::size_t>(lists));
    for (std::size_t v = arc.at; v < d->values.size(); ++v) d->values[v] = c.LengthDouble();
    if (!boundary) c.SkipInts(6);
    if (!c.ok()) return false;
    d->arcs.push_back(arc);
  }
  return true;
}

polynomial_segment* new_segment(const arc_view& arc, int lists) {
  polynomial_segment* s = new_polynomial_segment();
  const std::size_t k = arc.k;
  s->coefficient_count = static_cast<int>(k);
  double** targets[3] = {&s->x, &s->y, &s->z};
  for (int l = 0; l < 3; ++l) {
    *targets[l] = detail::pool_array<double>(k);
    if (l < lists)
      for (std::size_t i = 0; i < k; ++i) (*targets[l])[i] = arc.c[l][i];
  }
  return s;
}

// The chain's arcs as a polynomial curve, rebuilt into the target.
void build_curve(const std::vector<arc_view>& arcs, double start, double end, int lists, const entity_header& head,
                 piecewise_bezier_curve* target) {
  if (arcs.empty()) return;
  polynomial_curve* curve = new_polynomial_curve();
  copy_entity_header(&curve->head, &head);
  curve->dimension = lists == 2 ? 2 : 3;
  const int count = static_cast<int>(arcs.size());
  curve->segment_count = count;
  curve->segments = detail::pool_array<polynomial_segment*>(arcs.size());
  curve->extra3 = start;
  curve->extra4 = (count - 1) + end;
  for (int i = 0; i < count; ++i) {
    polynomial_segment* s = new_segment(arcs[static_cast<std::size_t>(i)], lists);
    s->t_start = i == 0 ? start : i;
    s->t_end = i == count - 1 ? end + i : i + 1;
    curve->segments[i] = s;
  }
  if (polynomial_curve_to_bspline(curve, target) == 0 && lists == 2)
    for (int i = 0; i < target->control_point_count; ++i) target->control_points[i]->dimension = 2;
  libere_polynomial_curve(curve);
}

void read_spline(int number, piecewise_bezier_curve* target, std::size_t prefix) {
  fill_header_from_catia(number, &target->head);
  if (number <= 0 || load_entity_data(number) != 0) return;
  section_cursor().SkipBytes(prefix);
  kept_room<spline_scratch>::borrowed borrowed(scratch_room());
  spline_scratch& work = *borrowed;
  spline_data& d = work.data;
  const bool ok = read_spline_data(false, &d);
  free_entity_data();
  if (!ok) {
    detail::report_bad_data(number);
    return;
  }
  work.arcs.clear();
  for (int i = 0; i < d.chain_length(); ++i) {
    const arc_data& arc = d.chain_arc(i);
    arc_view view;
    for (int l = 0; l < 3; ++l) view.c[l] = d.list(arc, l);
    view.k = arc.k;
    work.arcs.push_back(view);
  }
  build_curve(work.arcs, d.start, d.end, 3, target->head, target);
}

// The arc's ends over its own interval [from, to]; zeros holds at least the
// arc's k zeros, its z.
void arc_ends(const arc_view& arc, double from, double to, const std::vector<double>& zeros, cartesian_point* p,
              cartesian_point* q) {
  polynomial_segment s{};
  s.x = const_cast<double*>(arc.c[0]);
  s.y = const_cast<double*>(arc.c[1]);
  s.z = const_cast<double*>(zeros.data());
  s.coefficient_count = static_cast<int>(arc.k);
  eval_polynomial_arc(&s, from, p);
  eval_polynomial_arc(&s, to, q);
}

// Ends closer than this are one point, an arc between them of no length: the
// coordinate tolerance, or a millionth of the boundary's own span where that
// is smaller (a micro pin's disc rim spans less than the tolerance, and every
// arc of it was dropped, the boundary left without a curve).
constexpr double kCoincident = 1e-8, kSpanShare = 1e-6;

double coincidence_tolerance(const std::vector<cartesian_point>& ends) {
  double low[2] = {HUGE_VAL, HUGE_VAL}, high[2] = {-HUGE_VAL, -HUGE_VAL};
  for (const cartesian_point& p : ends) {
    low[0] = std::min(low[0], p.x), high[0] = std::max(high[0], p.x);
    low[1] = std::min(low[1], p.y), high[1] = std::max(high[1], p.y);
  }
  const double span = ends.empty() ? 0.0 : std::max(high[0] - low[0], high[1] - low[1]);
  return std::min(kCoincident, kSpanShare * span);
}

bool ends_apart(const cartesian_point& p, const cartesian_point& q, double tolerance) {
  return std::fabs(p.x - q.x) > tolerance || std::fabs(p.y - q.y) > tolerance;
}

}  // namespace

void read_catia_spline(int source, piecewise_bezier_curve* target, int flag) {
  read_spline(source_entity(source, flag), target, 0);
}

void read_edge_spline(int source, piecewise_bezier_curve* target, int flag) {
  read_spline(source_entity(source, flag), target, 24);
}

void read_boundary_pcurve(int number, piecewise_bezier_curve* target, int plane_flag, int flag) {
  number = source_entity(number, flag);
  fill_header_from_catia(number, &target->head);
  if (number <= 0 || load_entity_data(number) != 0) return;
  kept_room<spline_scratch>::borrowed borrowed(scratch_room());
  spline_scratch& work = *borrowed;
  spline_data& d = work.data;
  const bool ok = read_spline_data(true, &d);
  free_entity_data();
  if (!ok) {
    detail::report_bad_data(number);
    return;
  }
  // Each arc moved into its patch's parameter range, the lists as u and v.
  work.chain.clear();
  std::size_t longest = 0;
  for (int i = 0; i < d.chain_length(); ++i) {
    const arc_data& arc = d.chain_arc(i);
    const std::size_t at = work.chain.size();
    work.chain.insert(work.chain.end(), d.list(arc, 0), d.list(arc, 0) + 2 * arc.k);
    work.chain[at] += arc.pu - 1;
    work.chain[at + arc.k] += arc.pv - 1;
    longest = std::max(longest, arc.k);
  }
  work.arcs.clear();
  for (int i = 0, at = 0; i < d.chain_length(); ++i) {
    const std::size_t k = d.chain_arc(i).k;
    arc_view view;
    view.c[0] = work.chain.data() + at;
    view.c[1] = work.chain.data() + at + k;
    if (plane_flag != 1) std::swap(view.c[0], view.c[1]);
    view.k = k;
    work.arcs.push_back(view);
    at += static_cast<int>(2 * k);
  }
  work.zeros.assign(longest, 0.0);
  // The arcs are polynomials in their own parameter: the first runs from s,
  // the last up to e, the others over [0, 1].
  const int count = static_cast<int>(work.arcs.size());
  work.ends.resize(2 * work.arcs.size());
  for (int i = 0; i < count; ++i) {
    const auto at = static_cast<std::size_t>(i);
    arc_ends(work.arcs[at], i == 0 ? d.start : 0.0, i == count - 1 ? d.end : 1.0, work.zeros, &work.ends[2 * at],
             &work.ends[2 * at + 1]);
  }
  const double tolerance = coincidence_tolerance(work.ends);
  double start = d.start, end = d.end;
  work.kept.clear();
  for (int i = 0; i < count; ++i) {
    const auto at = static_cast<std::size_t>(i);
    if (ends_apart(work.ends[2 * at], work.ends[2 * at + 1], tolerance)) {
      work.kept.push_back(work.arcs[at]);
    } else if (i == 0) {
      start = 0.0;
    } else if (i == count - 1) {
      end = 1.0;
    }
  }
  build_curve(work.kept, start, end, 2, target->head, target);
}

}  // namespace ov::catia
