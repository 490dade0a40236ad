#include "name_map.h"

#include <algorithm>
#include <utility>

namespace ov::part {

void NameMap::Insert(IUnknown* element, std::string name) {
  entries_.push_front(Entry{ComPtr<IUnknown>(element), std::move(name)});
  const Position at = entries_.begin();
  byName_[at->name].push_back(at);
  byElement_[element].push_back(at);
}

IUnknown* NameMap::Find(std::string_view name) const {
  auto found = byName_.find(std::string(name));
  return found == byName_.end() ? nullptr : found->second.back()->element.get();
}

std::string NameMap::NameOf(IUnknown* element) const {
  auto found = byElement_.find(element);
  return found == byElement_.end() ? std::string() : found->second.back()->name;
}

bool NameMap::Remove(IUnknown* element) {
  auto found = byElement_.find(element);
  if (found == byElement_.end()) return false;
  Erase(found->second.back());
  return true;
}

void NameMap::RemoveAll(IUnknown* element) {
  while (Remove(element)) {
  }
}

void NameMap::Clear() {
  byName_.clear();
  byElement_.clear();
  std::list<Entry> leaving;
  leaving.swap(entries_);  // released after the map is consistent again
}

void NameMap::Unindex(std::vector<Position>& positions, Position at) {
  positions.erase(std::find(positions.begin(), positions.end(), at));
}

void NameMap::Erase(Position at) {
  auto named = byName_.find(at->name);
  Unindex(named->second, at);
  if (named->second.empty()) byName_.erase(named);
  auto held = byElement_.find(at->element.get());
  Unindex(held->second, at);
  if (held->second.empty()) byElement_.erase(held);
  ComPtr<IUnknown> leaving = std::move(at->element);
  entries_.erase(at);
}

}  // namespace ov::part
