/*
 * Builds trimmed faces for test models from polynomial boundary arcs. Each arc pairs a
 * parameter-space curve (u and v polynomials with patch indices iu and iv) with a 3D curve.
 * AddFaceOfArcs turns every arc into a boundary-arc record tied to a support surface, then groups
 * the records into a bounded face with one count per loop. Reversed flips arcs and loops so they
 * run the other way, and AddRectangleFace and AddBoxFaces build the same records for flat
 * rectangles from straight lines in both spaces.
 */
#include "catia_testing/boundary_arcs.h"

#include <algorithm>

namespace ov::catia_testing {

BoundaryArc Reversed(const BoundaryArc& a) {
  // Composing each polynomial with 1 - t makes the reversed arc start where the original ended;
  // the patch indices are kept unchanged.
  const Poly back{1.0, -1.0};
  BoundaryArc r{Compose(a.u, back), Compose(a.v, back), a.iu, a.iv, {}};
  for (int k = 0; k < 3; ++k) r.space.c[k] = Compose(a.space.c[k], back);
  return r;
}

// Arcs are taken last to first and each one is itself reversed, so the loop is traced backwards
// and still joins end to start.
std::vector<BoundaryArc> Reversed(const std::vector<BoundaryArc>& loop) {
  std::vector<BoundaryArc> r;
  for (auto it = loop.rbegin(); it != loop.rend(); ++it) r.push_back(Reversed(*it));
  return r;
}

Handle AddSpaceCurve(ModelWriter& w, const Curve3& curve) {
  // degree is the highest index holding a nonzero coefficient in any coordinate, so trailing zeros
  // do not raise it; for {1, 2, 0} in x and constants elsewhere it is 1.
  std::size_t degree = 0;
  for (const Poly& p : curve.c)
    for (std::size_t i = 0; i < p.size(); ++i)
      if (p[i] != 0.0) degree = std::max(degree, i);
  // A degree of 0 or 1 is written as a line record: coefficient 0 of each coordinate is the origin
  // and coefficient 1 the direction, read after padding each polynomial to two entries.
  if (degree <= 1) {
    LineSpec line;
    line.origin = {Padded(curve.c[0], 2)[0], Padded(curve.c[1], 2)[0], Padded(curve.c[2], 2)[0]};
    line.direction = {Padded(curve.c[0], 2)[1], Padded(curve.c[1], 2)[1], Padded(curve.c[2], 2)[1]};
    return AddCurveLineRecord(w, line);
  }
  SplineSpec spline;
  SplineArc arc;
  // All three coordinates get degree + 1 coefficients, so the spline arc writes one common count.
  for (int k = 0; k < 3; ++k) arc.c[k] = Padded(curve.c[k], degree + 1);
  spline.arcs = {arc};
  return AddCurveSplineRecord(w, spline);
}

Handle AddFaceOfArcs(ModelWriter& w, Handle support, bool plane, const std::vector<std::vector<BoundaryArc>>& loops) {
  std::vector<Handle> arcs;
  std::vector<int> counts;
  for (const auto& loop : loops) {
    counts.push_back(static_cast<int>(loop.size()));
    for (const BoundaryArc& a : loop) {
      // Both parameter lists are padded to the longer of the two, so the arc writes one
      // coefficient count.
      const std::size_t k = std::max(a.u.size(), a.v.size());
      SplineArc pcurve_arc;
      // On a plane the lists go as (u, v); on any other support they are swapped to (v, u), and
      // the patch indices with them, each stored one higher than iu or iv.
      pcurve_arc.c[0] = Padded(plane ? a.u : a.v, k);
      pcurve_arc.c[1] = Padded(plane ? a.v : a.u, k);
      pcurve_arc.pu = (plane ? a.iu : a.iv) + 1;
      pcurve_arc.pv = (plane ? a.iv : a.iu) + 1;
      SplineSpec pcurve;
      pcurve.arcs = {pcurve_arc};
      arcs.push_back(AddBoundaryArc(w, support, pcurve, AddSpaceCurve(w, a.space)));
    }
  }
  return AddBoundedFace(w, arcs, counts);
}

Handle AddRectangleFace(ModelWriter& w, Vec3 o, Vec3 u, Vec3 v, double width, double height) {
  const auto at = [&](const double* p) {
    return Vec3{o.x + p[0] * u.x + p[1] * v.x, o.y + p[0] * u.y + p[1] * v.y, o.z + p[0] * u.z + p[1] * v.z};
  };
  const Handle plane = AddPlaneFrame(w, o, u, v);
  // Corners are in the plane's (u, v) parameters, and the first is repeated so corner k + 1 always
  // exists; for width 2 and height 1 the first edge has pcurve x = 0 + 2t, y = 0 + 0t.
  const double corners[5][2] = {{0, 0}, {width, 0}, {width, height}, {0, height}, {0, 0}};
  std::vector<Handle> arcs;
  for (int k = 0; k < 4; ++k) {
    const double* from = corners[k];
    const double* to = corners[k + 1];
    SplineArc arc;
    arc.c[0] = {from[0], to[0] - from[0]};
    arc.c[1] = {from[1], to[1] - from[1]};
    SplineSpec pcurve;
    pcurve.arcs = {arc};
    const Vec3 start = at(from), end = at(to);
    LineSpec line;
    line.origin = start;
    // The direction spans the whole edge, and at() is affine, so at each t the line point is the
    // frame image of the pcurve point.
    line.direction = {end.x - start.x, end.y - start.y, end.z - start.z};
    arcs.push_back(AddBoundaryArc(w, plane, pcurve, AddCurveLineRecord(w, line)));
  }
  return AddBoundedFace(w, arcs, {4});
}

std::vector<Handle> AddBoxFaces(ModelWriter& w, Vec3 size) {
  const double a = size.x, b = size.y, c = size.z;
  // Each frame has u × v pointing out of the box from (0,0,0) to size, with width along u and
  // height along v; the bottom face, for example, uses u = y and v = x, giving a normal of -z.
  return {
      AddRectangleFace(w, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, b, a), AddRectangleFace(w, {0, 0, c}, {1, 0, 0}, {0, 1, 0}, a, b),
      AddRectangleFace(w, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, a, c), AddRectangleFace(w, {0, b, 0}, {0, 0, 1}, {1, 0, 0}, c, a),
      AddRectangleFace(w, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}, c, b), AddRectangleFace(w, {a, 0, 0}, {0, 1, 0}, {0, 0, 1}, b, c),
  };
}

}  // namespace ov::catia_testing
