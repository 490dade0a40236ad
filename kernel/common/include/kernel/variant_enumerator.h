#pragma once
// VariantEnumerator: the IEnumVARIANT that automation collections hand out for
// _NewEnum, over an array enumerator of their items. Each item comes out as
// VT_DISPATCH holding the item's IDispatch.
#include "platform/com_object.h"
#include "platform/oleauto.h"

namespace ov {

class VariantEnumerator : public IEnumVARIANT {
 public:
  OV_INTERFACE_TABLE(VariantEnumerator, OV_INTERFACE(IEnumVARIANT))

  explicit VariantEnumerator(ComPtr<IEnumUnknown> inner) : inner_(std::move(inner)) {}

  // A null item comes out as VT_DISPATCH holding null (automation's Nothing).
  // When an item answers no IDispatch, or the inner enumerator fails, every
  // variant of the call is cleared and the failure returned.
  HRESULT STDMETHODCALLTYPE Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) override;
  HRESULT STDMETHODCALLTYPE Skip(ULONG celt) override;
  HRESULT STDMETHODCALLTYPE Reset() override;
  HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** ppEnum) override;

 private:
  ComPtr<IEnumUnknown> inner_;
};

// A new VariantEnumerator over inner, handed out through out as IUnknown.
void HandOutVariantEnumerator(IUnknown** out, ComPtr<IEnumUnknown> inner);

}  // namespace ov
