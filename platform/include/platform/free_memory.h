#pragma once
// Memory the heap holds free, given back to the system. A heap keeps what a
// program frees for its next allocations; after a stage that freed much and
// before one that needs less, the freed pages would otherwise stay in the
// program's resident set, and the next stage's peak would stand on them.
#include "platform/export.h"

namespace ov {

// Gives the pages the heap holds free back to the system (they are mapped
// again on their next use); the heap's blocks in use stay where they are.
// Answers whether any memory went back.
OV_PLATFORM_API bool GiveFreeHeapMemoryBack();

}  // namespace ov
