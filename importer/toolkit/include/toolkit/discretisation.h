#pragma once
// Curves turned into polylines (code 101): by a fixed number of points at
// equal parameter steps, by adaptive bisection until every chord is straight,
// rational B-splines piece by piece between their full-multiplicity knots, and
// planar conics from a fixed start refined by bisection and cut between two
// trims. Small operations on a polyline's point list complete it.
//
// Every point made here is a new pool point of dimension 3 (the trim points of
// a cut conic have dimension 2); a polyline owns its points.

#include <functional>

#include "toolkit/surface_records.h"

namespace ov {

// The counts and tolerances of the discretisations (configuration keys
// DISCRETISATION, BASE_DISCRETISATION, SEUIL_COLINEARITE, TOLERANCE_3D).
struct discretisation_settings {
  int uniform_count = 50;      // points of the uniform discretisation
  int base_count = 10;         // starting points of the adaptive one
  double colinearity = 1e-5;   // chord tolerance of the rational-curve pieces
  double min_interval = 1e-7;  // smallest parameter interval still split
};

// The most points an adaptive discretisation makes, and the bounds that both
// counts are clamped into when they are set.
inline constexpr int kMaxDiscretisationPoints = 5000;
inline constexpr int kMinDiscretisationPoints = 2;

// The bound configuration's values when one is bound, else the module-wide
// ones set here; the counts are clamped into
// [kMinDiscretisationPoints, kMaxDiscretisationPoints] either way.
void set_discretisation_settings(const discretisation_settings& settings);
const discretisation_settings& current_discretisation_settings();

// --- polyline point lists ----------------------------------------------------

// With d1 = p1 - p0 and d2 = p2 - p0 normalised (kept as they are when not
// longer than 1e-8): 1 when | |d1 . d2| - 1 | is below the tolerance. Opposite
// directions count as colinear.
int points_colinear(const cartesian_point* p0, const cartesian_point* p1, const cartesian_point* p2, double tolerance);
// 1 when X lies in the XY disc whose diameter is the chord P Q: with M the XY
// midpoint, |M - X| <= |M - Q|.
int chord_contains(const cartesian_point* p, const cartesian_point* q, double x, double y);
// Entry k (0 to count) receives the point, later entries move up one place.
// 0, or -1 with nothing changed for an index out of range.
int insert_list_entry(polyline* line, cartesian_point* point, int k);
// Releases entry k's point and closes the gap; nothing for an index out of
// range.
void remove_list_entry(polyline* line, int k);
// Walks i = 0 while i < count - 2: when P_i, P_i+1 and P_i+2 are colinear
// entry i + 1 is removed; i advances after every test.
void remove_colinear_points(polyline* line, double tolerance);
// The segment's polyline as a representation map (kind 262) of lines joining
// points 2k and 2k + 1; an odd last point is dropped. The map and every line
// take the segment's header (its owners' count excepted). 0, or -1 with the
// target untouched when the segment's curve is not a polyline.
int polyline_to_line_set(const composite_curve_segment* segment, representation_map* target);

// --- curves ----------------------------------------------------------------------

// B-splines (121 to 126, over their whole knot range: 0 to the piece count
// for 122, first to last knot for 124 and 126) and trimmed curves with two
// parameter trims (the basis between them) are sampled uniformly; any other
// curve, or a B-spline whose data does not hold together, leaves the
// polyline's points as they were (none for a new one). In every case the
// polyline takes the select's header.
void curve_to_polyline(const select_ref* curve, polyline* line);
// The points curve_to_polyline would give the curve, to the bit, handed to
// visit one by one in storage reused from point to point, none of them made:
// nothing for a curve it leaves without points.
void visit_curve_polyline_points(const select_ref* curve, const std::function<void(const cartesian_point&)>& visit);
// The uniform count of points at equal steps from t0 to t1, replacing any
// points the polyline had.
void sample_curve_uniform(const select_ref* curve, double t0, double t1, polyline* line);
// The base count of points from t0 to t1, then each interval halved towards
// its start until the chord is straight within the tolerance, the interval no
// longer exceeds the smallest one, or the polyline has the most points.
void discretise_adaptive(const select_ref* curve, double t0, double t1, polyline* line, double tolerance);
// One polyline per span between cuts: the knots of full multiplicity, and
// the first and last knot whatever their multiplicity. *pieces receives a
// pool array of the new polylines (null for none); the answer is their count,
// 0 for a record whose knot data does not hold together.
int discretise_nurbs_pieces(const nurbs_curve* curve, polyline*** pieces);

// --- conics of a drawing plane -----------------------------------------------

void conic_point(cartesian_point* target, double t, double cx, double cy, double cz, double a, double b, double theta);
// The conic as a closed polyline (no trims), or cut from trim A to trim B
// (a parameter trim, kind 10000, or a point trim). A placement whose axis
// points down (z < 0) exchanges the trims. Answers 0, or -1 with the target
// untouched for a conic without a position, a single trim, or a point trim
// without a point. A null or empty (kind 0) trim counts as none.
int conic_to_polyline(polyline* target, const ellipse* conic, const trimming_select* trim_a,
                      const trimming_select* trim_b);
int conic_to_polyline(polyline* target, const circle* conic, const trimming_select* trim_a,
                      const trimming_select* trim_b);

}  // namespace ov
