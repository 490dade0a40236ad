#pragma once
// OVCATIAOleDM: the CATIA import for any COM client. IPersistFile::Load runs
// the import with one kernel writer per chosen model and keeps every solid the
// writers finish; the object then serves them as a D&M solid source, draws
// and boxes them, lists them through its parts collection, keeps attributes,
// and saves them as a part document or an assembly (SaveAsOVP).
#include <string>

#include "addin/ole_dm_interfaces.h"
#include "addin/parts_collection.h"
#include "kernel/attribute_holder.h"
#include "kernel/dm_render.h"
#include "kernel/dm_unsupported.h"
#include "kernel/topology_interfaces.h"
#include "kernelwriter/ole_dm_writer.h"
#include "platform/com_object.h"
#include "platform/stream.h"

namespace ov {

class CATIAOleDM : public DualInterface<IOVCATIAOleDM>,
                   public SupportErrorInfoImpl<CATIAOleDM>,
                   public AttributeHolder,
                   public DMSolidContainer,
                   public DMRenderable,
                   public DMBoundingBox,
                   public MonikerSourceUnsupported,
                   public IPersistFile,
                   public WriterSolidOwner {
 public:
  OV_INTERFACE_TABLE(CATIAOleDM, OV_INTERFACE(IOVCATIAOleDM), OV_INTERFACE_AS(IID_IDispatch, IOVCATIAOleDM),
                     OV_INTERFACE(ISupportErrorInfo), OV_INTERFACE(IOVAttributeHolder),
                     OV_INTERFACE(DMSolidContainer), OV_INTERFACE(DMRenderable), OV_INTERFACE(DMBoundingBox),
                     OV_INTERFACE(DMMonikerSource), OV_INTERFACE(IPersistFile),
                     OV_INTERFACE_AS(IID_IPersist, IPersistFile))
  static std::span<const IID* const> ErrorInfoInterfaces() {
    static const IID* const list[] = {&IID_IOVCATIAOleDM};
    return list;
  }

  CATIAOleDM() : parts_(solids_) {}

  // IOVCATIAOleDM
  HRESULT STDMETHODCALLTYPE get_Parts(IOVCATIAPartsCollection** parts) override;
  HRESULT STDMETHODCALLTYPE SaveAsOVP(BSTR fileName) override;

  // DMSolidContainer: each solid's DMSolidTopology; a solid without one is
  // left out.
  HRESULT STDMETHODCALLTYPE EnumSolids(DMSolidEnum** solids) override;
  // DMRenderable, DMBoundingBox: over the solids in order.
  HRESULT STDMETHODCALLTYPE Render(LONG flags, IUnknown* renderer) override;
  HRESULT STDMETHODCALLTYPE GetBox(LONG flags, double* box) override;

  // IPersistFile. Load appends the solids of the file's chosen models to
  // those of earlier loads; it shows the support box when the import breaks.
  // An import the user aborts appends nothing and answers E_ABORT.
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* pClassID) override;
  HRESULT STDMETHODCALLTYPE IsDirty() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Load(LPCOLESTR pszFileName, DWORD dwMode) override;
  HRESULT STDMETHODCALLTYPE Save(LPCOLESTR, BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SaveCompleted(LPCOLESTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetCurFile(LPOLESTR* ppszFileName) override;

  // WriterSolidOwner: each solid a writer finishes, at the tail of the list.
  void AppendSolid(IOVSolid* solid) override;

  PartsCollection& Parts() { return parts_; }

 private:
  // Load's import of the file, raising what breaks it.
  HRESULT Import(const std::string& path);

  std::u16string file_name_;
  bool has_file_name_ = false;
  ComList<IDispatch> solids_;
  PartsCollection parts_;
};

}  // namespace ov
