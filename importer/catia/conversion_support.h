#pragma once
// Shared by the converters: pool arrays, new points and directions, the
// report of an entity whose data does not hold together, and the checks of
// counts read from the conversion buffer.
#include <cstddef>
#include <vector>

#include "catia/reader_cursors.h"
#include "toolkit/entity_header.h"
#include "toolkit/pool_arrays.h"
#include "toolkit/surface_records.h"

namespace ov::catia::detail {

using ov::count_of;
using ov::pool_array;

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
