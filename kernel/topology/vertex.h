#pragma once
// OVVertex: a point of the boundary, held by the edges that start or end there.
#include "entity.h"
#include "entity_persist.h"
#include "kernel/geo_vector.h"
#include "platform/com_object.h"

namespace ov::topology {

class Edge;

class Vertex : public Entity,
               public DualInterface<IOVVertex>,
               public DMVertexTopology {
 public:
  OV_INTERFACE_TABLE(Vertex, OV_INTERFACE(IOVVertex), OV_INTERFACE_AS(IID_IDispatch, IOVVertex),
                     OV_INTERFACE(ISupportErrorInfo), OV_INTERFACE(DMVertexTopology),
                     OV_INTERFACE(IOVTopologyEntity))
  static constexpr EntityKind kKind = EntityKind::Vertex;
  static const CLSID& ClassId() { return CLSID_OVVertex; }
  EntityKind STDMETHODCALLTYPE Kind() override { return kKind; }

  Vertex() = default;
  ~Vertex();

  // IOVVertex
  HRESULT STDMETHODCALLTYPE GetGeometry(IOVDMPoint** pPoint) override;
  HRESULT STDMETHODCALLTYPE SetGeometry(IOVDMPoint* Geometry) override;
  HRESULT STDMETHODCALLTYPE SetOwner(IOVEdge* pMate) override;
  HRESULT STDMETHODCALLTYPE SetGeometry2(double* X) override;

  // DMVertexTopology (navigation.cpp)
  HRESULT STDMETHODCALLTYPE EnumEdges(DMEdgeEnum** edges) override;
  HRESULT STDMETHODCALLTYPE EnumFaces(DMFaceEnum** faces) override;
  HRESULT STDMETHODCALLTYPE GetPoint(double* point) override;

  // What the table above does not list: the tear-offs below, the moniker source.
  HRESULT QueryInterfaceBeyondTable(REFIID riid, void** ppv);

  // DMRenderable, DMBoundingBox (rendering and boxes), answered by tear-offs
  // made on request (drawing_tear_off.h); so are IPersist and
  // IOVPersistObject, which only a save or a load asks (entity_persist.h).
  HRESULT Render(LONG flags, IUnknown* renderer);
  HRESULT GetBox(LONG flags, double* box);

  // Record (topology_records.cpp)
  void SaveFields(RecordWriter& writer);
  RecordCommit LoadFields(RecordReader& reader);

  Edge* Owner() const;
  IOVDMPoint* Point() const { return point_.get(); }
  // The point's position; false when there is no point or it gives none.
  bool Position(GeoVector3& position) const;

 private:
  Link<Edge> owner_;
  ComPtr<IOVDMPoint> point_;
};

}  // namespace ov::topology
