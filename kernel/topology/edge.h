#pragma once
// OVEdge: a piece of 3D curve between two vertices, shared by at most two
// half-edges that are each other's mates.
#include "entity.h"
#include "entity_persist.h"
#include "platform/com_object.h"

namespace ov::topology {

class HalfEdge;
class Vertex;

class Edge : public Entity,
             public DualInterface<IOVEdge>,
             public DMEdgeTopology {
 public:
  OV_INTERFACE_TABLE(Edge, OV_INTERFACE(IOVEdge), OV_INTERFACE_AS(IID_IDispatch, IOVEdge),
                     OV_INTERFACE(ISupportErrorInfo), OV_INTERFACE(DMEdgeTopology),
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

  // DMCurve3Eval (edge_eval.cpp), answered through an object made on request
  // (CurveEvalTearOff): the drawing asks it once an edge, and the edge
  // carries no pointer for it (96 bytes, not 104).
  HRESULT GetTypeIID(GUID* typeIid);
  HRESULT GetExtents(double* minCorner, double* maxCorner);
  HRESULT GetEndPoints(double* start, double* end);
  HRESULT GetParamRange(double* first, double* last);
  HRESULT PointsToParams(ULONG count, const double* points, const double* hints, double* deviations,
                         double* params, LONG* flags);
  HRESULT ParamsToPoints(ULONG count, const double* params, double* points);
  HRESULT GetTangents(ULONG count, const double* params, double* tangents);
  HRESULT GetCurvatures(ULONG count, const double* params, double* directions, double* curvatures);
  HRESULT GetDerivatives(ULONG count, const double* params, double* first, double* second, double* third);
  HRESULT ParamAtLength(double start, double length, double* param);
  HRESULT LengthBetween(double t0, double t1, double* length);
  HRESULT Reserved12(LONG* value);
  HRESULT GetPeriodicity(double* period, BYTE* flag);
  HRESULT Reserved14(LONG* value);

  // The kind-data interface of the curve, as a new tear-off, for identifiers
  // the table above does not list.
  HRESULT QueryInterfaceBeyondTable(REFIID riid, void** ppv);

  // DMRenderable, DMBoundingBox (rendering and boxes), answered by tear-offs
  // made on request (drawing_tear_off.h); so are IPersist and
  // IOVPersistObject, which only a save or a load asks (entity_persist.h).
  HRESULT Render(LONG flags, IUnknown* renderer);
  HRESULT GetBox(LONG flags, double* box);

  // Record (topology_records.cpp)
  void SaveFields(RecordWriter& writer);
  RecordCommit LoadFields(RecordReader& reader);

  HalfEdge* Owner() const;
  Vertex* StartVertex() const;
  Vertex* EndVertex() const;
  DMCurve3Eval* Curve() const { return curve_.get(); }
  bool HasCurve() const { return static_cast<bool>(curve_); }
  double ParamMin() const { return paramMin_; }
  double ParamMax() const { return paramMax_; }

 private:
  void StoreCurve(ComPtr<DMCurve3Eval> curve);

  Link<HalfEdge> owner_;
  Ref<Vertex> start_;
  Ref<Vertex> end_;
  ComPtr<DMCurve3Eval> curve_;
  double paramMin_ = 0.0;
  double paramMax_ = 1.0;
};

}  // namespace ov::topology
