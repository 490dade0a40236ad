#pragma once
// The release rule and its helpers, shared by the record releases.
#include "toolkit/entity_release.h"
#include "toolkit/messages.h"
#include "toolkit/vx_format.h"
#include "toolkit/pool.h"

#include <algorithm>
#include <initializer_list>

namespace ov::release_detail {

struct CodeRange {
  int first;
  int last;
};

inline bool in_ranges(std::initializer_list<CodeRange> ranges, int code) {
  return std::any_of(ranges.begin(), ranges.end(), [code](const CodeRange& r) { return code >= r.first && code <= r.last; });
}

// The rule: null gives null; a nonzero use_count drops one owner and keeps the
// record; else `owned` releases the owned fields and the block goes.
template <class T, class Owned>
T* release_record(T* record, Owned&& owned) {
  if (record == nullptr) return nullptr;
  check_entity_tag(record, T::kCode);  // before any field is read as T's
  if (record->head.use_count != 0) {
    --record->head.use_count;
    return record;
  }
  owned(*record);
  free_entity_block(record, T::kCode);
  return nullptr;
}

template <class T>
T* release_plain(T* record) {
  return release_record(record, [](T&) {});
}

// A plain array (ints, doubles, text) back to the pool.
template <class T>
void free_array(T*& array) {
  st_free(array);
  array = nullptr;
}

// Each element through `release`, then the array.
template <class T, class Release>
void release_each(T**& array, int count, Release&& release) {
  if (array != nullptr)
    for (int i = 0; i < count; ++i) array[i] = release(array[i]);
  free_array(array);
}

// A grid [rows][columns] of owned elements: each element, each row, the grid.
template <class T, class Release>
void release_grid(T***& grid, int rows, int columns, Release&& release) {
  if (grid != nullptr)
    for (int i = 0; i < rows; ++i) release_each(grid[i], columns, release);
  free_array(grid);
}

// A grid of plain values: each row, then the grid.
template <class T>
void free_grid(T**& grid, int rows) {
  if (grid != nullptr)
    for (int i = 0; i < rows; ++i) free_array(grid[i]);
  free_array(grid);
}

template <class T, class Release>
void release_list(record_list<T>& list, Release&& release) {
  release_each(list.items, list.count, release);
}

// A typed release for a code's target, as release_entity stores it.
template <class T, T* (*Release)(T*)>
void* erased_release(void* target) {
  return Release(static_cast<T*>(target));
}

// A select record's choice: the kinds it releases, and the message for every
// other kind (0 included); no message means other kinds pass silently.
struct KindRule {
  std::initializer_list<CodeRange> accepted;
  const char* message = nullptr;
};

// Releases the chosen record, or reports the kind; true when it released.
template <class S>
bool release_choice(S& select, const KindRule& rule) {
  if (in_ranges(rule.accepted, select.kind)) {
    select.record = release_entity(select.kind, select.record);
    return true;
  }
  if (rule.message != nullptr) vx_fprintf(message_stream(), rule.message, select.kind);
  return false;
}

template <class S>
S* release_kind_select(S* select, const KindRule& rule) {
  return release_record(select, [&rule](S& s) { release_choice(s, rule); });
}

}  // namespace ov::release_detail
