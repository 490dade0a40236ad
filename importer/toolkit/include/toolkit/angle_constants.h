#pragma once
// The toolkit's angle constants, exactly as its geometry stores them: these
// truncated values (slightly below pi/2, pi, 3pi/2 and 2pi) are what every
// stored angle and range of the neutral model is compared with, so they must
// not be replaced by fully precise ones.
namespace ov {

inline constexpr double kToolkitHalfPi = 1.570796326794895;
inline constexpr double kToolkitPi = 3.14159265358979;
inline constexpr double kToolkitThreeHalfPi = 4.712388980384685;
inline constexpr double kToolkitTwoPi = 6.28318530717958;

}  // namespace ov
