#pragma once
// The numbers every geometry, topology, faceter and part computation agrees on.
#include <numbers>

namespace ov {

// Two coordinates are equal when they differ by at most this much (a difference
// of exactly the tolerance still counts as equal).
inline constexpr double kCoordinateTolerance = 1e-6;

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kTwoPi = 2.0 * std::numbers::pi;

// ln(e + pi) + 1e11, evaluated at run time exactly as the stored files and the
// other servers expect; see HUGE_EXTENT.
double InitHugeExtent();

// The start value of every empty box: minimum +HUGE_EXTENT, maximum -HUGE_EXTENT.
// Emptiness is recognised by comparing a coordinate with it, so every module
// must hold the same bit pattern (100000000001.76813 to the nearest double).
// It is an inline variable so that any object defined after this header in a
// translation unit is initialised after it.
inline const double HUGE_EXTENT = InitHugeExtent();

// |a - b| <= kCoordinateTolerance.
constexpr bool NearlyEqual(double a, double b) {
  const double d = a - b;
  return (d < 0 ? -d : d) <= kCoordinateTolerance;
}
constexpr bool NearlyZero(double a) { return NearlyEqual(a, 0.0); }

}  // namespace ov
