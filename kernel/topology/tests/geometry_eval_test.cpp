// Entity geometry against the real geometry server: an edge, half-edge and
// face evaluated through their own range, box and sense; an edge without a
// curve evaluated as its owner's 2D curve on the face's surface, compared with
// the surface at the 2D curve's points and a finite difference along it; the
// kind-data tear-offs; and E_FAIL wherever a piece of geometry is missing.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "geometry_server_test.h"
#include "kernel/dm_unsupported.h"
#include "kernel/geometry_interfaces.h"

namespace ov::topology::testing {
namespace {

using Vec3 = std::array<double, 3>;

// Checks each of the three components separately, so a failure names the component index.
void ExpectNear(const double* actual, const Vec3& expected, double tolerance, const char* what) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " [" << i << "]";
}

// S(u, v) = (u, v, u v) on [0, 1] x [0, 1]. Its first derivative output is Sv.
struct TwistedPatch {
  INT order[2] = {2, 2};
  INT count[2] = {2, 2};
  CHAR flags[2] = {0, 0};
  // Four poles of three coordinates each; only (1, 1, 1) is off the plane z = 0, and that gives
  // the u v term, e.g. S(0.5, 0.5) = (0.5, 0.5, 0.25).
  double poles[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 1};
  double knots[4] = {0, 0, 1, 1};
  double weights[4] = {1, 1, 1, 1};
};

// Which links of an edge without a curve a test leaves out.
struct Pieces {
  // Every flag defaults to true, so {} links everything and a designated initializer drops one
  // link.
  bool owner = true;    // the edge's owner half-edge
  bool loop = true;     // the owner's loop
  bool face = true;     // the loop's face
  bool surface = true;  // the face's surface
  bool pcurve = true;   // the owner's 2D curve
};

// An edge without a curve, reached from its owner half-edge in a loop of a
// face: the entities and the geometry that the edge evaluates through.
struct EdgeOnFace {
  ComPtr<IOVFace> face;
  ComPtr<IOVLoop> loop;
  ComPtr<IOVHEdge> owner;
  ComPtr<IOVEdge> edge;
  ComPtr<DMSurfaceEval> surface;
  ComPtr<DMCurve2Eval> pcurve;
  ComPtr<DMCurve3Eval> eval;  // the edge's

  // surface(pcurve(t)), from the geometry objects themselves.
  Vec3 SurfaceAt(double t) const {
    // This reference value is computed from the two geometry objects, without going through the
    // edge.
    double uv[2] = {};
    Vec3 p{};
    EXPECT_EQ(pcurve->ParamsToPoints(1, &t, uv), S_OK);
    EXPECT_EQ(surface->ParamsToPoints(1, uv, p.data()), S_OK);
    return p;
  }
};

class GeometryEvalTest : public GeometryServerTest {
 protected:
  template <class I, class From>
  static ComPtr<I> Cast(const ComPtr<From>& from) {
    // A null source gives a null result and records no expectation.
    ComPtr<I> to;
    if (from) {
      EXPECT_EQ(from.As(to), S_OK);
    }
    return to;
  }

  static ComPtr<DMCurve3Eval> Line3(Vec3 origin, Vec3 direction) {
    auto line = Create<IOVGeoLine3>(CLSID_OVGeoLine3);
    EXPECT_EQ(line->SetLineData(origin.data(), direction.data()), S_OK);
    return Cast<DMCurve3Eval>(line);
  }
  static ComPtr<DMCurve2Eval> Line2(double x, double y, double dx, double dy) {
    auto line = Create<IOVGeoLine2>(CLSID_OVGeoLine2);
    double origin[2] = {x, y}, direction[2] = {dx, dy};
    EXPECT_EQ(line->SetLineData(origin, direction), S_OK);
    return Cast<DMCurve2Eval>(line);
  }
  static ComPtr<DMCurve2Eval> Circle2(double x, double y, double radius) {
    auto circle = Create<IOVGeoCircle2>(CLSID_OVGeoCircle2);
    double centre[2] = {x, y};
    EXPECT_EQ(circle->SetCircleData(centre, radius), S_OK);
    return Cast<DMCurve2Eval>(circle);
  }
  // A plane whose parameter axes are not the world's, so Su and Sv differ.
  static ComPtr<DMSurfaceEval> TiltedPlane() {
    auto plane = Create<IOVGeoPlane3>(CLSID_OVGeoPlane3);
    double root[3] = {1, 2, 3}, normal[3] = {0, 1, 1}, x[3] = {1, 0, 0};
    // The normal (0, 1, 1) is not a unit vector; the x direction (1, 0, 0) lies in the plane.
    EXPECT_EQ(plane->SetPlaneData2(root, normal, x), S_OK);
    return Cast<DMSurfaceEval>(plane);
  }
  static ComPtr<DMSurfaceEval> Twisted() {
    auto surface = Create<IOVGeoNurbsSurface>(CLSID_OVGeoNurbsSurface);
    TwistedPatch p;
    // The same knot vector serves both directions.
    EXPECT_EQ(surface->SetBSplineData(p.order, p.count, 1, p.flags, p.flags, 0, p.poles, p.knots, p.knots, p.weights),
              S_OK);
    return Cast<DMSurfaceEval>(surface);
  }

  static EdgeOnFace MakeEdgeOnFace(ComPtr<DMSurfaceEval> surface, ComPtr<DMCurve2Eval> pcurve, LONG sense = 1,
                                   Pieces pieces = {}) {
    // eval stays null until every link is made; it is set last.
    EdgeOnFace e{Make<IOVFace>(CLSID_OVFace),
                 Make<IOVLoop>(CLSID_OVLoop),
                 Make<IOVHEdge>(CLSID_OVHEdge),
                 Make<IOVEdge>(CLSID_OVEdge),
                 surface,
                 pcurve,
                 nullptr};
    // The edge and sense links are always made. Each link that Pieces drops is replaced by S_OK,
    // so the loop below checks only the links that were made.
    EXPECT_EQ(e.owner->SetEdge(e.edge.get()), S_OK);
    EXPECT_EQ(e.owner->SetSense(sense), S_OK);
    const HRESULT linked[] = {
        pieces.owner ? e.edge->SetOwner(e.owner.get()) : S_OK,
        pieces.loop ? e.loop->AddSubTopo(e.owner.get()) : S_OK,
        pieces.face ? e.face->AddSubTopo(e.loop.get()) : S_OK,
        pieces.surface ? e.face->SetGeometry(surface.get()) : S_OK,
        pieces.pcurve ? e.owner->SetGeometry(pcurve.get()) : S_OK,
    };
    for (HRESULT hr : linked) EXPECT_EQ(hr, S_OK);
    e.eval = Cast<DMCurve3Eval>(e.edge);
    return e;
  }
};

TEST_F(GeometryEvalTest, EdgeAndHalfEdgeWorkWithinTheirOwnRangeOfTheirCurve) {
  // An edge on [0.2, 0.8] of a line through the origin along (2, -1, 2) / 3.
  auto edge = Make<IOVEdge>(CLSID_OVEdge);
  ASSERT_EQ(edge->SetGeometry(Line3({0, 0, 0}, {2, -1, 2}).get()), S_OK);
  double t0 = 0.2, t1 = 0.8;
  ASSERT_EQ(edge->SetParamExtents(&t0, &t1), S_OK);
  auto eval = Cast<DMCurve3Eval>(edge);
  // The direction (2, -1, 2) has length 3, and at() divides by 3, so the line evaluates at unit
  // speed: t = 0.5 gives (1/3, -1/6, 1/3).
  const auto at = [](double t) { return Vec3{2 * t / 3, -t / 3, 2 * t / 3}; };

  double first = 0, last = 0, start[3], end[3], lo[3], hi[3], middle[3];
  ASSERT_EQ(eval->GetParamRange(&first, &last), S_OK);
  EXPECT_EQ(first, 0.2);
  EXPECT_EQ(last, 0.8);
  ASSERT_EQ(eval->GetEndPoints(start, end), S_OK);
  ExpectNear(start, at(0.2), 1e-12, "start");
  ExpectNear(end, at(0.8), 1e-12, "end");
  ASSERT_EQ(eval->GetExtents(lo, hi), S_OK);
  // x and z grow with t while y falls, so the box's minimum takes x and z from 0.2 and y from 0.8:
  // (0.133, -0.267, 0.133).
  ExpectNear(lo, {at(0.2)[0], at(0.8)[1], at(0.2)[2]}, 1e-12, "min");
  ExpectNear(hi, {at(0.8)[0], at(0.2)[1], at(0.8)[2]}, 1e-12, "max");
  const double half = 0.5;
  ASSERT_EQ(eval->ParamsToPoints(1, &half, middle), S_OK);
  ExpectNear(middle, at(0.5), 1e-12, "the line's own point at 0.5");
  GUID kind{};
  ASSERT_EQ(eval->GetTypeIID(&kind), S_OK);
  EXPECT_EQ(kind, IID_DMLine3Data);

  // A half-edge on [0.25, 1.25] of a 2D line from (1, 1) along (3, -4) / 5.
  auto halfEdge = Make<IOVHEdge>(CLSID_OVHEdge);
  ASSERT_EQ(halfEdge->SetGeometry(Line2(1, 1, 3, -4).get()), S_OK);
  double h0 = 0.25, h1 = 1.25;
  ASSERT_EQ(halfEdge->SetParamExtents(&h0, &h1), S_OK);
  auto eval2 = Cast<DMCurve2Eval>(halfEdge);
  double s2[2], e2[2], lo2[2], hi2[2];
  ASSERT_EQ(eval2->GetEndPoints(s2, e2), S_OK);
  // (3, -4) / 5 = (0.6, -0.8). From (1, 1), t = 0.25 gives (1.15, 0.8) and t = 1.25 gives (1.75,
  // 0).
  EXPECT_NEAR(s2[0], 1.15, 1e-12);
  EXPECT_NEAR(s2[1], 0.8, 1e-12);
  EXPECT_NEAR(e2[0], 1.75, 1e-12);
  EXPECT_NEAR(e2[1], 0.0, 1e-12);
  ASSERT_EQ(eval2->GetExtents(lo2, hi2), S_OK);
  EXPECT_NEAR(lo2[0], 1.15, 1e-12);
  EXPECT_NEAR(lo2[1], 0.0, 1e-12);
  EXPECT_NEAR(hi2[0], 1.75, 1e-12);
  EXPECT_NEAR(hi2[1], 0.8, 1e-12);
  ASSERT_EQ(eval2->GetTypeIID(&kind), S_OK);
  EXPECT_EQ(kind, IID_DMLine2Data);
}

// Without a curve the range is the owner's, turned round when the owner runs
// against the edge; the owner's 2D curve and the face are not needed for it.
TEST_F(GeometryEvalTest, EdgeWithoutCurveTakesItsRangeFromItsOwner) {
  const struct {
    LONG sense;
    double first, last;
  } cases[] = {{1, 0.0, 1.0}, {-1, 1.0, 0.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sense);
    // No surface or 2D curve is given, and neither is linked.
    auto e = MakeEdgeOnFace(nullptr, nullptr, c.sense, {.surface = false, .pcurve = false});
    double first = -1, last = -1;
    ASSERT_EQ(e.eval->GetParamRange(&first, &last), S_OK);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(last, c.last);
    // kind is seeded with a line's IID, so the check shows that it is overwritten with
    // IID_IUnknown.
    GUID kind = IID_DMLine3Data;
    ASSERT_EQ(e.eval->GetTypeIID(&kind), S_OK);
    EXPECT_EQ(kind, IID_IUnknown);
  }
}

// The tangent is the derivative of surface(pcurve(t)) whichever output of
// GetDerivatives the surface class puts Su in: the plane writes Su first, the
// NURBS surface Sv. Along the pcurve (0.6, 0.8) a mix-up shows at once.
TEST_F(GeometryEvalTest, EdgeWithoutCurveIsTheSurfaceAlongThePcurve) {
  const struct {
    const char* name;
    std::function<ComPtr<DMSurfaceEval>()> surface;
    LONG sense;
    bool projects;
  } cases[] = {
      {"plane", &TiltedPlane, 1, true},
      {"NURBS surface", &Twisted, 1, false},
      {"NURBS surface, owner reversed", &Twisted, -1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // This pcurve runs at unit speed from (0.2, 0.1); at t = 0.9 it reaches (0.74, 0.82), still
    // inside the patch's [0, 1] square.
    auto e = MakeEdgeOnFace(c.surface(), Line2(0.2, 0.1, 0.6, 0.8), c.sense);
    const double params[3] = {0.0, 0.35, 0.9};
    double points[9], tangents[9];
    ASSERT_EQ(e.eval->ParamsToPoints(3, params, points), S_OK);
    ASSERT_EQ(e.eval->GetTangents(3, params, tangents), S_OK);
    for (int i = 0; i < 3; ++i) {
      const double t = params[i], h = 1e-5;
      const Vec3 p = e.SurfaceAt(t), ahead = e.SurfaceAt(t + h), behind = e.SurfaceAt(t - h);
      Vec3 derivative;
      // This is a central difference with h = 1e-5, whose error is far below the 1e-8 tolerance.
      // The point at t is surface(pcurve(t)) for either sense; only the tangent's sign follows the
      // sense.
      for (int k = 0; k < 3; ++k) derivative[k] = c.sense * (ahead[k] - behind[k]) / (2 * h);
      ExpectNear(&points[3 * i], p, 1e-12, "point");
      ExpectNear(&tangents[3 * i], derivative, 1e-8, "tangent");
    }
    double start[3], end[3];
    ASSERT_EQ(e.eval->GetEndPoints(start, end), S_OK);
    // With sense -1 the owner's first end is the edge's end point: the end points swap as the
    // range does.
    ExpectNear(c.sense == 1 ? start : end, e.SurfaceAt(0.0), 1e-12, "the owner's first end");
    if (c.projects) {
      double t = -1;
      // Projecting the point computed at 0.35 must give back 0.35; the null arguments are optional
      // outputs the test does not ask for.
      ASSERT_EQ(e.eval->PointsToParams(1, &points[3], nullptr, nullptr, &t, nullptr), S_OK);
      EXPECT_NEAR(t, 0.35, 1e-9);
    }
  }
}

// The chord length of the span over the edge's own evaluation: exact for a
// straight pcurve on a plane, just below the arc for a quarter circle.
TEST_F(GeometryEvalTest, EdgeWithoutCurveMeasuresItsLengthOnChords) {
  const double quarter = std::numbers::pi / 2;
  const struct {
    const char* name;
    std::function<ComPtr<DMCurve2Eval>()> pcurve;
    double t0, t1, length, tolerance;
  } cases[] = {
      {"straight", [] { return Line2(0, 0, 0.6, 0.8); }, 0.1, 0.6, 0.5, 1e-12},
      {"quarter circle", [] { return Circle2(1, 1, 1); }, 0.0, quarter, quarter, 1e-3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto e = MakeEdgeOnFace(TiltedPlane(), c.pcurve());
    double length = -1;
    ASSERT_EQ(e.eval->LengthBetween(c.t0, c.t1, &length), S_OK);
    EXPECT_NEAR(length, c.length, c.tolerance);
    // Inscribed chords cannot be longer than the arc; the 1e-12 only allows for rounding.
    EXPECT_LE(length, c.length + 1e-12) << "chords never exceed the arc";
  }
}

TEST_F(GeometryEvalTest, ReversedFaceTurnsNormalsAndSecondDerivativeRound) {
  for (LONG sense : {1, -1}) {
    SCOPED_TRACE(sense);
    auto surface = TiltedPlane();
    auto face = Make<IOVFace>(CLSID_OVFace);
    ASSERT_EQ(face->SetGeometry(surface.get()), S_OK);
    ASSERT_EQ(face->SetSense(sense), S_OK);
    auto eval = Cast<DMSurfaceEval>(face);
    // There are two (u, v) points, (0.5, 0.25) and (-1, 2). Since only a sign changes, the checks
    // below compare with exact equality.
    const double uv[4] = {0.5, 0.25, -1, 2};
    double normals[6], su[6], sv[6], ownNormals[6], ownSu[6], ownSv[6];
    ASSERT_EQ(eval->GetNormals(2, uv, normals), S_OK);
    ASSERT_EQ(eval->GetDerivatives(2, uv, su, sv), S_OK);
    ASSERT_EQ(surface->GetNormals(2, uv, ownNormals), S_OK);
    ASSERT_EQ(surface->GetDerivatives(2, uv, ownSu, ownSv), S_OK);
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(normals[i], sense * ownNormals[i]);
      EXPECT_EQ(su[i], ownSu[i]);
      EXPECT_EQ(sv[i], sense * ownSv[i]);
    }
  }
}

// A surface that answers its own box with a given result; it cannot evaluate.
class BoxedSurface : public SurfaceEvalUnsupported {
 public:
  OV_INTERFACE_TABLE(BoxedSurface, OV_INTERFACE(DMSurfaceEval))
  explicit BoxedSurface(HRESULT answer) : answer_(answer) {}
  // The box is written whatever the result, so only the returned code tells the face whether to
  // use it.
  HRESULT STDMETHODCALLTYPE GetExtents(double* lo, double* hi) override {
    for (int i = 0; i < 3; ++i) lo[i] = -7, hi[i] = 7;
    return answer_;
  }
  // Any corner evaluation fails with E_ABORT, so a fallback onto the corners shows up as that
  // code.
  HRESULT STDMETHODCALLTYPE ParamsToPoints(ULONG, const double*, double*) override { return E_ABORT; }

 private:
  HRESULT answer_;
};

// Only E_NOTIMPL makes the face fall back on the corners of its parameter box,
// whatever its loops; an error of that evaluation is the answer.
TEST_F(GeometryEvalTest, FaceExtentsFallBackOnTheCornersOfItsParameterBox) {
  const struct {
    const char* name;
    std::function<ComPtr<DMSurfaceEval>()> surface;
    HRESULT hr;
    bool corners;
  } cases[] = {
      {"plane", &TiltedPlane, S_OK, true},
      {"own box", [] { return Query<DMSurfaceEval>(ComObject<BoxedSurface>::Create(S_OK)); }, S_OK, false},
      {"own failure", [] { return Query<DMSurfaceEval>(ComObject<BoxedSurface>::Create(E_FAIL)); }, E_FAIL, false},
      {"corner fails", [] { return Query<DMSurfaceEval>(ComObject<BoxedSurface>::Create(E_NOTIMPL)); }, E_ABORT, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto surface = c.surface();
    auto face = Make<IOVFace>(CLSID_OVFace);
    ASSERT_EQ(face->SetGeometry(surface.get()), S_OK);
    // The corners are given swapped, (2, 3) then (0, 1), and the range comes back ordered, min (0,
    // 1) and max (2, 3).
    double a[2] = {2, 3}, b[2] = {0, 1};
    ASSERT_EQ(face->SetParamExtents(a, b), S_OK);
    auto eval = Cast<DMSurfaceEval>(face);
    double uvMin[2], uvMax[2];
    ASSERT_EQ(eval->GetParamRange(uvMin, uvMax), S_OK);
    EXPECT_EQ(uvMin[0], 0);
    EXPECT_EQ(uvMin[1], 1);
    EXPECT_EQ(uvMax[0], 2);
    EXPECT_EQ(uvMax[1], 3);

    double lo[3], hi[3];
    ASSERT_EQ(eval->GetExtents(lo, hi), c.hr);
    if (!c.corners) continue;
    // The ±1e300 seeds give way to the first corner. The plane is affine, so its box over the
    // parameter rectangle is the box of the four corners (0, 1), (2, 1), (0, 3) and (2, 3).
    Vec3 expectLo{1e300, 1e300, 1e300}, expectHi{-1e300, -1e300, -1e300};
    for (const auto& uv : {std::array{0.0, 1.0}, std::array{2.0, 1.0}, std::array{0.0, 3.0}, std::array{2.0, 3.0}}) {
      double p[3];
      ASSERT_EQ(surface->ParamsToPoints(1, uv.data(), p), S_OK);
      for (int k = 0; k < 3; ++k) expectLo[k] = std::min(expectLo[k], p[k]), expectHi[k] = std::max(expectHi[k], p[k]);
    }
    ExpectNear(lo, expectLo, 1e-12, "min");
    ExpectNear(hi, expectHi, 1e-12, "max");
  }
}

// Gives entity (an edge, half-edge or face) its geometry.
void Attach(const ComPtr<IUnknown>& entity, const ComPtr<IUnknown>& geometry) {
  // The branch follows the first building interface the entity answers: edge, then half-edge, else
  // face. An ASSERT failure here returns only from Attach.
  if (auto edge = As<IOVEdge>(entity)) {
    ASSERT_EQ(edge->SetGeometry(As<DMCurve3Eval>(geometry).get()), S_OK);
  } else if (auto halfEdge = As<IOVHEdge>(entity)) {
    ASSERT_EQ(halfEdge->SetGeometry(As<DMCurve2Eval>(geometry).get()), S_OK);
  } else {
    ASSERT_EQ(As<IOVFace>(entity)->SetGeometry(As<DMSurfaceEval>(geometry).get()), S_OK);
  }
}

TEST_F(GeometryEvalTest, EntitiesAnswerOnlyTheKindsOfTheirOwnGeometry) {
  // A null geometry means the case skips Attach, so the entity has no geometry.
  const auto none = []() -> ComPtr<IUnknown> { return nullptr; };
  const auto line3 = [] { return ComPtr<IUnknown>(Line3({0, 0, 0}, {1, 0, 0}).get()); };
  const struct {
    const char* name;
    const CLSID& entity;
    std::function<ComPtr<IUnknown>()> geometry;
    const IID& kind;
    HRESULT hr;
  } cases[] = {
      {"edge on a line", CLSID_OVEdge, line3, IID_DMLine3Data, S_OK},
      {"edge on a line, as a circle", CLSID_OVEdge, line3, IID_DMCircle3Data, E_NOINTERFACE},
      {"edge on a line, its setter interface", CLSID_OVEdge, line3, IID_IOVGeoLine3, E_NOINTERFACE},
      {"edge without a curve", CLSID_OVEdge, none, IID_DMLine3Data, E_NOINTERFACE},
      {"half-edge on a circle", CLSID_OVHEdge, [] { return ComPtr<IUnknown>(Circle2(0, 0, 1).get()); },
       IID_DMCircle2Data, S_OK},
      {"half-edge without a curve", CLSID_OVHEdge, none, IID_DMLine2Data, E_NOINTERFACE},
      {"face on a plane", CLSID_OVFace, [] { return ComPtr<IUnknown>(TiltedPlane().get()); }, IID_DMPlaneData, S_OK},
      {"face on a NURBS surface", CLSID_OVFace, [] { return ComPtr<IUnknown>(Twisted().get()); },
       IID_DMBSplineSurfaceData, S_OK},
      {"face without a surface", CLSID_OVFace, none, IID_DMPlaneData, E_NOINTERFACE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto entity = MakeUnknown(c.entity);
    auto geometry = c.geometry();
    if (geometry) Attach(entity, geometry);
    // answer is seeded with a non-null value, so a failed QueryInterface is seen to null its
    // output, as COM requires.
    void* answer = reinterpret_cast<void*>(1);
    ASSERT_EQ(entity->QueryInterface(c.kind, &answer), c.hr);
    if (FAILED(c.hr)) {
      EXPECT_EQ(answer, nullptr);
      continue;
    }
    // Attach takes over the reference that QueryInterface added, without adding another.
    auto tearOff = ComPtr<IUnknown>::Attach(static_cast<IUnknown*>(answer));
    EXPECT_EQ(Identity(tearOff), entity.get()) << "the tear-off stands for the entity";
    ComPtr<IUnknown> own;
    ASSERT_EQ(geometry->QueryInterface(c.kind, own.PutVoid()), S_OK);
    // The geometry answers the same kind itself, but the entity hands out a separate object that
    // stands for the entity.
    EXPECT_NE(tearOff.get(), own.get()) << "the geometry's own interface is not handed out";
  }
}

TEST_F(GeometryEvalTest, KindTearOffsAreNewPerRequestAndForwardToTheGeometry) {
  auto edge = Make<IOVEdge>(CLSID_OVEdge);
  auto line = Line3({1, 2, 3}, {0, 3, 4});
  ASSERT_EQ(edge->SetGeometry(line.get()), S_OK);
  const LONG before = Live();
  ComPtr<DMLine3Data> a, b, c;
  ASSERT_EQ(edge.As(a), S_OK);
  ASSERT_EQ(edge.As(b), S_OK);
  // Two requests give two distinct objects, and the module's live count rises by two.
  EXPECT_NE(a.get(), b.get());
  EXPECT_EQ(Live(), before + 2) << "each tear-off is a live object of the module";
  ASSERT_EQ(a.As(c), S_OK);
  // Asking a tear-off for its own kind again makes a third object rather than returning itself.
  EXPECT_NE(c.get(), a.get()) << "a tear-off asked for its kind makes another";
  ComPtr<IOVEdge> back;
  // Asking a tear-off for a building interface leads back to the edge itself.
  ASSERT_EQ(a.As(back), S_OK);
  EXPECT_EQ(back.get(), edge.get());

  double point[3], direction[3];
  ASSERT_EQ(a->GetLineData(point, direction), S_OK);
  ExpectNear(point, {1, 2, 3}, 1e-12, "point");
  // The direction (0, 3, 4) of length 5 comes back normalized.
  ExpectNear(direction, {0, 0.6, 0.8}, 1e-12, "direction");

  // A kind with two methods, on a face.
  auto face = Make<IOVFace>(CLSID_OVFace);
  ASSERT_EQ(face->SetGeometry(Twisted().get()), S_OK);
  ComPtr<DMBSplineSurfaceData> spline;
  ASSERT_EQ(face.As(spline), S_OK);
  LONG order[2] = {}, poles[2] = {}, knots[2] = {};
  BYTE rational = 9, closed[2], periodic[2], planar;
  ASSERT_EQ(spline->GetBSplineInfo(order, poles, knots, &rational, closed, periodic, &planar), S_OK);
  // The patch's order 2, two poles and four knots in each direction come back as set.
  EXPECT_EQ(order[0], 2);
  EXPECT_EQ(poles[1], 2);
  EXPECT_EQ(knots[0], 4);
  double knotsU[4] = {}, knotsV[4] = {}, weights[4] = {}, poleData[12] = {};
  ASSERT_EQ(spline->GetBSplineData(4, 4, 4, 4, poleData, knotsU, knotsV, weights), S_OK);
  // The last pole's z is the lifted corner's 1; the last knot is 1.
  EXPECT_EQ(poleData[11], 1.0);
  EXPECT_EQ(knotsV[3], 1.0);
}

// The tear-off holds its entity: the edge outlives every other reference to
// it, and both go when the tear-off does (the fixture checks that nothing is
// left).
TEST_F(GeometryEvalTest, ATearOffKeepsItsEntityAlive) {
  ComPtr<DMLine3Data> tearOff;
  {
    auto edge = Make<IOVEdge>(CLSID_OVEdge);
    ASSERT_EQ(edge->SetGeometry(Line3({0, 0, 0}, {1, 0, 0}).get()), S_OK);
    ASSERT_EQ(edge.As(tearOff), S_OK);
  }
  EXPECT_EQ(Live(), 2) << "the edge and its tear-off";
  ComPtr<DMCurve3Eval> eval;
  ASSERT_EQ(tearOff.As(eval), S_OK);
  double first = -1, last = -1;
  EXPECT_EQ(eval->GetParamRange(&first, &last), S_OK);
  // No extents were set on the edge, and its range still ends at 1.
  EXPECT_EQ(last, 1.0);
  // Resetting eval leaves the tear-off as the edge's only holder before its last call.
  eval.Reset();
  double point[3], direction[3];
  EXPECT_EQ(tearOff->GetLineData(point, direction), S_OK);
}

// Every method that needs a piece of geometry the entity lacks answers E_FAIL.
TEST_F(GeometryEvalTest, EdgeWithoutCurveFailsWhenALinkOrGeometryIsMissing) {
  using Call = std::function<HRESULT(DMCurve3Eval&)>;
  // out has six doubles, so the two-point calls write into its halves. t is also written by
  // PointsToParams and LengthBetween, so later calls run at whatever value those left.
  double t = 0.5, out[6] = {};
  LONG flag = 0;
  BYTE byte = 0;
  // These succeed only when every link and piece of geometry is present.
  const Call needsSurface[] = {
      [&](DMCurve3Eval& e) { return e.ParamsToPoints(1, &t, out); },
      [&](DMCurve3Eval& e) { return e.GetTangents(1, &t, out); },
      [&](DMCurve3Eval& e) { return e.PointsToParams(1, out, nullptr, nullptr, &t, nullptr); },
      [&](DMCurve3Eval& e) { return e.LengthBetween(0, 1, &t); },
      [&](DMCurve3Eval& e) { return e.GetEndPoints(out, out + 3); },
      [&](DMCurve3Eval& e) { return e.GetExtents(out, out + 3); },
  };
  // These answer E_FAIL even when the edge is fully linked.
  const Call neverWithoutCurve[] = {
      [&](DMCurve3Eval& e) { return e.GetCurvatures(1, &t, out, out + 3); },
      [&](DMCurve3Eval& e) { return e.GetDerivatives(1, &t, out, nullptr, nullptr); },
      [&](DMCurve3Eval& e) { return e.ParamAtLength(0, 1, &t); },
      [&](DMCurve3Eval& e) { return e.Reserved12(&flag); },
      [&](DMCurve3Eval& e) { return e.GetPeriodicity(out, &byte); },
      [&](DMCurve3Eval& e) { return e.Reserved14(&flag); },
  };
  const struct {
    const char* name;
    Pieces pieces;
  } cases[] = {
      {"complete", {}},
      {"no owner", {.owner = false}},
      {"owner in no loop", {.loop = false}},
      {"loop on no face", {.face = false}},
      {"face without surface", {.surface = false}},
      {"owner without 2D curve", {.pcurve = false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto e = MakeEdgeOnFace(TiltedPlane(), Line2(0, 0, 1, 0), 1, c.pieces);
    const bool complete = c.pieces.owner && c.pieces.loop && c.pieces.face && c.pieces.surface && c.pieces.pcurve;
    for (std::size_t i = 0; i < std::size(needsSurface); ++i)
      EXPECT_EQ(needsSurface[i](*e.eval.get()), complete ? S_OK : E_FAIL) << "call " << i;
    for (std::size_t i = 0; i < std::size(neverWithoutCurve); ++i)
      EXPECT_EQ(neverWithoutCurve[i](*e.eval.get()), E_FAIL) << "call " << i;
    double first, last;
    // The range needs only the owner link, not the loop, face or geometry.
    EXPECT_EQ(e.eval->GetParamRange(&first, &last), c.pieces.owner ? S_OK : E_FAIL);
  }
}

TEST_F(GeometryEvalTest, HalfEdgeAndFaceWithoutGeometryFailButKeepTheirRange) {
  auto halfEdge = Cast<DMCurve2Eval>(Make<IOVHEdge>(CLSID_OVHEdge));
  auto face = Cast<DMSurfaceEval>(Make<IOVFace>(CLSID_OVFace));
  GUID kind{};
  double t = 0.5, uv[2] = {0.5, 0.5}, out[6] = {};
  LONG flag = 0;
  const struct {
    const char* name;
    std::function<HRESULT()> call;
  } failing[] = {
      {"half-edge GetTypeIID", [&] { return halfEdge->GetTypeIID(&kind); }},
      {"half-edge GetEndPoints", [&] { return halfEdge->GetEndPoints(out, out + 2); }},
      {"half-edge GetExtents", [&] { return halfEdge->GetExtents(out, out + 2); }},
      {"half-edge ParamsToPoints", [&] { return halfEdge->ParamsToPoints(1, &t, out); }},
      {"half-edge GetTangents", [&] { return halfEdge->GetTangents(1, &t, out); }},
      {"half-edge Reserved14", [&] { return halfEdge->Reserved14(&flag); }},
      {"face GetTypeIID", [&] { return face->GetTypeIID(&kind); }},
      {"face GetExtents", [&] { return face->GetExtents(out, out + 3); }},
      {"face PointsToParams", [&] { return face->PointsToParams(1, out, nullptr, nullptr, uv, nullptr); }},
      {"face ParamsToPoints", [&] { return face->ParamsToPoints(1, uv, out); }},
      {"face GetNormals", [&] { return face->GetNormals(1, uv, out); }},
      {"face GetDerivatives", [&] { return face->GetDerivatives(1, uv, out, out + 3); }},
      {"face Reserved14", [&] { return face->Reserved14(nullptr); }},
  };
  // Face Reserved14 with a null argument still answers E_FAIL: the missing surface decides before
  // the null argument does.
  for (const auto& c : failing) EXPECT_EQ(c.call(), E_FAIL) << c.name;
  double first = -1, last = -1;
  // A fresh half-edge with no geometry still answers a range ending at 1.
  EXPECT_EQ(halfEdge->GetParamRange(&first, &last), S_OK);
  EXPECT_EQ(last, 1.0);
  EXPECT_EQ(face->GetParamRange(out, out + 2), S_OK);
}

// The methods that write their own answer refuse a null output.
TEST_F(GeometryEvalTest, OwnAnswersRefuseNullOutputs) {
  auto edge = Cast<DMCurve3Eval>(Make<IOVEdge>(CLSID_OVEdge));
  auto halfEdge = Cast<DMCurve2Eval>(Make<IOVHEdge>(CLSID_OVHEdge));
  auto face = Cast<DMSurfaceEval>(Make<IOVFace>(CLSID_OVFace));
  double x[3];
  const struct {
    const char* name;
    std::function<HRESULT()> call;
  } cases[] = {
      {"edge GetTypeIID without curve", [&] { return edge->GetTypeIID(nullptr); }},
      {"edge GetParamRange", [&] { return edge->GetParamRange(x, nullptr); }},
      {"edge GetEndPoints", [&] { return edge->GetEndPoints(nullptr, x); }},
      {"edge GetExtents", [&] { return edge->GetExtents(x, nullptr); }},
      {"half-edge GetParamRange", [&] { return halfEdge->GetParamRange(nullptr, x); }},
      {"face GetParamRange", [&] { return face->GetParamRange(x, nullptr); }},
  };
  // A bare edge has no owner, yet GetEndPoints and GetExtents answer E_POINTER rather than E_FAIL,
  // so the output check comes before the link check.
  for (const auto& c : cases) EXPECT_EQ(c.call(), E_POINTER) << c.name;
}

}  // namespace
}  // namespace ov::topology::testing
