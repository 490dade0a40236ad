/*
 * Keeps a shell's faces in an ordered list, with each listed face's owner link pointing back at
 * the shell. AddSubTopo appends a face and sets its owner. RemoveSubTopo clears the owner and
 * drops the face's first entry. ReleaseFaces unlinks the faces still owned here and empties the
 * list. The shell's own owner link, to a solid, is set from outside through SetOwnerLink.
 */
#pragma once
// OVShell: a connected set of faces, in AddSubTopo order.
#include "entity.h"
#include "entity_persist.h"
#include "platform/com_object.h"

namespace ov::topology {

class Face;
class Solid;

class Shell : public Entity,
              public DualInterface<IOVShell>,
              public DMRenderable,
              public DMBoundingBox,
              public EntityPersist<Shell>,
              public DMShellTopology {
 public:
  OV_INTERFACE_TABLE(Shell, OV_INTERFACE(IOVShell), OV_INTERFACE_AS(IID_IDispatch, IOVShell),
                     OV_INTERFACE(ISupportErrorInfo), OV_INTERFACE(DMRenderable), OV_INTERFACE(DMBoundingBox),
                     OV_INTERFACE(IPersist),
                     OV_INTERFACE(IOVPersistObject), OV_INTERFACE(DMShellTopology), OV_INTERFACE(IOVTopologyEntity))
  static constexpr EntityKind kKind = EntityKind::Shell;
  static const CLSID& ClassId() { return CLSID_OVShell; }
  EntityKind STDMETHODCALLTYPE Kind() override { return kKind; }

  Shell() = default;
  ~Shell();

  // IOVShell
  HRESULT STDMETHODCALLTYPE AddSubTopo(IOVFace* SubTopo) override;
  // Null does nothing. A face whose owner is not this shell, or that is not listed, is refused
  // with E_INVALIDARG. Since the owner is cleared on removal, a second removal of a face added
  // twice is refused.
  HRESULT STDMETHODCALLTYPE RemoveSubTopo(IOVFace* SubTopo) override;

  // DMShellTopology (navigation.cpp)
  HRESULT STDMETHODCALLTYPE EnumFaces(DMFaceEnum** faces) override;
  HRESULT STDMETHODCALLTYPE EnumEdges(DMEdgeEnum** edges) override;
  HRESULT STDMETHODCALLTYPE GetSolid(DMSolidTopology** solid) override;
  HRESULT STDMETHODCALLTYPE Reserved4(void* argument) override;
  HRESULT STDMETHODCALLTYPE Reserved5(void* argument) override;
  HRESULT STDMETHODCALLTYPE Reserved6(void* argument1, void* argument2) override;
  HRESULT STDMETHODCALLTYPE GetBox(double* minCorner, double* maxCorner) override;
  HRESULT STDMETHODCALLTYPE Reserved8(void* argument) override;

  // DMRenderable, DMBoundingBox (rendering and boxes)
  HRESULT STDMETHODCALLTYPE Render(LONG flags, IUnknown* renderer) override;
  HRESULT STDMETHODCALLTYPE GetBox(LONG flags, double* box) override;

  // Record (topology_records.cpp)
  void SaveFields(RecordWriter& writer);
  RecordCommit LoadFields(RecordReader& reader);

  Solid* Owner() const;
  // Sets the link only; Solid::AddSubTopo and RemoveSubTopo also change the solid's list.
  void SetOwnerLink(Solid* owner);
  const EntityList<Face>& Faces() const { return faces_; }

 private:
  // A face that another shell has since taken keeps its owner; the list is emptied either way.
  void ReleaseFaces();

  Link<Solid> owner_;
  EntityList<Face> faces_;
};

}  // namespace ov::topology
