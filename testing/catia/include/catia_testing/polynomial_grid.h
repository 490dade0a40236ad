#pragma once
// One bicubic polynomial P(U, V) spread over an nu x nv grid of CATIA patches:
// patch (i, j) covers U in [i, i + 1] and V in [j, j + 1] and holds P in its
// local parameters, P(i + u, j + v). Whatever the grid, the surface read back
// must be P itself: through every patch corner P(i, j), and at every point.
#include <cmath>
#include <cstddef>

#include "catia_testing/conversion_builders.h"

namespace ov::catia_testing {

struct PolynomialGrid {
  int nu = 1, nv = 1;
  // The coefficient of U^p V^q for x, y and z: [k][p][q]. Unlike in u and v,
  // and far from any symmetry, so that a patch read across itself shows.
  double a[3][4][4]{};

  PolynomialGrid(int patches_u, int patches_v) : nu(patches_u), nv(patches_v) {
    for (int k = 0; k < 3; ++k)
      for (int p = 0; p < 4; ++p)
        for (int q = 0; q < 4; ++q) a[k][p][q] = 4.0 * std::sin(1.0 + 16 * k + 4 * p + 3 * q * q) / (1 + p + q);
    a[0][1][0] += 10.0;  // x grows along U, y along V: a sheet, not a knot
    a[1][0][1] += 10.0;
  }

  Vec3 At(double u, double v) const {
    double xyz[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k)
      for (int p = 3; p >= 0; --p) {
        double row = 0.0;
        for (int q = 3; q >= 0; --q) row = row * v + a[k][p][q];
        xyz[k] = xyz[k] * u + row;
      }
    return {xyz[0], xyz[1], xyz[2]};
  }

  // The largest coordinate over the grid's corners: the model's size.
  double Size() const {
    double size = 0.0;
    for (int i = 0; i <= nu; ++i)
      for (int j = 0; j <= nv; ++j) {
        const Vec3 p = At(i, j);
        size = std::fmax(size, std::fmax(std::fabs(p.x), std::fmax(std::fabs(p.y), std::fabs(p.z))));
      }
    return size;
  }

  // Patch (i, j) in powers of its local u and v: P(i + u, j + v) expanded.
  PatchSpec Patch(int i, int j) const {
    static constexpr double kBinomial[4][4] = {{1, 0, 0, 0}, {1, 1, 0, 0}, {1, 2, 1, 0}, {1, 3, 3, 1}};
    PatchSpec patch;
    patch.ndu = patch.ndv = 4;
    for (int k = 0; k < 3; ++k) {
      patch.c[k].assign(16, 0.0);
      for (int m = 0; m < 4; ++m)
        for (int l = 0; l < 4; ++l) {
          double sum = 0.0;
          for (int p = m; p < 4; ++p)
            for (int q = l; q < 4; ++q)
              sum += a[k][p][q] * kBinomial[p][m] * std::pow(i, p - m) * kBinomial[q][l] * std::pow(j, q - l);
          patch.c[k][static_cast<std::size_t>(l * 4 + m)] = sum;  // u^m v^l
        }
    }
    return patch;
  }

  SurfaceSpec Spec() const {
    SurfaceSpec s;
    s.nu = nu;
    s.nv = nv;
    for (int j = 0; j < nv; ++j)
      for (int i = 0; i < nu; ++i) s.patches.push_back(Patch(i, j));
    return s;
  }
};

}  // namespace ov::catia_testing
