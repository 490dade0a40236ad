#include "name_map.h"

#include <utility>

namespace ov::part {

void NameMap::Insert(IUnknown* element, std::string name) {
  entries_.push_front(Entry{ComPtr<IUnknown>(element), std::move(name), entries_.end(), entries_.end()});
  try {
    Index(entries_.begin());
  } catch (...) {
    entries_.pop_front();
    throw;
  }
}

// Makes at, just put at the head, the newest of its name and of its element.
// Room is had before anything changes: an index that cannot grow leaves both
// as they were.
void NameMap::Index(Position at) {
  if (!indexes_) indexes_ = std::make_unique<Indexes>();
  auto& byName = indexes_->byName;
  auto& byElement = indexes_->byElement;
  byName.reserve(byName.size() + 1);
  byElement.reserve(byElement.size() + 1);
  auto [held, fresh] = byElement.try_emplace(at->element.get(), at);
  if (!fresh) {
    at->olderByElement = held->second;
    held->second = at;
  }
  auto named = byName.find(at->name);
  if (named == byName.end()) {
    try {
      byName.emplace(at->name, at);
    } catch (...) {
      if (fresh)
        byElement.erase(held);
      else
        held->second = at->olderByElement;
      throw;
    }
    return;
  }
  at->olderByName = named->second;
  // Re-keyed on the newest name: the older entry may go first.
  auto node = byName.extract(named);
  node.key() = at->name;
  node.mapped() = at;
  byName.insert(std::move(node));
}

IUnknown* NameMap::Find(std::string_view name) const {
  if (!indexes_) return nullptr;
  auto found = indexes_->byName.find(name);
  return found == indexes_->byName.end() ? nullptr : found->second->element.get();
}

std::string NameMap::NameOf(IUnknown* element) const {
  if (!indexes_) return std::string();
  auto found = indexes_->byElement.find(element);
  return found == indexes_->byElement.end() ? std::string() : found->second->name;
}

bool NameMap::Remove(IUnknown* element) {
  if (!indexes_) return false;
  auto found = indexes_->byElement.find(element);
  if (found == indexes_->byElement.end()) return false;
  Erase(found->second);
  return true;
}

void NameMap::RemoveAll(IUnknown* element) {
  while (Remove(element)) {
  }
}

void NameMap::Clear() {
  indexes_.reset();
  std::list<Entry> leaving;
  leaving.swap(entries_);  // released after the map is consistent again
}

void NameMap::Unlink(Position newest, Position at, Position Entry::*link) {
  Position newer = newest;
  while ((*newer).*link != at) newer = (*newer).*link;
  (*newer).*link = (*at).*link;
}

void NameMap::Erase(Position at) {
  auto& byName = indexes_->byName;
  auto named = byName.find(at->name);
  if (named->second != at) {
    Unlink(named->second, at, &Entry::olderByName);
  } else if (at->olderByName == entries_.end()) {
    byName.erase(named);
  } else {
    // The older entry becomes the newest: the key views its name from now on.
    auto node = byName.extract(named);
    node.key() = at->olderByName->name;
    node.mapped() = at->olderByName;
    byName.insert(std::move(node));
  }
  auto& byElement = indexes_->byElement;
  auto held = byElement.find(at->element.get());
  if (held->second != at)
    Unlink(held->second, at, &Entry::olderByElement);
  else if (at->olderByElement == entries_.end())
    byElement.erase(held);
  else
    held->second = at->olderByElement;
  ComPtr<IUnknown> leaving = std::move(at->element);
  entries_.erase(at);
}

}  // namespace ov::part
