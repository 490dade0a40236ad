// The topology records: the input is a stream handed to the persistence
// service's Load with a new solid as the root, over a registry that holds the
// persistence, geometry, topology and faceter servers. Whatever loaded, the
// solid is then checked, asked for its geometry and walked (shells, faces,
// loops, half-edges, edges, vertices); every entity met is evaluated through
// the geometry interfaces it answers, asked for its own geometry and box and
// drawn to a recording renderer, and the solid is drawn shaded and as wire
// frame. Nothing may crash, hang or leak.
#include <unordered_set>
#include <vector>

#include "evaluate.h"
#include "fuzz_support.h"
#include "kernel/dm_render.h"
#include "kernel/persist_interfaces.h"
#include "kernel/topology_interfaces.h"
#include "platform/com.h"
#include "platform/com_ptr.h"
#include "testing/memory_stream.h"

namespace {

using ov::ComObject;
using ov::ComPtr;

// A corrupt graph may hold rings and fans of any length; the walk stops here.
constexpr std::size_t kMaxEntities = 2000;

class Walk {
 public:
  void Visit(IUnknown* object) {
    if (!object || seen_.size() >= kMaxEntities) return;
    ComPtr<IUnknown> identity;
    if (FAILED(object->QueryInterface(IID_IUnknown, identity.PutVoid())) || !seen_.insert(identity.get()).second)
      return;
    entities_.push_back(identity);
    if (ComPtr<DMSolidTopology> solid; identity.As(solid) == S_OK) {
      ComPtr<DMShellEnum> shells;
      if (SUCCEEDED(solid->EnumShells(shells.Put())) && shells) Drain(shells.get());
    }
    if (ComPtr<DMShellTopology> shell; identity.As(shell) == S_OK) {
      ComPtr<DMFaceEnum> faces;
      if (SUCCEEDED(shell->EnumFaces(faces.Put())) && faces) Drain(faces.get());
    }
    if (ComPtr<DMFaceTopology> face; identity.As(face) == S_OK) {
      ComPtr<DMLoopEnum> loops;
      if (SUCCEEDED(face->EnumLoops(loops.Put())) && loops) Drain(loops.get());
    }
    if (ComPtr<DMLoopTopology> loop; identity.As(loop) == S_OK) {
      ComPtr<DMCoedgeEnum> coedges;
      if (SUCCEEDED(loop->EnumCoedges(coedges.Put())) && coedges) Drain(coedges.get());
    }
    if (ComPtr<DMCoedgeTopology> coedge; identity.As(coedge) == S_OK) {
      ComPtr<DMEdgeTopology> edge;
      if (SUCCEEDED(coedge->GetEdge(edge.Put()))) Visit(edge.get());
      ComPtr<DMCoedgeTopology> partner;
      if (SUCCEEDED(coedge->GetPartner(partner.Put()))) Visit(partner.get());
    }
    if (ComPtr<DMEdgeTopology> edge; identity.As(edge) == S_OK) {
      ComPtr<DMVertexTopology> start, end;
      if (SUCCEEDED(edge->GetStartVertex(start.Put()))) Visit(start.get());
      if (SUCCEEDED(edge->GetEndVertex(end.Put()))) Visit(end.get());
    }
  }

  const std::vector<ComPtr<IUnknown>>& entities() const { return entities_; }

 private:
  void Drain(IEnumUnknown* items) {
    IUnknown* item = nullptr;
    ULONG fetched = 0;
    while (items->Next(1, &item, &fetched) == S_OK && fetched == 1) {
      const ComPtr<IUnknown> held = ComPtr<IUnknown>::Attach(item);
      Visit(held.get());
    }
  }

  std::unordered_set<IUnknown*> seen_;
  std::vector<ComPtr<IUnknown>> entities_;
};

template <class Building, class Geometry>
void GeometryOf(IUnknown* entity) {
  ComPtr<Building> building;
  if (FAILED(entity->QueryInterface(ov::IidOf<Building>(), building.PutVoid()))) return;
  ComPtr<Geometry> geometry;
  building->GetGeometry(geometry.Put());
}

void Exercise(IUnknown* entity, IUnknown* renderer) {
  ov::fuzz::EvaluateGeometry(entity);
  GeometryOf<IOVFace, DMSurfaceEval>(entity);
  GeometryOf<IOVEdge, DMCurve3Eval>(entity);
  GeometryOf<IOVHEdge, DMCurve2Eval>(entity);
  if (ComPtr<DMBoundingBox> box; SUCCEEDED(entity->QueryInterface(ov::IidOf<DMBoundingBox>(), box.PutVoid()))) {
    double corners[6] = {};
    box->GetBox(0, corners);
  }
  if (ComPtr<DMVertexTopology> vertex;
      SUCCEEDED(entity->QueryInterface(ov::IidOf<DMVertexTopology>(), vertex.PutVoid()))) {
    double point[3] = {};
    vertex->GetPoint(point);
    ComPtr<DMEdgeEnum> edges;
    vertex->EnumEdges(edges.Put());
    ComPtr<DMFaceEnum> faces;
    vertex->EnumFaces(faces.Put());
  }
  if (ComPtr<DMRenderable> drawn; SUCCEEDED(entity->QueryInterface(ov::IidOf<DMRenderable>(), drawn.PutVoid())))
    drawn->Render(0, renderer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ov::fuzz::UseServers({"OVPersist.so", "OVGeometry.so", "OVSolid.so", "OVFacet.so"});
  ComPtr<IOVPersistB> service;
  ComPtr<IOVSolid> solid;
  if (FAILED(CoCreateInstance(CLSID_OVPersist, nullptr, CLSCTX_INPROC_SERVER, IID_IOVPersistB, service.PutVoid())) ||
      FAILED(CoCreateInstance(CLSID_OVSolid, nullptr, CLSCTX_INPROC_SERVER, ov::IidOf<IOVSolid>(), solid.PutVoid())))
    ov::fuzz::Finding("the servers cannot be reached");
  auto stream = ComObject<ov::testing::MemoryStream>::Create(std::vector<BYTE>(data, data + size));
  service->Load(stream.get(), solid.get());

  solid->Check();
  ComPtr<IEnumUnknown> geometry;
  if (SUCCEEDED(solid->GetGeometry(geometry.Put())) && geometry) {
    IUnknown* item = nullptr;
    ULONG fetched = 0;
    while (geometry->Next(1, &item, &fetched) == S_OK && fetched == 1) ComPtr<IUnknown>::Attach(item);
  }
  Walk walk;
  walk.Visit(solid.get());
  const auto wireFrame = ov::fuzz::UnrecordedRenderer();
  for (const ComPtr<IUnknown>& entity : walk.entities()) Exercise(entity.get(), wireFrame.get());
  ComPtr<DMRenderable> drawn;
  if (SUCCEEDED(solid->QueryInterface(ov::IidOf<DMRenderable>(), drawn.PutVoid())))
    drawn->Render(0, ov::fuzz::UnrecordedRenderer(DM_RENDER_SHADED).get());
  return 0;
}
