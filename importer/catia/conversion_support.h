#pragma once
// Shared by the converters: pool arrays, new points and directions, the
// report of an entity whose data does not hold together, and the checks of
// counts read from the conversion buffer.
#include <cstddef>
#include <vector>

#include "catia/reader_cursors.h"
#include "toolkit/entity_header.h"
#include "toolkit/fatal_report.h"
#include "toolkit/pool.h"
#include "toolkit/surface_records.h"

namespace ov::catia::detail {

// A zeroed pool array of count elements (null for 0); a refused request is
// reported and raised as the record constructors do.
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

inline std::size_t count_of(int n) { return n > 0 ? static_cast<std::size_t>(n) : 0; }

cartesian_point* new_point(double x, double y, double z);
direction* new_direction(double x, double y, double z);

// "Entity #%d: inconsistent data" in the reader report.
void report_bad_data(int number);

// Bytes left in the conversion buffer after the cursor.
std::size_t buffer_remaining();
// True when `count` items of `item_bytes` bytes each still lie in the buffer.
bool buffer_holds(long long count, std::size_t item_bytes);

// Three lengths from the section cursor.
struct xyz {
  double x = 0.0, y = 0.0, z = 0.0;
};
xyz read_lengths3();

// The faces of a solid, body after body (a body that fails ends with a
// message in the reader report); *bodies_found the number of bodies.
std::vector<int> solid_faces(int solid, int* bodies_found);

}  // namespace ov::catia::detail
