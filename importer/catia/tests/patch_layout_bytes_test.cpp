// Surfaces of patches whose bytes are set down here one by one as the format
// lays them out, without the test writer: nv, nu, two shorts and three
// lengths; then the patches, v index outer, u index inner, each a short, ndu,
// ndv, two shorts, three shorts and three lengths, and the x, y and z
// coefficients, each ndv groups (index l) of ndu lengths (index m),
// coefficient [m][l]. A neutral patch's [m][l] multiplies v^m u^l (rows along
// v, columns along u). The reader must find the surface those words
// describe, whatever the test writer believes.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "catia/conversion.h"
#include "conversion_test_support.h"
#include "toolkit/curve_evaluation.h"
#include "toolkit/polynomial_rebuild.h"

namespace ov::catia {
namespace {

using catia_testing::Bytes;

// Big-endian words, IEEE doubles: the model's own float format here.
void PutShort(Bytes& out, int value) {
  const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
}

void PutDouble(Bytes& out, double value) {
  std::uint64_t bits = 0;
  static_assert(sizeof bits == sizeof value);
  std::memcpy(&bits, &value, sizeof bits);
  for (int shift = 56; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(bits >> shift));
}

// The known surface over U in [0, nu], V in [0, nv]: X = 10 U + V,
// Y = 4 V + 2 V^2 + U, Z = 3 + U V, unlike in U and V so that a patch read in
// the wrong place or across itself shows; patch (i, j) holds it in u = U - i,
// v = V - j.
struct Known {
  static double X(double u, double v) { return 10 * u + v; }
  static double Y(double u, double v) { return 4 * v + 2 * v * v + u; }
  static double Z(double u, double v) { return 3 + u * v; }
};

// Patch (i, j)'s coefficients [m][l] of v^m u^l: three powers of v (m = 0..2,
// the file's ndu), two of u (l = 0..1, its ndv), worked out by hand from
// X(i + u, j + v) and the others.
struct Coefficients {
  double x[3][2], y[3][2], z[3][2];
};
Coefficients PatchCoefficients(int i, int j) {
  Coefficients c{};
  c.x[0][0] = 10.0 * i + j;
  c.x[0][1] = 10;
  c.x[1][0] = 1;
  c.y[0][0] = 4.0 * j + 2.0 * j * j + i;
  c.y[1][0] = 4.0 + 4.0 * j;
  c.y[2][0] = 2;
  c.y[0][1] = 1;
  c.z[0][0] = 3.0 + i * j;
  c.z[0][1] = j;
  c.z[1][0] = i;
  c.z[1][1] = 1;
  return c;
}

// A patch: a short, ndu, ndv, two shorts (its position, not read), three
// shorts and three lengths, then x, y and z, each ndv groups of ndu values.
Bytes PatchBytes(int i, int j) {
  const Coefficients c = PatchCoefficients(i, j);
  Bytes out;
  PutShort(out, 0);
  PutShort(out, 3);  // ndu
  PutShort(out, 2);  // ndv
  PutShort(out, i + 1);
  PutShort(out, j + 1);
  for (int k = 0; k < 3; ++k) PutShort(out, 0);
  for (int k = 0; k < 3; ++k) PutDouble(out, 0.0);
  for (const auto* coordinate : {c.x, c.y, c.z})
    for (int l = 0; l < 2; ++l)
      for (int m = 0; m < 3; ++m) PutDouble(out, coordinate[m][l]);
  return out;
}

// nv, nu, two shorts and three lengths; then the patches, v index outer and
// u index inner: (0, 0), (1, 0), ..., (0, 1), (1, 1), ...
Bytes SurfaceBytes(int nu, int nv) {
  Bytes out;
  PutShort(out, nv);
  PutShort(out, nu);
  PutShort(out, 0);
  PutShort(out, 0);
  for (int k = 0; k < 3; ++k) PutDouble(out, 0.0);
  for (int j = 0; j < nv; ++j)
    for (int i = 0; i < nu; ++i) {
      const Bytes patch = PatchBytes(i, j);
      out.insert(out.end(), patch.begin(), patch.end());
    }
  return out;
}

// One row of patches along u, one column along v, and a 2 x 2 grid: only a
// grid of both pins which patch the file holds where.
struct GridCase {
  int nu, nv;
};

class PatchLayoutTest : public ConversionTest, public ::testing::WithParamInterface<GridCase> {};

TEST_P(PatchLayoutTest, PatchCoefficientsAreReadAsTheFormatLaysThemOut) {
  const auto [nu, nv] = GetParam();
  catia_testing::ModelWriter w;
  const catia_testing::Handle surface = w.Add(5);
  w.at(surface).sections = {catia_testing::SectionData{3, SurfaceBytes(nu, nv)}};
  Load(w);
  auto* grid = new_patch_grid_surface();
  ASSERT_EQ(convert_catia_surface(w.NumberOf(surface), grid, 1), 1);
  ASSERT_EQ(grid->u_count, nu);
  ASSERT_EQ(grid->v_count, nv);

  // The neutral patch [i][j] holds the words of the file's patch (i, j),
  // each where the sentence puts it.
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j) {
      SCOPED_TRACE("patch " + std::to_string(i) + ", " + std::to_string(j));
      const polynomial_patch* patch = grid->patches[i][j];
      ASSERT_NE(patch, nullptr);
      ASSERT_EQ(patch->first_count, 3);
      ASSERT_EQ(patch->second_count, 2);
      const Coefficients c = PatchCoefficients(i, j);
      for (int m = 0; m < 3; ++m)
        for (int l = 0; l < 2; ++l) {
          EXPECT_EQ(patch->x[m][l], c.x[m][l]) << "x [" << m << "][" << l << "]";
          EXPECT_EQ(patch->y[m][l], c.y[m][l]) << "y [" << m << "][" << l << "]";
          EXPECT_EQ(patch->z[m][l], c.z[m][l]) << "z [" << m << "][" << l << "]";
        }
    }

  // Rebuilt as a B-spline: the patch corners are poles at the known points,
  // and the surface is the known one between them.
  auto* nurbs = new_nurbs_surface();
  ASSERT_EQ(patch_grid_to_nurbs(grid, nurbs), 0);
  ASSERT_EQ(nurbs->u_count, nu * nurbs->u_degree + 1);
  ASSERT_EQ(nurbs->v_count, nv * nurbs->v_degree + 1);
  for (int i = 0; i <= nu; ++i)
    for (int j = 0; j <= nv; ++j) {
      const cartesian_point& pole = *nurbs->control_points[nurbs->u_degree * i][nurbs->v_degree * j];
      EXPECT_NEAR(pole.x, Known::X(i, j), 1e-12) << "corner " << i << ", " << j;
      EXPECT_NEAR(pole.y, Known::Y(i, j), 1e-12) << "corner " << i << ", " << j;
      EXPECT_NEAR(pole.z, Known::Z(i, j), 1e-12) << "corner " << i << ", " << j;
    }
  for (double u = 0.0; u <= nu; u += 0.25)
    for (double v = 0.0; v <= nv; v += 0.2) {
      cartesian_point p{};
      eval_nurbs_surface_point(nurbs, u, v, &p);
      EXPECT_NEAR(p.x, Known::X(u, v), 1e-12) << "at " << u << ", " << v;
      EXPECT_NEAR(p.y, Known::Y(u, v), 1e-12) << "at " << u << ", " << v;
      EXPECT_NEAR(p.z, Known::Z(u, v), 1e-12) << "at " << u << ", " << v;
    }
}

INSTANTIATE_TEST_SUITE_P(Grids, PatchLayoutTest, ::testing::Values(GridCase{2, 1}, GridCase{1, 2}, GridCase{2, 2}),
                         [](const ::testing::TestParamInfo<GridCase>& grid) {
                           return std::to_string(grid.param.nu) + "x" + std::to_string(grid.param.nv);
                         });

}  // namespace
}  // namespace ov::catia
