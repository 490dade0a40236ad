#pragma once
// OVInstance: one occurrence of a part (or a sub-assembly) in an assembly,
// placed by a placement. It gets both when the assembly adds it and has no
// setters of its own.
#include <vector>

#include "document.h"
#include "kernel/dm_unsupported.h"
#include "platform/com_object.h"

namespace ov::part {

class DocumentVrml;  // one export's text (vrml_output.cpp)

class Instance : public DualInterface<IOVInstance>,
                 public SupportErrorInfoImpl<Instance>,
                 public IOVTransformable,
                 public DocumentOutput,
                 public MonikerSourceUnsupported,
                 public AttributeHolder,
                 public IOVPartObject {
 public:
  OV_INTERFACE_TABLE(Instance, OV_INTERFACE(IOVInstance), OV_INTERFACE_AS(IID_IDispatch, IOVInstance),
                     OV_INTERFACE(ISupportErrorInfo), OV_INTERFACE(IOVTransformable), OV_INTERFACE(DMRenderable),
                     OV_INTERFACE(DMBoundingBox), OV_INTERFACE(DMMonikerSource), OV_INTERFACE(IOVVrml),
                     OV_INTERFACE(IOVAttributeHolder), OV_INTERFACE(IPersist), OV_INTERFACE(IOVPersistObject),
                     OV_INTERFACE(IOVPartObject))
  static constexpr PartObjectKind kKind = PartObjectKind::Instance;
  static std::span<const IID* const> ErrorInfoInterfaces();
  PartObjectKind STDMETHODCALLTYPE Kind() override { return kKind; }

  // IOVInstance
  HRESULT STDMETHODCALLTYPE get_Part(IOVParts** part) override;
  HRESULT STDMETHODCALLTYPE get_Place(IOVPlacement** placement) override;

  // IOVTransformable: not supported by instances.
  HRESULT STDMETHODCALLTYPE Transform(IUnknown*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetTransformSource(IUnknown*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE TransformedCopy(IUnknown*, IUnknown**) override { return E_NOTIMPL; }

  // DMRenderable, DMBoundingBox (render_and_boxes.cpp)
  HRESULT STDMETHODCALLTYPE Render(LONG flags, IUnknown* renderer) override;
  HRESULT STDMETHODCALLTYPE GetBox(LONG flags, double* box) override;

  // IOVVrml (vrml_output.cpp)
  HRESULT STDMETHODCALLTYPE ExportVRML(float Version, BSTR* FileName) override;
  // The same text written into a document's text (vrml_output.cpp).
  void WriteVrml(float version, DocumentVrml& text);
  // The part or assembly it places; none before it is given one.
  IOVParts* PlacedPart() const { return part_.get(); }

  // IOVPersistObject (instance_record.cpp)
  HRESULT STDMETHODCALLTYPE Save(IOVPersist* persist) override;
  HRESULT STDMETHODCALLTYPE Load(IOVPersist* persist) override;

  // IPersist
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;

  // Set once by the assembly that adds the instance.
  void Place(IOVParts* part, IOVPlacement* placement);
  IOVInstance* Self() { return this; }

  // The counted references it holds, and their release, for the rings a
  // loaded graph may close through them (document_rings.cpp).
  std::vector<IUnknown*> Links() const;
  void CutLinks();

 private:
  ComPtr<IOVPlacement> placement_;
  ComPtr<IOVParts> part_;
};

}  // namespace ov::part
