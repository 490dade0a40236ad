#include "writer/geo_transform.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ov {

namespace {
constexpr double kTinyPivot = 1e-20;
}

// Crout's order: for each column the elements above the diagonal first, then
// those on and below it, choosing as pivot the row whose element weighs most
// against the row's largest element.
Lu2 LUDecompose2(const double rows[2][2]) {
  Lu2 lu;
  double scale[2];
  for (int i = 0; i < 2; ++i) {
    lu.a[i][0] = rows[i][0];
    lu.a[i][1] = rows[i][1];
    const double big = std::max(std::fabs(rows[i][0]), std::fabs(rows[i][1]));
    scale[i] = big > 0.0 ? 1.0 / big : 1.0;
  }
  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i < j; ++i) {
      for (int k = 0; k < i; ++k) lu.a[i][j] -= lu.a[i][k] * lu.a[k][j];
    }
    double best = -1.0;
    int pivotRow = j;
    for (int i = j; i < 2; ++i) {
      for (int k = 0; k < j; ++k) lu.a[i][j] -= lu.a[i][k] * lu.a[k][j];
      const double weight = scale[i] * std::fabs(lu.a[i][j]);
      if (weight > best) {
        best = weight;
        pivotRow = i;
      }
    }
    if (pivotRow != j) {
      std::swap(lu.a[pivotRow], lu.a[j]);
      std::swap(scale[pivotRow], scale[j]);
    }
    lu.pivot[j] = pivotRow;
    if (lu.a[j][j] == 0.0) lu.a[j][j] = kTinyPivot;
    for (int i = j + 1; i < 2; ++i) lu.a[i][j] /= lu.a[j][j];
  }
  return lu;
}

void LUBackSubstitute2(const Lu2& lu, double b[2]) {
  int first = -1;  // the first nonzero entry of the permuted right-hand side
  for (int i = 0; i < 2; ++i) {
    const int p = lu.pivot[i];
    double sum = b[p];
    b[p] = b[i];
    if (first >= 0) {
      for (int k = first; k < i; ++k) sum -= lu.a[i][k] * b[k];
    } else if (sum != 0.0) {
      first = i;
    }
    b[i] = sum;
  }
  for (int i = 1; i >= 0; --i) {
    double sum = b[i];
    for (int k = i + 1; k < 2; ++k) sum -= lu.a[i][k] * b[k];
    b[i] = sum / lu.a[i][i];
  }
}

// The stored elements read row by row are the transpose of a; solving that
// for each unit vector gives the rows of a's inverse.
GeoMatrix2 Mat2Inverse(const GeoMatrix2& a) {
  const double transposed[2][2] = {{a.m[0], a.m[1]}, {a.m[2], a.m[3]}};
  const Lu2 lu = LUDecompose2(transposed);
  GeoMatrix2 inverse;
  for (int row = 0; row < 2; ++row) {
    double b[2] = {row == 0 ? 1.0 : 0.0, row == 1 ? 1.0 : 0.0};
    LUBackSubstitute2(lu, b);
    Mat2SetElement(inverse, 0, row, b[0]);
    Mat2SetElement(inverse, 1, row, b[1]);
  }
  return inverse;
}

GeoTransform2 Xform2Inverse(const GeoTransform2& t) {
  const GeoMatrix2 inverse = Mat2Inverse(t.matrix);
  return {inverse, Mat2MulVec2(inverse, GeoVector2{-t.translation.x, -t.translation.y})};
}

}  // namespace ov
