#pragma once
// NameMap: the names a part gives its geometry and an assembly its instances.
//
// Conceptually a list of (element, name) entries with the newest at the head:
// Insert never looks for duplicates, Find answers the element of the newest
// entry with the name, NameOf the name of the newest entry with the element.
// Each entry holds a counted reference to its element, so a name never
// outlives what it names. Both lookups go through hash indexes; the list order
// is kept for the record writer.
//
// A saved assembly of N solids holds N names beside its whole model, and each
// of its N parts a map that names nothing. So each index keeps only the
// newest entry of a name (of an element), whose own name its key views, and
// each entry the next older one of the same name (element): no vector and no
// copy of the name a key. The indexes are made with the first entry: an empty
// map is a list and a pointer.
#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/com_ptr.h"

namespace ov::part {

class NameMap {
 public:
  struct Entry;
  using Position = std::list<Entry>::iterator;
  struct Entry {
    ComPtr<IUnknown> element;
    std::string name;  // ANSI (the current code page); compared byte for byte
    // The next older entry of the same name, of the same element; the list's
    // end when there is none.
    Position olderByName;
    Position olderByElement;
  };

  NameMap() = default;
  NameMap(const NameMap&) = delete;
  NameMap& operator=(const NameMap&) = delete;

  // Adds (element, name) at the head, holding a reference to element.
  void Insert(IUnknown* element, std::string name);
  // The element of the newest entry named name, or null (no reference added).
  IUnknown* Find(std::string_view name) const;
  // The name of the newest entry of element, or "".
  std::string NameOf(IUnknown* element) const;
  // Drops the newest entry of element; false when it has none.
  bool Remove(IUnknown* element);
  // Drops every entry of element.
  void RemoveAll(IUnknown* element);
  void Clear();
  std::size_t Count() const { return entries_.size(); }

  // The entries from the head (newest first), for the record writer.
  const std::list<Entry>& Entries() const { return entries_; }

 private:
  struct Indexes {
    std::unordered_map<std::string_view, Position> byName;  // the key views the entry's name
    std::unordered_map<IUnknown*, Position> byElement;
  };

  void Index(Position at);
  void Erase(Position at);
  // Takes at out of the chain whose newest entry is newest, following link.
  static void Unlink(Position newest, Position at, Position Entry::*link);

  std::list<Entry> entries_;
  std::unique_ptr<Indexes> indexes_;
};

}  // namespace ov::part
