#pragma once
// Arrays and texts in the toolkit's pool that raise like the record
// constructors: a refused request is reported and thrown, never handed back
// as null to code that would write through it.
#include <cstddef>
#include <cstring>
#include <string_view>
#include <vector>

#include "toolkit/entity_header.h"
#include "toolkit/fatal_report.h"
#include "toolkit/pool.h"

namespace ov {

// A zeroed pool array of count elements (null for 0).
template <class T>
T* pool_array(std::size_t count) {
  if (count == 0) return nullptr;
  void* block = count > kPoolMaxRequest / sizeof(T) ? nullptr : st_alloc(count * sizeof(T));
  if (block == nullptr) {
    fatal_report(1);
    throw toolkit_memory_error();
  }
  return static_cast<T*>(block);
}

template <class T>
T* pool_copy(const T* values, std::size_t count) {
  T* array = pool_array<T>(count);
  for (std::size_t i = 0; i < count; ++i) array[i] = values[i];
  return array;
}

template <class T>
T* pool_copy(const std::vector<T>& values) {
  return pool_copy(values.data(), values.size());
}

// A record's signed count as an array size (0 for negative counts).
inline std::size_t count_of(int n) { return n > 0 ? static_cast<std::size_t>(n) : 0; }

// A NUL-terminated copy of text in the pool.
inline char* pool_text(std::string_view text) {
  char* copy = pool_array<char>(text.size() + 1);
  if (!text.empty()) std::memcpy(copy, text.data(), text.size());
  return copy;
}
// A null text copies as the empty one.
inline char* pool_text(const char* text) { return pool_text(text ? std::string_view(text) : std::string_view()); }

}  // namespace ov
