#pragma once
// The rotation of a placement as an axis and an angle, for the renderer
// (glRotated) and for VRML. Plain value code: no COM types.
//
// Notation: m[0..8] holds the 3x3 matrix R column by column, R(r, c) = m[3c + r];
// row_i = (m[3i], m[3i+1], m[3i+2]) is read across the array, which is column i
// of R. D = +1 for a rotation (det >= 0), -1 for a reflection.
//   c = D (trace - D) / 2, clamped to [-1, 1] within 1e-6    cosine of the angle
//   s = sqrt|1 - c^2|                                         its sine, >= 0
//   axis case (s > 1e-6): u = normalised (m7 - m5, m2 - m6, m3 - m1), the angle
//     from (c, s), negated when sum_i (row_i x u)_i has the other sign than D;
//   half turn (c < 0, s small): M = m + D I, u = normalised sum of M's rows;
//   otherwise no rotation.
#include "kernel/geo_vector.h"

namespace ov::part {

enum class RotationKind { None, Axis, HalfTurn };

struct AxisAngle {
  RotationKind kind = RotationKind::None;
  GeoVector3 axis;     // unit length for Axis and HalfTurn
  double angle = 0.0;  // radians; pi for HalfTurn
};

AxisAngle MatrixToAxisAngle(const double m[9]);

// The angle in [0, 2 pi) whose cosine and sine are proportional to (c, s).
double AngleFromCosSin(double c, double s);

// The determinant of m[0..8] read row by row, through an LU decomposition with
// implicit row scaling and partial pivoting; a zero row gives 0, a zero pivot
// counts as 1e-20.
double Determinant3(const double m[9]);

}  // namespace ov::part
