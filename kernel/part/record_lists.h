#pragma once
// What the part server's records share: object lists written as arrays and
// read back queried for the list's interface, and name maps written as
// (element, name) pairs.
#include <vector>

#include "kernel/com_list.h"
#include "kernel/record_io.h"
#include "name_map.h"

namespace ov::part {

template <class I>
std::vector<IUnknown*> ItemsOf(const ComList<I>& list) {
  return std::vector<IUnknown*>(list.begin(), list.end());
}

// The list read, each element queried for iid (a failed query fails the load
// with its HRESULT); a null element stays a null entry.
template <class I>
std::vector<ComPtr<I>> ReadQueriedList(RecordReader& reader, REFIID iid) {
  std::vector<ComPtr<I>> items;
  for (const ComPtr<IUnknown>& element : reader.ListWithNulls()) {
    ComPtr<I> item;
    if (element) RaiseIfFailed(element->QueryInterface(iid, item.PutVoid()));
    items.push_back(std::move(item));
  }
  return items;
}

template <class I>
void ReplaceList(ComList<I>& list, std::vector<ComPtr<I>> items) {
  list.Clear();
  for (ComPtr<I>& item : items) list.Append(std::move(item));
}

// n, then n pairs (element, name), in map order (newest first).
void WriteNames(RecordWriter& writer, const NameMap& names);

struct NamePair {
  ComPtr<IUnknown> element;
  std::string name;
};
// The pairs as saved; asIid is the interface the element is held through
// (IUnknown: its identity), taken as it comes when the element lacks it.
std::vector<NamePair> ReadNames(RecordReader& reader, REFIID asIid);
// Fills names so that its order is the saved one.
void RestoreNames(NameMap& names, std::vector<NamePair> pairs);

}  // namespace ov::part
