/*
 * Wraps an IEnumUnknown so that it can be handed out as an IEnumVARIANT. Next pulls the inner
 * items one at a time and stores each one as a VT_DISPATCH variant. Skip and Reset pass straight
 * through to the inner enumerator. Clone wraps a clone of the inner enumerator.
 * HandOutVariantEnumerator builds one and returns its identity.
 */
#include "kernel/variant_enumerator.h"

namespace ov {

namespace {

// The variants are [out]: those not filled yet may hold anything, so they are
// initialised rather than cleared.
void ClearAll(VARIANT* variants, ULONG filled, ULONG count) {
  for (ULONG i = 0; i < count; ++i) {
    if (i < filled)
      VariantClear(&variants[i]);
    else
      VariantInit(&variants[i]);
  }
}

}  // namespace

HRESULT VariantEnumerator::Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) {
  // Zeroed first so that every early return reports nothing fetched.
  if (pCeltFetched) *pCeltFetched = 0;
  if (celt && !rgVar) return E_POINTER;
  ULONG filled = 0;
  for (; filled < celt; ++filled) {
    ComPtr<IUnknown> item;
    ULONG got = 0;
    // One item per call, so that a failure can be pinned to the slot being filled.
    const HRESULT hr = inner_->Next(1, item.Put(), &got);
    if (FAILED(hr)) {
      // Slots already filled are cleared, releasing their dispatch pointers, and the rest are
      // initialised, so the caller keeps nothing.
      ClearAll(rgVar, filled, celt);
      return hr;
    }
    // S_FALSE or a short fetch means the inner enumerator ran out, which ends the loop without an
    // error.
    if (hr != S_OK || got != 1) break;
    VARIANT& slot = rgVar[filled];
    VariantInit(&slot);
    slot.vt = VT_DISPATCH;
    slot.pdispVal = nullptr;
    // A null item stays as VT_DISPATCH with a null pointer.
    if (item) {
      if (const HRESULT query = item->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&slot.pdispVal));
          FAILED(query)) {
        slot.vt = VT_EMPTY;
        ClearAll(rgVar, filled, celt);
        return query;
      }
    }
  }
  if (pCeltFetched) *pCeltFetched = filled;
  // For example, celt 3 with only 2 items left reports 2 and returns S_FALSE.
  return filled == celt ? S_OK : S_FALSE;
}

HRESULT VariantEnumerator::Skip(ULONG celt) { return inner_->Skip(celt); }

HRESULT VariantEnumerator::Reset() { return inner_->Reset(); }

HRESULT VariantEnumerator::Clone(IEnumVARIANT** ppEnum) {
  return ComBoundary([&] {
    Deref(ppEnum) = nullptr;
    ComPtr<IEnumUnknown> copy;
    RaiseIfFailed(inner_->Clone(copy.Put()));
    *ppEnum = ComObject<VariantEnumerator>::Create(std::move(copy)).Detach();
  });
}

void HandOutVariantEnumerator(IUnknown** out, ComPtr<IEnumUnknown> inner) {
  Deref(out) = nullptr;
  auto made = ComObject<VariantEnumerator>::Create(std::move(inner));
  *out = made->Identity();
  // Detached only after Identity, so the new object's reference passes to *out.
  made.Detach();
}

}  // namespace ov
