#pragma once
// What the process's own memory map says of the mapping that holds an address.
#include <string>
#include <string_view>

namespace ov::testing {

// The line of the mapping that holds address whose field is `field` (as
// "Rss:" or "VmFlags:"); "" when no mapping holds it or it has no such line.
std::string MappingLine(const void* address, std::string_view field);

// Resident kilobytes of the mapping that holds address; -1 when no mapping
// holds it.
long ResidentKb(const void* address);

}  // namespace ov::testing
