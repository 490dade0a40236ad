/*
 * Defines a single function that returns a fixed large value.
 */
#include "kernel/geo_constants.h"

#include <cmath>

namespace ov {

// Adds ln(e + pi), about 1.77, to 1e11.
double InitHugeExtent() { return std::log(std::exp(1.0) + kPi) + 1e11; }

}  // namespace ov
