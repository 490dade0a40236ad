#pragma once
// OVFace: a bounded piece of surface. It holds its surface and its loops, in
// AddSubTopo order; its (u, v) box and sense say where and which way round.
#include <cstddef>

#include "entity.h"
#include "entity_persist.h"
#include "kernel/geo_box.h"
#include "platform/com_object.h"

namespace ov::topology {

class Loop;
class Shell;
class ShellDrawing;

class Face : public Entity,
             public DualInterface<IOVFace>,
             public DMRenderable,
             public DMBoundingBox,
             public EntityPersist<Face>,
             public DMFaceTopology,
             public DMSurfaceEval {
 public:
  OV_INTERFACE_TABLE(Face, OV_INTERFACE(IOVFace), OV_INTERFACE_AS(IID_IDispatch, IOVFace),
                     OV_INTERFACE(ISupportErrorInfo), OV_INTERFACE(DMRenderable), OV_INTERFACE(DMBoundingBox),
                     OV_INTERFACE(IPersist),
                     OV_INTERFACE(IOVPersistObject), OV_INTERFACE(DMFaceTopology), OV_INTERFACE(DMSurfaceEval),
                     OV_INTERFACE(IOVTopologyEntity))
  static constexpr EntityKind kKind = EntityKind::Face;
  static const CLSID& ClassId() { return CLSID_OVFace; }
  EntityKind STDMETHODCALLTYPE Kind() override { return kKind; }

  Face() = default;
  ~Face();

  // IOVFace
  HRESULT STDMETHODCALLTYPE GetGeometry(DMSurfaceEval** Geometry) override;
  HRESULT STDMETHODCALLTYPE SetGeometry(DMSurfaceEval* Geometry) override;
  HRESULT STDMETHODCALLTYPE AddSubTopo(IOVLoop* SubTopo) override;
  HRESULT STDMETHODCALLTYPE SetSense(int Sense) override;
  HRESULT STDMETHODCALLTYPE SetParamExtents(double* MinParam, double* MaxParam) override;
  HRESULT STDMETHODCALLTYPE RemoveSubTopo(IOVLoop* SubTopo) override;

  // DMFaceTopology (navigation.cpp)
  HRESULT STDMETHODCALLTYPE EnumLoops(DMLoopEnum** loops) override;
  HRESULT STDMETHODCALLTYPE EnumEdges(DMEdgeEnum** edges) override;
  HRESULT STDMETHODCALLTYPE Reserved3(void* argument) override;
  HRESULT STDMETHODCALLTYPE GetShell(DMShellTopology** shell) override;
  HRESULT STDMETHODCALLTYPE GetSolid(DMSolidTopology** solid) override;
  HRESULT STDMETHODCALLTYPE IsReversed(BYTE* reversed) override;

  // DMSurfaceEval (face_eval.cpp)
  HRESULT STDMETHODCALLTYPE GetTypeIID(GUID* typeIid) override;
  HRESULT STDMETHODCALLTYPE GetExtents(double* minCorner, double* maxCorner) override;
  HRESULT STDMETHODCALLTYPE GetParamRange(double* uvMin, double* uvMax) override;
  HRESULT STDMETHODCALLTYPE PointsToParams(ULONG count, const double* points, const double* hints, double* deviations,
                                           double* uv, LONG* flags) override;
  HRESULT STDMETHODCALLTYPE ParamsToPoints(ULONG count, const double* uv, double* points) override;
  HRESULT STDMETHODCALLTYPE GetNormals(ULONG count, const double* uv, double* normals) override;
  HRESULT STDMETHODCALLTYPE GetDerivatives(ULONG count, const double* uv, double* first, double* second) override;
  HRESULT STDMETHODCALLTYPE GetCurvatures(ULONG count, const double* uv, double* directions, double* curvature1,
                                          double* curvature2) override;
  HRESULT STDMETHODCALLTYPE GetSecondDerivatives(ULONG count, const double* uv, double* first1, double* first2,
                                                 double* second11, double* second12, double* second22, double* extra6,
                                                 double* extra7) override;
  HRESULT STDMETHODCALLTYPE Reserved10(ULONG count, const double* uv, BYTE* flags) override;
  HRESULT STDMETHODCALLTYPE Reserved11(void* argument) override;
  HRESULT STDMETHODCALLTYPE Reserved12(void* argument) override;
  HRESULT STDMETHODCALLTYPE GetPeriodicity(double* u, double* v, LONG* uFlag, void* unused1, LONG* vFlag,
                                           void* unused2) override;
  HRESULT STDMETHODCALLTYPE Reserved14(void* argument) override;

  // The kind-data interface of the surface, as a new tear-off, for
  // identifiers the table above does not list.
  HRESULT QueryInterfaceBeyondTable(REFIID riid, void** ppv);

  // DMRenderable, DMBoundingBox (rendering and boxes)
  HRESULT STDMETHODCALLTYPE Render(LONG flags, IUnknown* renderer) override;
  HRESULT STDMETHODCALLTYPE GetBox(LONG flags, double* box) override;
  // Render, shaded faces taking their triangles from their shell's drawing
  // (null: the face is meshed on its own).
  HRESULT RenderWithin(ShellDrawing* shell, IUnknown* renderer);

  // Record (topology_records.cpp)
  void SaveFields(RecordWriter& writer);
  RecordCommit LoadFields(RecordReader& reader);

  Shell* Owner() const;
  void SetOwnerLink(Shell* owner);
  const EntityList<Loop>& Loops() const { return loops_; }
  DMSurfaceEval* Surface() const { return surface_.get(); }
  LONG Sense() const { return sense_; }
  const GeoBox2& ParamBox() const { return box_; }

  // Turns the face over: the sense changes sign and every loop is reversed.
  virtual void NegateFace();

  // Exchanges the places of loops i and j in the list (both below its size);
  // every loop keeps its owner link.
  void ExchangeLoops(std::size_t i, std::size_t j);

 private:
  // Lets go of every loop, clearing the owner links that name this face.
  void ReleaseLoops();

  ComPtr<DMSurfaceEval> surface_;
  Link<Shell> owner_;
  EntityList<Loop> loops_;
  GeoBox2 box_;
  LONG sense_ = 1;
};

}  // namespace ov::topology
