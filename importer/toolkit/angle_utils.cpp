// Polar angles with the toolkit's stored constants.
#include "toolkit/angle_utils.h"

#include <cmath>

#include "toolkit/angle_constants.h"

namespace ov {

// Returns std::atan2 (range -pi to pi) unless x is within 1e-8 of zero; then y below 1e-8 (zero
// included) gives kToolkitThreeHalfPi, otherwise kToolkitHalfPi.
double angle_of_vector(double x, double y) {
  if (std::fabs(x) >= 1e-8) return std::atan2(y, x);
  return y < 1e-8 ? kToolkitThreeHalfPi : kToolkitHalfPi;
}

// Builds the angle from the first-quadrant atan of |y/x| and shifts it by quadrant, e.g. (-1, -1)
// gives pi/4 + pi = 5pi/4.
double angle_of_vector_2pi(double x, double y) {
  if (std::fabs(x) < 1e-8) return y >= 1e-8 ? kToolkitHalfPi : kToolkitThreeHalfPi;
  double a = std::atan(std::fabs(y / x));
  if (std::fabs(y) < 1e-8) {
    if (x < 1e-8) a = kToolkitPi - a;
  } else if (x < 0.0) {
    a = y > 0.0 ? kToolkitPi - a : a + kToolkitPi;
  } else if (y < 0.0) {
    a = kToolkitTwoPi - a;
  }
  // An angle under 1e-8 becomes 2pi, so (1, 0) returns 2pi rather than 0.
  if (a < 1e-8) a += kToolkitTwoPi;
  return a;
}

// The remainder keeps the sign of x: fmod_trunc(-7, 3) = -7 - (-2)(3) = -1.
double fmod_trunc(double x, double y) { return x - std::trunc(x / y) * y; }

double normalize_angle(double a) {
  const double r = fmod_trunc(std::fabs(a), kToolkitTwoPi);
  // Negative angles count back from 2pi: -pi/2 gives 2pi - pi/2 = 3pi/2.
  if (a < 0.0) return kToolkitTwoPi - r;
  // A remainder within 1e-8 of 2pi is folded to 0.
  return std::fabs(r - kToolkitTwoPi) <= 1e-8 ? 0.0 : r;
}

// Rounds |x| to the nearest multiple of step, a tie going up, then restores the sign: x = -7, step
// 3 gives lo 6, hi 9, picks 6, returns -6.
double snap_to_step(double x, double step) {
  if (std::fabs(step) < 1e-8) return 0.0;
  const double magnitude = std::fabs(x);
  const double lo = std::trunc(magnitude / step) * step;
  const double hi = lo + step;
  const double snapped = std::fabs(magnitude - hi) <= std::fabs(magnitude - lo) ? hi : lo;
  return x <= 0.0 ? -snapped : snapped;
}

}  // namespace ov
