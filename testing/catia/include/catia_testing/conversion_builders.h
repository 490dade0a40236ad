#pragma once
// Builders of the entity data the conversion into neutral records reads, on
// a ModelWriter. Lengths are written in the model's float format; arc, DITTO
// and B-spline definitions as IEEE doubles.
//
// Choices where the layouts leave one open:
// - a line (2) or spline curve (3) names its data holder (246 or 247) in its
//   second inline word, as entity_builders.h does;
// - an edge (12) chains its segments (246, 247 or 248 records) through their
//   first inline words, the last naming the edge; an arc segment names its
//   plane in its second word;
// - a face's members are boundary arcs (249) whose first word names the arc's
//   3D curve record (or 0) and whose second names the support;
// - counts marked as overrides replace the true ones, for damaged data.
#include <optional>
#include <vector>

#include "catia_testing/model_writer.h"

namespace ov::catia_testing {

struct Vec3 {
  double x = 0.0, y = 0.0, z = 0.0;
};

// A line from t1, t2, direction and origin.
struct LineSpec {
  double t1 = 0.0, t2 = 1.0;
  Vec3 direction{1, 0, 0}, origin{};
};
Handle AddLineCurve(ModelWriter& w, const LineSpec& line);  // 2 with a 246 holder
Handle AddEdgeLine(ModelWriter& w, const LineSpec& line);   // a bare 246 edge segment

// Origin, first direction U and second direction V.
Handle AddPlaneFrame(ModelWriter& w, Vec3 origin, Vec3 u, Vec3 v);

// Polynomial arcs (coefficients from the constant term on) chained from arc
// `first` to arc `last` (counted from 1).
struct SplineArc {
  std::vector<double> c[3];  // x, y, z; boundary arcs use the first two
  int pu = 1, pv = 1;
};
struct SplineSpec {
  int first = 1, last = 1;
  double start = 0.0, end = 1.0;
  std::vector<SplineArc> arcs;
  std::optional<int> stored_override;     // the count m written
  std::optional<int> coefficient_override;  // every arc's k written
};
Handle AddSplineCurve(ModelWriter& w, const SplineSpec& spline);  // 3 with a 247 holder
Handle AddEdgeSpline(ModelWriter& w, const SplineSpec& spline);   // a bare 247 with the 24-byte prefix
// Bare 246 and 247 records in the layouts of lines and splines (no edge
// segment prefix), as a boundary arc's first word names its 3D curve.
Handle AddCurveLineRecord(ModelWriter& w, const LineSpec& line);
Handle AddCurveSplineRecord(ModelWriter& w, const SplineSpec& spline);
// A bare 248 arc record on `plane` (7 IEEE doubles).
Handle AddArcRecord(ModelWriter& w, Handle plane, const double values[7]);
// An edge over the given segment records.
Handle AddChainedEdge(ModelWriter& w, const std::vector<Handle>& segments);

// A B-spline curve (46).
struct NurbsSpec {
  int degree = 2;
  std::vector<int> multiplicities;
  std::vector<double> knots;
  std::vector<Vec3> points;
  std::vector<double> weights;
  std::optional<int> knot_override, point_override;
};
Handle AddNurbsCurveData(ModelWriter& w, const NurbsSpec& nurbs);

// A patch of u^m v^l coefficients at [l * ndu + m] (ndu u powers, ndv v
// powers), written in the file's own order. ndu_override replaces the first
// count the file holds, that of the v powers.
struct PatchSpec {
  int ndu = 1, ndv = 1;
  std::vector<double> c[3];
};
struct SurfaceSpec {
  int nu = 1, nv = 1;
  std::vector<PatchSpec> patches;  // v index outer, u index inner
  std::optional<int> nu_override, nv_override, ndu_override;
};
Handle AddPatchSurface(ModelWriter& w, const SurfaceSpec& surface);

// Section 51 of a surface: a cylinder or cone about the axis A-B.
struct AnalyticSpec {
  int kind = 7;
  Vec3 a{}, b{0, 0, 1};
  double r1 = 1.0, r2 = 1.0;
  Vec3 d{1, 0, 0};
  double start = 0.0, end = 0.0;
};
void AddAnalyticSection(ModelWriter& w, Handle surface, const AnalyticSpec& analytic);

// A boundary arc (249) on `support` with its parameter-space spline;
// `curve` its 3D curve record or -1.
Handle AddBoundaryArc(ModelWriter& w, Handle support, const SplineSpec& pcurve, Handle curve = -1);
// A face over the arcs, with the arc counts of its boundaries (the counts
// written may disagree with the arcs, for damaged data).
Handle AddBoundedFace(ModelWriter& w, const std::vector<Handle>& arcs, const std::vector<int>& counts);

// A DITTO of the detail headed by `owner` (a structural record).
Handle AddDittoOf(ModelWriter& w, Handle owner, const double matrix[12]);
// A type-35 record over bodies (254/2 records listing faces from their
// third word on), each with its short attribute.
Handle AddSkinD(ModelWriter& w, const std::vector<std::vector<Handle>>& bodies);

}  // namespace ov::catia_testing
