#pragma once
// The small matrices and affine transforms the writers and the walker place
// geometry with. Matrices are stored column by column: element (r, c) of a
// GeoMatrix2 is at r + 2c, of a GeoMatrix3 at r + 3c. A transform is a matrix
// followed by a translation and maps x to M x + t. Plain values: nothing here
// allocates or fails.
#include "kernel/geo_vector.h"

namespace ov {

struct GeoMatrix2 {
  double m[4] = {};
};

struct GeoMatrix3 {
  double m[9] = {};
};

constexpr GeoMatrix2 Mat2Identity() { return GeoMatrix2{{1.0, 0.0, 0.0, 1.0}}; }
constexpr GeoMatrix3 Mat3Identity() { return GeoMatrix3{{1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0}}; }

struct GeoTransform2 {
  GeoMatrix2 matrix = Mat2Identity();
  GeoVector2 translation;
};

struct GeoTransform3 {
  GeoMatrix3 matrix = Mat3Identity();
  GeoVector3 translation;
};

// Copied member by member as packed doubles.
static_assert(sizeof(GeoTransform2) == 6 * sizeof(double));
static_assert(sizeof(GeoTransform3) == 12 * sizeof(double));

// ---- matrices ---------------------------------------------------------------

constexpr GeoMatrix2 Mat2Copy(const GeoMatrix2& matrix) { return matrix; }
// Column c (0 or 1) becomes v.
constexpr void Mat2SetColumn(GeoMatrix2& matrix, int column, const GeoVector2& v) {
  matrix.m[2 * column] = v.x;
  matrix.m[2 * column + 1] = v.y;
}
constexpr void Mat2SetElement(GeoMatrix2& matrix, int column, int row, double value) {
  matrix.m[row + 2 * column] = value;
}
constexpr GeoVector2 Mat2MulVec2(const GeoMatrix2& a, const GeoVector2& v) {
  return {a.m[0] * v.x + a.m[2] * v.y, a.m[1] * v.x + a.m[3] * v.y};
}
constexpr GeoVector3 Mat3MulVec3(const GeoMatrix3& a, const GeoVector3& v) {
  return {a.m[0] * v.x + a.m[3] * v.y + a.m[6] * v.z, a.m[1] * v.x + a.m[4] * v.y + a.m[7] * v.z,
          a.m[2] * v.x + a.m[5] * v.y + a.m[8] * v.z};
}
// a becomes a b; b may be a itself.
constexpr void Mat2MulInPlace(GeoMatrix2& a, const GeoMatrix2& b) {
  const GeoMatrix2 left = a;
  const GeoMatrix2 right = b;
  for (int c = 0; c < 2; ++c) {
    for (int r = 0; r < 2; ++r) a.m[r + 2 * c] = left.m[r] * right.m[2 * c] + left.m[r + 2] * right.m[2 * c + 1];
  }
}

// The factors of a 2x2 system as Mat2Inverse makes them: the four elements
// read row by row, lower factor below the diagonal (unit diagonal implied),
// upper factor on and above it, and the row taken at each elimination step.
struct Lu2 {
  double a[2][2] = {};
  int pivot[2] = {0, 1};
};

// LU decomposition with implicit row scaling and partial pivoting; an exactly
// zero pivot is replaced by 1e-20 so a singular matrix still yields finite
// factors. A row that is entirely zero is scaled by 1 instead of 1/0.
Lu2 LUDecompose2(const double rows[2][2]);
// Solves the factored system for b in place.
void LUBackSubstitute2(const Lu2& lu, double b[2]);
// The inverse of a. A singular matrix yields finite values (see LUDecompose2)
// rather than infinities or NaNs.
GeoMatrix2 Mat2Inverse(const GeoMatrix2& a);

// ---- transforms -------------------------------------------------------------

constexpr GeoTransform2 MakeTransform2(const GeoMatrix2& matrix, const GeoVector2& translation) {
  return GeoTransform2{matrix, translation};
}
constexpr GeoVector2 Xform2Apply(const GeoTransform2& t, const GeoVector2& p) {
  return Add2(Mat2MulVec2(t.matrix, p), t.translation);
}
constexpr GeoVector3 Xform3Apply(const GeoTransform3& t, const GeoVector3& p) {
  return Add3(Mat3MulVec3(t.matrix, p), t.translation);
}
// The matrix alone: directions turn but do not move.
constexpr GeoVector3 Xform3Rotate(const GeoTransform3& t, const GeoVector3& v) { return Mat3MulVec3(t.matrix, v); }
// Applies b first, then a.
constexpr GeoTransform2 Xform2Compose(const GeoTransform2& a, const GeoTransform2& b) {
  GeoTransform2 result{a.matrix, Add2(a.translation, Mat2MulVec2(a.matrix, b.translation))};
  Mat2MulInPlace(result.matrix, b.matrix);
  return result;
}
GeoTransform2 Xform2Inverse(const GeoTransform2& t);

}  // namespace ov
