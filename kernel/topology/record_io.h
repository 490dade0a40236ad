#pragma once
// The values of an entity record, written and read through the persistence
// service's IOVPersist: references (VT_UNKNOWN, null allowed), lists (a
// SAFEARRAY of VT_UNKNOWN from index 0), 32-bit integers and doubles.
//
// Reading checks what it reads: a value of another VARIANT type than the one
// expected fails the load with E_FAIL instead of being taken as it comes.
#include <functional>
#include <span>
#include <vector>

#include "kernel/persist_interfaces.h"
#include "platform/com_ptr.h"

namespace ov::topology {

// The schema every entity record starts with; 1 had no attribute list.
inline constexpr LONG kEntitySchema = 2;

// What an entity's fields become once its whole record has been read. Loading
// reads every value first and changes the entity only after the last one, so a
// record that fails part-way leaves the entity as it was.
using RecordCommit = std::function<void()>;

class RecordWriter {
 public:
  explicit RecordWriter(IOVPersist& persist) : persist_(persist) {}

  void Schema(LONG schema);
  void Reference(IUnknown* object);
  void List(std::span<IUnknown* const> items);
  void Integer(LONG value);
  void Real(double value);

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
  LONG Integer();
  double Real();

 private:
  IOVPersist& persist_;
};

}  // namespace ov::topology
