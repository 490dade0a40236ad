// Drawing of the topology into a recording renderer: wire frames from the
// half-edges' curves, shaded faces from the stand-in faceter's mesh, loops on
// their own, and appearance aspects around every entity that draws.
//
// Most tests draw one face: the unit square on the plane z = 0 with real
// geometry (a plane, 3D lines for the edges, 2D lines for the half-edges).
// Half-edge k runs from corner k to corner k + 1; edge 2 runs the other way,
// from corner 3 to corner 2, and its half-edge has sense -1.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "drawn_face.h"
#include "faceter_client.h"
#include "geometry_server_test.h"
#include "kernel/geometry_interfaces.h"
#include "platform/oleauto.h"
#include "render_aspects.h"
#include "testing/error_description.h"
#include "testing/fake_faceter.h"
#include "testing/recording_renderer.h"

namespace ov::topology::testing {
namespace {

using ov::testing::FakeMesh;
using ov::testing::FakeMeshVertex;
using ov::testing::MakeRecordingRenderer;
using ov::testing::RecordingRenderer;
using Lines = std::vector<std::string>;

constexpr double kCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// An appearance attribute that marks the renderer with PassThrough(+id) when
// it is applied and PassThrough(-id) when it is restored, so the renderer's
// record shows aspects and drawing in one order. Its own failures must not
// matter to the drawing.
class MarkingAspect : public IOVRenderAspect {
 public:
  OV_INTERFACE_TABLE(MarkingAspect, OV_INTERFACE(IOVRenderAspect))
  explicit MarkingAspect(int id) : id_(id) {}
  HRESULT STDMETHODCALLTYPE ApplyAspect(IUnknown* renderer, VARIANT_BOOL save) override {
    EXPECT_EQ(save, 1);
    return Mark(renderer, id_);
  }
  HRESULT STDMETHODCALLTYPE RestoreAspect(IUnknown* renderer, VARIANT_BOOL restore) override {
    EXPECT_EQ(restore, 1);
    return Mark(renderer, -id_);
  }

 private:
  static HRESULT Mark(IUnknown* renderer, int mark) {
    EXPECT_NE(renderer, nullptr) << "an aspect reached with a null renderer";
    if (renderer) static_cast<DMGLRenderer*>(renderer)->PassThrough(static_cast<GLfloat>(mark));
    return E_FAIL;
  }
  int id_;
};

std::string Vertex(double x, double y, double z = 0) {
  std::ostringstream text;
  text << "Vertex3dv(" << x << ", " << y << ", " << z << ")";
  return text.str();
}
std::string Corner(int k) { return Vertex(kCorners[k % 4][0], kCorners[k % 4][1]); }

Lines Strip(int from, int to) { return {"Begin(3)", Corner(from), Corner(to), "End()"}; }

Lines Joined(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Each half-edge's 2D curve carried onto the plane, in ring order.
const Lines kSurfaceStrips = Joined({Strip(0, 1), Strip(1, 2), Strip(2, 3), Strip(3, 0)});
// Each edge from the end of its range to its start, whatever the half-edge's sense.
const Lines kEdgeStrips = Joined({Strip(1, 0), Strip(2, 1), Strip(2, 3), Strip(0, 3)});
// The loop on its own: where each half-edge ends.
Lines LoopOfVertices(int mode) {
  return {"Begin(" + std::to_string(mode) + ")", Corner(1), Corner(2), Corner(3), Corner(0), "End()"};
}
const Lines kAskFlags = {"GetRenderFlags()"};

struct Square {
  ComPtr<IOVSolid> solid;
  ComPtr<IOVShell> shell;
  ComPtr<IOVFace> face;
  ComPtr<IOVLoop> loop;
  std::array<ComPtr<IOVHEdge>, 4> halfEdges;
  std::array<ComPtr<IOVEdge>, 4> edges;
  std::array<ComPtr<IOVVertex>, 4> vertices;
};

class RenderTest : public GeometryServerTest {
 protected:
  template <class Eval, class Line>
  static ComPtr<Eval> LineThrough(const CLSID& clsid, double* base, double* axis) {
    auto line = Create<Line>(clsid);
    EXPECT_EQ(line->SetLineData(base, axis), S_OK);
    ComPtr<Eval> eval;
    EXPECT_EQ(line.As(eval), S_OK);
    return eval;
  }

  static Square BuildSquare(bool withSurface = true) {
    Square s;
    for (int k = 0; k < 4; ++k) {
      s.vertices[k] = Make<IOVVertex>(CLSID_OVVertex);
      auto point = ComObject<FakePoint>::Create(kCorners[k][0], kCorners[k][1], 0.0);
      EXPECT_EQ(s.vertices[k]->SetGeometry(Query<IOVDMPoint>(point).get()), S_OK);
    }
    double first = 0, last = 1;
    for (int k = 0; k < 4; ++k) {
      const int a = k, b = (k + 1) % 4;
      const bool reversed = k == 2;
      const int start = reversed ? b : a, end = reversed ? a : b;
      double base3[3] = {kCorners[start][0], kCorners[start][1], 0};
      double axis3[3] = {kCorners[end][0] - base3[0], kCorners[end][1] - base3[1], 0};
      auto& edge = s.edges[k] = Make<IOVEdge>(CLSID_OVEdge);
      EXPECT_EQ(edge->SetGeometry(LineThrough<DMCurve3Eval, IOVGeoLine3>(CLSID_OVGeoLine3, base3, axis3).get()), S_OK);
      EXPECT_EQ(edge->SetParamExtents(&first, &last), S_OK);
      EXPECT_EQ(edge->SetStartVertex(s.vertices[start].get()), S_OK);
      EXPECT_EQ(edge->SetEndVertex(s.vertices[end].get()), S_OK);

      double base2[2] = {kCorners[a][0], kCorners[a][1]};
      double axis2[2] = {kCorners[b][0] - base2[0], kCorners[b][1] - base2[1]};
      auto& h = s.halfEdges[k] = Make<IOVHEdge>(CLSID_OVHEdge);
      EXPECT_EQ(h->SetGeometry(LineThrough<DMCurve2Eval, IOVGeoLine2>(CLSID_OVGeoLine2, base2, axis2).get()), S_OK);
      EXPECT_EQ(h->SetParamExtents(&first, &last), S_OK);
      EXPECT_EQ(h->SetEdge(edge.get()), S_OK);
      EXPECT_EQ(h->SetSense(reversed ? -1 : 1), S_OK);
      EXPECT_EQ(edge->SetOwner(h.get()), S_OK);
    }
    s.loop = Make<IOVLoop>(CLSID_OVLoop);
    for (int k = 3; k >= 0; --k) {  // the half-edge added last is the loop's first
      EXPECT_EQ(s.halfEdges[k]->ChainBefore(s.halfEdges[(k + 1) % 4].get()), S_OK);
      EXPECT_EQ(s.loop->AddSubTopo(s.halfEdges[k].get()), S_OK);
    }
    s.face = Make<IOVFace>(CLSID_OVFace);
    if (withSurface) {
      auto plane = Create<DMSurfaceEval>(CLSID_OVGeoPlane3);  // z = 0, (u, v) = (x, y)
      EXPECT_EQ(s.face->SetGeometry(plane.get()), S_OK);
    }
    double uv0[2] = {0, 0}, uv1[2] = {1, 1};
    EXPECT_EQ(s.face->SetParamExtents(uv0, uv1), S_OK);
    EXPECT_EQ(s.face->AddSubTopo(s.loop.get()), S_OK);
    s.shell = Make<IOVShell>(CLSID_OVShell);
    EXPECT_EQ(s.shell->AddSubTopo(s.face.get()), S_OK);
    s.solid = Make<IOVSolid>(CLSID_OVSolid);
    EXPECT_EQ(s.solid->AddSubTopo(s.shell.get()), S_OK);
    return s;
  }

  // Gives the entity an aspect named in the record as "apply <name>" and
  // "restore <name>".
  template <class I>
  void AddAspect(const ComPtr<I>& entity, const std::string& name) {
    const int id = static_cast<int>(aspectNames_.size()) + 1;
    aspectNames_[id] = name;
    auto aspect = ComObject<MarkingAspect>::Create(id);
    ComPtr<IOVAttributeHolder> holder;
    ASSERT_EQ(entity.As(holder), S_OK);
    ASSERT_EQ(holder->AddAttribute(aspect->Identity()), S_OK);
  }

  // The renderer's record, one call a line, aspects by name.
  Lines Record(const ComPtr<RecordingRenderer>& renderer) const {
    Lines lines;
    for (const auto& call : renderer->calls()) {
      if (call.name == "PassThrough") {
        const int mark = static_cast<int>(call.args.at(0));
        lines.push_back((mark > 0 ? "apply " : "restore ") + aspectNames_.at(mark > 0 ? mark : -mark));
        continue;
      }
      std::ostringstream text;
      text << call.name << "(";
      for (std::size_t i = 0; i < call.args.size(); ++i) text << (i ? ", " : "") << call.args[i];
      lines.push_back(text.str() + ")");
    }
    return lines;
  }

  std::map<int, std::string> aspectNames_;
};

template <class I>
ComPtr<DMRenderable> Renderable(const ComPtr<I>& entity) {
  ComPtr<DMRenderable> renderable;
  EXPECT_EQ(entity.As(renderable), S_OK);
  return renderable;
}

// Renders the entity with flags 0, which every entity hands on and ignores.
template <class I>
HRESULT Draw(const ComPtr<I>& entity, const ComPtr<RecordingRenderer>& renderer) {
  return Renderable(entity)->Render(0, renderer.get());
}

Lines WithoutVertices(Lines lines) {
  std::erase_if(lines, [](const std::string& line) { return line.starts_with("Vertex3dv"); });
  return lines;
}

TEST_F(RenderTest, AFaceDrawsItsWireFrameFromTheRenderersFlags) {
  struct Case {
    std::string name;
    std::optional<LONG> flags;  // none: a renderer without DMGLRenderOptions
    bool withSurface;
    Lines expected;
  };
  const std::vector<Case> cases = {
      {"no render options", std::nullopt, true, kSurfaceStrips},
      {"flags 0", 0, true, Joined({kAskFlags, kSurfaceStrips})},
      {"textured", DM_RENDER_TEXTURED, true, Joined({kAskFlags, kEdgeStrips})},
      {"no surface: the loops draw themselves", std::nullopt, false, LoopOfVertices(2)},
      {"no surface, textured", DM_RENDER_TEXTURED, false, Joined({kAskFlags, kAskFlags, LoopOfVertices(2)})},
  };
  for (const Case& c : cases) {
    const Square square = BuildSquare(c.withSurface);
    auto renderer = c.flags ? MakeRecordingRenderer(*c.flags) : MakeRecordingRenderer();
    EXPECT_EQ(Draw(square.solid, renderer), S_OK) << c.name;
    EXPECT_EQ(Record(renderer), c.expected) << c.name;
  }
}

TEST_F(RenderTest, ALoopOnItsOwnFillsOnlyForTheShadedFlagAlone) {
  struct Case {
    std::string name;
    std::optional<LONG> flags;
    HRESULT flagsResult;
    Lines expected;
  };
  const std::vector<Case> cases = {
      {"no render options", std::nullopt, S_OK, LoopOfVertices(2)},
      {"shaded", DM_RENDER_SHADED, S_OK, Joined({kAskFlags, LoopOfVertices(9)})},
      {"shaded and textured", DM_RENDER_SHADED | DM_RENDER_TEXTURED, S_OK, Joined({kAskFlags, LoopOfVertices(2)})},
      {"flags not answered", DM_RENDER_SHADED, E_FAIL, Joined({kAskFlags, LoopOfVertices(2)})},
  };
  const Square square = BuildSquare();
  AddAspect(square.loop, "loop");  // a loop drawn on its own applies none
  for (const Case& c : cases) {
    auto renderer = c.flags ? MakeRecordingRenderer(*c.flags, c.flagsResult) : MakeRecordingRenderer();
    EXPECT_EQ(Draw(square.loop, renderer), S_OK) << c.name;
    EXPECT_EQ(Record(renderer), c.expected) << c.name;
  }
}

TEST_F(RenderTest, AspectsWrapEachEntityAndAreRestoredInTheOrderApplied) {
  const Square square = BuildSquare();
  AddAspect(square.solid, "solid 1");
  auto plain = ComObject<FakePoint>::Create(0.0, 0.0, 0.0);  // an attribute that is no aspect
  ComPtr<IOVAttributeHolder> holder;
  ASSERT_EQ(square.solid.As(holder), S_OK);
  ASSERT_EQ(holder->AddAttribute(plain->Identity()), S_OK);
  AddAspect(square.solid, "solid 2");
  AddAspect(square.shell, "shell");
  AddAspect(square.face, "face");
  AddAspect(square.halfEdges[1], "half-edge 1");
  // Edges, vertices and loops apply none of their own while a face draws.
  AddAspect(square.edges[1], "edge 1");
  AddAspect(square.vertices[1], "vertex 1");
  AddAspect(square.loop, "loop");

  auto renderer = MakeRecordingRenderer();
  EXPECT_EQ(Draw(square.solid, renderer), S_OK);
  const Lines strip = {"Begin(3)", "End()"};
  EXPECT_EQ(WithoutVertices(Record(renderer)),
            Joined({{"apply solid 1", "apply solid 2", "apply shell", "apply face"},
                    strip,
                    {"apply half-edge 1"},
                    strip,
                    {"restore half-edge 1"},
                    strip,
                    strip,
                    {"restore face", "restore shell", "restore solid 1", "restore solid 2"}}));
}

TEST_F(RenderTest, AspectsAreRestoredWhenAChildFails) {
  // The fake 2D curves of this cube evaluate nothing: the first boundary fails.
  Cube cube = BuildCube(FakeGeometry());
  AddAspect(cube.solid, "solid");
  AddAspect(cube.shell, "shell");
  AddAspect(cube.faces[0], "face");
  AddAspect(cube.halfEdges[3], "half-edge");  // the first of the bottom loop
  auto renderer = MakeRecordingRenderer();
  EXPECT_EQ(Draw(cube.solid, renderer), E_NOTIMPL);
  EXPECT_EQ(Record(renderer), (Lines{"apply solid", "apply shell", "apply face", "apply half-edge", "restore half-edge",
                                     "restore face", "restore shell", "restore solid"}));
}

TEST_F(RenderTest, ANullRendererIsRefusedBeforeAnythingIsApplied) {
  const Square square = BuildSquare();
  AddAspect(square.solid, "solid");
  AddAspect(square.shell, "shell");
  AddAspect(square.face, "face");
  const std::vector<std::pair<std::string, ComPtr<DMRenderable>>> entities = {
      {"solid", Renderable(square.solid)},
      {"shell", Renderable(square.shell)},
      {"face", Renderable(square.face)},
      {"loop", Renderable(square.loop)},
      {"half-edge", Renderable(square.halfEdges[0])},
      {"edge", Renderable(square.edges[0])},
      {"vertex", Renderable(square.vertices[0])},
  };
  for (const auto& [name, entity] : entities) EXPECT_EQ(entity->Render(0, nullptr), E_POINTER) << name;
}

TEST_F(RenderTest, AFailureToReadTheFlagsEndsTheFaceBeforeItsAspects) {
  const Square square = BuildSquare();
  AddAspect(square.solid, "solid");
  AddAspect(square.face, "face");
  auto renderer = MakeRecordingRenderer(DM_RENDER_SHADED, E_UNEXPECTED);
  EXPECT_EQ(Draw(square.solid, renderer), E_UNEXPECTED);
  EXPECT_EQ(Record(renderer), (Lines{"apply solid", "GetRenderFlags()", "restore solid"}));
}

TEST(PolygonizePCurveForRender, SplitsWhereTheCurveOrTheSurfaceLeavesTheChord) {
  using Uv = GeoVector2 (*)(double);
  using Surface = GeoVector3 (*)(const GeoVector2&);
  const Uv straight = [](double t) { return GeoVector2{t, 0}; };
  // Jumps at t = 0: every span starting there turns sharply at its midpoint.
  const Uv stepAtZero = [](double t) { return GeoVector2{t, t > 0 ? 1.0 : 0.0}; };
  // The curve's midpoint sits on the chord, the surface between its ends does not.
  const Uv squared = [](double t) { return GeoVector2{t * t, 0}; };
  // A circle far larger than the tolerances: some 2^26 chords would follow it.
  const Uv huge = [](double t) { return GeoVector2{1e12 * std::cos(6 * t), 1e12 * std::sin(6 * t)}; };
  const Surface flat = [](const GeoVector2& uv) { return GeoVector3{uv.x, uv.y, 0}; };
  const Surface ridge = [](const GeoVector2& uv) { return GeoVector3{uv.x, uv.y, uv.x == 0.5 ? 1.0 : 0.0}; };
  struct Case {
    std::string name;
    Uv uvAt;
    Surface pointAt;
    std::uint32_t chords;
    double extent = 0.0;  // of the model; 0: the curve's own size
  };
  const std::vector<Case> cases = {
      {"straight", straight, flat, 1},
      {"surface bulging between the (u, v) ends", squared, ridge, 2},
      {"a jump stops at the depth limit", stepAtZero, flat, kMaxSubdivisionDepth + 1},
      {"a curve far larger than its model stops at the budget of one the model's size", huge, flat,
       kFewestChords + kChordsPerExtent, 1.0},
  };
  for (const Case& c : cases) {
    SegmentList3 list;
    const SpanOnSurface span{0, 1, c.uvAt(0), c.uvAt(1), c.pointAt(c.uvAt(0)), c.pointAt(c.uvAt(1))};
    PolygonizePCurveForRender(list, {c.uvAt, c.pointAt}, span, {0.001, -0.98, 1e-6, c.extent});
    ASSERT_EQ(list.Count(), c.chords) << c.name;
    EXPECT_TRUE(Equal3(list.Front().p0, span.p0) && Equal3(list.Back().p1, span.p1)) << c.name;
    for (std::uint32_t i = 0; i < list.Count(); ++i) {
      EXPECT_EQ(list[i].t0, 0.0) << c.name;
      EXPECT_EQ(list[i].t1, 0.0) << c.name;
      if (i > 0) {
        EXPECT_TRUE(Equal3(list[i - 1].p1, list[i].p0)) << c.name << " chord " << i;
      }
    }
  }
}

// ---- Shaded faces ----------------------------------------------------------

// A square of side 2 on z = 0 and one collinear triangle, over a face whose
// (u, v) box is [2, 4] x [0, 2]. Vertex normals come from the faceter pointing
// away from the drawn side; 0 and 3 agree with the triangles once negated, 1
// points the other way and 2 lies in the plane.
FakeMesh SquareMesh() {
  FakeMesh mesh;
  mesh.vertices = {
      FakeMeshVertex{{0, 0, 0}, {2, 0}, {-0.48, -0.6, -0.64}},
      FakeMeshVertex{{2, 0, 0}, {3, 0}, {0, 0, 1}},
      FakeMeshVertex{{2, 2, 0}, {4, 2}, {1, 0, 0}},
      FakeMeshVertex{{0, 2, 0}, {2, 2}, {-0.6, -0.48, -0.64}},
      FakeMeshVertex{{1, 0, 0}, {2.5, 0}, {0, 0, -1}},
  };
  mesh.triangles = {{0, 1, 2}, {0, 1, 4}, {0, 2, 3}};
  return mesh;
}

class ShadedRenderTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    ov::testing::RegisterFakeFaceter();
  }

  static Square ShadedSquare() {
    Square square = BuildSquare();
    double uv0[2] = {2, 0}, uv1[2] = {4, 2};
    EXPECT_EQ(square.face->SetParamExtents(uv0, uv1), S_OK);
    return square;
  }
};

TEST_F(ShadedRenderTest, AShadedFaceDrawsItsTriangulation) {
  const Lines corner0 = {"Normal3dv(0.48, 0.6, 0.64)", "TexCoord2d(1, 0)", Vertex(0, 0)};
  const Lines corner2 = {"Normal3dv(0, 0, 1)", "TexCoord2d(2, 1)", Vertex(2, 2)};
  const Lines triangles = Joined({
      {"Begin(4)"},
      corner0,
      {"Normal3dv(0, 0, 1)", "TexCoord2d(1.5, 0)", Vertex(2, 0)},  // u = 3 on [2, 4]
      corner2,
      // the collinear triangle is left out
      corner0,
      corner2,
      {"Normal3dv(0.6, 0.48, 0.64)", "TexCoord2d(1, 1)", Vertex(0, 2)},
      {"End()"},
  });
  const Square square = ShadedSquare();
  AddAspect(square.face, "face");
  for (LONG flags : {DM_RENDER_SHADED, DM_RENDER_SHADED | DM_RENDER_TEXTURED}) {
    ov::testing::SetFakeMesh(SquareMesh());
    auto renderer = MakeRecordingRenderer(flags);
    EXPECT_EQ(Draw(square.face, renderer), S_OK) << flags;
    EXPECT_EQ(Record(renderer), Joined({kAskFlags, {"apply face"}, triangles, {"restore face"}})) << flags;
    const auto log = ov::testing::FakeFaceterLog();
    EXPECT_EQ(log.triangulated, 1) << flags;
    EXPECT_EQ(log.alive, 0) << "the faceter is released";
  }
}

// Drawing asks for tolerances from the face's own size, whatever the model's
// units: a face of a micrometre is not drawn as a speck of a metre's
// tolerances, nor one of a hundred thousand kilometres with a mesh that
// grows with the square of its size against them.
TEST_F(ShadedRenderTest, AFaceIsMeshedToItsOwnSize) {
  for (const double scale : {1e-6, 1.0, 1e8}) {
    SCOPED_TRACE(scale);
    const Square square = ShadedSquare();
    for (int k = 0; k < 4; ++k) {
      auto point = ComObject<FakePoint>::Create(scale * kCorners[k][0], scale * kCorners[k][1], 0.0);
      ASSERT_EQ(square.vertices[k]->SetGeometry(Query<IOVDMPoint>(point).get()), S_OK);
    }
    ov::testing::SetFakeMesh(SquareMesh());
    EXPECT_EQ(Draw(square.face, MakeRecordingRenderer(DM_RENDER_SHADED)), S_OK);
    const auto log = ov::testing::FakeFaceterLog();
    const double tolerance = kDrawingDeviation * scale * std::sqrt(2.0);
    EXPECT_DOUBLE_EQ(log.interior, tolerance);
    EXPECT_DOUBLE_EQ(log.border, tolerance);
  }
}

TEST_F(ShadedRenderTest, AnEmptyMeshDrawsNothingBetweenTheAspects) {
  const Square square = ShadedSquare();
  AddAspect(square.face, "face");
  ov::testing::SetFakeMesh(FakeMesh{});
  auto renderer = MakeRecordingRenderer(DM_RENDER_SHADED);
  EXPECT_EQ(Draw(square.face, renderer), S_OK);
  EXPECT_EQ(Record(renderer), (Lines{"GetRenderFlags()", "apply face", "restore face"}));
}


TEST_F(ShadedRenderTest, FaceterFailuresPassThroughWithTheAspectsRestored) {
  const Square square = ShadedSquare();
  AddAspect(square.solid, "solid");
  AddAspect(square.face, "face");

  FakeMesh failing = SquareMesh();
  failing.triangulateResult = E_FAIL;
  ov::testing::SetFakeMesh(failing);
  auto renderer = MakeRecordingRenderer(DM_RENDER_SHADED);
  EXPECT_EQ(Draw(square.solid, renderer), E_FAIL);
  EXPECT_EQ(ov::testing::TakeErrorDescription(), "fake faceter failure");
  EXPECT_EQ(Record(renderer),
            (Lines{"apply solid", "GetRenderFlags()", "apply face", "restore face", "restore solid"}));

  // A triangle naming a vertex the mesh lacks fails as the mesh is read,
  // which is done before any triangle is drawn: no primitive is opened.
  FakeMesh broken = SquareMesh();
  broken.triangles = {{0, 1, 2}, {0, 1, 9}};
  ov::testing::SetFakeMesh(broken);
  renderer = MakeRecordingRenderer(DM_RENDER_SHADED);
  EXPECT_EQ(Draw(square.face, renderer), E_INVALIDARG);
  EXPECT_EQ(Record(renderer), (Lines{"GetRenderFlags()", "apply face", "restore face"}));
  EXPECT_EQ(ov::testing::FakeFaceterLog().alive, 0);
}

// The faceter server itself behind a shaded face: a square of the plane that
// its loop runs round is one grid cell, two triangles. The faceter hands each
// triangle's vertices out in reverse order, so they wind clockwise seen from
// +z, and the negated surface normal agrees with that winding: -z throughout.
TEST_F(RenderTest, AShadedFaceDrawsThroughTheFaceterServer) {
  ASSERT_EQ(ov::testing::RegisterServer("OVFacet.so"), 0);
  const Square square = BuildSquare();
  auto renderer = ov::testing::MakeRecordingRenderer(DM_RENDER_SHADED);
  ASSERT_EQ(Draw(square.face, renderer), S_OK);
  EXPECT_EQ(renderer->Count("Begin"), 1u);
  EXPECT_EQ(renderer->Count("Vertex3dv"), 6u);
  for (const auto& normal : renderer->ArgsOf("Normal3dv")) EXPECT_EQ(normal, (std::vector<double>{0, 0, -1}));
}

}  // namespace
}  // namespace ov::topology::testing
