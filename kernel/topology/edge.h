#pragma once
// OVEdge: a piece of 3D curve between two vertices, shared by at most two
// half-edges that are each other's mates.
#include "entity.h"
#include "entity_persist.h"
#include "pending_interfaces.h"
#include "platform/com_object.h"

namespace ov::topology {

class HalfEdge;
class Vertex;

class Edge : public Entity,
             public DualInterface<IOVEdge>,
             public RenderablePending,
             public BoundingBoxPending,
             public DMEdgeTopology,
             public EntityPersist<Edge>,
             public Curve3EvalPending {
 public:
  OV_INTERFACE_TABLE(Edge, OV_INTERFACE(IOVEdge), OV_INTERFACE_AS(IID_IDispatch, IOVEdge),
                     OV_INTERFACE(ISupportErrorInfo), OV_INTERFACE(DMRenderable), OV_INTERFACE(DMBoundingBox),
                     OV_INTERFACE(DMMonikerSource), OV_INTERFACE(DMEdgeTopology), OV_INTERFACE(IOVAttributeHolder),
                     OV_INTERFACE(IOVPersistObject), OV_INTERFACE(IPersist), OV_INTERFACE(DMCurve3Eval),
                     OV_INTERFACE(IOVTopologyEntity))
  static constexpr EntityKind kKind = EntityKind::Edge;
  static const CLSID& ClassId() { return CLSID_OVEdge; }
  EntityKind STDMETHODCALLTYPE Kind() override { return kKind; }

  Edge() = default;
  ~Edge();

  // IOVEdge
  HRESULT STDMETHODCALLTYPE GetGeometry(DMCurve3Eval** Geometry) override;
  HRESULT STDMETHODCALLTYPE SetGeometry(DMCurve3Eval* Geometry) override;
  HRESULT STDMETHODCALLTYPE SetOwner(IOVHEdge* pMate) override;
  HRESULT STDMETHODCALLTYPE SetParamExtents(double* MinParam, double* MaxParam) override;
  HRESULT STDMETHODCALLTYPE SetStartVertex(IOVVertex* pVertex) override;
  HRESULT STDMETHODCALLTYPE SetEndVertex(IOVVertex* pVertex) override;

  // DMEdgeTopology (navigation.cpp)
  HRESULT STDMETHODCALLTYPE GetStartVertex(DMVertexTopology** vertex) override;
  HRESULT STDMETHODCALLTYPE GetEndVertex(DMVertexTopology** vertex) override;
  HRESULT STDMETHODCALLTYPE GetCoedges(LONG* count, DMCoedgeTopology** items) override;
  HRESULT STDMETHODCALLTYPE GetFaces(LONG* count, DMFaceTopology** items) override;
  HRESULT STDMETHODCALLTYPE Reserved5(BYTE* value) override;

  // Record (topology_records.cpp)
  void SaveFields(RecordWriter& writer);
  void LoadFields(RecordReader& reader);

  HalfEdge* Owner() const { return owner_.get(); }
  Vertex* StartVertex() const { return start_.get(); }
  Vertex* EndVertex() const { return end_.get(); }
  DMCurve3Eval* Curve() const { return curve_.get(); }
  bool HasCurve() const { return noCurve_ == 0; }
  double ParamMin() const { return paramMin_; }
  double ParamMax() const { return paramMax_; }

 private:
  void StoreCurve(ComPtr<DMCurve3Eval> curve);

  Link<HalfEdge> owner_;
  Ref<Vertex> start_;
  Ref<Vertex> end_;
  ComPtr<DMCurve3Eval> curve_;
  LONG noCurve_ = 1;
  double paramMin_ = 0.0;
  double paramMax_ = 1.0;
};

}  // namespace ov::topology
