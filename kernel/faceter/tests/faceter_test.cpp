// The faceter class as clients use it: registered, created by its program
// identifier, handed real faces of the topology server, its mesh read back
// by index.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "faceter.h"
#include "kernel/segment_list.h"
#include "kernel/faceter_interfaces.h"
#include "plane_faces.h"
#include "platform/com.h"
#include "platform/com_module.h"
#include "platform/oleauto.h"
#include "platform/registry_tree.h"
#include "testing/mesh_check.h"
#include "testing/temp_registry.h"

namespace ov::faceter::testing {
namespace {

// Each test gets its own faceter, made straight from this module's class factory rather than
// through CoCreateInstance, so that EntityState can cast it to the Faceter class. COM is started
// in SetUp and stopped in TearDown, and registry_ holds a temporary registry for the servers
// registered in between.
class FaceterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // COM must be initialised before anything is registered or created; TearDown's CoUninitialize
    // pairs with this call.
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    RegisterTopologyServers();
    // A result of 0 means the module's classes were written into the temporary registry; the
    // ProgId tests below read those entries back.
    ASSERT_EQ(ov::testing::RegisterServer("OVFacet.so"), 0);
    // This program's own copy of the class, so a test can look at its state.
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(ServerModule().GetClassObject(CLSID_OVFaceter, IID_IClassFactory, factory.PutVoid()), S_OK);
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IOVFaceter, faceter_.PutVoid()), S_OK);
  }
  void TearDown() override {
    // The reference is dropped first, so the faceter is released while COM is still initialised on
    // this thread.
    faceter_.Reset();
    CoUninitialize();
  }

  // The face is turned into its DMFaceTopology interface before being handed over. A failed
  // conversion is recorded as a test failure. The defaults of 0.01 for corps and bord are the
  // values GetInsideErrorObtained is expected to report back.
  HRESULT Triangulate(const ComPtr<IOVFace>& face, double corps = 0.01, double bord = 0.01, ULONG flags = 0) {
    ComPtr<DMFaceTopology> topology;
    EXPECT_EQ(face.As(topology), S_OK);
    return faceter_->Triangulate(topology.get(), corps, bord, flags);
  }

  // The cast holds only because SetUp built the object from this module's own factory, so the
  // interface pointer is a Faceter.
  const FaceterState& EntityState() const { return static_cast<Faceter*>(faceter_.get())->State(); }

  // If the call fails, this records the failure and returns 0.
  USHORT Triangles() {
    USHORT count = 0;
    EXPECT_EQ(faceter_->GetTriangleCount(&count), S_OK);
    return count;
  }

  // The mesh's area in (u, v), which on these faces is the plane z = 0, with
  // the mesh checked for what every faceter mesh must be.
  double MeshArea(const ov::testing::MeshChecks& checks = {}) {
    // The mesh is read back only through the public getters, so these checks see what a client
    // sees.
    return ov::testing::CheckMesh(ov::testing::ReadMesh(*faceter_.get()), checks).area;
  }

  ov::testing::TempRegistry registry_;
  ComPtr<IOVFaceter> faceter_;
};

const Polygon kUnitSquare = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
const GeoBox2 kUnitBox = GeoBox2::FromPoints({0, 0}, {1, 1});

TEST_F(FaceterTest, ALoopRoundItsBoxMeshesTheWholeGrid) {
  auto face = MakePlaneFace({kUnitSquare}, kUnitBox);
  ASSERT_EQ(Triangulate(face), S_OK);
  const FaceterState& state = EntityState();
  EXPECT_FALSE(state.trimmed);
  EXPECT_NEAR(MeshArea(), 1.0, 1e-12);
  // A plane is one grid cell: two triangles, partners across the diagonal.
  ASSERT_EQ(Triangles(), 2);
  for (USHORT t = 0; t < 2; ++t) {
    USHORT mates[3];
    ASSERT_EQ(faceter_->GetTriangleMate(t, &mates[0], &mates[1], &mates[2]), S_OK);
    // 0xFFFF marks a side with no neighbour. Only the middle side, the shared diagonal, has a
    // mate, and 1 - t gives it: triangle 0's mate is 1, and triangle 1's mate is 0.
    EXPECT_EQ(std::vector<USHORT>(mates, mates + 3), (std::vector<USHORT>{0xFFFF, USHORT(1 - t), 0xFFFF}));
  }
  // Vertices and points come in reverse stored order, the mates in stored order.
  const FacetTriangle& stored = state.mesh.Triangle(0);
  USHORT ip[3];
  ASSERT_EQ(faceter_->GetATriangle(0, &ip[0], &ip[1], &ip[2]), S_OK);
  EXPECT_EQ(std::vector<USHORT>(ip, ip + 3),
            (std::vector<USHORT>{stored.vertices[2], stored.vertices[1], stored.vertices[0]}));
  double xyz[3][3];
  ASSERT_EQ(faceter_->GetTriangleXYZ(0, xyz[0], xyz[1], xyz[2]), S_OK);
  // The XYZ of each corner must equal, exactly, the vertex XYZ of the index in the same place from
  // GetATriangle.
  for (int k = 0; k < 3; ++k) {
    double point[3];
    ASSERT_EQ(faceter_->GetVertexXYZ(ip[k], point), S_OK);
    EXPECT_EQ(std::vector<double>(xyz[k], xyz[k] + 3), std::vector<double>(point, point + 3)) << k;
  }
  ComPtr<ISupportErrorInfo> support;
  ASSERT_EQ(faceter_.As(support), S_OK);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IOVFaceter), S_OK);
  double value = 0;
  EXPECT_EQ(faceter_->GetInsideErrorObtained(&value), S_OK);
  // For this plane the reported inside error is exactly the requested corps of 0.01.
  EXPECT_EQ(value, 0.01);
}

// The band of a box's border is closed on both edges: a chord end exactly
// the band's width inside a side lies in the shrunk box and makes the loop a
// trimming one; exactly that far outside, it still lies in the band.
TEST(RunsAroundItsBoxTest, TheBorderBandIsClosedOnBothEdges) {
  struct Case {
    double offset;  // u of a point halfway up the left side
    bool around;
  };
  // The cases show a band width of 1e-7. Offsets of 0, 0.5e-7 and -1e-7 lie in the band, so the
  // loop runs around its box. An offset of 1e-7 inside lies in the shrunk box, and 2e-7 on either
  // side lies past the band.
  const Case cases[] = {{0.0, true}, {0.5e-7, true}, {-1e-7, true}, {1e-7, false}, {2e-7, false}, {-2e-7, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    const Polygon points = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {c.offset, 0.5}};
    SegmentList2 polyline;
    for (std::size_t k = 0; k < points.size(); ++k)
      polyline.Append({points[k], points[(k + 1) % points.size()], 0.0, 0.0});
    EXPECT_EQ(RunsAroundItsBox(polyline, kUnitBox), c.around);
  }
  SegmentList2 cornerCut;
  const Polygon cut = {{0, 0}, {1, 0}, {1, 0.9}, {0.9, 1}, {0, 1}};
  for (std::size_t k = 0; k < cut.size(); ++k) cornerCut.Append({cut[k], cut[(k + 1) % cut.size()], 0.0, 0.0});
  EXPECT_FALSE(RunsAroundItsBox(cornerCut, kUnitBox)) << "a corner no chord end meets";
}

TEST_F(FaceterTest, HolesAndNonRectangularLoopsTakeTheTrimmedPath) {
  struct Case {
    const char* what;
    std::vector<Polygon> loops;
    double area;
  };
  // All four loops sit in a 2 x 2 box that none of them runs around, so each takes the trimmed
  // path. The two triangles differ only in orientation and must give the same area.
  const Case cases[] = {
      {"square hole", {kUnitSquare, {{0.25, 0.25}, {0.25, 0.75}, {0.75, 0.75}, {0.75, 0.25}}}, 0.75},
      {"triangle", {{{0, 0}, {1, 0}, {0, 1}}}, 0.5},
      {"clockwise triangle", {{{0, 0}, {0, 1}, {1, 0}}}, 0.5},
      {"L shape", {{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}}, 3.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto face = MakePlaneFace(c.loops, GeoBox2::FromPoints({0, 0}, {2, 2}));
    ASSERT_EQ(Triangulate(face), S_OK);
    EXPECT_TRUE(EntityState().trimmed);
    EXPECT_NEAR(MeshArea(), c.area, 1e-9);
  }
}

// 121 loops: more than the 100 the loop lists once held. The extent is the
// box of the vertices in space.
TEST_F(FaceterTest, APlateWithManyHolesMeshesWhole) {
  // The outer loop is 13 x 11. Its 120 holes are 0.5 squares, shifted by 0.02 j and 0.03 i, so
  // that no two holes are level. Each hole still ends before the next begins: u + 0.5 is at most i
  // + 1.13, below the next column's i + 1.45.
  std::vector<Polygon> loops{{{0, 0}, {13, 0}, {13, 11}, {0, 11}}};
  for (int i = 0; i < 12; ++i)
    for (int j = 0; j < 10; ++j) {
      const double u = 0.45 + i + 0.02 * j, v = 0.35 + j + 0.03 * i;
      loops.push_back({{u, v}, {u, v + 0.5}, {u + 0.5, v + 0.5}, {u + 0.5, v}});
    }
  auto face = MakePlaneFace(loops, GeoBox2::FromPoints({0, 0}, {13, 11}));
  ASSERT_EQ(Triangulate(face), S_OK);
  EXPECT_TRUE(EntityState().trimmed);
  ov::testing::MeshChecks checks;
  checks.area = 13.0 * 11.0 - 120 * 0.25;
  checks.everyVertexUsed = true;
  checks.loops = loops;  // open sides exactly the loops' chords: no crack at a cell side
  // A disc with h holes has Euler characteristic 1 - h.
  checks.euler = 1 - 120;
  MeshArea(checks);

  double lower[3], upper[3];
  // The extent must equal, exactly, the box of every vertex's coordinates; the outer loop fixes
  // lower x at 0 and upper y at 11.
  ASSERT_EQ(faceter_->GetExtent(lower, upper), S_OK);
  GeoBox3 box;
  USHORT vertices = 0;
  ASSERT_EQ(faceter_->GetVerticesCount(&vertices), S_OK);
  for (USHORT v = 0; v < vertices; ++v) {
    double xyz[3];
    ASSERT_EQ(faceter_->GetVertexXYZ(v, xyz), S_OK);
    box.Extend(GeoVector3{xyz[0], xyz[1], xyz[2]});
  }
  const GeoVector3 lo = box.Min(), hi = box.Max();
  EXPECT_EQ(std::vector<double>(lower, lower + 3), (std::vector<double>{lo.x, lo.y, lo.z}));
  EXPECT_EQ(std::vector<double>(upper, upper + 3), (std::vector<double>{hi.x, hi.y, hi.z}));
  EXPECT_EQ(lower[0], 0.0);
  EXPECT_EQ(upper[1], 11.0);
}

TEST_F(FaceterTest, AFaceWithoutLoopsIsMeshedOverItsParameterBox) {
  // With no loops, the whole 4 x 2 parameter box is meshed on the untrimmed path.
  auto face = MakePlaneFace({}, GeoBox2::FromPoints({-1, 2}, {3, 4}));
  ASSERT_EQ(Triangulate(face), S_OK);
  EXPECT_FALSE(EntityState().trimmed);
  EXPECT_NEAR(MeshArea(), 8.0, 1e-12);
}

TEST_F(FaceterTest, RefusedRunsLeaveTheLastMeshInPlace) {
  auto face = MakePlaneFace({kUnitSquare}, kUnitBox);
  ASSERT_EQ(Triangulate(face), S_OK);
  const USHORT before = Triangles();
  // A negative corps, a negative bord and a null face are each refused without touching the first
  // run's mesh, so the triangle count is unchanged.
  EXPECT_EQ(Triangulate(face, -1.0, 0.01), E_INVALIDARG);
  EXPECT_EQ(Triangulate(face, 0.01, -1.0), E_INVALIDARG);
  EXPECT_EQ(faceter_->Triangulate(nullptr, 0.01, 0.01, 0), E_POINTER);
  EXPECT_EQ(Triangles(), before);
}

TEST_F(FaceterTest, GettersRefuseIndicesBeyondTheMesh) {
  // The count is preset to 7, so reading 0 proves the getter wrote it.
  USHORT count = 7;
  EXPECT_EQ(faceter_->GetVerticesCount(&count), S_OK);
  EXPECT_EQ(count, 0) << "before any run";
  double xyz[3], lower[3], upper[3];
  EXPECT_EQ(faceter_->GetExtent(lower, upper), S_OK);
  // Before any run the extent is the empty box: lower at HUGE_EXTENT and upper at -HUGE_EXTENT.
  EXPECT_EQ(lower[0], HUGE_EXTENT);
  EXPECT_EQ(upper[2], -HUGE_EXTENT);
  auto face = MakePlaneFace({kUnitSquare}, kUnitBox);
  ASSERT_EQ(Triangulate(face), S_OK);
  USHORT a, b, c;
  // An index equal to the count is the first one out of range.
  EXPECT_EQ(faceter_->GetATriangle(Triangles(), &a, &b, &c), E_INVALIDARG);
  EXPECT_EQ(faceter_->GetTriangleMate(Triangles(), &a, &b, &c), E_INVALIDARG);
  ASSERT_EQ(faceter_->GetVerticesCount(&count), S_OK);
  EXPECT_EQ(faceter_->GetVertexXYZ(count, xyz), E_INVALIDARG);
  EXPECT_EQ(faceter_->GetUV(count, xyz), E_INVALIDARG);
  EXPECT_EQ(faceter_->GetVertexXYZ(0, nullptr), E_POINTER);
  double normal[3];
  ASSERT_EQ(faceter_->GetNormal(0, normal), S_OK);
  // On the plane z = 0 the normal is the unit z axis; only its sign is left open.
  EXPECT_EQ(std::abs(normal[2]), 1.0);
}

TEST_F(FaceterTest, TheCountsAnswerThroughIDispatchByName) {
  auto face = MakePlaneFace({kUnitSquare}, kUnitBox);
  ASSERT_EQ(Triangulate(face), S_OK);
  ComPtr<IDispatch> dispatch;
  ASSERT_EQ(faceter_.As(dispatch), S_OK);
  const std::u16string name = u"GetTriangleCount";
  // GetIDsOfNames takes an array of non-const wide strings; here it holds one name, so the count
  // passed is 1.
  LPOLESTR names[] = {const_cast<LPOLESTR>(name.c_str())};
  DISPID id = 0;
  ASSERT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
  DISPPARAMS none{};
  VARIANT result;
  VariantInit(&result);
  // The call is made with no arguments. The count comes back as an unsigned short variant, 2 for
  // the plane's single cell.
  ASSERT_EQ(dispatch->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &none, &result, nullptr, nullptr), S_OK);
  EXPECT_EQ(result.vt, VT_UI2);
  EXPECT_EQ(result.uiVal, 2);
}

TEST_F(FaceterTest, BothClassesAreRegisteredUnderTheirProgIds) {
  RegistryTree tree;
  ASSERT_EQ(ReadRegistry(tree), ERROR_SUCCESS);
  struct Case {
    CLSID clsid;
    const char* description;
    const char* progId;
    const char* independent;
  };
  // For both classes the test checks the description under the CLSID key, apartment threading, the
  // Programmable key, and the CurVer entry that maps the version-independent ProgId to the
  // versioned one. It then checks that the version-independent ProgId resolves back to the CLSID.
  for (const Case& c : {Case{CLSID_OVFaceter, "OVFaceter Class", "OVFacet.OVFaceter.1", "OVFacet.OVFaceter"},
                        Case{CLSID_OVTesselator, "OVTesselator Class", "OVTesselator.OVTesselator.1",
                             "OVTesselator.OVTesselator"}}) {
    SCOPED_TRACE(c.description);
    const std::string key = "HKCR\\CLSID\\" + GuidToString(c.clsid);
    const RegValue* value = tree.FindValue(key, "");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->AsString(), c.description);
    // The assignment inside the assertion reuses value for the next lookup.
    ASSERT_TRUE(value = tree.FindValue(key + "\\InprocServer32", "ThreadingModel"));
    EXPECT_EQ(value->AsString(), "Apartment");
    EXPECT_TRUE(tree.KeyExists(key + "\\Programmable"));
    ASSERT_TRUE(value = tree.FindValue(std::string("HKCR\\") + c.independent + "\\CurVer", ""));
    EXPECT_EQ(value->AsString(), c.progId);
    CLSID found{};
    EXPECT_EQ(CLSIDFromProgID(Utf8ToUtf16(c.independent).c_str(), &found), S_OK);
    EXPECT_EQ(found, c.clsid);
  }
}

// A client that knows only the name: the class from the registry, the
// object from the module it names, and a polygon through it.
TEST_F(FaceterTest, TheTesselatorIsCreatedFromItsProgIdThroughTheRegistry) {
  // Unlike the fixture, this test goes through CLSIDFromProgID and CoCreateInstance, so it depends
  // on the registry entries written in SetUp.
  CLSID clsid{};
  ASSERT_EQ(CLSIDFromProgID(u"OVTesselator.OVTesselator", &clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_OVTesselator);
  ComPtr<IOVDispTesselator> tesselator;
  ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IOVDispTesselator, tesselator.PutVoid()), S_OK);
  // This is a 2 x 1 rectangle: the contour starts at its first corner and three appended vertices
  // give the rest. The checks expect area 2 and Euler characteristic 1, a single disc.
  ASSERT_EQ(tesselator->StartContour(0, 0), S_OK);
  ASSERT_EQ(tesselator->AppendVertex(2, 0), S_OK);
  ASSERT_EQ(tesselator->AppendVertex(2, 1), S_OK);
  ASSERT_EQ(tesselator->AppendVertex(0, 1), S_OK);
  ASSERT_EQ(tesselator->Execute(), S_OK);
  ov::testing::MeshChecks checks;
  checks.area = 2.0;
  checks.euler = 1;
  ov::testing::CheckMesh(ov::testing::ReadMesh(*tesselator.get()), checks);
}

}  // namespace
}  // namespace ov::faceter::testing
