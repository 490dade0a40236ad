// Bodies written through the kernel writer: shared vertices, half-edge
// senses, sewing into a closed shell, the hand-over of the solid, and the
// face-wide map of 2D curves that the periodic fit applies.
#include <algorithm>
#include <cmath>
#include <string>

#include "loop_passes.h"
#include "topology_building.h"
#include "toolkit/addin_options.h"
#include "writer_topology_fixture.h"

namespace ov::writer_test {
namespace {

using BodyWritingTest = WriterTopologyTest;

// One face of the unit cube: origin and the two directions its (u, v) run
// along; the normal u x v points out.
struct CubeSide {
  Xyz origin, u, v;
};
constexpr CubeSide kCube[] = {
    {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
};

// The side of the box whose edges along x, y and z are `size` long.
Xyz At(const CubeSide& side, double s, double t, const Xyz& size = {1, 1, 1}) {
  Xyz p;
  for (int i = 0; i < 3; ++i) p[i] = size[i] * (side.origin[i] + s * side.u[i] + t * side.v[i]);
  return p;
}

// How long the box's edge along a unit axis is.
double Along(const Xyz& axis, const Xyz& size) {
  return std::abs(axis[0]) * size[0] + std::abs(axis[1]) * size[1] + std::abs(axis[2]) * size[2];
}

Xyz Cross(const Xyz& a, const Xyz& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// The side's rectangular loop; the 3D curve of side k runs backwards when
// reversed_3d names it.
std::vector<Segment> SideLoop(const CubeSide& side, int reversed_3d = -1, const Xyz& size = {1, 1, 1}) {
  const double corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const double du = Along(side.u, size), dv = Along(side.v, size);
  std::vector<Segment> loop;
  for (int k = 0; k < 4; ++k) {
    const auto& a = corners[k];
    const auto& b = corners[(k + 1) % 4];
    Xyz from = At(side, a[0], a[1], size), to = At(side, b[0], b[1], size);
    if (k == reversed_3d) std::swap(from, to);
    loop.push_back({WriterTopologyTest::Line2(du * a[0], dv * a[1], du * b[0], dv * b[1]),
                    WriterTopologyTest::Line3(from, to)});
  }
  return loop;
}

void WriteBox(COleDMWriter& writer, const Xyz& size) {
  writer.BeginPart();
  writer.BeginBody();
  for (const CubeSide& side : kCube)
    WriterTopologyTest::WriteFace(
        writer, WriterTopologyTest::PlaneFace(At(side, 0, 0, size), side.u, Cross(side.u, side.v)),
        SideLoop(side, -1, size));
  writer.EndBody();
}

void WriteCube(COleDMWriter& writer) { WriteBox(writer, {1, 1, 1}); }

TEST_F(BodyWritingTest, CubeSewsIntoAClosedShellWithSharedVertices) {
  SetOption(kUseOLEDMSew, 1);
  SolidList owner;
  COleDMWriter writer(&owner, false);
  WriteCube(writer);
  ASSERT_EQ(owner.solids.size(), 1u);
  EXPECT_EQ(owner.solids[0]->Check(), S_OK);
  const testing::SolidReport report = testing::InspectSolid(owner.solids[0].get());
  EXPECT_TRUE(testing::IsClosedShell(report)) << report.Describe();
  EXPECT_EQ(report.faces, 6u);
  EXPECT_EQ(report.vertices, 8u);
}

// Boxes far larger than the knit gap and the sewing tolerance keep their
// eight corners and sew closed. (Parts not much larger than the gap are
// written through CATIA files in the add-in's size tests: the 2D chains this
// fixture hands over are put in order by the toolkit, whose matching of ends
// does not follow a part's size.)
TEST_F(BodyWritingTest, ALargeBoxKeepsItsEightCornersAndSewsClosed) {
  SetOption(kUseOLEDMSew, 1);
  const Xyz sizes[] = {{1, 1, 1}, {1e4, 2e4, 5e3}};
  for (const Xyz& size : sizes) {
    SCOPED_TRACE(::testing::Message() << "a box of " << size[0] << " x " << size[1] << " x " << size[2]);
    SolidList owner;
    COleDMWriter writer(&owner, false);
    WriteBox(writer, size);
    ASSERT_EQ(owner.solids.size(), 1u);
    EXPECT_EQ(owner.solids[0]->Check(), S_OK);
    const testing::SolidReport report = testing::InspectSolid(owner.solids[0].get());
    EXPECT_TRUE(testing::IsClosedShell(report)) << report.Describe();
    EXPECT_EQ(report.vertices, 8u);
    EXPECT_EQ(report.edges, 12u);
  }
}

// The knit gap a body is knitted with: the value the user set as set, the
// default held to a hundredth of the body's size (the diagonal of its edge
// ends), so that a part of a few millimetres does not have its corners
// joined. The host's knit is given the same (KnitGapOfBody).
TEST_F(BodyWritingTest, TheKnitGapIsTheUsersAsSetAndOnlyTheDefaultIsHeldToTheBodysSize) {
  struct Case {
    double side;    // of the cube, metres
    double option;  // KnitGapWidth; the default where it is 1e-4
    double gap;
  };
  const double diagonal = std::sqrt(3.0);
  const Case cases[] = {
      {0.5, 0.01, 0.01},                        // set: as set, though above a hundredth of the body
      {0.5, kDefaultKnitGapWidth, 1e-4},        // the default on a body many times it
      {0.005, kDefaultKnitGapWidth, 0.005 * diagonal / 100},  // the default on a 5 mm body: held
      {0.005, 2e-4, 2e-4},                      // set on the same body: as set
      {0.005, 5e-5, 5e-5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.side << " m, KnitGapWidth " << c.option);
    write_option(kKnitGapWidth, c.option);
    SolidList owner;
    COleDMWriter writer(&owner, false);
    writer.BeginPart();
    writer.BeginBody();
    const Xyz size{c.side, c.side, c.side};
    for (const CubeSide& side : kCube)
      WriteFace(writer, PlaneFace(At(side, 0, 0, size), side.u, Cross(side.u, side.v)), SideLoop(side, -1, size));
    EXPECT_NEAR(writer.KnitGapOfBody(), c.gap, 1e-12);
    writer.EndBody();
    ASSERT_EQ(owner.solids.size(), 1u);
  }
}

// The body's size, which its default knit gap is held to, is the one the
// kernel takes for sewing, reorientation and the drawing: the diagonal of
// the box of its edges' ends and middles. A half cylinder's arcs reach half
// a radius past the box of their ends.
TEST_F(BodyWritingTest, TheBodysSizeIsTheBoxOfItsEdgesEndsAndMiddles) {
  struct Case {
    const char* shape;
    double r;  // the cube's side, or the half cylinder's radius (its height r / 2)
    double diagonal;
  };
  const Case cases[] = {
      {"cube", 1e-3, 1e-3 * std::sqrt(3.0)},
      {"cube", 1e4, 1e4 * std::sqrt(3.0)},
      {"half cylinder", 1e-3, 1e-3 * std::sqrt(5.25)},  // 2 r x r x r / 2
      {"half cylinder", 0.5, 0.5 * std::sqrt(5.25)},
      {"half cylinder", 1e4, 1e4 * std::sqrt(5.25)},
  };
  SetOption(kUseOLEDMReorientate, 0);
  write_option(kKnitGapWidth, kDefaultKnitGapWidth);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.shape << " of " << c.r << " m");
    SolidList owner;
    COleDMWriter writer(&owner, false);
    writer.BeginPart();
    writer.BeginBody();
    const double r = c.r, h = c.r / 2;
    if (std::string(c.shape) == "cube") {
      const Xyz size{r, r, r};
      for (const CubeSide& side : kCube)
        WriteFace(writer, PlaneFace(At(side, 0, 0, size), side.u, Cross(side.u, side.v)), SideLoop(side, -1, size));
    } else {
      WriteFace(writer, RevolutionFace({r, 0, 0}, {r, 0, h}),
                {{Line2(0, 0, 1, 0), Arc3({0, 0, 0}, r, {r, 0, 0}, {-r, 0, 0})},
                 {Line2(1, 0, 1, 1), Line3({-r, 0, 0}, {-r, 0, h})},
                 {Line2(1, 1, 0, 1), Arc3({0, 0, h}, r, {r, 0, h}, {-r, 0, h})},
                 {Line2(0, 1, 0, 0), Line3({r, 0, h}, {r, 0, 0})}});
    }
    EXPECT_NEAR(writer.PartSizeOfBody().Diagonal(), c.diagonal, 1e-9 * c.diagonal);
    // The default gap is held to a hundredth of it, below a centimetre.
    EXPECT_NEAR(writer.KnitGapOfBody(), std::min(1e-4, c.diagonal / 100), 1e-9 * c.diagonal);
    writer.EndBody();
    EXPECT_EQ(owner.solids.size(), 1u);
  }
}

TEST_F(BodyWritingTest, WithoutSewingEveryHalfEdgeKeepsItsOwnEdge) {
  SetOption(kUseOLEDMSew, 0);
  SetOption(kUseOLEDMReorientate, 0);
  SolidList owner;
  COleDMWriter writer(&owner, false);
  WriteCube(writer);
  ASSERT_EQ(owner.solids.size(), 1u);
  const testing::SolidReport report = testing::InspectSolid(owner.solids[0].get());
  EXPECT_TRUE(testing::IsSoundShell(report)) << report.Describe();
  EXPECT_EQ(report.edges, 24u);
  EXPECT_EQ(report.unmated, 24u);
  EXPECT_EQ(report.vertices, 8u);
}

// A side cut into a long piece and one shorter than the knit gap, the short
// one given without 3D curve (it lies where its 2D curve lies): its two ends
// are two corners, each its own vertex, as a short edge with a curve keeps
// them. Taken for an edge closed on itself, its ends were gathered into one
// vertex with the long piece's end, and the pieces beside it ended off their
// curves (a thin pin's rim drawn folded).
TEST_F(BodyWritingTest, AShortEdgeWithoutCurveKeepsItsTwoCorners) {
  SetOption(kUseOLEDMSew, 0);
  SetOption(kUseOLEDMReorientate, 0);
  write_option(kKnitGapWidth, 0.01);
  const double cut = 1 - 5e-3;  // the short piece half the gap long
  SolidList owner;
  COleDMWriter writer(&owner, false);
  writer.BeginPart();
  writer.BeginBody();
  WriteFace(writer, PlaneFace({0, 0, 0}, {1, 0, 0}, {0, 0, 1}),
            {{Line2(0, 0, cut, 0), Line3({0, 0, 0}, {cut, 0, 0})},
             {Line2(cut, 0, 1, 0), nullptr},
             {Line2(1, 0, 1, 1), Line3({1, 0, 0}, {1, 1, 0})},
             {Line2(1, 1, 0, 1), Line3({1, 1, 0}, {0, 1, 0})},
             {Line2(0, 1, 0, 0), Line3({0, 1, 0}, {0, 0, 0})}});
  ASSERT_NEAR(writer.KnitGapOfBody(), 0.01, 1e-12);
  writer.EndBody();
  ASSERT_EQ(owner.solids.size(), 1u);
  const testing::SolidReport report = testing::InspectSolid(owner.solids[0].get());
  EXPECT_TRUE(testing::IsSoundShell(report)) << report.Describe();
  EXPECT_EQ(report.vertices, 5u);
  // Each edge runs between two corners next to each other round the loop,
  // its own two: the five sides each once.
  const Xyz corners[] = {{0, 0, 0}, {cut, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const auto cornerOf = [&](DMVertexTopology* vertex) {
    double p[3];
    EXPECT_EQ(vertex->GetPoint(p), S_OK);
    for (int k = 0; k < 5; ++k)
      if (std::abs(p[0] - corners[k][0]) + std::abs(p[1] - corners[k][1]) + std::abs(p[2] - corners[k][2]) < 1e-12)
        return k;
    return -1;
  };
  std::vector<int> sides;  // by the side's first corner round the loop
  for (const auto& coedge : Coedges(Loops(Faces(owner.solids[0].get())[0].get())[0].get())) {
    ComPtr<DMVertexTopology> start, end;
    ASSERT_EQ(As<DMEdgeTopology>(EdgeOf(coedge.get()).get())->GetStartVertex(start.Put()), S_OK);
    ASSERT_EQ(As<DMEdgeTopology>(EdgeOf(coedge.get()).get())->GetEndVertex(end.Put()), S_OK);
    const int a = cornerOf(start.get()), b = cornerOf(end.get());
    ASSERT_TRUE(a >= 0 && b >= 0) << "an edge ends off the corners";
    ASSERT_TRUE((a + 1) % 5 == b || (b + 1) % 5 == a) << "an edge from corner " << a << " to " << b;
    sides.push_back((a + 1) % 5 == b ? a : b);
  }
  std::sort(sides.begin(), sides.end());
  EXPECT_EQ(sides, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(BodyWritingTest, HalfEdgeAgainstItsEdgeIsReversed) {
  SetOption(kUseOLEDMReorientate, 0);  // which may turn the whole loop
  for (int reversed = 0; reversed < 4; ++reversed) {
    SCOPED_TRACE(reversed);
    SolidList owner;
    COleDMWriter writer(&owner, false);
    writer.BeginPart();
    writer.BeginBody();
    WriteFace(writer, PlaneFace(kCube[1].origin, kCube[1].u, {0, 0, 1}), SideLoop(kCube[1], reversed));
    writer.EndBody();
    const testing::SolidReport report = testing::InspectSolid(owner.solids[0].get());
    EXPECT_TRUE(testing::IsSoundShell(report)) << report.Describe();
    int reversed_count = 0;
    for (const auto& coedge : Coedges(Loops(Faces(owner.solids[0].get())[0].get())[0].get())) {
      BYTE flag = 0;
      ASSERT_EQ(As<DMCoedgeTopology>(coedge.get())->IsReversed(&flag), S_OK);
      reversed_count += flag;
    }
    EXPECT_EQ(reversed_count, 1);
  }
}

TEST_F(BodyWritingTest, WriterWithoutOwnerKeepsTheSolidUntilTheNextPart) {
  COleDMWriter writer(nullptr, true);
  WriteCube(writer);
  const ComPtr<DMSolidTopology> solid = writer.GetSolidDMInterface();
  ASSERT_TRUE(solid);
  EXPECT_EQ(Faces(solid.get()).size(), 6u);
  writer.BeginPart();
  EXPECT_FALSE(writer.GetSolidDMInterface());
}

TEST_F(BodyWritingTest, SecondBodyOfAPartReusesTheVerticesOfTheFirst) {
  SolidList owner;
  COleDMWriter writer(&owner, false);
  writer.BeginPart();
  writer.BeginBody();
  WriteFace(writer, PlaneFace(kCube[1].origin, kCube[1].u, {0, 0, 1}), SideLoop(kCube[1]));
  writer.EndBody();
  writer.BeginBody();
  WriteFace(writer, PlaneFace(kCube[1].origin, kCube[1].u, {0, 0, 1}), SideLoop(kCube[1]));
  writer.EndBody();
  ASSERT_EQ(owner.solids.size(), 2u);
  const auto first = Coedges(Loops(Faces(owner.solids[0].get())[0].get())[0].get());
  const auto second = Coedges(Loops(Faces(owner.solids[1].get())[0].get())[0].get());
  ComPtr<DMVertexTopology> a, b;
  ASSERT_EQ(As<DMEdgeTopology>(EdgeOf(first[0].get()).get())->GetStartVertex(a.Put()), S_OK);
  bool shared = false;
  for (const auto& coedge : second) {
    ComPtr<DMVertexTopology> v;
    ASSERT_EQ(As<DMEdgeTopology>(EdgeOf(coedge.get()).get())->GetStartVertex(v.Put()), S_OK);
    shared = shared || v.get() == a.get();
  }
  EXPECT_TRUE(shared);
}

// The reversed flags of the solid's half-edges, in ring order.
std::vector<BYTE> Senses(IUnknown* solid) {
  std::vector<BYTE> flags;
  for (const auto& coedge : WriterTopologyTest::Coedges(
           WriterTopologyTest::Loops(WriterTopologyTest::Faces(solid)[0].get())[0].get())) {
    BYTE flag = 0;
    EXPECT_EQ(WriterTopologyTest::As<DMCoedgeTopology>(coedge.get())->IsReversed(&flag), S_OK);
    flags.push_back(flag);
  }
  return flags;
}

TEST_F(BodyWritingTest, LaterBodyLeavesTheSolidsHandedOverAlone) {
  SolidList owner;
  COleDMWriter writer(&owner, false);
  writer.BeginPart();
  writer.BeginBody();
  WriteFace(writer, PlaneFace(kCube[1].origin, kCube[1].u, {0, 0, 1}), SideLoop(kCube[1], 2));
  writer.EndBody();
  ASSERT_EQ(owner.solids.size(), 1u);
  const std::vector<BYTE> handed_over = Senses(owner.solids[0].get());  // as reorientation left them
  writer.BeginBody();
  WriteFace(writer, PlaneFace(kCube[0].origin, kCube[0].u, {0, 0, -1}), SideLoop(kCube[0]));
  writer.EndBody();
  ASSERT_EQ(owner.solids.size(), 2u);
  EXPECT_EQ(Senses(owner.solids[0].get()), handed_over);
  EXPECT_TRUE(testing::IsSoundShell(testing::InspectSolid(owner.solids[0].get())));
}

TEST_F(BodyWritingTest, LabellingAgainRenumbersTheOneLabel) {
  ComPtr<IUnknown> face;
  ASSERT_EQ(CoCreateInstance(CLSID_OVFace, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, face.PutVoid()), S_OK);
  LabelEntity(face.get(), 5);
  LabelEntity(face.get(), 9);
  EXPECT_EQ(LabelsOf(face.get()), std::vector<LONG>{9});
  // An object without an attribute list gets nothing, and no error.
  ComPtr<IUnknown> line;
  ASSERT_EQ(CoCreateInstance(CLSID_OVGeoLine3, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, line.PutVoid()), S_OK);
  EXPECT_NO_THROW(LabelEntity(line.get(), 3));
}

TEST_F(BodyWritingTest, LabellingFindsTheLabelBehindOtherAttributes) {
  ComPtr<IUnknown> edge, other;
  ASSERT_EQ(CoCreateInstance(CLSID_OVEdge, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, edge.PutVoid()), S_OK);
  ASSERT_EQ(CoCreateInstance(CLSID_OVGeoLine3, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, other.PutVoid()), S_OK);
  // Not a label: passed over, left first and alone.
  ASSERT_EQ(As<IOVAttributeHolder>(edge.get())->AddAttribute(other.get()), S_OK);
  LabelEntity(edge.get(), 4);
  LabelEntity(edge.get(), 7);
  LabelEntity(edge.get(), 8);
  EXPECT_EQ(LabelsOf(edge.get()), std::vector<LONG>{8});
  ComPtr<IEnumUnknown> all;
  ASSERT_EQ(As<IOVAttributeHolder>(edge.get())->EnumAllAttributes(all.Put()), S_OK);
  const auto items = Drain(all.get());
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].get(), other.get());
}

TEST_F(BodyWritingTest, FaceMapCarriesEvery2DCurveAndTheFaceBox) {
  SetOption(kUseOLEDMReorientate, 0);
  SolidList owner;
  COleDMWriter writer(&owner, false);
  writer.BeginPart();
  writer.BeginBody();
  WriteFace(writer, PlaneFace(kCube[1].origin, kCube[1].u, {0, 0, 1}), SideLoop(kCube[1]));
  writer.EndBody();
  const auto face = Faces(owner.solids[0].get())[0];
  std::vector<std::vector<GeoVector2>> before;
  const auto coedges = Coedges(Loops(face.get())[0].get());
  for (const auto& coedge : coedges) before.push_back(PCurveEnds(coedge.get()));

  GeoTransform2 map;  // u -> 2 u + 1, v -> -v
  map.matrix = GeoMatrix2{{2.0, 0.0, 0.0, -1.0}};
  map.translation = {1.0, 0.0};
  TransformFacePCurves(face.get(), map);
  for (std::size_t i = 0; i < coedges.size(); ++i) {
    const auto after = PCurveEnds(coedges[i].get());
    for (int k = 0; k < 2; ++k) {
      EXPECT_NEAR(after[k].x, 2.0 * before[i][k].x + 1.0, 1e-12);
      EXPECT_NEAR(after[k].y, -before[i][k].y, 1e-12);
    }
  }
  double min[2] = {}, max[2] = {};
  ASSERT_EQ(As<DMSurfaceEval>(face.get())->GetParamRange(min, max), S_OK);
  EXPECT_NEAR(min[0], 1.0, 1e-12);
  EXPECT_NEAR(max[0], 3.0, 1e-12);
  EXPECT_NEAR(min[1], -1.0, 1e-12);
  EXPECT_NEAR(max[1], 0.0, 1e-12);
}

}  // namespace
}  // namespace ov::writer_test
