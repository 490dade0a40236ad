#pragma once
// One value of a body: a u16 type word (the VARIANT type) and its payload.
//
//   type word        payload
//   VT_NULL          nothing
//   VT_I2, VT_BOOL   i32, sign-extended          (read back: the low 16 bits)
//   VT_UI1           i32 holding 0..255          (read back: the low 8 bits)
//   VT_I4, VT_ERROR  i32
//   VT_R4            f64, widened                (read back: narrowed)
//   VT_R8            f64
//   VT_CY            i32 high half, u32 low half
//   VT_DATE          i32 whole days, truncated   (read back as that f64)
//   VT_BSTR          u16 count, count UTF-16LE units; 0xFFFF alone is a null string
//   VT_UNKNOWN       reference (the graph numbers objects)
//   VT_DISPATCH      reference, read back as the object's IDispatch
//   VT_ARRAY | t     i32 lower bound, i32 upper bound, each element's payload
//                    (t one of the above but VT_NULL)
//
// Object references are the graph's business; the encoding hands them to a
// ReferenceWriter or asks a ReferenceReader for them.
#include <cstddef>

#include "platform/com_error.h"
#include "platform/com_ptr.h"
#include "platform/oleauto.h"
#include "kernel/stream_record.h"

namespace ov::persist {

class ReferenceWriter {
 public:
  virtual void WriteReference(IUnknown* object) = 0;
  // Hints from an array of references, which changes nothing written: how
  // many references it holds, before the first; and, a few elements ahead,
  // an element whose reference is to be written soon.
  virtual void ExpectReferences(std::size_t /*count*/) {}
  virtual void ExpectReference(IUnknown* /*object*/) {}

 protected:
  ~ReferenceWriter() = default;
};

class ReferenceReader {
 public:
  virtual ComPtr<IUnknown> ReadReference() = 0;

 protected:
  ~ReferenceReader() = default;
};

// The longest string the 16-bit count can carry: 0xFFFF marks a null string.
inline constexpr UINT kMaxStringLength = 0xFFFE;

// Writes value. A value the format cannot carry faithfully (a string of more
// than kMaxStringLength units, an array without a SAFEARRAY or whose elements
// are not of the type its type word names) is refused with E_INVALIDARG before
// any byte is written. A type the format does not know fails with E_FAIL after
// its type word (and, for an array, its bounds) has been written, as the format
// prescribes; an empty array of such a type is written completely.
void WriteValue(StreamRecordWriter& out, ReferenceWriter& references, const VARIANT& value);

// Raised when a value was read completely but cannot be delivered (an object
// read as VT_DISPATCH that has no IDispatch): the stream is still in step.
class ValueRefused : public ComError {
 public:
  using ComError::ComError;
};

// Reads one value into result, which must be VT_EMPTY; result stays VT_EMPTY
// when the read fails. Any ComError but ValueRefused leaves the stream at an
// unknown position within the value.
void ReadValue(StreamRecordReader& in, ReferenceReader& references, VARIANT& result);

}  // namespace ov::persist
