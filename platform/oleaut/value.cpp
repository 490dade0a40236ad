/*
 * Handles typed values stored in raw memory. ValueSize gives the byte size of each type and
 * returns 0 for types that cannot be stored. CopyValues and ReleaseValues walk count slots of a
 * given size and apply the per-value step that the Ownership calls for: a byte copy for Plain
 * values, BSTR duplication, VariantCopy, or AddRef/Release. DuplicateBstr copies by byte length.
 * Both VariantCopy's deep copy and CopyValues use it for BSTRs.
 */
#include "value.h"

#include <cstring>

namespace ov::oleaut {

// Pointer-sized for BSTR and interfaces. IsVariantType treats a result of 0 as a type that cannot
// be held.
std::size_t ValueSize(VARTYPE type) {
  switch (type) {
    case VT_I1:
    case VT_UI1:
      return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
      return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR:
      return 4;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_DATE:
    case VT_CY:
      return 8;
    case VT_BSTR:
    case VT_UNKNOWN:
    case VT_DISPATCH:
      return sizeof(void*);
    case VT_VARIANT:
      return sizeof(VARIANT);
    default:
      return 0;
  }
}

namespace {

// Plain values never reach here, because CopyValues copies them as bytes, so Plain falls through
// to E_UNEXPECTED. The destination is raw memory, so the VARIANT slot is initialised first;
// VariantCopy would otherwise try to clear whatever bytes were there.
HRESULT CopyOne(Ownership ownership, const void* from, void* to) {
  switch (ownership) {
    case Ownership::Bstr:
      return DuplicateBstr(*static_cast<const BSTR*>(from), static_cast<BSTR*>(to));
    case Ownership::Variant:
      VariantInit(static_cast<VARIANT*>(to));
      return VariantCopy(static_cast<VARIANT*>(to), static_cast<const VARIANT*>(from));
    case Ownership::Interface: {
      // A null interface is copied as null with no AddRef.
      IUnknown* unknown = *static_cast<IUnknown* const*>(from);
      if (unknown) unknown->AddRef();
      *static_cast<IUnknown**>(to) = unknown;
      return S_OK;
    }
    case Ownership::Plain:
      break;
  }
  return E_UNEXPECTED;
}

void ReleaseOne(Ownership ownership, void* at) {
  switch (ownership) {
    case Ownership::Bstr:
      SysFreeString(*static_cast<BSTR*>(at));
      break;
    case Ownership::Variant:
      VariantClear(static_cast<VARIANT*>(at));
      break;
    case Ownership::Interface:
      if (auto* unknown = *static_cast<IUnknown**>(at)) unknown->Release();
      break;
    case Ownership::Plain:
      break;
  }
}

}  // namespace

// Plain values are copied in a single memcpy, skipped when count is 0. Otherwise, if copying fails
// at slot i, the i slots already copied are released and zeroed, then slot i is zeroed as well.
// For example, with count 3 and a failure at slot 2, slots 0 to 2 end up zero and nothing copied
// stays owned.
HRESULT CopyValues(Ownership ownership, std::size_t size, const void* from, void* to, std::size_t count) {
  if (ownership == Ownership::Plain) {
    if (count) std::memcpy(to, from, size * count);
    return S_OK;
  }
  const auto* source = static_cast<const unsigned char*>(from);
  auto* target = static_cast<unsigned char*>(to);
  for (std::size_t i = 0; i < count; ++i) {
    HRESULT hr = CopyOne(ownership, source + i * size, target + i * size);
    if (FAILED(hr)) {
      ReleaseValues(ownership, size, to, i);
      std::memset(target + i * size, 0, size);
      return hr;
    }
  }
  return S_OK;
}

// Every slot is zeroed afterwards, even for Plain values.
void ReleaseValues(Ownership ownership, std::size_t size, void* at, std::size_t count) {
  auto* bytes = static_cast<unsigned char*>(at);
  if (ownership != Ownership::Plain)
    for (std::size_t i = 0; i < count; ++i) ReleaseOne(ownership, bytes + i * size);
  if (count) std::memset(at, 0, size * count);
}

// Copies by byte length rather than up to the first zero, so embedded zeros and odd byte counts
// survive. A failed allocation leaves copy null and returns E_OUTOFMEMORY.
HRESULT DuplicateBstr(BSTR text, BSTR* copy) {
  *copy = nullptr;
  if (!text) return S_OK;
  *copy = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(text), SysStringByteLen(text));
  return *copy ? S_OK : E_OUTOFMEMORY;
}

}  // namespace ov::oleaut
