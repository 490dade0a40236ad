#pragma once
// Which side of a host face is its outside, as a host takes it: its surface's
// own normal (U x V of the host's parameters: a plane's normal, a
// revolution's turn across its profile, a B-spline's u then v), with its
// loops running counter-clockwise about that normal, the face on their left.
#include <array>
#include <optional>
#include <string>

#include "host/host_model.h"

namespace ov::addin_test {

struct HostFaceSide {
  std::array<double, 3> point{};   // a point of the face (its loop's middle, in (u, v))
  std::array<double, 3> normal{};  // the surface's U x V there, unit length
  double turning = 0.0;            // twice the first loop's area in (u, v): above 0 counter-clockwise
};

// None for a face without a trimming loop, or whose loop's (u, v) cannot be
// told (space curves on a B-spline surface).
std::optional<HostFaceSide> SideOf(const host::Face& face);

// Why the face's outside is not the side away from `middle` (the middle of a
// convex solid), or none when it is: its normal points towards the middle, or
// its loop runs clockwise about its normal.
std::optional<std::string> FaceNotOutward(const host::Face& face, const std::array<double, 3>& middle);

}  // namespace ov::addin_test
