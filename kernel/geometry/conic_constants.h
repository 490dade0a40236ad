#pragma once
// The class constants that the conic curves (circles, the 3D ellipse,
// hyperbolas) answer from the twelfth and fourteenth methods of their D&M
// evaluation interface. Their meaning is not published; clients may test them.
#include "platform/wintypes.h"

namespace ov::geometry {

inline constexpr LONG kConicConstant12 = 10;
inline constexpr LONG kConicConstant14 = 2;

}  // namespace ov::geometry
