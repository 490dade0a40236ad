#pragma once
// The release rule and its helpers, shared by the record releases.
#include "toolkit/entity_header.h"
#include "toolkit/pool.h"

namespace ov::release_detail {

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

// A typed release for a code's target, as release_entity stores it.
template <class T, T* (*Release)(T*)>
void* erased_release(void* target) {
  return Release(static_cast<T*>(target));
}

}  // namespace ov::release_detail
