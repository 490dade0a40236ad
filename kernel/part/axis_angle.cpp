#include "axis_angle.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace ov::part {

namespace {

constexpr double kTolerance = 1e-6;
constexpr double kZeroPivot = 1e-20;
// Below this share of the longest row, the sum of the rows of a half turn is
// cancellation noise and has no direction of its own.
constexpr double kCancelledSum = 1e-9;

GeoVector3 Row(const double m[9], int i) { return {m[3 * i], m[3 * i + 1], m[3 * i + 2]}; }

double Component(const GeoVector3& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }

// Every row of M = R + D I is a multiple of the axis, so their sum is too,
// unless the axis' components sum to zero and the multiples cancel; then the
// longest row still gives the axis (up to its sign, which a half turn ignores).
GeoVector3 HalfTurnAxis(const double m[9], double d) {
  double shifted[9];
  std::copy(m, m + 9, shifted);
  for (int i : {0, 4, 8}) shifted[i] += d;
  GeoVector3 sum;
  GeoVector3 longest;
  for (int i = 0; i < 3; ++i) {
    const GeoVector3 row = Row(shifted, i);
    AddInPlace3(sum, row);
    if (Length3(row) > Length3(longest)) longest = row;
  }
  if (Length3(sum) <= kCancelledSum * Length3(longest)) return Normalized3(longest);
  return Normalized3(sum);
}

}  // namespace

double AngleFromCosSin(double c, double s) {
  constexpr double pi = std::numbers::pi;
  if (c == 0.0) return s >= 0.0 ? pi / 2.0 : 3.0 * pi / 2.0;
  if (c > 0.0) return s >= 0.0 ? std::atan(s / c) : std::atan(s / c) + 2.0 * pi;
  return std::atan(s / c) + pi;
}

double Determinant3(const double m[9]) {
  double a[3][3];
  double scale[3];
  for (int i = 0; i < 3; ++i) {
    double largest = 0.0;
    for (int j = 0; j < 3; ++j) {
      a[i][j] = m[3 * i + j];
      largest = std::max(largest, std::fabs(a[i][j]));
    }
    if (largest == 0.0) return 0.0;
    scale[i] = 1.0 / largest;
  }
  double sign = 1.0;
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < j; ++i) {
      double sum = a[i][j];
      for (int k = 0; k < i; ++k) sum -= a[i][k] * a[k][j];
      a[i][j] = sum;
    }
    double big = 0.0;
    int pivotRow = j;
    for (int i = j; i < 3; ++i) {
      double sum = a[i][j];
      for (int k = 0; k < j; ++k) sum -= a[i][k] * a[k][j];
      a[i][j] = sum;
      if (scale[i] * std::fabs(sum) >= big) {
        big = scale[i] * std::fabs(sum);
        pivotRow = i;
      }
    }
    if (pivotRow != j) {
      std::swap(a[pivotRow], a[j]);
      sign = -sign;
      scale[pivotRow] = scale[j];
    }
    if (a[j][j] == 0.0) a[j][j] = kZeroPivot;
    for (int i = j + 1; i < 3; ++i) a[i][j] /= a[j][j];
  }
  return sign * a[0][0] * a[1][1] * a[2][2];
}

AxisAngle MatrixToAxisAngle(const double m[9]) {
  const double trace = m[0] + m[4] + m[8];
  const double d = Determinant3(m) >= 0.0 ? 1.0 : -1.0;
  double c = d * (trace - d) * 0.5;
  if (c < kTolerance - 1.0)
    c = -1.0;
  else if (c > 1.0 - kTolerance)
    c = 1.0;
  const double s = std::sqrt(std::fabs(1.0 - c * c));

  if (std::fabs(s) > kTolerance) {
    const GeoVector3 v{(m[7] - m[5]) / s, (m[2] - m[6]) / s, (m[3] - m[1]) / s};
    const GeoVector3 u = Normalized3(v);
    double angle = AngleFromCosSin(c, s);
    double sum = 0.0;
    for (int i = 0; i < 3; ++i) sum += Component(Cross3(Row(m, i), u), i);
    if (sum * d < 0.0) angle = -angle;
    return {RotationKind::Axis, u, angle};
  }
  if (c < 0.0) return {RotationKind::HalfTurn, HalfTurnAxis(m, d), std::numbers::pi};
  return {};
}

}  // namespace ov::part
