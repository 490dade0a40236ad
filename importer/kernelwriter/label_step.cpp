// The labelling step: the CATIA entity number on a face, half-edge or edge,
// in a label attribute of its attribute list.
#include <utility>

#include "kernelwriter/label_attribute.h"
#include "platform/dispatch.h"
#include "topology_building.h"

namespace ov {
namespace {

// Keeps the first attribute it is shown that answers IOVCATIALabelAttr.
// ForEachAttribute calls it through its method table without counting
// references, so it lives on the caller's stack for the one walk: unlike an
// enumerator of the list, the look-up makes nothing, and the usual entity, new
// and without attributes, costs no allocation at all.
class FirstLabelSink final : public NoTypeInfoDispatch<IOVAttributeVisitor> {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_IDispatch) return E_NOINTERFACE;
    *out = static_cast<IOVAttributeVisitor*>(this);
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE Reserved1() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE VisitAttribute(IUnknown* attribute) override {
    if (label_ || !attribute) return S_OK;
    ComPtr<IOVCATIALabelAttr> label;
    if (SUCCEEDED(attribute->QueryInterface(IID_IOVCATIALabelAttr, label.PutVoid()))) label_ = std::move(label);
    return S_OK;
  }
  ComPtr<IOVCATIALabelAttr> Found() && { return std::move(label_); }

 private:
  ComPtr<IOVCATIALabelAttr> label_;
};

// The first attribute of the list that answers IOVCATIALabelAttr, or null.
ComPtr<IOVCATIALabelAttr> FindLabelAttribute(IOVAttributeHolder* holder) {
  FirstLabelSink sink;
  CheckCall(holder->ForEachAttribute(static_cast<IOVAttributeVisitor*>(&sink)), IID_IOVAttributeHolder);
  return std::move(sink).Found();
}

}  // namespace

void LabelEntity(IUnknown* entity, std::int32_t number) {
  const ComPtr<IOVAttributeHolder> holder = QueryKernel<IOVAttributeHolder>(entity);
  if (!holder) return;
  if (const ComPtr<IOVCATIALabelAttr> label = FindLabelAttribute(holder.get())) {
    CheckCall(label->put_Label(number), IID_IOVCATIALabelAttr);
    return;
  }
  // Made here directly: the writer's own class, whatever the registry says.
  const auto label = ComObject<CATIALabelAttr>::Create();
  IOVCATIALabelAttr* attribute = label.get();
  CheckCall(attribute->put_Label(number), IID_IOVCATIALabelAttr);
  CheckCall(holder->AddAttribute(attribute), IID_IOVAttributeHolder);
}

}  // namespace ov
