#include "value_encoding.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "platform/byte_order.h"
#include "platform/owned_values.h"

namespace ov::persist {

namespace {

// ---- Which types the format carries ----------------------------------------

bool IsScalarType(VARTYPE vt) {
  switch (vt) {
    case VT_NULL:
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_ERROR:
    case VT_BOOL:
    case VT_UNKNOWN:
    case VT_UI1:
      return true;
    default:
      return false;
  }
}

// VT_NULL has no payload, so an array of it would be all bounds and no data.
bool IsArrayElementType(VARTYPE vt) { return vt != VT_NULL && IsScalarType(vt); }

// What a SAFEARRAY of an element type looks like in memory: the element size
// and which feature flag says who owns the elements.
struct ElementStorage {
  ULONG size;
  USHORT ownership;  // FADF_BSTR, FADF_UNKNOWN (or FADF_DISPATCH), or 0 for plain values
};

ElementStorage StorageOf(VARTYPE element) {
  switch (element) {
    case VT_UI1: return {1, 0};
    case VT_I2:
    case VT_BOOL: return {2, 0};
    case VT_I4:
    case VT_R4:
    case VT_ERROR: return {4, 0};
    case VT_R8:
    case VT_CY:
    case VT_DATE: return {8, 0};
    case VT_BSTR: return {sizeof(BSTR), FADF_BSTR};
    default: return {sizeof(IUnknown*), FADF_UNKNOWN};  // VT_UNKNOWN, VT_DISPATCH
  }
}

// ---- Conversions the format prescribes ---------------------------------------

// Whole days, truncated toward zero; the low 32 bits of the 64-bit integer. A
// date beyond 64 bits (or NaN) converts to the processor's "integer indefinite"
// 0x8000000000000000, whose low half is 0.
std::int32_t DateToDays(DATE date) {
  constexpr double kTwoTo63 = 9223372036854775808.0;
  if (!(std::fabs(date) < kTwoTo63)) return 0;
  const auto days = static_cast<std::uint64_t>(static_cast<std::int64_t>(date));
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(days));
}

// Narrowing rounds to nearest; values that round past the largest float become
// infinities, as the hardware conversion does.
FLOAT NarrowToFloat(double value) {
  constexpr double kOverflow = static_cast<double>(std::numeric_limits<float>::max()) + 0x1p103;
  if (std::isfinite(value) && std::fabs(value) >= kOverflow)
    return value > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
  return static_cast<FLOAT>(value);
}

// An array filled as its elements arrive. It starts small and doubles in
// place (a large block grows by remapping, not copying), so memory follows the
// bytes actually present rather than the length the stream claims, and each
// element is stored once, in the array's own layout.
class ArrayBeingRead {
 public:
  ArrayBeingRead(VARTYPE element, LONG lower, LONGLONG count) : lower_(lower), count_(count) {
    psa_ = SafeArrayCreateVector(element, lower, static_cast<ULONG>(std::min<LONGLONG>(count, kFirstElements)));
    if (!psa_) throw ComError(E_OUTOFMEMORY);
  }
  ~ArrayBeingRead() { SafeArrayDestroy(psa_); }
  ArrayBeingRead(const ArrayBeingRead&) = delete;
  ArrayBeingRead& operator=(const ArrayBeingRead&) = delete;

  // Takes over the payload of value, an element of the array's type.
  void Append(VARIANT& value) {
    if (filled_ == psa_->rgsabound[0].cElements) Grow();
    std::memcpy(static_cast<unsigned char*>(psa_->pvData) + filled_ * psa_->cbElements, &value.llVal,
                psa_->cbElements);
    value.vt = VT_EMPTY;
    ++filled_;
  }
  // The array, cut to the elements appended.
  SAFEARRAY* Finish() {
    SAFEARRAYBOUND bound{static_cast<ULONG>(filled_), lower_};
    RaiseIfFailed(SafeArrayRedim(psa_, &bound));
    return std::exchange(psa_, nullptr);
  }

 private:
  static constexpr LONGLONG kFirstElements = 1024;

  void Grow() {
    const LONGLONG grown = std::min({count_, 2 * filled_, LONGLONG{std::numeric_limits<ULONG>::max()}});
    if (grown <= filled_) throw ComError(E_OUTOFMEMORY);
    SAFEARRAYBOUND bound{static_cast<ULONG>(grown), lower_};
    if (FAILED(SafeArrayRedim(psa_, &bound))) throw ComError(E_OUTOFMEMORY);
  }

  SAFEARRAY* psa_ = nullptr;
  LONG lower_;
  LONGLONG count_;
  LONGLONG filled_ = 0;
};

// ---- Arrays on the writing side -------------------------------------------------

// The first dimension of an array, walked with every other index held at its
// lower bound: the format stores one dimension only.
class FirstDimension {
 public:
  // The indices sit in place for the arrays objects save (one dimension, or a
  // few), so a value written allocates nothing for them.
  explicit FirstDimension(SAFEARRAY* psa) : dimensions_(SafeArrayGetDim(psa)) {
    if (dimensions_ > kInPlace) {
      heap_.assign(dimensions_, 0);
      indices_ = heap_.data();
    }
    RaiseIfFailed(SafeArrayGetLBound(psa, 1, &lower_));
    RaiseIfFailed(SafeArrayGetUBound(psa, 1, &upper_));
    for (UINT d = 2; d <= dimensions_; ++d) RaiseIfFailed(SafeArrayGetLBound(psa, d, &indices_[d - 1]));
  }
  FirstDimension(const FirstDimension&) = delete;
  FirstDimension& operator=(const FirstDimension&) = delete;
  LONG lower() const { return lower_; }
  LONG upper() const { return upper_; }
  bool empty() const { return upper_ < lower_; }
  LONG* At(LONG index) {
    indices_[0] = index;
    return indices_;
  }

 private:
  static constexpr UINT kInPlace = 8;
  UINT dimensions_;
  LONG in_place_[kInPlace] = {};
  std::vector<LONG> heap_;
  LONG* indices_ = in_place_;
  LONG lower_ = 0;
  LONG upper_ = -1;
};

void CheckString(BSTR text) {
  if (text && SysStringLen(text) > kMaxStringLength) throw ComError(E_INVALIDARG);
}

// An array whose memory is not laid out as its type word says would have its
// elements copied into the wrong kind of storage; strings too long for the
// count would be cut. Both are refused before anything is written.
void CheckElements(SAFEARRAY* psa, VARTYPE element, FirstDimension& dim) {
  constexpr USHORT kOwnershipFlags = FADF_BSTR | FADF_UNKNOWN | FADF_DISPATCH | FADF_VARIANT | FADF_RECORD;
  const ElementStorage expected = StorageOf(element);
  const USHORT ownership = psa->fFeatures & kOwnershipFlags;
  const bool sameOwnership = expected.ownership == FADF_UNKNOWN
                                 ? ownership != 0 && (ownership & ~(FADF_UNKNOWN | FADF_DISPATCH)) == 0
                                 : ownership == expected.ownership;
  if (psa->cbElements != expected.size || !sameOwnership || !psa->pvData) throw ComError(E_INVALIDARG);
  if (element != VT_BSTR) return;
  for (LONGLONG i = dim.lower(); i <= dim.upper(); ++i) {
    void* at = nullptr;
    RaiseIfFailed(SafeArrayPtrOfIndex(psa, dim.At(static_cast<LONG>(i)), &at));
    CheckString(*static_cast<BSTR*>(at));
  }
}

// ---- Writing -----------------------------------------------------------------------

void WriteString(StreamRecordWriter& out, BSTR text) {
  if (!text) {
    out.U16(0xFFFF);
    return;
  }
  const UINT length = SysStringLen(text);
  out.U16(static_cast<std::uint16_t>(length));
  std::vector<BYTE> bytes(2 * std::size_t{length});
  for (UINT i = 0; i < length; ++i) StoreLE<std::uint16_t>(bytes, 2 * std::size_t{i}, text[i]);
  out.Bytes(bytes.data(), static_cast<ULONG>(bytes.size()));
}

// The payload of a value of type t held in v's union.
void WritePayload(StreamRecordWriter& out, ReferenceWriter& references, VARTYPE t, const VARIANT& v) {
  switch (t) {
    case VT_NULL: return;
    case VT_I2: return out.I32(v.iVal);
    case VT_BOOL: return out.I32(v.boolVal);
    case VT_UI1: return out.I32(v.bVal);
    case VT_I4: return out.I32(v.lVal);
    case VT_ERROR: return out.I32(v.scode);
    case VT_R4: return out.F64(v.fltVal);
    case VT_R8: return out.F64(v.dblVal);
    case VT_CY:
      out.I32(v.cyVal.s.Hi);
      return out.U32(v.cyVal.s.Lo);
    case VT_DATE: return out.I32(DateToDays(v.date));
    case VT_BSTR: return WriteString(out, v.bstrVal);
    case VT_DISPATCH: return references.WriteReference(v.pdispVal);
    case VT_UNKNOWN: return references.WriteReference(v.punkVal);
    default: throw ComError(E_FAIL);
  }
}

// How far ahead of the element being written the next objects are announced:
// far enough for their memory to arrive before their turn.
constexpr LONGLONG kLookAhead = 8;

// The objects of an array lie at a fixed stride along its first dimension.
// Announcing them ahead lets their memory (and the writer's look-up of them)
// be fetched while earlier elements are written, instead of one cache miss
// after another across a large graph.
class ObjectsAhead {
 public:
  ObjectsAhead(ReferenceWriter& references, SAFEARRAY* psa, FirstDimension& dim) : references_(references) {
    if (dim.upper() - LONGLONG{dim.lower()} < kLookAhead) return;
    void* first = nullptr;
    void* second = nullptr;
    RaiseIfFailed(SafeArrayPtrOfIndex(psa, dim.At(dim.lower()), &first));
    RaiseIfFailed(SafeArrayPtrOfIndex(psa, dim.At(dim.lower() + 1), &second));
    first_ = static_cast<unsigned char*>(first);
    stride_ = static_cast<unsigned char*>(second) - first_;
    last_ = dim.upper() - LONGLONG{dim.lower()};
    references_.ExpectReferences(static_cast<std::size_t>(last_ + 1));
    for (LONGLONG i = 0; i < kLookAhead; ++i) Announce(i);
  }
  // Element number i (from 0) is about to be written.
  void Passing(LONGLONG i) {
    if (first_ && i + kLookAhead <= last_) Announce(i + kLookAhead);
  }

 private:
  void Announce(LONGLONG i) {
    IUnknown* object = nullptr;
    std::memcpy(&object, first_ + i * stride_, sizeof object);
    if (object) references_.ExpectReference(object);
  }

  ReferenceWriter& references_;
  unsigned char* first_ = nullptr;
  std::ptrdiff_t stride_ = 0;
  LONGLONG last_ = 0;
};

void WriteArray(StreamRecordWriter& out, ReferenceWriter& references, VARTYPE element, SAFEARRAY* psa,
                FirstDimension& dim) {
  out.I32(dim.lower());
  out.I32(dim.upper());
  std::optional<ObjectsAhead> ahead;
  if (element == VT_UNKNOWN || element == VT_DISPATCH) ahead.emplace(references, psa, dim);
  // Elements are written from where they lie, not from a copy (which costs an
  // AddRef and a Release per object and an allocation per string): the array
  // holds each element while it is written, and an object is held by its
  // identity query before anything else is asked of it.
  for (LONGLONG i = dim.lower(); i <= dim.upper(); ++i) {
    if (!IsArrayElementType(element)) throw ComError(E_FAIL);
    void* at = nullptr;
    RaiseIfFailed(SafeArrayPtrOfIndex(psa, dim.At(static_cast<LONG>(i)), &at));
    if (ahead) ahead->Passing(i - dim.lower());
    VARIANT view{};
    view.vt = element;
    std::memcpy(&view.llVal, at, psa->cbElements);
    WritePayload(out, references, element, view);
  }
}

// ---- Reading -------------------------------------------------------------------------

BSTR ReadString(StreamRecordReader& in) {
  const std::uint16_t length = in.U16();
  if (length == 0xFFFF) return nullptr;
  std::vector<BYTE> bytes(2 * std::size_t{length});
  in.Bytes(bytes.data(), static_cast<ULONG>(bytes.size()));
  std::u16string text(length, u'\0');
  for (std::size_t i = 0; i < length; ++i) text[i] = LoadLE<char16_t>(bytes, 2 * i);
  return BstrText(text).Detach();
}

// Reads the payload of type t into into (VT_EMPTY); into.vt is set last, so a
// failure leaves nothing to release.
void ReadPayload(StreamRecordReader& in, ReferenceReader& references, VARTYPE t, VARIANT& into, bool asElement) {
  switch (t) {
    case VT_NULL: break;
    case VT_I2: into.iVal = static_cast<SHORT>(static_cast<std::uint16_t>(in.I32())); break;
    case VT_BOOL: into.boolVal = static_cast<VARIANT_BOOL>(static_cast<std::uint16_t>(in.I32())); break;
    case VT_UI1: into.bVal = static_cast<BYTE>(in.I32()); break;
    case VT_I4: into.lVal = in.I32(); break;
    case VT_ERROR: into.scode = in.I32(); break;
    case VT_R4: into.fltVal = NarrowToFloat(in.F64()); break;
    case VT_R8: into.dblVal = in.F64(); break;
    case VT_CY:
      into.cyVal.s.Hi = in.I32();
      into.cyVal.s.Lo = in.U32();
      break;
    case VT_DATE: into.date = in.I32(); break;
    case VT_BSTR: into.bstrVal = ReadString(in); break;
    case VT_UNKNOWN: into.punkVal = references.ReadReference().Detach(); break;
    case VT_DISPATCH: {
      ComPtr<IUnknown> object = references.ReadReference();
      ComPtr<IDispatch> dispatch;
      if (object) {
        HRESULT hr = object.As(dispatch);
        // A refused element leaves the rest of its array unread.
        if (FAILED(hr) && asElement) throw ComError(hr);
        if (FAILED(hr)) throw ValueRefused(E_FAIL);
      }
      into.pdispVal = dispatch.Detach();
      break;
    }
    default: throw ComError(E_FAIL);
  }
  into.vt = t;
}

void ReadArray(StreamRecordReader& in, ReferenceReader& references, VARTYPE vt, VARIANT& into) {
  // No save writes bounds after a by-reference type word, and a VARIANT could
  // not hold such an array without the variable it refers to.
  if (vt & VT_BYREF) throw ComError(E_FAIL);
  const LONG lower = in.I32();
  const LONG upper = in.I32();
  const LONGLONG count = LONGLONG{upper} - lower + 1;
  if (count < 0) throw ComError(E_FAIL);
  const VARTYPE element = vt & ~VT_ARRAY;
  if (!IsArrayElementType(element)) {
    // Saving such an array fails at its first element, so only an empty one
    // can have come from a save; a length here would size memory from the stream.
    if (count != 0) throw ComError(E_FAIL);
    into.parray = SafeArrayCreateVector(element, lower, 0);  // none when the type forms no array
    into.vt = vt;
    return;
  }
  ArrayBeingRead array(element, lower, count);
  for (LONGLONG i = 0; i < count; ++i) {
    OwnedVariant e;
    VARIANT& read = *e.Put();
    ReadPayload(in, references, element, read, true);
    array.Append(read);
  }
  into.parray = array.Finish();
  into.vt = vt;
}

}  // namespace

void WriteValue(StreamRecordWriter& out, ReferenceWriter& references, const VARIANT& value) {
  const VARTYPE vt = value.vt;
  const bool isArray = (vt & VT_ARRAY) && !(vt & VT_BYREF);
  const VARTYPE element = vt & ~VT_ARRAY;

  std::optional<FirstDimension> dim;
  if (vt == VT_BSTR) CheckString(value.bstrVal);
  if (isArray) {
    if (!value.parray) throw ComError(E_INVALIDARG);
    dim.emplace(value.parray);
    if (IsArrayElementType(element) && !dim->empty()) CheckElements(value.parray, element, *dim);
  }

  out.U16(vt);
  if (vt & VT_BYREF) throw ComError(E_FAIL);
  if (isArray) return WriteArray(out, references, element, value.parray, *dim);
  if (!IsScalarType(vt)) throw ComError(E_FAIL);
  WritePayload(out, references, vt, value);
}

void ReadValue(StreamRecordReader& in, ReferenceReader& references, VARIANT& result) {
  const VARTYPE vt = in.U16();
  OwnedVariant owned;
  VARIANT& value = *owned.Put();
  if (vt & VT_ARRAY)
    ReadArray(in, references, vt, value);
  else if (IsScalarType(vt))
    ReadPayload(in, references, vt, value, false);
  else
    throw ComError(E_FAIL);
  result = value;
  value.vt = VT_EMPTY;
}

}  // namespace ov::persist
