// A cube of real geometry saved and loaded through the persistence service:
// shared vertices, edges, curves and attributes come back as one object each,
// rings and mates link as before, and saving the loaded solid again writes the
// same bytes, so every sense, range, box and list order survived. Releasing
// the solid before and after the load leaves no topology object alive.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "cube_builder.h"
#include "kernel/persist_interfaces.h"
#include "platform/com_object.h"
#include "testing/memory_stream.h"
#include "testing/solid_checker.h"
#include "topology_server_fixture.h"

namespace ov::topology::testing {
namespace {

using ov::testing::MemoryStream;

template <class I, class J>
ComPtr<I> Nav(const ComPtr<J>& object) {
  ComPtr<I> result;
  EXPECT_EQ(object->QueryInterface(IidOf<I>(), result.PutVoid()), S_OK);
  return result;
}

IUnknown* Identity(IUnknown* object) {
  ComPtr<IUnknown> identity;
  if (object) object->QueryInterface(IID_IUnknown, identity.PutVoid());
  return identity.get();  // still held through object
}

template <class E>
std::vector<ComPtr<IUnknown>> Drain(const ComPtr<E>& enumerator) {
  std::vector<ComPtr<IUnknown>> items;
  IUnknown* item = nullptr;
  while (enumerator && enumerator->Next(1, &item, nullptr) == S_OK) items.push_back(ComPtr<IUnknown>::Attach(item));
  return items;
}

template <class I>
ComPtr<I> Item(const ComPtr<IUnknown>& item) {
  return As<I>(item);
}

class PersistenceTest : public TopologyServer {
 protected:
  // Real geometry; edges 0 and 1 share one line, to show a shared curve survives.
  CubeGeometry RealGeometry() {
    return CubeGeometry{
        [](const CLSID& clsid) { return Create(clsid); },
        [](double x, double y, double z) {
          auto point = Create<IOVGeoPoint3>(CLSID_OVGeoPoint3);
          double xyz[3] = {x, y, z};
          EXPECT_EQ(point->set_COORD(xyz), S_OK);
          return ComPtr<IUnknown>(point.get());
        },
        [this](int e) {
          if (e == 1) return sharedLine_;
          auto line = Create(CLSID_OVGeoLine3);
          if (e == 0) sharedLine_ = line;
          return line;
        },
        [](int) { return Create(CLSID_OVGeoLine2); },
        [](int) { return Create(CLSID_OVGeoPlane3); },
    };
  }

  static ComPtr<ComObject<MemoryStream>> Save(IUnknown* root) {
    auto stream = ComObject<MemoryStream>::Create();
    auto persist = Create<IOVPersistB>(CLSID_OVPersist);
    EXPECT_EQ(persist->Save(stream->Identity(), root), S_OK);
    return stream;
  }

  ComPtr<IUnknown> sharedLine_;
};

// The loaded solid is a closed cube again: six faces of one loop of four
// coedges each, every coedge partnered on its edge.
void ExpectClosedCube(const ComPtr<DMSolidTopology>& solid) {
  const ov::testing::SolidReport report = ov::testing::InspectSolid(solid.get());
  EXPECT_TRUE(ov::testing::IsClosedShell(report));
  EXPECT_EQ(report.faces, 6u);
  EXPECT_EQ(report.loops, 6u);
  EXPECT_EQ(report.coedges, 24u);
  EXPECT_EQ(report.edges, 12u);
  EXPECT_EQ(report.vertices, 8u);
}

TEST_F(PersistenceTest, ACubeComesBackFromTheServiceAsItWasSaved) {
  std::vector<BYTE> saved;
  {
    Cube cube = BuildCube(RealGeometry());
    auto tolerance = Create<IOVToleranceAttr>(CLSID_OVToleranceAttr);
    ASSERT_EQ(tolerance->put_Tolerance(1e-4), S_OK);
    ASSERT_EQ(tolerance->put_MaximalError(3e-5), S_OK);
    for (IUnknown* holder : {static_cast<IUnknown*>(cube.solid.get()), static_cast<IUnknown*>(cube.faces[0].get())})
      ASSERT_EQ(As<IOVAttributeHolder>(ComPtr<IUnknown>(holder))->AddAttribute(tolerance.get()), S_OK);
    saved = Save(cube.solid.get())->bytes();
    sharedLine_.Reset();
  }
  ASSERT_FALSE(saved.empty());
  EXPECT_TRUE(NoEntityAlive()) << "the built cube went with its last reference";

  auto loaded = Create<IOVSolid>(CLSID_OVSolid);
  {
    auto stream = ComObject<MemoryStream>::Create(saved);
    ASSERT_EQ(Create<IOVPersistB>(CLSID_OVPersist)->Load(stream->Identity(), loaded.get()), S_OK);
  }
  EXPECT_EQ(Save(loaded.get())->bytes(), saved) << "saved again, the loaded solid writes the same record";

  auto solid = Nav<DMSolidTopology>(loaded);
  ExpectClosedCube(solid);

  // Shared objects: eight vertices reached from twelve edges; one curve on
  // two edges; one attribute on the solid and a face.
  ComPtr<DMEdgeEnum> edges;
  ASSERT_EQ(solid->EnumEdges(edges.Put()), S_OK);
  const auto edgeItems = Drain(edges);
  ASSERT_EQ(edgeItems.size(), 24u);
  std::set<IUnknown*> vertices, distinctEdges, curves;
  for (const auto& item : edgeItems) {
    auto edge = Item<DMEdgeTopology>(item);
    distinctEdges.insert(Identity(edge.get()));
    for (bool start : {true, false}) {
      ComPtr<DMVertexTopology> vertex;
      ASSERT_EQ(start ? edge->GetStartVertex(vertex.Put()) : edge->GetEndVertex(vertex.Put()), S_OK);
      vertices.insert(Identity(vertex.get()));
    }
    ComPtr<DMCurve3Eval> curve;
    ASSERT_EQ(Item<IOVEdge>(item)->GetGeometry(curve.Put()), S_OK);
    curves.insert(Identity(curve.get()));
  }
  EXPECT_EQ(distinctEdges.size(), 12u);
  EXPECT_EQ(vertices.size(), 8u);
  EXPECT_EQ(curves.size(), 11u) << "edges 0 and 1 still share their line";

  ComPtr<DMFaceEnum> faces;
  ASSERT_EQ(solid->EnumFaces(faces.Put()), S_OK);
  ComPtr<IEnumUnknown> onSolid, onFace;
  ASSERT_EQ(Nav<IOVAttributeHolder>(loaded)->EnumAllAttributes(onSolid.Put()), S_OK);
  ASSERT_EQ(Item<IOVAttributeHolder>(Drain(faces).front())->EnumAllAttributes(onFace.Put()), S_OK);
  const auto a = Drain(onSolid), b = Drain(onFace);
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(Identity(a[0].get()), Identity(b[0].get()));
  double tolerance = 0;
  EXPECT_EQ(Item<IOVToleranceAttr>(a[0])->get_Tolerance(&tolerance), S_OK);
  EXPECT_EQ(tolerance, 1e-4);

  // Every corner's fan is whole again.
  for (const IUnknown* v : vertices) {
    auto vertex = As<DMVertexTopology>(ComPtr<IUnknown>(const_cast<IUnknown*>(v)));
    ComPtr<DMFaceEnum> around;
    ASSERT_EQ(vertex->EnumFaces(around.Put()), S_OK);
    EXPECT_EQ(Drain(around).size(), 3u);
  }
}

// A loaded solid owns its whole structure once the service has let go of
// the objects it loaded: its last reference takes everything down, and
// nothing read through it before then touches freed memory.
TEST_F(PersistenceTest, ALoadedSolidIsReleasedWholeByItsLastReference) {
  std::vector<BYTE> saved;
  {
    Cube cube = BuildCube(RealGeometry());
    sharedLine_.Reset();
    cube.KeepOnlySolid();
    saved = Save(cube.solid.get())->bytes();
  }
  ASSERT_TRUE(NoEntityAlive());
  {
    auto loaded = Create<IOVSolid>(CLSID_OVSolid);
    auto stream = ComObject<MemoryStream>::Create(saved);
    ASSERT_EQ(Create<IOVPersistB>(CLSID_OVPersist)->Load(stream->Identity(), loaded.get()), S_OK);
    EXPECT_FALSE(NoEntityAlive());
    ExpectClosedCube(Nav<DMSolidTopology>(loaded));
  }
  EXPECT_TRUE(NoEntityAlive());
}

}  // namespace
}  // namespace ov::topology::testing
