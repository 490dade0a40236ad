#pragma once
// Polar angles and angle arithmetic in the toolkit's conventions (radians,
// the truncated constants of angle_constants.h).
namespace ov {

// atan2(y, x) when |x| is at least 1e-8; else 3pi/2 for y below 1e-8, pi/2
// otherwise.
double angle_of_vector(double x, double y);
// The polar angle in (0, 2pi]: a vector along +X has the angle 2pi, not 0.
double angle_of_vector_2pi(double x, double y);
// x - trunc(x / y) y.
double fmod_trunc(double x, double y);
// Into [0, 2pi): negative angles count back from 2pi (so -2pi gives 2pi).
double normalize_angle(double a);
// The multiple of step nearest to x, a tie going away from zero; 0 for a step
// below 1e-8 in magnitude.
double snap_to_step(double x, double step);

}  // namespace ov
