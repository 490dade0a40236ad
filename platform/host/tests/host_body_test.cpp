// A part's body: surfaces, trims, faces, the finished body and its faces'
// attributes, and the modeller's tolerance.
#include <cmath>
#include <limits>
#include <vector>
#include <numbers>

#include "host/document_text.h"
#include "host/trim_geometry.h"
#include "host_test_support.h"

namespace ov::host::test {
namespace {

using BodyTest = PartFixture;

// By default a plane through (0, 0, 5) facing +z; EXPECT_EQ rather than ASSERT_EQ because the
// helper returns a value, so on failure the pointer comes back empty.
ComPtr<HostSurface> MakePlane(HostBody& body, std::initializer_list<double> point = {0, 0, 5},
                              std::initializer_list<double> normal = {0, 0, 1}) {
  ComPtr<HostSurface> surface;
  EXPECT_EQ(body.CreatePlanarSurface(Array::Doubles(point), Array::Doubles(normal), surface.Put()), S_OK);
  return surface;
}

// One trimming loop as the add-in hands it over.
struct LoopArrays {
  // The default is one straight curve (order 2) in (u, v): 4 poles need 4 + 2 = 6 knots, clamped
  // at 0 and 3, and its last pole repeats its first.
  LONG count = 1;
  std::vector<double> orders{2}, dimensions{2}, knotCounts{6}, poleCounts{4};
  std::vector<double> knots{0, 0, 1, 2, 3, 3};
  std::vector<double> poles{0, 0, 1, 0, 0, 1, 0, 0};  // a straight polyline round a triangle
};

HRESULT AddLoop(HostSurface& surface, const LoopArrays& loop, VARIANT_BOOL* accepted) {
  // One periodic flag a curve, all 0; it is sized from orders so that it stays in step with count.
  std::vector<double> periodic(loop.orders.size(), 0.0);
  return surface.AddTrimmingLoop(loop.count, Array::Longs(loop.orders), Array::Longs(loop.dimensions),
                                 Array::Longs(periodic), Array::Longs(loop.knotCounts), Array::Longs(loop.poleCounts),
                                 Array::Doubles(loop.knots), Array::Doubles(loop.poles), accepted);
}

TEST_F(BodyTest, TrimmedSurfaceBecomesAFaceWithStatus1) {
  auto surface = MakePlane(*body.get());
  VARIANT_BOOL accepted = VARIANT_FALSE;
  ASSERT_EQ(AddLoop(*surface.get(), {}, &accepted), S_OK);
  EXPECT_EQ(accepted, VARIANT_TRUE);
  LONG status = 0;
  ASSERT_EQ(body->CreateFace(&status), S_OK);
  // Status 1 means a face was made from the newest surface.
  EXPECT_EQ(status, 1);
  ASSERT_EQ(bodyData().faces.size(), 1u);
  const Face& face = *bodyData().faces[0];
  EXPECT_EQ(face.surface->kind, SurfaceKind::Plane);
  ASSERT_EQ(face.surface->loops.size(), 1u);
  EXPECT_EQ(face.surface->loops[0].poles, (std::vector<double>{0, 0, 1, 0, 0, 1, 0, 0}));
}

TEST_F(BodyTest, CreateFaceWithoutANewSurfaceGivesStatus0) {
  // Preset to 7 so that the check proves CreateFace wrote 0.
  LONG status = 7;
  ASSERT_EQ(body->CreateFace(&status), S_OK);
  EXPECT_EQ(status, 0);
  MakePlane(*body.get());
  ASSERT_EQ(body->CreateFace(&status), S_OK);
  // A second CreateFace on the same surface makes no face.
  ASSERT_EQ(body->CreateFace(&status), S_OK);
  EXPECT_EQ(status, 0) << "a surface makes one face";
  EXPECT_EQ(bodyData().faces.size(), 1u);
}

// The three sides of the triangle (0, 0), (1, 0), (0, 1) as separate
// straight curves, the second one's start moved by `gap` along u.
LoopArrays ThreeSides(double gap) {
  LoopArrays loop;
  loop.count = 3;
  loop.orders = {2, 2, 2};
  loop.dimensions = {2, 2, 2};
  loop.knotCounts = {4, 4, 4};
  loop.poleCounts = {2, 2, 2};
  loop.knots = {0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1};
  // Curves: (0,0) to (1,0), (1 + gap, 0) to (0,1), (0,1) to (0,0); with gap 0.25 the end of curve
  // 0 lies 0.25 from the start of curve 1.
  loop.poles = {0, 0, 1, 0, 1 + gap, 0, 0, 1, 0, 1, 0, 0};
  return loop;
}

TEST_F(BodyTest, HostRefusesTrimmingLoopsItCannotTrimBy) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    LoopArrays loop;
    const char* why;  // part of the reason the journal keeps
  };
  std::vector<Case> cases;
  auto add = [&](const char* what, const char* why, auto change) {
    LoopArrays loop;
    change(loop);
    cases.push_back({what, loop, why});
  };
  // Each case changes one thing in the default loop so that just one check trips.
  add("no curve", "no curve", [](LoopArrays& l) { l.count = 0; });
  add("more curves than entries", "fewer entries", [](LoopArrays& l) { l.count = 2; });
  add("knots missing", "fewer knots", [](LoopArrays& l) { l.knots.pop_back(); });
  // With 3 values a pole, 4 poles need 12 values where 8 are given.
  add("poles missing", "fewer pole values", [](LoopArrays& l) { l.dimensions = {3}; });
  // A dimension is taken by its size, which must lie in 2 to 4.
  add("dimension out of range", "out of range", [](LoopArrays& l) { l.dimensions = {7}; });
  add("one curve open", "from the start of curve 0", [](LoopArrays& l) { l.poles.back() = 0.5; });
  add("a pole not a number", "not finite", [&](LoopArrays& l) { l.poles[2] = nan; });
  add("a pole at infinity", "not finite", [&](LoopArrays& l) { l.poles[3] = inf; });
  add("a knot not a number", "not finite", [&](LoopArrays& l) { l.knots[2] = nan; });
  add("knots that decrease", "decrease", [](LoopArrays& l) { l.knots = {0, 0, 2, 1, 3, 3}; });
  // An order of 2 with 4 poles needs 4 + 2 = 6 knots, not 7.
  add("one knot too many", "knots where order and poles need 6", [](LoopArrays& l) {
    l.knots = {0, 0, 1, 2, 3, 3, 3};
    l.knotCounts = {7};
  });
  add("fewer poles than the order", "fewer poles than the order", [](LoopArrays& l) {
    l.orders = {5};
    l.knots = {0, 0, 0, 0, 0, 1, 1, 1, 1};
    l.knotCounts = {9};
  });
  // Poles read as (x, y, weight): the second one, (1, 0, 0), has weight 0.
  add("a weight of 0", "weight", [](LoopArrays& l) {
    l.dimensions = {3};
    l.poles = {0, 0, 1, 1, 0, 0, 0, 1, 1, 0, 0, 1};
  });
  add("a space curve loop left open", "from the start", [](LoopArrays& l) {
    // A dimension of -3 gives poles of three values, the loop in space on the plane z = 5; the
    // last pole (0, 0.5, 5) is 0.5 from the first.
    l.dimensions = {-3};
    l.poles = {0, 0, 5, 1, 0, 5, 0, 1, 5, 0, 0.5, 5};
  });
  cases.push_back({"sides that do not meet", ThreeSides(0.25), "curve 0: its end is 0.25 from the start of curve 1"});
  // Loops that close but bound nothing: a side out along u and straight back
  // (as a rim of a whole turn, closed by a segment back over it, would be),
  // three points on a line, and the same out and back in space.
  add("out and back over itself", "bounds no area", [](LoopArrays& l) {
    // Curve 0 runs from u = 0 to 4 through 5 poles, 5 + 2 = 7 knots; curve 1 comes straight back,
    // so the loop closes but has zero area.
    l.count = 2;
    l.orders = {2, 2};
    l.dimensions = {2, 2};
    l.knotCounts = {7, 4};
    l.poleCounts = {5, 2};
    l.knots = {0, 0, 1, 2, 3, 4, 4, 0, 0, 1, 1};
    l.poles = {0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 4, 0, 0, 0};
  });
  // All four poles lie on y = x, so the closed loop has no area.
  add("along a line", "bounds no area", [](LoopArrays& l) { l.poles = {0, 0, 1, 1, 2, 2, 0, 0}; });
  add("a space loop out and back", "bounds no area", [](LoopArrays& l) {
    l.dimensions = {-3};
    l.poles = {0, 0, 5, 1, 0, 5, 2, 0, 5, 0, 0, 5};
  });

  auto surface = MakePlane(*body.get());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Preset to true so that the check proves a refusal writes false.
    VARIANT_BOOL accepted = VARIANT_TRUE;
    EXPECT_EQ(AddLoop(*surface.get(), c.loop, &accepted), E_INVALIDARG);
    EXPECT_EQ(accepted, VARIANT_FALSE);
    const JournalEntry& entry = host.journal().Entries().back();
    EXPECT_EQ(entry.result, E_INVALIDARG);
    EXPECT_NE(entry.refusal.find(c.why), std::string::npos) << entry.refusal;
  }
  // No refused loop was stored, not even in part.
  EXPECT_TRUE(bodyData().surfaces[0]->loops.empty());
  EXPECT_NE(host.journal().Text().find("\n  refused: curve 0: its end is 0.25"), std::string::npos);
}

TEST_F(BodyTest, HostTakesLoopsThatCloseWithinTheKnitToleranceOfTheirRange) {
  struct Case {
    const char* what;
    LoopArrays loop;
  };
  LoopArrays space;
  space.dimensions = {-3};
  space.poles = {0, 0, 5, 1, 0, 5, 0, 1, 5, 0, 0, 5};
  LoopArrays rational;  // a quarter circle from (1, 0) to (0, 1), then back through the corner
  rational.count = 2;
  rational.orders = {3, 2};
  rational.dimensions = {3, 3};
  rational.knotCounts = {6, 5};
  rational.poleCounts = {3, 3};
  rational.knots = {0, 0, 0, 1, 1, 1, 0, 0, 1, 2, 2};
  // Poles as (x, y, weight): the middle weight sqrt(0.5) makes the quarter circle, and the second
  // curve's 3 poles, 3 + 2 = 5 knots, go through (0,0) back to (1,0).
  rational.poles = {1, 0, 1, 1, 1, std::sqrt(0.5), 0, 1, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
  for (const Case& c : {Case{"one polyline", {}}, Case{"three sides meeting within 1e-6", ThreeSides(5e-7)},
                        Case{"space curves", space}, Case{"rational", rational}}) {
    SCOPED_TRACE(c.what);
    auto surface = MakePlane(*body.get());
    VARIANT_BOOL accepted = VARIANT_FALSE;
    EXPECT_EQ(AddLoop(*surface.get(), c.loop, &accepted), S_OK);
    EXPECT_EQ(accepted, VARIANT_TRUE);
  }
  // On a B-spline surface the gap counts against its parameter range.
  ComPtr<HostSurface> surface;
  // Order 2 both ways, 2 by 2 poles, and 3 values a pole (the 3 in the header); its knots span 0
  // to 10 in u and in v.
  ASSERT_EQ(body->CreateBSplineSurface(Array::Longs({2, 2, 2, 2, 0, 0, 3, 0}), Array::Doubles({0, 0, 10, 10}),
                                       Array::Doubles({0, 0, 10, 10}),
                                       Array::Doubles({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}), surface.Put()),
            S_OK);
  VARIANT_BOOL accepted = VARIANT_FALSE;
  // With a range of 10, the 1e-6 tolerance scaled to 1e-5 takes a gap of 5e-6 and refuses one of
  // 2e-5.
  EXPECT_EQ(AddLoop(*surface.get(), ThreeSides(5e-6), &accepted), S_OK);
  EXPECT_EQ(AddLoop(*surface.get(), ThreeSides(2e-5), &accepted), E_INVALIDARG);
}

TEST_F(BodyTest, HostRefusesBSplineSurfacesWhoseHeaderDoesNotMatchTheirArrays) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<double> header, uKnots, vKnots, poles;
    const char* why;
  };
  const std::vector<double> header{2, 2, 2, 2, 0, 0, 3, 0}, knots{0, 0, 1, 1};
  const std::vector<double> poles{0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
  // The grid needs 4 poles of 3 values, 12 in all: 3 fall short, 13 leave one over.
  const Case cases[] = {
      {"poles missing", header, knots, knots, {0, 0, 0}, "pole values"},
      {"poles left over", header, knots, knots, {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 7}, "pole values"},
      {"short header", {2, 2, 2, 2}, knots, knots, poles, "header"},
      {"five values a pole", {2, 2, 2, 2, 0, 0, 5, 0}, knots, knots, poles, "header"},
      {"u knots for another order", {2, 3, 2, 2, 0, 0, 3, 0}, knots, knots, poles, "u:"},
      {"v knots short", header, knots, {0, 0, 1}, poles, "v:"},
      {"v knots that decrease", header, knots, {0, 1, 0, 1}, poles, "v: knots that decrease"},
      {"a pole not a number", header, knots, knots, {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, nan}, "not finite"},
      {"a weight of 0", {2, 2, 2, 2, 0, 0, 4, 0}, knots, knots,
       {0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 1, 1, 0, 0}, "weight"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ComPtr<HostSurface> surface;
    EXPECT_EQ(body->CreateBSplineSurface(Array::Longs(c.header), Array::Doubles(c.uKnots), Array::Doubles(c.vKnots),
                                         Array::Doubles(c.poles), surface.Put()),
              E_INVALIDARG);
    // A refused surface leaves the out pointer empty.
    EXPECT_FALSE(surface);
    EXPECT_NE(host.journal().Entries().back().refusal.find(c.why), std::string::npos)
        << host.journal().Entries().back().refusal;
  }
  EXPECT_TRUE(bodyData().surfaces.empty());
}

// A face of the unit cube, stretched by `size` along the axes, on the plane
// through `point` along `normal`, trimmed by its four sides as one straight
// space polyline.
void CubeFace(HostBody& body, std::array<double, 3> point, std::initializer_list<double> normal,
              std::vector<double> corners, const std::array<double, 3>& size) {
  // Corner values run x, y, z in turn, so index i % 3 picks the axis to stretch.
  for (std::size_t i = 0; i < 3; ++i) point[i] *= size[i];
  for (std::size_t i = 0; i < corners.size(); ++i) corners[i] *= size[i % 3];
  ComPtr<HostSurface> surface;
  ASSERT_EQ(body.CreatePlanarSurface(Array::Doubles({point[0], point[1], point[2]}), Array::Doubles(normal),
                                     surface.Put()),
            S_OK);
  LoopArrays loop;
  // One straight space curve: the four corners plus the first again to close it, 5 poles needing 5
  // + 2 = 7 knots.
  loop.dimensions = {-3};
  loop.knotCounts = {7};
  loop.poleCounts = {5};
  loop.knots = {0, 0, 1, 2, 3, 4, 4};
  loop.poles = corners;
  loop.poles.insert(loop.poles.end(), corners.begin(), corners.begin() + 3);
  VARIANT_BOOL accepted = VARIANT_FALSE;
  ASSERT_EQ(AddLoop(*surface.get(), loop, &accepted), S_OK);
  LONG status = 0;
  ASSERT_EQ(body.CreateFace(&status), S_OK);
}

void CubeFaces(HostBody& body, int count, const std::array<double, 3>& size = {1, 1, 1}) {
  // Row f lists the four corners of face f; points[f] and normals[f] give its plane, with the
  // normal pointing out of the cube.
  const std::vector<double> faces[6] = {
      {0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0}, {0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1}, {0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1},
      {0, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 0}, {0, 0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0}, {1, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1}};
  const std::array<double, 3> points[6] = {{0, 0, 0}, {0, 0, 1}, {0, 0, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}};
  const std::initializer_list<double> normals[6] = {{0, 0, -1}, {0, 0, 1},  {0, -1, 0},
                                                    {0, 1, 0},  {-1, 0, 0}, {1, 0, 0}};
  // A count of 5 leaves out the sixth face, so the body has a hole.
  for (int f = 0; f < count; ++f) CubeFace(body, points[f], normals[f], faces[f], size);
}

TEST_F(BodyTest, KnittedCubeIsClosedAndBoxedAndAFaceShortIsOpen) {
  CubeFaces(*body.get(), 6);
  ASSERT_EQ(body->FinishBody(), S_OK);
  BodyShape shape = KnitBody(bodyData(), 1e-6);
  EXPECT_EQ(shape.faces, 6);
  EXPECT_EQ(shape.loops, 6);
  EXPECT_TRUE(shape.closed);
  ASSERT_TRUE(shape.box);
  // The box is the minimum corner, then the maximum corner.
  EXPECT_EQ(*shape.box, (std::array<double, 6>{0, 0, 0, 1, 1, 1}));
  EXPECT_NE(DocumentText(document()).find("faces=6 loops=6 closed=1 box=[0,0,0,1,1,1]\n"), std::string::npos)
      << DocumentText(document());

  ComPtr<HostPartDocument> other;
  ASSERT_EQ(host.Application()->CreatePartDocument(other.Put()), S_OK);
  ComPtr<HostBody> open;
  ASSERT_EQ(other->GetPartBody(open.Put()), S_OK);
  CubeFaces(*open.get(), 5);
  ASSERT_EQ(open->FinishBody(), S_OK);
  // Here the body is read through the session's active document, the one made last.
  shape = KnitBody(*host.session().active->body, 1e-6);
  EXPECT_EQ(shape.faces, 5);
  EXPECT_FALSE(shape.closed) << "the top is missing";
}

// A plate whose sides differ in length ten million times: the short sides'
// samples find their partners among chords far shorter than the long
// sides', the long sides' among chords far longer than the short sides'.
TEST_F(BodyTest, KnittedThinPlateIsClosedAndAFaceShortIsOpen) {
  // Side lengths of 1000 and 1e-4 differ by 1e7.
  const std::array<double, 3> size{1000, 1000, 1e-4};
  CubeFaces(*body.get(), 6, size);
  ASSERT_EQ(body->FinishBody(), S_OK);
  BodyShape shape = KnitBody(bodyData(), 1e-6);
  EXPECT_TRUE(shape.closed);
  ASSERT_TRUE(shape.box);
  const std::array<double, 6> expected{0, 0, 0, 1000, 1000, 1e-4};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR((*shape.box)[i], expected[i], 1e-12) << i;

  ComPtr<HostPartDocument> other;
  ASSERT_EQ(host.Application()->CreatePartDocument(other.Put()), S_OK);
  ComPtr<HostBody> open;
  ASSERT_EQ(other->GetPartBody(open.Put()), S_OK);
  CubeFaces(*open.get(), 5, size);
  ASSERT_EQ(open->FinishBody(), S_OK);
  shape = KnitBody(*host.session().active->body, 1e-6);
  EXPECT_FALSE(shape.closed) << "the top is missing";
}

// A knit tolerance above the length of a curve's chords (a small part, a
// host's fixed gap): a curve's samples lie that close to chords of the same
// curve a few steps on, which must not pass for its partner.
TEST_F(BodyTest, KnitToleranceAboveTheChordLengthsStillFindsOpenBodies) {
  struct Case {
    const char* label;
    int faces;
  };
  CubeFaces(*body.get(), 6);
  ASSERT_EQ(body->FinishBody(), S_OK);
  // A tolerance of 0.1 is a tenth of an edge, well above the spacing of the samples along it.
  EXPECT_TRUE(KnitBody(bodyData(), 0.1).closed);
  for (const Case& c : {Case{"a face short", 5}, Case{"one face alone", 1}}) {
    SCOPED_TRACE(c.label);
    ComPtr<HostPartDocument> other;
    ASSERT_EQ(host.Application()->CreatePartDocument(other.Put()), S_OK);
    ComPtr<HostBody> open;
    ASSERT_EQ(other->GetPartBody(open.Put()), S_OK);
    CubeFaces(*open.get(), c.faces);
    ASSERT_EQ(open->FinishBody(), S_OK);
    EXPECT_FALSE(KnitBody(*host.session().active->body, 0.1).closed);
  }
}

// The box reaches what lies beyond the boundary samples: the bottom of a
// space curve between two samples, the top of a B-spline face inside its
// boundary. Neither shows in the samples; the poles bound both only loosely
// (at y = -2, at z = 1).
TEST_F(BodyTest, KnittedBoxReachesExtremesBetweenAndInsideTheBoundarySamples) {
  // y = 3t^3 - 3t along x = t (poles 0, -1, -2, 0 in y): its bottom,
  // -2 / sqrt(3) at t = 1 / sqrt(3), lies between the samples at t = 27/48
  // and 28/48.
  auto plane = MakePlane(*body.get(), {0, 0, 0}, {0, 0, 1});
  LoopArrays bulge;
  bulge.count = 2;
  bulge.orders = {4, 2};
  bulge.dimensions = {-3, 3};
  bulge.knotCounts = {8, 4};
  bulge.poleCounts = {4, 2};
  bulge.knots = {0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 1, 1};
  // The cubic has 4 poles and order 4, so 4 + 4 = 8 knots; a straight segment from (1, 0, 0) back
  // to the origin closes it.
  bulge.poles = {0, 0, 0, 1.0 / 3, -1, 0, 2.0 / 3, -2, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0};
  VARIANT_BOOL accepted = VARIANT_FALSE;
  ASSERT_EQ(AddLoop(*plane.get(), bulge, &accepted), S_OK);
  LONG status = 0;
  ASSERT_EQ(body->CreateFace(&status), S_OK);

  // z = 9 u (1 - u) v (1 - v) over x = u, y = v + 2 (bicubic, its inner four
  // poles at z = 1): 0 along its boundary, 9/16 at its middle.
  std::vector<double> poles;
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) {
      // i steps u (x = i / 3) and j steps v (y = 2 + j / 3); the inner poles have i and j in {1,
      // 2}.
      const bool inner = i % 3 != 0 && j % 3 != 0;
      poles.insert(poles.end(), {i / 3.0, 2 + j / 3.0, inner ? 1.0 : 0.0});
    }
  const std::vector<double> knots{0, 0, 0, 0, 1, 1, 1, 1};
  ComPtr<HostSurface> dome;
  ASSERT_EQ(body->CreateBSplineSurface(Array::Longs({4, 4, 4, 4, 0, 0, 3, 0}), Array::Doubles(knots),
                                       Array::Doubles(knots), Array::Doubles(poles), dome.Put()),
            S_OK);
  LoopArrays square;
  // The whole unit square of (u, v), its last pole repeating the first.
  square.poles = {0, 0, 1, 0, 1, 1, 0, 1, 0, 0};
  square.knots = {0, 0, 1, 2, 3, 4, 4};
  square.knotCounts = {7};
  square.poleCounts = {5};
  ASSERT_EQ(AddLoop(*dome.get(), square, &accepted), S_OK);
  ASSERT_EQ(body->CreateFace(&status), S_OK);
  ASSERT_EQ(body->FinishBody(), S_OK);

  const BodyShape shape = KnitBody(bodyData(), 1e-6);
  EXPECT_FALSE(shape.closed);
  ASSERT_TRUE(shape.box);
  // Worked: y reaches -2 / sqrt(3) ≈ -1.155 on the curve and 3 at the dome's far edge; z reaches
  // 9/16 = (3/4)·(3/4), the inner Bernstein weights at u = v = 1/2.
  const std::array<double, 6> expected{0, -2 / std::sqrt(3.0), 0, 1, 3, 9.0 / 16};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR((*shape.box)[i], expected[i], 1e-12) << i;
}

// A cylinder of radius r from z = 0 to 1: its side one (u, v) rectangle over
// the seam, its ends planes trimmed by full circles in space.
void CylinderFaces(HostBody& body, double r, double skew) {
  ComPtr<IDispatch> line;
  // A line at x = r along z, turned about the z axis below, gives a cylinder of radius r.
  ASSERT_EQ(body.CreateLine(Array::Doubles({r, 0, 0}), Array::Doubles({0, 0, 1}), line.Put()), S_OK);
  ComPtr<HostSurface> side;
  ASSERT_EQ(body.CreateRevolutionSurface(line.get(), Array::Doubles({0, 0, 0}), Array::Doubles({0, 0, 1}),
                                         Array::Doubles({-100, 100}), side.Put()),
            S_OK);
  const double turn = 2 * std::numbers::pi;
  LoopArrays rectangle;
  // u runs the whole turn 0 to 2π and v the height 0 to 1, so the loop goes round the seam and
  // back.
  rectangle.poles = {0, 0, turn, 0, turn, 1, 0, 1, 0, 0};
  rectangle.knots = {0, 0, 1, 2, 3, 4, 4};
  rectangle.knotCounts = {7};
  rectangle.poleCounts = {5};
  VARIANT_BOOL accepted = VARIANT_FALSE;
  ASSERT_EQ(AddLoop(*side.get(), rectangle, &accepted), S_OK);
  LONG status = 0;
  ASSERT_EQ(body.CreateFace(&status), S_OK);
  for (double z : {0.0, 1.0}) {
    // The end at z = 0 faces -z and the one at z = 1 faces +z, each pointing out of the cylinder.
    auto end = MakePlane(body, {0, 0, z}, {0, 0, z > 0 ? 1.0 : -1.0});
    // The full circle as four rational quarters, the first and third run
    // k times faster at one end than a quarter of even weights (their end
    // weights 1 and k^2, the middle one w k: the same arc).
    const double w = std::sqrt(0.5), k2 = skew * skew;
    LoopArrays circle;
    circle.orders = {3};
    circle.dimensions = {-4};
    circle.knotCounts = {12};
    circle.poleCounts = {9};
    circle.knots = {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4};
    // Weights by quarter: 1, w·k, k²; then k², w·k², k² (the even 1, w, 1 times k²); then k², w·k,
    // 1; then 1, w, 1. With skew 1 all four are even.
    circle.poles = {r, 0, z, 1, r, r, z, w * skew, 0, r, z, k2, -r, r, z, w * k2, -r, 0, z, k2,
                    -r, -r, z, w * skew, 0, -r, z, 1, r, -r, z, w, r, 0, z, 1};
    ASSERT_EQ(AddLoop(*end.get(), circle, &accepted), S_OK);
    ASSERT_EQ(body.CreateFace(&status), S_OK);
  }
}

// Closed whether the circles' quarters run evenly or one end of a quarter
// thirty times faster than the other: then a chord strays farthest from its
// curve well off the middle of its parameters, by more than the knit
// tolerance beyond what it strays at the middle.
TEST_F(BodyTest, KnittedCylinderIsClosedAndItsBoxReachesTheCirclesExtremes) {
  struct Case {
    double radius, skew, tolerance;
  };
  // The tolerance grows with the radius: 1e-6 at radius 1, 1e-4 at radius 1000.
  for (const Case& c : {Case{1, 1, 1e-6}, Case{1000, 1, 1e-4}, Case{1, 30, 1e-6}, Case{1000, 30, 1e-4}}) {
    SCOPED_TRACE(::testing::Message() << "radius " << c.radius << ", skew " << c.skew);
    ComPtr<HostPartDocument> other;
    ASSERT_EQ(host.Application()->CreatePartDocument(other.Put()), S_OK);
    ComPtr<HostBody> cylinder;
    ASSERT_EQ(other->GetPartBody(cylinder.Put()), S_OK);
    CylinderFaces(*cylinder.get(), c.radius, c.skew);
    ASSERT_EQ(cylinder->FinishBody(), S_OK);
    const BodyShape shape = KnitBody(*host.session().active->body, c.tolerance);
    EXPECT_TRUE(shape.closed);
    ASSERT_TRUE(shape.box);
    const double r = c.radius;
    const std::array<double, 6> expected{-r, -r, 0, r, r, 1};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR((*shape.box)[i], expected[i], 1e-12 * r) << i;
  }
}

TEST_F(BodyTest, FinishedBodyListsItsFacesInOrderAndKeepsTheKnitTolerance) {
  ComPtr<HostModeller> modeller;
  ASSERT_EQ(host.Application()->GetBodyModeller(modeller.Put()), S_OK);
  // Set before FinishBody, which keeps the tolerance that holds when it runs.
  ASSERT_EQ(modeller->SetKnitTolerance(1e-4), S_OK);
  for (int i = 0; i < 3; ++i) {
    MakePlane(*body.get(), {0, 0, static_cast<double>(i)});
    LONG status = 0;
    // Planes at z = 0, 1 and 2 with no loops; the status is not checked.
    body->CreateFace(&status);
  }
  ASSERT_EQ(body->FinishBody(), S_OK);
  EXPECT_TRUE(bodyData().finished);
  EXPECT_EQ(bodyData().finishTolerance, 1e-4);

  int faces = 0;
  ComPtr<IDispatch> face;
  ASSERT_EQ(body->GetFirstFace(face.Put()), S_OK);
  // GetNextFace gives an empty pointer after the last face, which ends the walk.
  while (face) {
    ComPtr<HostSurfaceSource> source;
    ASSERT_EQ(face.As(source), S_OK);
    ComPtr<HostEntity> entity;
    EXPECT_EQ(face.As(entity), S_OK) << "a face is an entity";
    ++faces;
    ASSERT_EQ(source->GetNextFace(face.Put()), S_OK);
  }
  EXPECT_EQ(faces, 3);
}

TEST_F(BodyTest, KnitToleranceMustBePositive) {
  ComPtr<HostModeller> modeller;
  ASSERT_EQ(host.Application()->GetBodyModeller(modeller.Put()), S_OK);
  // A zero tolerance is refused and the default 1e-6 stays.
  EXPECT_EQ(modeller->SetKnitTolerance(0.0), E_INVALIDARG);
  double tolerance = 0;
  ASSERT_EQ(modeller->GetKnitTolerance(&tolerance), S_OK);
  EXPECT_EQ(tolerance, 1e-6);
}

TEST_F(BodyTest, PlaneParametersKeepDistances) {
  // The normal (0, 0, 2) need not be unit length; (4, 6, 5) lies 3 and 4 from (1, 2, 5) in the
  // plane, so its parameters must lie 5 from the origin's.
  auto surface = MakePlane(*body.get(), {1, 2, 5}, {0, 0, 2});
  auto uv = [&](double x, double y, double z) {
    VARIANT answer;
    EXPECT_EQ(surface->ReverseEvaluate(x, y, z, &answer), S_OK);
    double* data = nullptr;
    // The answer is an array of two doubles, u then v.
    SafeArrayAccessData(answer.parray, reinterpret_cast<void**>(&data));
    std::array<double, 2> result{data[0], data[1]};
    SafeArrayUnaccessData(answer.parray);
    VariantClear(&answer);
    return result;
  };
  const auto origin = uv(1, 2, 5), a = uv(4, 6, 5);
  EXPECT_NEAR(origin[0], 0, 1e-12);
  EXPECT_NEAR(origin[1], 0, 1e-12);
  EXPECT_NEAR(std::hypot(a[0], a[1]), 5, 1e-12);
}

TEST_F(BodyTest, CylinderParametersAreAngleAndHeight) {
  ComPtr<IDispatch> line;
  ASSERT_EQ(body->CreateLine(Array::Doubles({2, 0, 0}), Array::Doubles({0, 0, 1}), line.Put()), S_OK);
  ComPtr<HostSurface> surface;
  ASSERT_EQ(body->CreateRevolutionSurface(line.get(), Array::Doubles({0, 0, 0}), Array::Doubles({0, 0, 1}),
                                          Array::Doubles({-100, 100}), surface.Put()),
            S_OK);
  VARIANT answer;
  // (0, 2, 3) lies a quarter turn from +x about z at height 3: u = π/2, v = 3.
  ASSERT_EQ(surface->ReverseEvaluate(0, 2, 3, &answer), S_OK);
  LONG i = 0;
  double u = 0, v = 0;
  SafeArrayGetElement(answer.parray, &i, &u);
  i = 1;
  SafeArrayGetElement(answer.parray, &i, &v);
  VariantClear(&answer);
  EXPECT_NEAR(u, std::numbers::pi / 2, 1e-12);
  EXPECT_NEAR(v, 3, 1e-12);
}

TEST_F(BodyTest, RevolutionNeedsAProfileLine) {
  ComPtr<HostSurface> surface;
  // A null profile gives E_POINTER, and the journal records it.
  EXPECT_EQ(body->CreateRevolutionSurface(nullptr, Array::Doubles({0, 0, 0}), Array::Doubles({0, 0, 1}),
                                          Array::Doubles({0, 1}), surface.Put()),
            E_POINTER);
  EXPECT_EQ(host.journal().Entries().back().result, E_POINTER);
}

TEST_F(BodyTest, BSplineHeaderThatDoesNotFitItsPolesIsInvalid) {
  ComPtr<HostSurface> surface;
  // A 2 by 2 grid of 3 values a pole needs 12 values where 3 are given.
  EXPECT_EQ(body->CreateBSplineSurface(Array::Longs({2, 2, 2, 2, 0, 0, 3, 0}), Array::Doubles({0, 0, 1, 1}),
                                       Array::Doubles({0, 0, 1, 1}), Array::Doubles({0, 0, 0}), surface.Put()),
            E_INVALIDARG);
  EXPECT_FALSE(surface);
  EXPECT_TRUE(bodyData().surfaces.empty());
}

TEST_F(BodyTest, UntrimmedFaceKeepsItsBox) {
  MakePlane(*body.get());
  VARIANT_BOOL created = VARIANT_FALSE;
  // The box given, {0, 2, 0, 3}, is kept as given.
  ASSERT_EQ(body->CreateUntrimmedFace(-1, -1, Array::Doubles({0, 2, 0, 3}), &created), S_OK);
  EXPECT_EQ(created, VARIANT_TRUE);
  ASSERT_EQ(bodyData().faces.size(), 1u);
  EXPECT_EQ(*bodyData().faces[0]->box, (std::array<double, 4>{0, 2, 0, 3}));
}

TEST_F(BodyTest, FeatureOfABodyMadeFromThePartBody) {
  MakePlane(*body.get());
  LONG status = 0;
  body->CreateFace(&status);
  ComPtr<HostBody> made;
  ASSERT_EQ(body->CreateBody(made.Put()), S_OK);
  ComPtr<HostFeature> feature;
  ASSERT_EQ(part->CreateFeatureFromBody(made.get(), -1, feature.Put()), S_OK);
  ASSERT_EQ(feature->SetBody(made.get()), S_OK);
  ASSERT_EQ(document().features.size(), 1u);
  EXPECT_EQ(document().features[0].options, -1);
  EXPECT_EQ(document().features[0].body->faces.size(), 1u);
  // A null body gives E_POINTER.
  EXPECT_EQ(part->CreateFeatureFromBody(nullptr, -1, feature.Put()), E_POINTER);
}

// The add-in's attribute: a definition with one double parameter, an
// instance per face found again by FindAttribute.
struct AttributeTest : PartFixture {
  AttributeTest() {
    EXPECT_EQ(host.Application()->DefineAttribute(BstrText("BrenvikLaberAttr").get(), definition.Put()), S_OK);
    VARIANT_BOOL ok = VARIANT_FALSE;
    // The parameter's default is -1.0, the value every new instance starts with.
    EXPECT_EQ(definition->AddParameter(BstrText("CatiaID").get(), 0, -1.0, 1, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_TRUE);
    auto surface = MakePlane(*body.get());
    LONG status = 0;
    body->CreateFace(&status);
    body->GetFirstFace(face.Put());
  }
  ComPtr<HostAttribute> CreateOn(IDispatch* entity) {
    ComPtr<HostAttribute> attribute;
    ComPtr<IDispatch> partDispatch;
    part.As(partDispatch);
    // An unregistered definition still answers S_OK but leaves attribute empty, as
    // UnregisteredDefinitionMakesNoInstance checks.
    EXPECT_EQ(definition->CreateInstance(partDispatch.get(), entity, BstrText("CatiaID_0").get(), 1, attribute.Put()), S_OK);
    return attribute;
  }
  ComPtr<HostAttributeDefinition> definition;
  ComPtr<IDispatch> face;
};

TEST_F(AttributeTest, InstanceOnAFaceCarriesItsParameterValue) {
  VARIANT_BOOL registered = VARIANT_FALSE;
  ASSERT_EQ(definition->Register(&registered), S_OK);
  ASSERT_EQ(registered, VARIANT_TRUE);
  auto attribute = CreateOn(face.get());
  ASSERT_TRUE(attribute);
  ComPtr<HostParameter> parameter;
  ASSERT_EQ(attribute->GetParameter(BstrText("CatiaID").get(), parameter.Put()), S_OK);
  double value = 0;
  ASSERT_EQ(parameter->GetDoubleValue(&value), S_OK);
  EXPECT_EQ(value, -1.0) << "an instance starts at the default";
  VARIANT_BOOL accepted = VARIANT_FALSE;
  ASSERT_EQ(parameter->SetDoubleValue(12.0, &accepted), S_OK);

  ComPtr<HostEntity> entity;
  ASSERT_EQ(face.As(entity), S_OK);
  ComPtr<HostAttribute> found;
  ASSERT_EQ(entity->FindAttribute(definition.get(), 0, found.Put()), S_OK);
  ASSERT_TRUE(found);
  ASSERT_EQ(found->GetParameter(BstrText("CatiaID").get(), parameter.Put()), S_OK);
  ASSERT_EQ(parameter->GetDoubleValue(&value), S_OK);
  EXPECT_EQ(value, 12.0);
  // The face has one instance, so index 1 finds none.
  ASSERT_EQ(entity->FindAttribute(definition.get(), 1, found.Put()), S_OK);
  EXPECT_FALSE(found);
  // An unknown name answers S_OK with an empty parameter.
  ASSERT_EQ(attribute->GetParameter(BstrText("Other").get(), parameter.Put()), S_OK);
  EXPECT_FALSE(parameter) << "a parameter the definition lacks";
}

TEST_F(AttributeTest, UnregisteredDefinitionMakesNoInstance) {
  EXPECT_FALSE(CreateOn(face.get()));
  EXPECT_TRUE(bodyData().faces[0]->attributes.empty());
}

TEST_F(AttributeTest, RegisteredDefinitionTakesNoMoreParameters) {
  VARIANT_BOOL ok = VARIANT_TRUE;
  ASSERT_EQ(definition->AddParameter(BstrText("CatiaID").get(), 0, 0.0, 1, &ok), S_OK);
  // Refused before Register because "CatiaID" is already in the definition; after Register any new
  // name is refused.
  EXPECT_EQ(ok, VARIANT_FALSE) << "a name is taken once";
  ASSERT_EQ(definition->Register(&ok), S_OK);
  ASSERT_EQ(definition->AddParameter(BstrText("More").get(), 0, 0.0, 1, &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_FALSE);
}

TEST_F(AttributeTest, SameNameRegistersAgainOnlyWithTheSameParameters) {
  VARIANT_BOOL ok = VARIANT_FALSE;
  ASSERT_EQ(definition->Register(&ok), S_OK);
  ComPtr<HostAttributeDefinition> again, other;
  host.Application()->DefineAttribute(BstrText("BrenvikLaberAttr").get(), again.Put());
  again->AddParameter(BstrText("CatiaID").get(), 0, -1.0, 1, &ok);
  // A name registers again only when the parameter lists match: the same list is taken and a
  // different one refused.
  ASSERT_EQ(again->Register(&ok), S_OK);
  EXPECT_EQ(ok, VARIANT_TRUE);
  host.Application()->DefineAttribute(BstrText("BrenvikLaberAttr").get(), other.Put());
  other->AddParameter(BstrText("Different").get(), 0, 0.0, 1, &ok);
  ASSERT_EQ(other->Register(&ok), S_OK);
  EXPECT_EQ(ok, VARIANT_FALSE);
}

TEST_F(AttributeTest, InstanceNeedsAHostEntity) {
  VARIANT_BOOL ok = VARIANT_FALSE;
  definition->Register(&ok);
  ComPtr<HostAttribute> attribute;
  ComPtr<IDispatch> partDispatch;
  part.As(partDispatch);
  // The part is not a host entity, so the call gives E_INVALIDARG; a null entity gives E_POINTER.
  EXPECT_EQ(definition->CreateInstance(partDispatch.get(), partDispatch.get(), BstrText("x").get(), 1, attribute.Put()),
            E_INVALIDARG);
  EXPECT_EQ(definition->CreateInstance(partDispatch.get(), nullptr, BstrText("x").get(), 1, attribute.Put()), E_POINTER);
}

}  // namespace
}  // namespace ov::host::test
