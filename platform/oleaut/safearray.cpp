// SAFEARRAY: a descriptor, preceded by a 16-byte header whose last 4 bytes hold
// the element VARTYPE, and a separate block of elements. The bounds are kept
// last dimension first; indices come first dimension first, and the first
// dimension varies fastest in memory.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/oleauto.h"
#include "value.h"

using ov::oleaut::Ownership;

namespace {

// Bytes reserved in front of every descriptor. The allocation begins there, so HeaderOf is what
// free must receive.
constexpr std::size_t kHeader = 16;
// Offset 12: the VARTYPE occupies the header's last four bytes, so it ends exactly where the
// descriptor begins.
constexpr std::size_t kVartypeAt = kHeader - sizeof(DWORD);
// The flags that describe the element type. SafeArrayCopy keeps only these and FADF_HAVEVARTYPE,
// so a copy of a static or embedded array is owned and freed normally.
constexpr USHORT kTypeFeatures = FADF_BSTR | FADF_UNKNOWN | FADF_DISPATCH | FADF_VARIANT;
// Arrays whose memory their owner laid out: destroying them releases the
// elements but frees no memory.
constexpr USHORT kForeignMemory = FADF_AUTO | FADF_STATIC | FADF_EMBEDDED;
// SafeArrayLock refuses with E_UNEXPECTED once the count reaches 0xFFFF.
constexpr ULONG kMaxLocks = 0xFFFF;

// Indexing through a pointer: the descriptor is allocated with room for every
// dimension although the struct declares one bound.
SAFEARRAYBOUND* Bounds(SAFEARRAY* psa) { return psa->rgsabound; }
const SAFEARRAYBOUND* Bounds(const SAFEARRAY* psa) { return psa->rgsabound; }

// Steps back over the header to the start of the allocation made by AllocateDescriptor.
unsigned char* HeaderOf(SAFEARRAY* psa) { return reinterpret_cast<unsigned char*>(psa) - kHeader; }

SAFEARRAY* AllocateDescriptor(UINT dims) {
  // offsetof excludes the single bound that the struct declares, so exactly dims bounds fit. With
  // cDims at most 65535, this product cannot overflow.
  std::size_t size = offsetof(SAFEARRAY, rgsabound) + dims * sizeof(SAFEARRAYBOUND);
  // calloc zeroes the header, cLocks, fFeatures and pvData, so a fresh descriptor starts unlocked
  // and with no data.
  auto* block = static_cast<unsigned char*>(std::calloc(1, kHeader + size));
  if (!block) return nullptr;
  auto* psa = reinterpret_cast<SAFEARRAY*>(block + kHeader);
  psa->cDims = static_cast<USHORT>(dims);
  return psa;
}

// Maps element types to the feature flags that SafeArrayCreate records. Any other type gets no
// type flag.
USHORT TypeFeatures(VARTYPE vt) {
  switch (vt) {
    case VT_BSTR:
      return FADF_BSTR;
    case VT_VARIANT:
      return FADF_VARIANT;
    case VT_UNKNOWN:
      return FADF_UNKNOWN;
    case VT_DISPATCH:
      return FADF_DISPATCH;
    default:
      return 0;
  }
}

// Tests the flags in a fixed order, BSTR, then VARIANT, then interface, so the first matching flag
// decides how elements are copied and released.
Ownership ElementOwnership(const SAFEARRAY& sa) {
  if (sa.fFeatures & FADF_BSTR) return Ownership::Bstr;
  if (sa.fFeatures & FADF_VARIANT) return Ownership::Variant;
  if (sa.fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) return Ownership::Interface;
  return Ownership::Plain;
}

bool MultiplyInto(std::size_t& product, std::size_t factor) {
  // __builtin_mul_overflow returns true on overflow, so this returns true only when the product
  // fit.
  return !__builtin_mul_overflow(product, factor, &product);
}

// Elements in the given bounds; false when they or their bytes overflow.
bool CountElements(const SAFEARRAYBOUND* bounds, UINT dims, std::size_t elementSize, std::size_t& count) {
  // Starts at 1, so zero dimensions give one element, and any zero-length dimension makes the
  // count zero.
  count = 1;
  for (UINT i = 0; i < dims; ++i)
    if (!MultiplyInto(count, bounds[i].cElements)) return false;
  // The byte total is checked separately, so count keeps the element count. For example, four
  // dimensions of 0x10000 overflow a 64-bit size_t at the fourth factor.
  std::size_t bytes = count;
  return MultiplyInto(bytes, elementSize);
}

std::size_t ElementCount(const SAFEARRAY* psa) {
  std::size_t count = 1;
  // Multiplies every dimension's element count, so a single empty dimension gives zero.
  for (UINT i = 0; i < psa->cDims; ++i) count *= Bounds(psa)[i].cElements;
  return count;
}

unsigned char* DataAt(const SAFEARRAY* psa, std::size_t element) {
  // The byte offset is element index times element size.
  return static_cast<unsigned char*>(psa->pvData) + element * psa->cbElements;
}

HRESULT ElementAt(const SAFEARRAY* psa, const LONG* indices, void** at) {
  if (!indices) return DISP_E_BADINDEX;
  std::size_t element = 0;
  std::size_t stride = 1;
  for (UINT i = 0; i < psa->cDims; ++i) {
    // Indices come first dimension first, but bounds are stored last first, so index i pairs with
    // bound cDims-1-i.
    const SAFEARRAYBOUND& bound = Bounds(psa)[psa->cDims - 1 - i];
    // The subtraction is widened to 64 bits so that extremes such as LONG min minus a positive
    // lower bound cannot overflow.
    LONGLONG step = LONGLONG{indices[i]} - bound.lLbound;
    if (step < 0 || step >= LONGLONG{bound.cElements}) return DISP_E_BADINDEX;
    // Worked example: with stored bounds {2,-5},{3,1} and indices {2,-4}, i=0 gives step 1 and
    // stride then 3, and i=1 adds 1*3, so the element is 4. The first index therefore varies
    // fastest.
    element += static_cast<std::size_t>(step) * stride;
    stride *= bound.cElements;
  }
  *at = DataAt(psa, element);
  return S_OK;
}

void ReleaseElements(SAFEARRAY* psa, std::size_t first, std::size_t count) {
  // Skips the call when the range is empty.
  if (count) ov::oleaut::ReleaseValues(ElementOwnership(*psa), psa->cbElements, DataAt(psa, first), count);
}

}  // namespace

// Creation and destruction.

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound) {
  // A zero size refuses the type. The tests show this for VT_EMPTY, VT_DECIMAL, VT_RECORD and
  // by-reference types.
  std::size_t size = ov::oleaut::ValueSize(vt);
  std::size_t count = 0;
  // The USHORT limit keeps cDims representable in the descriptor's field. CountElements rejects
  // shapes whose element or byte total overflows.
  if (size == 0 || cDims == 0 || cDims > std::numeric_limits<USHORT>::max() || !rgsabound ||
      !CountElements(rgsabound, cDims, size, count))
    return nullptr;
  SAFEARRAY* psa = AllocateDescriptor(cDims);
  if (!psa) return nullptr;
  psa->fFeatures = FADF_HAVEVARTYPE | TypeFeatures(vt);
  psa->cbElements = static_cast<ULONG>(size);
  DWORD type = vt;
  // memcpy writes the VARTYPE as a DWORD into the header's last four bytes, which is where
  // SafeArrayGetVartype reads it back.
  std::memcpy(HeaderOf(psa) + kVartypeAt, &type, sizeof type);
  // Reverses the caller's first-dimension-first order into the stored last-first order.
  for (UINT i = 0; i < cDims; ++i) Bounds(psa)[cDims - 1 - i] = rgsabound[i];
  // calloc zero-fills, so BSTR, interface and VARIANT elements start as null or empty. An array
  // with no elements keeps pvData null.
  if (count && !(psa->pvData = std::calloc(count, size))) {
    // On failure, the whole block is freed from its header start.
    std::free(HeaderOf(psa));
    return nullptr;
  }
  return psa;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements) {
  // SAFEARRAYBOUND lists cElements before lLbound.
  SAFEARRAYBOUND bound{cElements, lLbound};
  return SafeArrayCreate(vt, 1, &bound);
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa) {
  if (!psa) return S_OK;
  // A locked array is refused before anything is released, so it stays intact.
  if (psa->cLocks) return DISP_E_ARRAYISLOCKED;
  // Elements are released even for arrays whose memory belongs to someone else.
  if (psa->pvData) ReleaseElements(psa, 0, ElementCount(psa));
  // For auto, static or embedded arrays, only the elements are released, and neither block is
  // freed.
  if (psa->fFeatures & kForeignMemory) return S_OK;
  std::free(psa->pvData);
  std::free(HeaderOf(psa));
  return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut) {
  if (!ppsaOut) return E_INVALIDARG;
  *ppsaOut = nullptr;
  if (!psa) return S_OK;
  SAFEARRAY* copy = AllocateDescriptor(psa->cDims);
  if (!copy) return E_OUTOFMEMORY;
  copy->fFeatures = psa->fFeatures & (FADF_HAVEVARTYPE | kTypeFeatures);
  copy->cbElements = psa->cbElements;
  // The whole header is copied only when it holds a VARTYPE.
  if (psa->fFeatures & FADF_HAVEVARTYPE) std::memcpy(HeaderOf(copy), HeaderOf(psa), kHeader);
  std::memcpy(Bounds(copy), Bounds(psa), psa->cDims * sizeof(SAFEARRAYBOUND));
  // A source without data copies zero elements, and the copy's pvData stays null.
  std::size_t count = psa->pvData ? ElementCount(psa) : 0;
  if (count && !(copy->pvData = std::calloc(count, psa->cbElements))) {
    // pvData is still null here, so destroying releases nothing and frees only the descriptor.
    SafeArrayDestroy(copy);
    return E_OUTOFMEMORY;
  }
  // Called with count 0 too, when there is no data.
  HRESULT hr = ov::oleaut::CopyValues(ElementOwnership(*psa), psa->cbElements, psa->pvData, copy->pvData, count);
  if (FAILED(hr)) {
    // calloc left any elements not yet copied zeroed when destroy releases the copy.
    SafeArrayDestroy(copy);
    return hr;
  }
  *ppsaOut = copy;
  return S_OK;
}

// Only the last-listed dimension can change. It is stored first and varies
// slowest, so its elements are whole slices at the end of the data.
HRESULT SafeArrayRedim(SAFEARRAY* psa, SAFEARRAYBOUND* psaboundNew) {
  // cDims must be nonzero because the slice below uses cDims - 1. Fixed-size arrays and arrays
  // whose memory is owned elsewhere are refused.
  if (!psa || !psaboundNew || psa->cDims == 0 || (psa->fFeatures & (kForeignMemory | FADF_FIXEDSIZE)))
    return E_INVALIDARG;
  if (psa->cLocks) return DISP_E_ARRAYISLOCKED;
  // slice is the number of elements per index of the last-listed dimension, taken from every other
  // stored bound.
  std::size_t slice = 0;
  std::size_t count = 0;
  // The second check multiplies by slice bytes, so it validates the new total byte size.
  if (!CountElements(Bounds(psa) + 1, psa->cDims - 1, psa->cbElements, slice) ||
      !CountElements(psaboundNew, 1, slice * psa->cbElements, count))
    return E_OUTOFMEMORY;
  // Example: stored bounds {3,1},{2,0} give slice 2 and oldCount 6, and a new bound of 1 gives
  // newCount 2.
  std::size_t oldCount = slice * Bounds(psa)[0].cElements;
  std::size_t newCount = slice * count;
  if (newCount > oldCount) {
    // If realloc fails, the old data and bounds are left unchanged.
    void* grown = std::realloc(psa->pvData, newCount * psa->cbElements);
    if (!grown) return E_OUTOFMEMORY;
    psa->pvData = grown;
    // New slices are zeroed, so new BSTR or interface slots read as null.
    std::memset(DataAt(psa, oldCount), 0, (newCount - oldCount) * psa->cbElements);
  } else if (newCount < oldCount) {
    // Dropped slices are released before the block shrinks. In the example above, these are
    // elements 2 through 5.
    ReleaseElements(psa, newCount, oldCount - newCount);
    if (newCount == 0) {
      std::free(psa->pvData);
      psa->pvData = nullptr;
    } else if (void* shrunk = std::realloc(psa->pvData, newCount * psa->cbElements)) {
      psa->pvData = shrunk;  // on failure the larger block still serves
    }
  }
  // The bound is updated only after every step that can fail. A changed lower bound only relabels
  // the existing slices.
  Bounds(psa)[0] = *psaboundNew;
  return S_OK;
}

// Shape.

UINT SafeArrayGetDim(SAFEARRAY* psa) { return psa ? psa->cDims : 0; }

UINT SafeArrayGetElemsize(SAFEARRAY* psa) { return psa ? psa->cbElements : 0; }

HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt) {
  if (!psa || !pvt) return E_INVALIDARG;
  if (psa->fFeatures & FADF_HAVEVARTYPE) {
    DWORD type = 0;
    // memcpy reads the header bytes as raw bytes, not through a typed pointer.
    std::memcpy(&type, HeaderOf(psa) + kVartypeAt, sizeof type);
    *pvt = static_cast<VARTYPE>(type);
    return S_OK;
  }
  // An array laid out by hand may carry only its feature flags.
  if (psa->fFeatures & FADF_BSTR) *pvt = VT_BSTR;
  else if (psa->fFeatures & FADF_VARIANT) *pvt = VT_VARIANT;
  else if (psa->fFeatures & FADF_DISPATCH) *pvt = VT_DISPATCH;
  else if (psa->fFeatures & FADF_UNKNOWN) *pvt = VT_UNKNOWN;
  else return E_INVALIDARG;
  return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound) {
  if (!psa || !plLbound) return E_INVALIDARG;
  if (nDim == 0 || nDim > psa->cDims) return DISP_E_BADINDEX;
  *plLbound = Bounds(psa)[psa->cDims - nDim].lLbound;
  return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound) {
  if (!psa || !plUbound) return E_INVALIDARG;
  if (nDim == 0 || nDim > psa->cDims) return DISP_E_BADINDEX;
  const SAFEARRAYBOUND& bound = Bounds(psa)[psa->cDims - nDim];
  *plUbound = static_cast<LONG>(LONGLONG{bound.lLbound} + bound.cElements - 1);
  return S_OK;
}

// Elements.

HRESULT SafeArrayGetElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
  if (!psa || !pv) return E_INVALIDARG;
  void* at = nullptr;
  HRESULT hr = ElementAt(psa, rgIndices, &at);
  if (FAILED(hr)) return hr;
  // Copies out through the element's ownership kind, so the caller gets its own BSTR, reference or
  // VARIANT copy.
  return ov::oleaut::CopyValues(ElementOwnership(*psa), psa->cbElements, at, pv, 1);
}

HRESULT SafeArrayPutElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
  if (!psa) return E_INVALIDARG;
  Ownership ownership = ElementOwnership(*psa);
  // BSTR and interface elements are passed as the pointer itself, the others by address.
  BSTR text = static_cast<BSTR>(pv);
  auto* unknown = static_cast<IUnknown*>(pv);
  // from points to a local copy of the pointer for BSTR and interface elements. It is therefore
  // never null for them, and null stores a null element.
  const void* from = ownership == Ownership::Bstr ? static_cast<const void*>(&text)
                     : ownership == Ownership::Interface ? static_cast<const void*>(&unknown)
                                                         : pv;
  // Only VARIANT and plain elements can be refused here, when pv is null.
  if (!from) return E_INVALIDARG;
  void* at = nullptr;
  HRESULT hr = ElementAt(psa, rgIndices, &at);
  if (FAILED(hr)) return hr;
  if (ownership == Ownership::Plain) {
    // memmove, because pv may point into this very array.
    std::memmove(at, pv, psa->cbElements);
    return S_OK;
  }
  // Copied aside before the old value goes, since pv may be that very value.
  alignas(VARIANT) unsigned char fresh[sizeof(VARIANT)];
  if (psa->cbElements > sizeof fresh) return E_UNEXPECTED;
  // If the copy fails, the old element is still in place.
  if (FAILED(hr = ov::oleaut::CopyValues(ownership, psa->cbElements, from, fresh, 1))) return hr;
  // The old value is released only after its replacement exists.
  ov::oleaut::ReleaseValues(ownership, psa->cbElements, at, 1);
  // The slot takes the copy's raw bytes, so ownership passes to the array without another copy.
  std::memcpy(at, fresh, psa->cbElements);
  return S_OK;
}

HRESULT SafeArrayPtrOfIndex(SAFEARRAY* psa, LONG* rgIndices, void** ppvData) {
  if (!psa || !ppvData) return E_INVALIDARG;
  return ElementAt(psa, rgIndices, ppvData);
}

// Locks: a locked array can be neither destroyed nor resized.

HRESULT SafeArrayLock(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  // The shared count is changed through an atomic reference, so concurrent lockers each add one.
  std::atomic_ref<ULONG> locks(psa->cLocks);
  ULONG now = locks.load();
  do {
    if (now >= kMaxLocks) return E_UNEXPECTED;
  } while (!locks.compare_exchange_weak(now, now + 1));
  return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  std::atomic_ref<ULONG> locks(psa->cLocks);
  ULONG now = locks.load();
  do {
    // Refuses at zero, so the count never wraps below it.
    if (now == 0) return E_UNEXPECTED;
  } while (!locks.compare_exchange_weak(now, now - 1));
  return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData) {
  if (!psa || !ppvData) return E_INVALIDARG;
  HRESULT hr = SafeArrayLock(psa);
  // The data pointer is handed out only once the lock is held. It must be paired with
  // SafeArrayUnaccessData.
  if (SUCCEEDED(hr)) *ppvData = psa->pvData;
  return hr;
}

// Only unlocks, so it balances a SafeArrayLock as well as an access.
HRESULT SafeArrayUnaccessData(SAFEARRAY* psa) { return SafeArrayUnlock(psa); }
