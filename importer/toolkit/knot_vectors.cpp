// Implied, checked and expanded knot vectors.
#include "toolkit/knot_vectors.h"

#include <algorithm>
#include <cstdint>

namespace ov {

// Number of Bezier pieces for n control points of degree p, or 0 when p is below 1. For n = 7, p =
// 3: (7 - 3 - 1) / 3 + 1 = 2.
int piecewise_bezier_segment_count(int n, int p) { return p < 1 ? 0 : (n - p - 1) / p + 1; }

// Distinct values 0, 1, ..., n - p, with each end repeated p + 1 times and each inner value once,
// so the multiplicities add to n + p + 1. For n = 5, p = 2: values 0..3 with 3, 1, 1, 3.
knot_sequence quasi_uniform_knots(int n, int p) {
  knot_sequence k;
  const int last = n - p;
  k.values.reserve(static_cast<std::size_t>(std::max(0, last + 1)));
  k.multiplicities.reserve(static_cast<std::size_t>(std::max(0, last + 1)));
  for (int v = 0; v <= last; ++v) {
    k.values.push_back(v);
    k.multiplicities.push_back(v == 0 || v == last ? p + 1 : 1);
  }
  return k;
}

// Values 0..s for s pieces, with inner values repeated p times so each piece joins the next at one
// knot. For n = 7, p = 3: values 0, 1, 2 with 4, 3, 4, adding to 11 = n + p + 1.
knot_sequence piecewise_bezier_knots(int n, int p) {
  knot_sequence k;
  const int s = piecewise_bezier_segment_count(n, p);
  k.values.reserve(static_cast<std::size_t>(std::max(0, s + 1)));
  k.multiplicities.reserve(static_cast<std::size_t>(std::max(0, s + 1)));
  for (int v = 0; v <= s; ++v) {
    k.values.push_back(v);
    k.multiplicities.push_back(v == 0 || v == s ? p + 1 : p);
  }
  return k;
}

knot_sequence bezier_knots(int p) { return knot_sequence{{0.0, 1.0}, {p + 1, p + 1}}; }

namespace {

// The implied knots' last value (they run 0, 1, ..., last) and the
// multiplicity of those between the ends (which have p + 1).
struct implied_rule {
  int last;
  int inner_multiplicity;
};

// Codes 122 and 233 take the piecewise Bezier rule, codes 123 and 234 a single span from 0 to 1,
// and any other code the quasi-uniform rule with last n - p.
implied_rule implied_rule_of(entity_code code, int n, int p) {
  switch (code) {
    case 122:
    case 233: return {piecewise_bezier_segment_count(n, p), p};
    case 123:
    case 234: return {1, p + 1};
    default: return {n - p, 1};
  }
}

}  // namespace

int implied_knot_count(entity_code code, int n, int p) { return std::max(0, implied_rule_of(code, n, p).last + 1); }

// Both arrays must hold implied_knot_count entries, and nothing is written when that count is 0.
// When last is 0, the one value gets p + 1.
void write_implied_knots(entity_code code, int n, int p, double* values, int* multiplicities) {
  const implied_rule rule = implied_rule_of(code, n, p);
  for (int v = 0; v <= rule.last; ++v) {
    values[v] = v;
    multiplicities[v] = v == 0 || v == rule.last ? p + 1 : rule.inner_multiplicity;
  }
}

// Checks only the counts and that the point array exists, not its elements.
bool bspline_shape_valid(int p, int n, cartesian_point* const* points) {
  return p >= 1 && n >= p + 1 && points != nullptr;
}

// Accepts at least two values, each multiplicity in 1..p + 1, values that never decrease, and
// multiplicities that add to n + p + 1, summed in 64 bits. For p = 2, n = 4 the sum must be 7, as
// with 3, 1, 3.
bool knot_data_consistent(int knot_count, const int* multiplicities, const double* values, int p, int n) {
  if (knot_count < 2 || multiplicities == nullptr || values == nullptr || p < 1 || n < p + 1) return false;
  std::int64_t total = 0;
  for (int i = 0; i < knot_count; ++i) {
    if (multiplicities[i] < 1 || multiplicities[i] > p + 1) return false;
    if (i > 0 && !(values[i] >= values[i - 1])) return false;  // NaN fails too
    total += multiplicities[i];
  }
  return total == static_cast<std::int64_t>(n) + p + 1;
}

// Whether the implied rule gives n + p + 1 knots for these counts. For 122 with p = 3, n = 7 fits
// (2 * 3 + 1), while n = 8 also gives 2 pieces and fails.
bool implied_knots_fit(entity_code code, int p, int n) {
  if (p < 1 || n < p + 1) return false;
  switch (code) {
    case 121:
    case 125: return true;
    case 122: return static_cast<std::int64_t>(piecewise_bezier_segment_count(n, p)) * p + 1 == n;
    case 123: return n == p + 1;
    default: return false;
  }
}

std::vector<double> expand_knots(int knot_count, const int* multiplicities, const double* values) {
  std::vector<double> expanded;
  std::size_t total = 0;
  for (int i = 0; i < knot_count; ++i) total += static_cast<std::size_t>(multiplicities[i]);
  expanded.reserve(total);
  for (int i = 0; i < knot_count; ++i) expanded.insert(expanded.end(), static_cast<std::size_t>(multiplicities[i]), values[i]);
  return expanded;
}

std::vector<double> expand_knots(const knot_sequence& knots) {
  return expand_knots(static_cast<int>(knots.values.size()), knots.multiplicities.data(), knots.values.data());
}

namespace {

// The implied knots 0, 1, ..., last expanded as the sequences above hold them:
// end_multiplicity at both ends, inner_multiplicity between, written straight
// into out (a curve's knots are asked for face after face).
void expand_implied(int last, int end_multiplicity, int inner_multiplicity, std::vector<double>* out) {
  // Appends to out, except that a single value (last 0) replaces it, since both ends are then the
  // same knot. For last 2, ends 4 and inner 3: 0 four times, 1 three times, 2 four times.
  if (last < 0) return;
  if (last == 0) {
    out->assign(static_cast<std::size_t>(end_multiplicity), 0.0);
    return;
  }
  out->reserve(static_cast<std::size_t>(2 * end_multiplicity) +
               static_cast<std::size_t>(last - 1) * static_cast<std::size_t>(inner_multiplicity));
  out->insert(out->end(), static_cast<std::size_t>(end_multiplicity), 0.0);
  for (int v = 1; v < last; ++v) out->insert(out->end(), static_cast<std::size_t>(inner_multiplicity), v);
  out->insert(out->end(), static_cast<std::size_t>(end_multiplicity), last);
}

}  // namespace

// out is cleared first, so a null or malformed curve, a failed fit or consistency check, or an
// unknown code leaves it empty. Codes 124 and 126 are read as records carrying explicit knots, so
// the code must match the record.
void curve_knot_vector(entity_code code, const bspline_curve_head* curve, std::vector<double>* out) {
  out->clear();
  if (curve == nullptr) return;
  const int p = curve->degree;
  const int n = curve->control_point_count;
  if (!bspline_shape_valid(p, n, curve->control_points)) return;
  switch (code) {
    case 121:
    case 125: return expand_implied(n - p, p + 1, 1, out);
    case 122:
      if (implied_knots_fit(code, p, n)) expand_implied(piecewise_bezier_segment_count(n, p), p + 1, p, out);
      return;
    case 123:
      if (implied_knots_fit(code, p, n)) expand_implied(1, p + 1, p + 1, out);
      return;
    case 124:
    case 126: {
      const auto* k = static_cast<const bspline_curve_with_knots*>(curve);
      if (!knot_data_consistent(k->knot_count, k->multiplicities, k->knots, p, n)) return;
      std::size_t total = 0;
      for (int i = 0; i < k->knot_count; ++i) total += static_cast<std::size_t>(k->multiplicities[i]);
      out->reserve(total);
      for (int i = 0; i < k->knot_count; ++i)
        out->insert(out->end(), static_cast<std::size_t>(k->multiplicities[i]), k->knots[i]);
      return;
    }
    default: return;
  }
}

std::vector<double> curve_knot_vector(entity_code code, const bspline_curve_head* curve) {
  std::vector<double> knots;
  curve_knot_vector(code, curve, &knots);
  return knots;
}

// Answers the first and last knot values under the same checks as curve_knot_vector, without
// expanding. On false, first and last are left as they were.
bool curve_knot_range(entity_code code, const bspline_curve_head* curve, double* first, double* last) {
  if (curve == nullptr) return false;
  const int p = curve->degree;
  const int n = curve->control_point_count;
  if (!bspline_shape_valid(p, n, curve->control_points)) return false;
  switch (code) {
    case 121:
    case 125: *first = 0.0, *last = n - p; return true;
    case 122:
      if (!implied_knots_fit(code, p, n)) return false;
      *first = 0.0, *last = piecewise_bezier_segment_count(n, p);
      return true;
    case 123:
      if (!implied_knots_fit(code, p, n)) return false;
      *first = 0.0, *last = 1.0;
      return true;
    case 124:
    case 126: {
      const auto* k = static_cast<const bspline_curve_with_knots*>(curve);
      if (!knot_data_consistent(k->knot_count, k->multiplicities, k->knots, p, n)) return false;
      *first = k->knots[0], *last = k->knots[k->knot_count - 1];
      return true;
    }
    default: return false;
  }
}

}  // namespace ov
