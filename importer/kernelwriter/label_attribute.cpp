#include "kernelwriter/label_attribute.h"

#include "kernel/record_io.h"
#include "platform/com_tear_off.h"
#include "platform/slab_pool.h"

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
class LabelErrorInfo final : public ComTearOff<LabelErrorInfo, SupportErrorInfoImpl<CATIALabelAttr>>,
                             public PooledStorage {
 public:
  explicit LabelErrorInfo(IUnknown* label) : label_(label) {}
  IUnknown& Owner() const { return *label_.get(); }

 private:
  ComPtr<IUnknown> label_;
};

// IOVPersistObject (and IPersist) of a label, made on request: a save asks
// each label once, and the object is a slot of the shared pool, no heap call.
class LabelPersist final : public ComTearOff<LabelPersist, IOVPersistObject>, public PooledStorage {
 public:
  LabelPersist(CATIALabelAttr& label, IUnknown* self) : label_(&label), self_(self) {}
  IUnknown& Owner() const { return *self_.get(); }

  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* pClassID) override { return label_->GetClassID(pClassID); }
  HRESULT STDMETHODCALLTYPE Save(IOVPersist* Importer) override { return label_->Save(Importer); }
  HRESULT STDMETHODCALLTYPE Load(IOVPersist* Exporter) override { return label_->Load(Exporter); }

 private:
  CATIALabelAttr* label_;  // kept alive by self_
  ComPtr<IUnknown> self_;
};

}  // namespace

HRESULT CATIALabelAttr::QueryInterfaceBeyondTable(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  IUnknown* self = static_cast<IOVCATIALabelAttr*>(this);
  if (riid == IID_IPersist || riid == IID_IOVPersistObject)
    return ComBoundary([&] { *ppv = static_cast<IOVPersistObject*>(new LabelPersist(*this, self)); });
  if (riid != IID_ISupportErrorInfo) return E_NOINTERFACE;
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
