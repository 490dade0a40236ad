#pragma once
// NameMap: the names a part gives its geometry and an assembly its instances.
//
// Conceptually a list of (element, name) entries with the newest at the head:
// Insert never looks for duplicates, Find answers the element of the newest
// entry with the name, NameOf the name of the newest entry with the element.
// Each entry holds a counted reference to its element, so a name never
// outlives what it names. Both lookups go through hash indexes; the list order
// is kept for the record writer.
#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/com_ptr.h"

namespace ov::part {

class NameMap {
 public:
  struct Entry {
    ComPtr<IUnknown> element;
    std::string name;  // ANSI (the current code page); compared byte for byte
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
  using Position = std::list<Entry>::iterator;
  // Each index keeps its positions oldest first, so back() is the newest.
  static void Unindex(std::vector<Position>& positions, Position at);
  void Erase(Position at);

  std::list<Entry> entries_;
  std::unordered_map<std::string, std::vector<Position>> byName_;
  std::unordered_map<IUnknown*, std::vector<Position>> byElement_;
};

}  // namespace ov::part
