#include "kernelwriter/label_attribute.h"

#include "kernel/record_io.h"
#include "platform/com_tear_off.h"

template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVCATIALabelAttr>::Info() {
  namespace id = dispid::IOVCATIALabelAttr;
  static const DispInterfaceInfo info{IID_IOVCATIALabelAttr,
                                      "IOVCATIALabelAttr",
                                      {
                                          DispPut<&IOVCATIALabelAttr::put_Label>("Label", id::Label),
                                          DispGet<&IOVCATIALabelAttr::get_Label>("Label", id::Label),
                                      }};
  return info;
}

namespace ov {

namespace {

constexpr LONG kLabelSchema = 1;

// ISupportErrorInfo of a label, made on request.
class LabelErrorInfo final : public ComTearOff<LabelErrorInfo, SupportErrorInfoImpl<CATIALabelAttr>> {
 public:
  explicit LabelErrorInfo(IUnknown* label) : label_(label) {}
  IUnknown& Owner() const { return *label_.get(); }

 private:
  ComPtr<IUnknown> label_;
};

}  // namespace

HRESULT CATIALabelAttr::QueryInterfaceBeyondTable(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (riid != IID_ISupportErrorInfo) return E_NOINTERFACE;
  IUnknown* self = static_cast<IOVCATIALabelAttr*>(this);
  return ComBoundary([&] { *ppv = static_cast<ISupportErrorInfo*>(new LabelErrorInfo(self)); });
}

HRESULT CATIALabelAttr::put_Label(LONG newVal) {
  label_ = newVal;
  return S_OK;
}

HRESULT CATIALabelAttr::get_Label(LONG* pVal) {
  return ComBoundary([&] { Deref(pVal) = label_; });
}

HRESULT CATIALabelAttr::GetClassID(CLSID* pClassID) {
  return ComBoundary([&] { Deref(pClassID) = CLSID_OVCATIALabelAttr; });
}

HRESULT CATIALabelAttr::Save(IOVPersist* Importer) {
  return ComBoundary([&] {
    RecordWriter writer(Deref(Importer));
    writer.Schema(kLabelSchema);
    writer.Integer(label_);
  });
}

// The schema is read but not looked at: there has only ever been one. A read
// that fails, or a value that is not a 32-bit integer, fails the load and
// leaves the label as it was.
HRESULT CATIALabelAttr::Load(IOVPersist* Exporter) {
  return ComBoundary([&] {
    RecordReader reader(Deref(Exporter));
    reader.Schema();
    label_ = reader.Integer();
  });
}

}  // namespace ov
