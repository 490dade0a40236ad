#pragma once
// The host's reading of what it was given: its surfaces evaluated, the
// curves of trimming loops evaluated in space, what a host refuses in them,
// and the shape a finished body knits into.
//
// A loop's curves are B-splines: dimension 2 for curves in the surface's
// (u, v), 3 for space curves, one more when rational (the weight follows the
// coordinates of each pole, which are not multiplied by it). A loop of space
// curves has its first dimension negated. Surface (u, v):
//   plane       P = O + u U + v V (U a unit vector across the normal n, V = n x U)
//   revolution  P = the profile point at v turned by the angle u about the axis
//   bspline     the tensor B-spline, u poles running fastest
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "host/host_model.h"

namespace ov::host {

using Xyz = std::array<double, 3>;

// The surface's point at (u, v).
Xyz SurfacePoint(const Surface& surface, double u, double v);
// The (u, v) of a point on a plane or a revolution (a B-spline has none).
std::optional<std::array<double, 2>> SurfaceParameters(const Surface& surface, const Xyz& point);

// Why a host refuses the surface (a B-spline whose header does not match its
// arrays, a knot vector that is not one, a value that is not finite); none
// when it takes it.
std::optional<std::string> SurfaceFault(const Surface& surface);

// Why a host refuses a trimming loop on the surface: arrays that do not hold
// what the counts say, a value that is not finite or a weight that is not
// positive, a knot vector that decreases or does not fit its order and pole
// count, or curves that do not meet end to start (the last one's end on the
// first one's start) within the knit tolerance. Curves in (u, v) are measured
// in (u, v), the tolerance taken relative to the face's parameter range (the
// B-spline's knot box, else the loop's own box) when that exceeds 1; space
// curves in space. A loop that bounds no area in (u, v) is refused too: one
// that runs out and back over itself, or along a line (space curves are
// measured through the surface's parameters where it has them; a space loop
// once round a revolution bounds a side only with another and is taken).
// None when it takes it.
std::optional<std::string> LoopFault(const Surface& surface, const TrimLoop& loop, double knitTolerance);

// The loop's curves in space, in the order sent: each one's points from its
// start to its end, `samples` + 1 of them. Only for loops a host takes.
std::vector<std::vector<Xyz>> LoopCurvePoints(const Surface& surface, const TrimLoop& loop, int samples);

// The shape of a finished body as the host knits it from its faces.
struct BodyShape {
  int faces = 0;
  int loops = 0;
  // Every curve of every trimming loop meets another curve (of any loop,
  // either way round) along its whole length, within the knit tolerance.
  bool closed = false;
  // Minimum x, y, z then maximum x, y, z of the faces; none without any trimmed face.
  std::optional<std::array<double, 6>> box;
};
BodyShape KnitBody(const Body& body, double knitTolerance);

}  // namespace ov::host
