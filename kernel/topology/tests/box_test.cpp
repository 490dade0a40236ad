// DMBoundingBox of the seven entities, on the unit cube and on entities with
// links missing.
#include <array>
#include <string>
#include <vector>

#include "kernel/geo_constants.h"
#include "kernel/geo_vector.h"
#include "topology_fixture.h"

namespace ov::topology::testing {
namespace {

using Box = std::array<double, 6>;

const double H = HUGE_EXTENT;
const Box kEmptyBox = {H, H, H, -H, -H, -H};

template <class I>
ComPtr<DMBoundingBox> Boxable(const ComPtr<I>& entity) {
  ComPtr<DMBoundingBox> boxable;
  EXPECT_EQ(entity->QueryInterface(IID_DMBoundingBox, boxable.PutVoid()), S_OK);
  return boxable;
}

template <class I>
Box BoxOf(const ComPtr<I>& entity, HRESULT expected = S_OK) {
  const ComPtr<DMBoundingBox> boxable = Boxable(entity);
  Box box = kEmptyBox;
  EXPECT_EQ(boxable ? boxable->GetBox(0, box.data()) : E_FAIL, expected);
  return box;
}

Box PointBox(double x, double y, double z) { return {x, y, z, x, y, z}; }
Box CornerBox(int v) { return PointBox(v & 1, v >> 1 & 1, v >> 2 & 1); }

// From a to b over [t0, t1], lifted by (0, 0, 1) at the middle of the range:
// an edge whose extents reach beyond its vertices.
class BulgingCurve : public Curve3EvalUnsupported {
 public:
  OV_INTERFACE_TABLE(BulgingCurve, OV_INTERFACE(DMCurve3Eval))
  void Span(int a, int b, double t0, double t1) { a_ = Corner(a), b_ = Corner(b), t0_ = t0, t1_ = t1; }
  HRESULT STDMETHODCALLTYPE ParamsToPoints(ULONG count, const double* params, double* points) override {
    for (ULONG i = 0; i < count; ++i) {
      const double s = (params[i] - t0_) / (t1_ - t0_);
      GeoVector3 p = Lerp3(a_, b_, s);
      p.z += 4 * s * (1 - s);
      points[3 * i] = p.x, points[3 * i + 1] = p.y, points[3 * i + 2] = p.z;
    }
    return S_OK;
  }

 private:
  static GeoVector3 Corner(int v) { return {double(v & 1), double(v >> 1 & 1), double(v >> 2 & 1)}; }
  GeoVector3 a_, b_;
  double t0_ = 0, t1_ = 1;
};

// S(u, v) = (u, v, u v): its corners are not the corners of its box in z.
class SaddleSurface : public SurfaceEvalUnsupported {
 public:
  OV_INTERFACE_TABLE(SaddleSurface, OV_INTERFACE(DMSurfaceEval))
  HRESULT STDMETHODCALLTYPE ParamsToPoints(ULONG count, const double* uv, double* points) override {
    for (ULONG i = 0; i < count; ++i) {
      const double u = uv[2 * i], v = uv[2 * i + 1];
      points[3 * i] = u, points[3 * i + 1] = v, points[3 * i + 2] = u * v;
    }
    return S_OK;
  }
};

class BoxTest : public TopologyTest {
 protected:
  // The cube with real corner points and bulging edges.
  Cube BulgingCube() {
    std::vector<ComPtr<ComObject<BulgingCurve>>> curves;
    CubeGeometry geometry = FakeGeometry();
    geometry.curve3 = [&](int) {
      curves.push_back(ComObject<BulgingCurve>::Create());
      return ComPtr<IUnknown>(curves.back()->Identity());
    };
    Cube cube = BuildCube(geometry);
    for (int e = 0; e < 12; ++e) curves[e]->Span(cube.ends[e][0], cube.ends[e][1], e / 10.0, e / 10.0 + 2);
    return cube;
  }

  static int EdgeBetween(const Cube& cube, int a, int b) {
    for (int e = 0; e < 12; ++e)
      if (cube.ends[e] == std::array<int, 2>{a, b}) return e;
    ADD_FAILURE() << "no edge " << a << "-" << b;
    return 0;
  }
};

TEST_F(BoxTest, EveryEntityOfTheCube) {
  Cube cube = BulgingCube();
  struct Case {
    std::string entity;
    ComPtr<DMBoundingBox> object;
    Box expected;
  };
  const std::vector<Case> cases = {
      {"vertex 6", Boxable(cube.vertices[6]), CornerBox(6)},
      // Face 0 runs 0 2 3 1: its third half-edge goes from 3 to 1 against its
      // edge (sense -1), so it ends at the edge's start vertex.
      {"half-edge against its edge", Boxable(cube.halfEdges[2]), CornerBox(1)},
      {"half-edge along its edge", Boxable(cube.halfEdges[1]), CornerBox(3)},
      {"edge 3-7, with its middle lifted", Boxable(cube.edges[EdgeBetween(cube, 3, 7)]), {1, 1, 0, 1, 1, 1.5}},
      {"loop of the left face, vertices only", Boxable(cube.loops[4]), {0, 0, 0, 0, 1, 1}},
      {"right face", Boxable(cube.faces[5]), {1, 0, 0, 1, 1, 1}},
      {"shell", Boxable(cube.shell), {0, 0, 0, 1, 1, 1}},
      {"solid", Boxable(cube.solid), {0, 0, 0, 1, 1, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(BoxOf(c.object), c.expected) << c.entity;
}

TEST_F(BoxTest, ChildlessParentsAreEmptyAndEmptyChildrenAddNothing) {
  Cube cube = BulgingCube();
  auto solid = Make<IOVSolid>(CLSID_OVSolid);
  EXPECT_EQ(BoxOf(solid), kEmptyBox);
  auto emptyShell = Make<IOVShell>(CLSID_OVShell);
  ASSERT_EQ(solid->AddSubTopo(emptyShell.get()), S_OK);
  EXPECT_EQ(BoxOf(solid), kEmptyBox);
  // Taken as two corners, the empty shell's box would stretch the solid's to ±HUGE_EXTENT.
  ASSERT_EQ(solid->AddSubTopo(cube.shell.get()), S_OK);
  EXPECT_EQ(BoxOf(solid), (Box{0, 0, 0, 1, 1, 1}));
}

TEST_F(BoxTest, AFaceWithoutLoopsSpansItsSurfaceAtTheCornersOfItsParameterBox) {
  struct Case {
    std::string name;
    bool setRange;
    double uv0[2], uv1[2];
    Box expected;
  };
  const std::vector<Case> cases = {
      {"[1, 2] x [3, 5]", true, {2, 3}, {1, 5}, {1, 3, 3, 2, 5, 10}},
      // An empty (u, v) box has +HUGE_EXTENT as its minima and -HUGE_EXTENT as its maxima.
      {"empty (u, v) box", false, {}, {}, {-H, -H, -H * H, H, H, H * H}},
  };
  for (Case c : cases) {
    auto face = Make<IOVFace>(CLSID_OVFace);
    auto surface = ComObject<SaddleSurface>::Create();
    ASSERT_EQ(face->SetGeometry(Query<DMSurfaceEval>(surface).get()), S_OK);
    if (c.setRange) {
      ASSERT_EQ(face->SetParamExtents(c.uv0, c.uv1), S_OK);
    }
    EXPECT_EQ(BoxOf(face), c.expected) << c.name;
  }
  EXPECT_EQ(BoxOf(Make<IOVFace>(CLSID_OVFace)), kEmptyBox) << "no loops and no surface";
}

TEST_F(BoxTest, MissingLinksAddNothing) {
  Cube cube = BulgingCube();
  // The bottom loop is entered at its last half-edge (1 to 0), then 0 to 2.
  ASSERT_EQ(cube.halfEdges[0]->ChainBefore(nullptr), S_OK);
  EXPECT_EQ(BoxOf(cube.loops[0]), (Box{0, 0, 0, 0, 1, 0})) << "the ring ends after two half-edges";

  ASSERT_EQ(cube.vertices[2]->SetGeometry(nullptr), S_OK);
  EXPECT_EQ(BoxOf(cube.vertices[2]), kEmptyBox);
  EXPECT_EQ(BoxOf(cube.halfEdges[0]), kEmptyBox) << "ends at the vertex without a point";
  EXPECT_EQ(BoxOf(cube.loops[0]), CornerBox(0));

  ASSERT_EQ(cube.halfEdges[3]->SetEdge(nullptr), S_OK);
  EXPECT_EQ(BoxOf(cube.halfEdges[3]), kEmptyBox);
  EXPECT_EQ(BoxOf(cube.loops[0]), kEmptyBox);
  EXPECT_EQ(BoxOf(cube.faces[0]), kEmptyBox);
  EXPECT_EQ(BoxOf(cube.solid), (Box{0, 0, 0, 1, 1, 1})) << "the other faces still reach every corner";
}

TEST_F(BoxTest, AnEdgePassesItsCurvesFailureOn) {
  Cube cube = BuildCube(FakeGeometry());  // curves that evaluate nothing
  BoxOf(cube.edges[0], E_NOTIMPL);
  EXPECT_EQ(BoxOf(cube.solid), (Box{0, 0, 0, 1, 1, 1})) << "faces do not ask their edges";
}

}  // namespace
}  // namespace ov::topology::testing
