/*
 * Keeps a solid's ordered list of shells, with each listed shell's owner link pointing back at it;
 * shells are added, removed and released the way a shell handles its faces. GetGeometry and Negate
 * work on FirstShell only. Check follows the links through the navigation interfaces and raises
 * the first failure of the box, a face's parameter range or a surface. ExportVRML hands the solid
 * to an exporter created through COM and answers E_NOTIMPL when none can be made.
 */
#pragma once
// OVSolid: the root of a boundary representation, an ordered list of shells.
// Its whole-solid operations work on the first shell only; further shells are
// kept, saved and navigated.
#include "entity.h"
#include "entity_persist.h"
#include "platform/com_object.h"

namespace ov::topology {

class Shell;

class Solid : public Entity,
              public DualInterface<IOVSolid>,
              public DMRenderable,
              public DMBoundingBox,
              public EntityPersist<Solid>,
              public DualInterface<IOVVrml>,
              public DMSolidTopology,
              public DMSolidContainer {
 public:
  OV_INTERFACE_TABLE(Solid, OV_INTERFACE(IOVSolid), OV_INTERFACE_AS(IID_IDispatch, IOVSolid),
                     OV_INTERFACE(ISupportErrorInfo), OV_INTERFACE(DMRenderable), OV_INTERFACE(DMBoundingBox),
                     OV_INTERFACE(IPersist),
                     OV_INTERFACE(IOVPersistObject), OV_INTERFACE(IOVVrml), OV_INTERFACE(DMSolidTopology),
                     OV_INTERFACE(DMSolidContainer), OV_INTERFACE(IOVTopologyEntity))
  static constexpr EntityKind kKind = EntityKind::Solid;
  static const CLSID& ClassId() { return CLSID_OVSolid; }
  EntityKind STDMETHODCALLTYPE Kind() override { return kKind; }

  Solid() = default;
  ~Solid();

  // IOVSolid
  HRESULT STDMETHODCALLTYPE GetGeometry(IEnumUnknown** Enum) override;
  HRESULT STDMETHODCALLTYPE UnifySurfaces() override;
  HRESULT STDMETHODCALLTYPE Reorientate() override;
  HRESULT STDMETHODCALLTYPE Check() override;
  // This and RemoveTempTransponent do nothing and answer S_OK.
  HRESULT STDMETHODCALLTYPE RemoveSimpleTransponent() override;
  HRESULT STDMETHODCALLTYPE AddSubTopo(IOVShell* SubTopo) override;
  HRESULT STDMETHODCALLTYPE RemoveTempTransponent() override;
  // Negates each face of the first shell; with no first shell it is refused with E_UNEXPECTED,
  // before any face changes.
  HRESULT STDMETHODCALLTYPE Negate() override;
  // Null does nothing. A shell not owned here or not listed is refused with E_INVALIDARG, and only
  // its first entry goes.
  HRESULT STDMETHODCALLTYPE RemoveSubTopo(IOVShell* pShell) override;
  HRESULT STDMETHODCALLTYPE Sew() override;

  // IOVVrml
  HRESULT STDMETHODCALLTYPE ExportVRML(float Version, BSTR* FileName) override;

  // DMSolidTopology (navigation.cpp)
  HRESULT STDMETHODCALLTYPE EnumShells(DMShellEnum** shells) override;
  HRESULT STDMETHODCALLTYPE EnumFaces(DMFaceEnum** faces) override;
  HRESULT STDMETHODCALLTYPE EnumEdges(DMEdgeEnum** edges) override;
  HRESULT STDMETHODCALLTYPE Reserved4(void* argument) override;
  HRESULT STDMETHODCALLTYPE Reserved5(BYTE* value) override;
  HRESULT STDMETHODCALLTYPE GetBox(double* minCorner, double* maxCorner) override;
  HRESULT STDMETHODCALLTYPE Reserved7(void* argument) override;
  HRESULT STDMETHODCALLTYPE Reserved8(LONG* value) override;

  // DMSolidContainer (navigation.cpp)
  HRESULT STDMETHODCALLTYPE EnumSolids(DMSolidEnum** solids) override;

  // DMRenderable, DMBoundingBox (rendering and boxes)
  HRESULT STDMETHODCALLTYPE Render(LONG flags, IUnknown* renderer) override;
  HRESULT STDMETHODCALLTYPE GetBox(LONG flags, double* box) override;

  // Record (topology_records.cpp)
  void SaveFields(RecordWriter& writer);
  RecordCommit LoadFields(RecordReader& reader);

  const EntityList<Shell>& Shells() const { return shells_; }
  // The list's front; callers treat a null answer as a solid without shells, so GetGeometry then
  // hands out an empty enumerator.
  Shell* FirstShell() const;

 private:
  // A shell that another solid has since taken keeps its owner link.
  void ReleaseShells();

  EntityList<Shell> shells_;
};

}  // namespace ov::topology
