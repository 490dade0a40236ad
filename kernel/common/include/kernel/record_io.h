#pragma once
// The values of a kernel object's record, written and read through the
// persistence service's IOVPersist without labels: references (VT_UNKNOWN,
// null allowed), lists (a SAFEARRAY of VT_UNKNOWN from index 0), 32-bit
// integers, doubles and strings.
//
// Reading checks what it reads: a value of another VARIANT type than the one
// expected fails the load with E_FAIL instead of being taken as it comes.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/persist_interfaces.h"
#include "platform/com_ptr.h"

namespace ov {

class RecordWriter {
 public:
  explicit RecordWriter(IOVPersist& persist) : persist_(persist) {}

  void Schema(LONG schema);
  void Reference(IUnknown* object);
  void List(std::span<IUnknown* const> items);
  void Integer(LONG value);
  void Real(double value);
  void String(std::u16string_view text);

 private:
  IOVPersist& persist_;
};

class RecordReader {
 public:
  explicit RecordReader(IOVPersist& persist) : persist_(persist) {}

  LONG Schema();
  // The object read, or null.
  ComPtr<IUnknown> Reference();
  // The elements of the array read, in index order; a null element is refused
  // with E_POINTER, as lists never hold null.
  std::vector<ComPtr<IUnknown>> List();
  // The same, with a null element kept as a null entry (for lists that may
  // hold one, such as a part's parameters).
  std::vector<ComPtr<IUnknown>> ListWithNulls();
  LONG Integer();
  double Real();
  // A null string reads as the empty one.
  std::u16string String();

 private:
  std::vector<ComPtr<IUnknown>> ReadList(bool nullsAllowed);

  IOVPersist& persist_;
};

}  // namespace ov
