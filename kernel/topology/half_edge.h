#pragma once
// OVHEdge: one side of an edge as it bounds a face (a coedge to D&M clients).
// Its loop holds it; it holds its edge and 2D curve. Ring (previous, next) and
// mate links are uncounted and kept symmetric by the setters.
#include <utility>

#include "entity.h"
#include "entity_persist.h"
#include "platform/com_object.h"

namespace ov::topology {

class Edge;
class Loop;
class Vertex;

class HalfEdge : public Entity,
                 public DualInterface<IOVHEdge>,
                 public DMCoedgeTopology {
 public:
  OV_INTERFACE_TABLE(HalfEdge, OV_INTERFACE(IOVHEdge), OV_INTERFACE_AS(IID_IDispatch, IOVHEdge),
                     OV_INTERFACE(ISupportErrorInfo),
                     OV_INTERFACE(DMCoedgeTopology),
                     OV_INTERFACE(IOVTopologyEntity))
  static constexpr EntityKind kKind = EntityKind::HalfEdge;
  static const CLSID& ClassId() { return CLSID_OVHEdge; }
  EntityKind STDMETHODCALLTYPE Kind() override { return kKind; }

  HalfEdge() = default;
  ~HalfEdge();

  // IOVHEdge
  HRESULT STDMETHODCALLTYPE SetMate(IOVHEdge* pMate) override;
  HRESULT STDMETHODCALLTYPE GetGeometry(DMCurve2Eval** Geometry) override;
  HRESULT STDMETHODCALLTYPE SetGeometry(DMCurve2Eval* Geometry) override;
  HRESULT STDMETHODCALLTYPE SetSense(int Sense) override;
  HRESULT STDMETHODCALLTYPE SetParamExtents(double* MinParam, double* MaxParam) override;
  HRESULT STDMETHODCALLTYPE Negate() override;
  HRESULT STDMETHODCALLTYPE ChainAfter(IOVHEdge* pPrecedingEdge) override;
  HRESULT STDMETHODCALLTYPE ChainBefore(IOVHEdge* pFollowingEdge) override;
  HRESULT STDMETHODCALLTYPE SetEdge(IOVEdge* pEdge) override;
  HRESULT STDMETHODCALLTYPE NegateAs2DCurve() override;

  // DMCoedgeTopology (navigation.cpp)
  HRESULT STDMETHODCALLTYPE GetEdge(DMEdgeTopology** edge) override;
  HRESULT STDMETHODCALLTYPE GetLoop(DMLoopTopology** loop) override;
  HRESULT STDMETHODCALLTYPE GetPartner(DMCoedgeTopology** partner) override;
  HRESULT STDMETHODCALLTYPE GetNext(DMCoedgeTopology** next) override;
  HRESULT STDMETHODCALLTYPE GetPrevious(DMCoedgeTopology** previous) override;
  HRESULT STDMETHODCALLTYPE IsReversed(BYTE* reversed) override;
  HRESULT STDMETHODCALLTYPE Reserved7(BYTE* value) override;

  // DMCurve2Eval (half_edge_eval.cpp), answered through an object made on
  // request (CurveEvalTearOff): the drawing asks it once a half-edge, and the
  // half-edge carries no pointer for it (112 bytes, not 120).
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

  Loop* Owner() const;
  Edge* EdgeOf() const;
  HalfEdge* Previous() const { return previous_.get(); }
  HalfEdge* Next() const { return next_.get(); }
  HalfEdge* Mate() const { return mate_.get(); }
  LONG Sense() const { return sense_; }
  DMCurve2Eval* Curve() const { return curve_.get(); }
  bool HasCurve() const { return static_cast<bool>(curve_); }
  double ParamMin() const { return paramMin_; }
  double ParamMax() const { return paramMax_; }

  // Where the half-edge starts and ends: its edge's vertices in its sense
  // (only a sense of exactly +1 runs along the edge). Null without an edge.
  Vertex* StartVertex() const;
  Vertex* EndVertex() const;

  // Only the loops set these: the owner through their membership rules, the
  // ring when a loop is negated.
  void SetOwnerLink(Loop* owner);
  void SwapRingLinks() { std::swap(previous_, next_); }

 private:
  void StoreCurve(ComPtr<DMCurve2Eval> curve);

  Link<Loop> owner_;
  Ref<Edge> edge_;
  Link<HalfEdge> previous_;
  Link<HalfEdge> next_;
  Link<HalfEdge> mate_;
  ComPtr<DMCurve2Eval> curve_;
  double paramMin_ = 0.0;
  double paramMax_ = 1.0;
  LONG sense_ = 1;  // last, where the object's reference count can sit beside it
};

}  // namespace ov::topology
