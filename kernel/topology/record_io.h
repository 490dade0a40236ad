#pragma once
// What every entity record shares beyond its values (kernel/record_io.h).
#include <functional>

#include "kernel/record_io.h"

namespace ov::topology {

// The schema every entity record starts with; 1 had no attribute list.
inline constexpr LONG kEntitySchema = 2;

// What an entity's fields become once its whole record has been read. Loading
// reads every value first and changes the entity only after the last one, so a
// record that fails part-way leaves the entity as it was.
using RecordCommit = std::function<void()>;

}  // namespace ov::topology
