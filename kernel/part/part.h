#pragma once
// OVPart: the part document. It holds one solid of the topology server, named
// geometry (planes and surfaces of the geometry server, each held through its
// IUnknown identity, newest first), parameters and equations, attributes, two
// further object lists and one stored integer. Other servers' objects are
// reached through their interfaces only.
#include <vector>

#include "document.h"
#include "document_files.h"
#include "kernel/topology_interfaces.h"
#include "name_map.h"
#include "newest_first.h"
#include "platform/com_object.h"

namespace ov::part {

class DocumentVrml;  // one export's text (vrml_output.cpp)

class Part : public DualInterface<IOVPart>,
             public SupportErrorInfoImpl<Part>,
             public IOVTransformable,
             public DocumentOutput,
             public DMMonikerSource,
             public ChangeCounter,
             public AttributeHolder,
             public DMSolidContainer,
             public ContentsDispatch<IOVPartContents>,
             public DocumentFiles<Part>,
             public IOVPartObject {
 public:
  OV_INTERFACE_TABLE(Part, OV_INTERFACE(IOVPart), OV_INTERFACE_AS(IID_IOVParts, IOVPart),
                     OV_INTERFACE_AS(IID_IDispatch, IOVPart), OV_INTERFACE(ISupportErrorInfo),
                     OV_INTERFACE(IOVTransformable), OV_INTERFACE(DMRenderable), OV_INTERFACE(DMBoundingBox),
                     OV_INTERFACE(DMMonikerSource), OV_INTERFACE(IOVVrml), OV_INTERFACE(IOVChangeCount),
                     OV_INTERFACE(IOVAttributeHolder), OV_INTERFACE_AS(IID_IPersist, IOVPersistObject),
                     OV_INTERFACE(IOVPersistObject), OV_INTERFACE(IPersistStreamInit),
                     OV_INTERFACE_AS(IID_IPersistStream, IPersistStreamInit), OV_INTERFACE(IPersistStorage),
                     OV_INTERFACE(IPersistFile),
                     OV_INTERFACE(DMSolidContainer), OV_INTERFACE(IOVPartContents), OV_INTERFACE(IOVPartObject))
  static constexpr PartObjectKind kKind = PartObjectKind::Part;
  static std::span<const IID* const> ErrorInfoInterfaces();
  PartObjectKind STDMETHODCALLTYPE Kind() override { return kKind; }

  Part() : state_(*Identity()) {}
  ~Part();

  // IOVParts
  HRESULT STDMETHODCALLTYPE RenameElement(IUnknown* obj, BSTR NewName) override;
  HRESULT STDMETHODCALLTYPE AddAttribute(IUnknown* obj) override;  // IOVAttributeHolder's as well
  HRESULT STDMETHODCALLTYPE GetNameOfElement(IUnknown* obj, BSTR* NewName) override;
  HRESULT STDMETHODCALLTYPE CleanupPlan() override;
  HRESULT STDMETHODCALLTYPE SaveAs(BSTR FileName) override;
  HRESULT STDMETHODCALLTYPE LoadFrom(BSTR FileName) override;
  HRESULT STDMETHODCALLTYPE get_Parameters(IOVPartsParameters** result) override;
  HRESULT STDMETHODCALLTYPE get_Equations(IOVPartsEquations** result) override;

  // IOVPart
  HRESULT STDMETHODCALLTYPE get_Plane(BSTR Name, IDispatch** result) override;
  HRESULT STDMETHODCALLTYPE get_Geometry(BSTR Name, IDispatch** result) override;
  HRESULT STDMETHODCALLTYPE get_Geometrys(IOVPartGeometries** result) override;
  HRESULT STDMETHODCALLTYPE Negate() override;
  HRESULT STDMETHODCALLTYPE putref_Solid(IDispatch* solid) override;

  // IOVPartContents (part_contents.cpp)
  HRESULT STDMETHODCALLTYPE GetSolid(IUnknown** solid) override;
  HRESULT STDMETHODCALLTYPE AddGeometry(IUnknown* geometry, BSTR name) override;
  HRESULT STDMETHODCALLTYPE EnumExtraObjects(IEnumUnknown** items) override;
  HRESULT STDMETHODCALLTYPE EnumElements(IEnumUnknown** items) override;
  HRESULT STDMETHODCALLTYPE EnumSurfaces(IEnumUnknown** items) override;
  HRESULT STDMETHODCALLTYPE GetUserValue(LONG* value) override;
  HRESULT STDMETHODCALLTYPE SetUserValue(LONG value) override;
  HRESULT STDMETHODCALLTYPE AddElement(IUnknown* element) override;

  // IOVTransformable: a part accepts a transform and stays as it is.
  HRESULT STDMETHODCALLTYPE Transform(IUnknown*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetTransformSource(IUnknown*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE TransformedCopy(IUnknown*, IUnknown**) override { return E_NOTIMPL; }

  // DMMonikerSource: one pointer moniker of the part itself.
  HRESULT STDMETHODCALLTYPE EnumMonikers(LONG, LONG, IEnumMoniker** monikers) override;
  HRESULT STDMETHODCALLTYPE Reserved2(void*, void*, void*) override { return E_NOTIMPL; }

  // DMSolidContainer
  HRESULT STDMETHODCALLTYPE EnumSolids(DMSolidEnum** solids) override;

  // DMRenderable, DMBoundingBox (render_and_boxes.cpp)
  HRESULT STDMETHODCALLTYPE Render(LONG flags, IUnknown* renderer) override;
  HRESULT STDMETHODCALLTYPE GetBox(LONG flags, double* box) override;

  // IOVVrml (vrml_output.cpp)
  HRESULT STDMETHODCALLTYPE ExportVRML(float Version, BSTR* FileName) override;
  // The same text written into a document's text (vrml_output.cpp).
  void WriteVrml(float version, DocumentVrml& text);

  // IOVPersistObject (part_record.cpp)
  HRESULT STDMETHODCALLTYPE Save(IOVPersist* persist) override;
  HRESULT STDMETHODCALLTYPE Load(IOVPersist* persist) override;

  // IPersist
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;

  // Writes the part's surfaces, their names and defining data to a text file
  // (dump_geometries.cpp). On no interface; a diagnostic.
  HRESULT DumpGeometries(BSTR fileName);

  // The counted references it holds, and their release, for the rings a
  // loaded graph may close through them (document_rings.cpp).
  std::vector<IUnknown*> Links() const;
  void CutLinks();

 private:
  IUnknown* Identity() { return static_cast<IOVPart*>(this); }
  IUnknown* Find(BSTR name) const;

  ComPtr<IOVSolid> solid_;
  NewestFirst geometry_;                   // identities, newest first
  ComList<IUnknown> extraObjects_;         // filled by loading only
  ComList<IUnknown> elements_;
  NameMap names_;
  DocumentState state_;
};

}  // namespace ov::part
