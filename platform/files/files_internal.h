#pragma once
#include <sys/stat.h>

#include "platform/wintypes.h"

namespace ov::files {

// Seconds between 1601-01-01 (file times) and 1970-01-01 (the host's epoch).
constexpr long long kEpochDifference = 11644473600LL;

FILETIME FileTimeOf(const struct timespec& when);
struct timespec TimespecOf(const FILETIME& time);

}  // namespace ov::files
