#pragma once
// OVAssembly: named instances of parts and sub-assemblies, each placed by a
// placement, with mates between planes of two instances, parameters,
// equations, attributes, an element list and one stored integer.
#include <deque>
#include <vector>

#include "document.h"
#include "document_files.h"
#include "instance_collection.h"
#include "kernel/dm_unsupported.h"
#include "mate.h"
#include "platform/com_object.h"

namespace ov::part {

class DocumentVrml;  // one export's text (vrml_output.cpp)

class Assembly : public DualInterface<IOVAssembly>,
                 public SupportErrorInfoImpl<Assembly>,
                 public IOVTransformable,
                 public DocumentOutput,
                 public MonikerSourceUnsupported,
                 public ChangeCounter,
                 public AttributeHolder,
                 public ContentsDispatch<IOVAssemblyContents>,
                 public DocumentFiles<Assembly>,
                 public IOVPartObject {
 public:
  OV_INTERFACE_TABLE(Assembly, OV_INTERFACE(IOVAssembly), OV_INTERFACE_AS(IID_IOVParts, IOVAssembly),
                     OV_INTERFACE_AS(IID_IDispatch, IOVAssembly), OV_INTERFACE(ISupportErrorInfo),
                     OV_INTERFACE(IOVTransformable), OV_INTERFACE(DMRenderable), OV_INTERFACE(DMBoundingBox),
                     OV_INTERFACE(DMMonikerSource), OV_INTERFACE(IOVVrml), OV_INTERFACE(IOVChangeCount),
                     OV_INTERFACE(IOVAttributeHolder), OV_INTERFACE_AS(IID_IPersist, IOVPersistObject),
                     OV_INTERFACE(IOVPersistObject), OV_INTERFACE(IPersistStreamInit),
                     OV_INTERFACE_AS(IID_IPersistStream, IPersistStreamInit), OV_INTERFACE(IPersistStorage),
                     OV_INTERFACE(IPersistFile),
                     OV_INTERFACE(IOVAssemblyContents), OV_INTERFACE(IOVPartObject))
  static constexpr PartObjectKind kKind = PartObjectKind::Assembly;
  static std::span<const IID* const> ErrorInfoInterfaces();
  PartObjectKind STDMETHODCALLTYPE Kind() override { return kKind; }

  Assembly() : instances_(*Identity()), state_(*Identity()) {}

  // IOVParts. Names are those of the instance collection; RenameElement and
  // GetNameOfElement take the pointer given, not its identity.
  HRESULT STDMETHODCALLTYPE RenameElement(IUnknown* obj, BSTR NewName) override;
  HRESULT STDMETHODCALLTYPE AddAttribute(IUnknown* obj) override;  // IOVAttributeHolder's as well
  HRESULT STDMETHODCALLTYPE GetNameOfElement(IUnknown* obj, BSTR* NewName) override;
  HRESULT STDMETHODCALLTYPE CleanupPlan() override;
  HRESULT STDMETHODCALLTYPE SaveAs(BSTR FileName) override;
  HRESULT STDMETHODCALLTYPE LoadFrom(BSTR FileName) override;
  HRESULT STDMETHODCALLTYPE get_Parameters(IOVPartsParameters** result) override;
  HRESULT STDMETHODCALLTYPE get_Equations(IOVPartsEquations** result) override;

  // IOVAssembly
  HRESULT STDMETHODCALLTYPE get_Parts(BSTR Name, IOVParts** result) override;
  HRESULT STDMETHODCALLTYPE get_Instances(IOVAssemblyInstances** result) override;
  // Adds nothing when a plane cannot be resolved, and answers why.
  HRESULT STDMETHODCALLTYPE AddMate(IOVInstance* Is1, BSTR Plane1, IOVInstance* Is2, BSTR Plane2, LONG Side,
                                    double Offset) override;

  // IOVAssemblyContents
  HRESULT STDMETHODCALLTYPE EnumInstances(IEnumUnknown** items) override;
  HRESULT STDMETHODCALLTYPE EnumMates(IEnumUnknown** items) override;
  HRESULT STDMETHODCALLTYPE EnumElements(IEnumUnknown** items) override;
  HRESULT STDMETHODCALLTYPE GetUserValue(LONG* value) override;
  HRESULT STDMETHODCALLTYPE SetUserValue(LONG value) override;

  // IOVTransformable: not supported by assemblies.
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
  // Counts in text each part and sub-assembly an instance below it places,
  // before the text is written (vrml_output.cpp).
  void CountPlaced(DocumentVrml& text);

  // IOVPersistObject (assembly_record.cpp)
  HRESULT STDMETHODCALLTYPE Save(IOVPersist* persist) override;
  HRESULT STDMETHODCALLTYPE Load(IOVPersist* persist) override;

  // IPersist
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;

  // The instance named name; E_FAIL when there is none. On no interface.
  HRESULT FindInstance(BSTR name, IOVInstance** out);

  // The counted references it holds, and their release, for the rings a
  // loaded graph may close through them (document_rings.cpp).
  std::vector<IUnknown*> Links() const;
  void CutLinks();

 private:
  IUnknown* Identity() { return static_cast<IOVAssembly*>(this); }
  bool IsPartOfAssembly(IUnknown* object);

  InstanceCollection instances_;
  std::deque<Held<Mate>> mates_;  // newest first
  ComList<IUnknown> elements_;      // filled by loading only
  DocumentState state_;
  bool walking_ = false;  // being drawn, boxed or written (see WalkGuard)
};

}  // namespace ov::part
