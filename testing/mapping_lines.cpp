/*
 * Scans /proc/self/smaps, where each line of two hex numbers around a dash opens a mapping; the
 * first field line of the mapping that holds the address is the answer.
 */
#include "testing/mapping_lines.h"

#include <cstdint>
#include <fstream>
#include <sstream>

namespace ov::testing {

std::string MappingLine(const void* address, std::string_view field) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  bool inside = false;
  for (std::string line; std::getline(smaps, line);) {
    std::uintptr_t start = 0, end = 0;
    char dash = 0;
    if (std::istringstream range(line); range >> std::hex >> start >> dash >> end && dash == '-') {
      inside = start <= at && at < end;
      continue;
    }
    if (inside && line.rfind(field, 0) == 0) return line;
  }
  return {};
}

long ResidentKb(const void* address) {
  const std::string line = MappingLine(address, "Rss:");
  // stol skips the spaces after "Rss:" and stops at the unit, so the answer is in kB, or -1 when
  // no mapping holds the address.
  return line.empty() ? -1 : std::stol(line.substr(4));
}

}  // namespace ov::testing
