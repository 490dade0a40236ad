// Point projection through the face's triangulation.
//
// Shorthand: P is the point to project; T1, T2, T3 are a triangle's vertex
// points in the order the faceter hands them out (ip1, ip2, ip3); (w1, w2, w3)
// are weights on those three vertices; a side runs from A to B and s is the
// fraction along it (0 at A, 1 at B).
#include "face_projection.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "face.h"
#include "faceter_client.h"

namespace ov::topology {

namespace {

// A hit must be strictly nearer than this: it is both the start of the search
// and the deviation of a point whose (u, v) the surface cannot evaluate.
constexpr double kFar = 10000.0;
// A triangle whose normal is shorter than this has no plane to project onto.
constexpr double kDegenerateNormal = kCoordinateTolerance * kCoordinateTolerance;

struct Weights {
  double w[3];
};

// The nearest point of a triangle, or of one of its sides.
struct Hit {
  double distance = kFar;
  Weights weights{};
};

struct SidePoint {
  GeoVector3 point;
  double distance;
  double s;
};

double Coord(const GeoVector3& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }

// Weights of Q in the triangle, solved in the coordinate plane where the
// triangle's shadow is largest, so the division is by the biggest determinant.
Weights Barycentric(const MeshTriangle& t, const GeoVector3& q) {
  const GeoVector3 a = Sub3(t.point[1], t.point[0]);
  const GeoVector3 b = Sub3(t.point[2], t.point[0]);
  const GeoVector3 c = Sub3(q, t.point[0]);
  int i = 0;
  int j = 1;
  double d = 0.0;
  for (int k = 0; k < 3; ++k) {
    const int l = (k + 1) % 3;
    const double component = Coord(a, k) * Coord(b, l) - Coord(a, l) * Coord(b, k);
    if (k == 0 || std::abs(component) > std::abs(d)) {
      i = k;
      j = l;
      d = component;
    }
  }
  const double w2 = (Coord(b, j) * Coord(c, i) - Coord(b, i) * Coord(c, j)) / d;
  const double w3 = (Coord(a, i) * Coord(c, j) - Coord(a, j) * Coord(c, i)) / d;
  return {{1.0 - w2 - w3, w2, w3}};
}

// The nearest point to P on the side from A to B; within the coordinate
// tolerance of an end it snaps to that end.
SidePoint ProjectOntoSide(const GeoVector3& p, const GeoVector3& a, const GeoVector3& b) {
  if (Equal3(a, b)) return {a, Length3(Sub3(a, p)), 0.0};
  const double length = Length3(Sub3(b, a));
  const GeoVector3 e = DivScalar3(Sub3(b, a), length);
  GeoVector3 x = Add3(a, Scale3(e, Dot3(e, Sub3(p, a))));
  double s = 0.0;
  if (Equal3(x, a)) {
    x = a;
  } else if (Equal3(x, b)) {
    x = b;
    s = 1.0;
  } else {
    const double f = Dot3(e, Sub3(x, a));
    if (f < kCoordinateTolerance) {
      x = a;
    } else if (length - kCoordinateTolerance < f) {
      x = b;
      s = 1.0;
    } else {
      s = f / length;
    }
  }
  return {x, Length3(Sub3(x, p)), s};
}

// The nearest of the sides T1T2, T2T3, T3T1; a later side wins only when
// strictly nearer. side answers which one.
SidePoint NearestSide(const MeshTriangle& t, const GeoVector3& p, int& side) {
  side = 0;
  SidePoint best = ProjectOntoSide(p, t.point[0], t.point[1]);
  for (int k = 1; k < 3; ++k) {
    const SidePoint candidate = ProjectOntoSide(p, t.point[k], t.point[(k + 1) % 3]);
    if (candidate.distance < best.distance) {
      best = candidate;
      side = k;
    }
  }
  return best;
}

// Side k runs from vertex k to vertex k + 1: the point at s weighs 1 - s on
// the first and s on the second.
Weights SideWeights(int side, double s) {
  Weights w{{0.0, 0.0, 0.0}};
  w.w[side] = 1.0 - s;
  w.w[(side + 1) % 3] = s;
  return w;
}

bool Inside(const Weights& w) {
  return std::all_of(std::begin(w.w), std::end(w.w), [](double x) { return x >= 0.0 && x <= 1.0; });
}

Hit NearestOnTriangle(const MeshTriangle& t, const GeoVector3& p) {
  const GeoVector3 n = Cross3(Sub3(t.point[1], t.point[0]), Sub3(t.point[2], t.point[0]));
  int side = 0;
  if (Length3(n) - kDegenerateNormal < 0.0) {
    const SidePoint x = NearestSide(t, p, side);
    return {x.distance, SideWeights(side, x.s)};
  }
  const GeoVector3 unit = Normalized3(n);
  const GeoVector3 q = Sub3(p, Scale3(unit, Dot3(unit, Sub3(p, t.point[0]))));
  const Weights inPlane = Barycentric(t, q);
  if (Inside(inPlane)) return {Length3(Sub3(p, q)), inPlane};
  const SidePoint x = NearestSide(t, p, side);
  return {x.distance, Barycentric(t, x.point)};
}

// The triangle nearest to P and the weights of the nearest point on it; the
// first of equally near triangles wins.
std::pair<const MeshTriangle*, Weights> NearestTriangle(const std::vector<MeshTriangle>& triangles,
                                                        const GeoVector3& p) {
  const MeshTriangle* best = nullptr;
  Hit bestHit;
  for (const MeshTriangle& t : triangles) {
    const Hit hit = NearestOnTriangle(t, p);
    if (hit.distance < bestHit.distance) {
      bestHit = hit;
      best = &t;
    }
  }
  // An empty mesh, or one that lies 10000 or farther from the point, gives no
  // triangle to interpolate in; the initial weights would make a nonsense (u, v).
  if (!best) throw ComError(E_FAIL);
  return {best, bestHit.weights};
}

// The faceter's answers do not change between points, so the mesh is read once.
std::vector<MeshTriangle> ReadMesh(const FaceMesh& mesh) {
  std::vector<MeshTriangle> triangles;
  triangles.reserve(mesh.triangleCount);
  for (USHORT i = 0; i < mesh.triangleCount; ++i) triangles.push_back(ReadTriangle(*mesh.faceter.get(), i));
  return triangles;
}

GeoVector2 MixParams(IOVFaceter& faceter, const MeshTriangle& t, const Weights& w) {
  GeoVector2 uv;
  for (int k = 0; k < 3; ++k) {
    double vertexUv[2];
    RaiseIfFailed(faceter.GetUV(t.vertex[k], vertexUv));
    uv = Add2(uv, Scale2({vertexUv[0], vertexUv[1]}, w.w[k]));
  }
  return uv;
}

// How far the mesh point M lies from the face's own point S at the (u, v)
// found; a face that cannot evaluate there gets the far distance.
double Deviation(Face& face, const MeshTriangle& t, const Weights& w, const GeoVector2& uv) {
  GeoVector3 m;
  for (int k = 0; k < 3; ++k) m = Add3(m, Scale3(t.point[k], w.w[k]));
  const double params[2] = {uv.x, uv.y};
  double s[3];
  if (FAILED(face.ParamsToPoints(1, params, s))) return kFar;
  return Length3(Sub3({s[0], s[1], s[2]}, m));
}

}  // namespace

void FaceProjectPoints(Face& face, ULONG count, const double* points, double* deviations, double* uv) {
  if (count > 0 && (!points || !uv)) throw ComError(E_POINTER);
  const FaceMesh mesh = TriangulateFace(face);
  const std::vector<MeshTriangle> triangles = ReadMesh(mesh);

  // Results go out only when every point has found its triangle.
  std::vector<double> params(std::size_t{count} * 2);
  std::vector<double> distances(deviations ? count : 0);
  for (ULONG k = 0; k < count; ++k) {
    const GeoVector3 p{points[3 * k], points[3 * k + 1], points[3 * k + 2]};
    const auto [t, w] = NearestTriangle(triangles, p);
    const GeoVector2 found = MixParams(*mesh.faceter.get(), *t, w);
    params[2 * k] = found.x;
    params[2 * k + 1] = found.y;
    if (deviations) distances[k] = Deviation(face, *t, w, found);
  }
  std::copy(params.begin(), params.end(), uv);
  std::copy(distances.begin(), distances.end(), deviations);
}

}  // namespace ov::topology
