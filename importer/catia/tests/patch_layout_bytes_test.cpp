// A surface of two patches whose bytes are set down here one by one as the
// format lays them out, without the test writer: nv, nu, two shorts and three
// lengths; then per patch a short, ndu, ndv, two shorts, three shorts and
// three lengths, and the x, y and z coefficients, each ndv groups (index l)
// of ndu lengths (index m), coefficient [m][l]. A neutral patch's [m][l]
// multiplies v^m u^l (rows along v, columns along u). The reader must find
// the surface those words describe, whatever the test writer believes.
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

// The known surface over U in [0, 2], V in [0, 1]: X = 10 U, Y = 4 V + 2 V^2,
// Z = 3 + U V; patch i holds it in u = U - i, v = V.
struct Known {
  static double X(double u, double) { return 10 * u; }
  static double Y(double, double v) { return 4 * v + 2 * v * v; }
  static double Z(double u, double v) { return 3 + u * v; }
};

// Patch i: three powers of v (m = 0..2, the file's ndu), two of u (l = 0..1,
// its ndv); values listed per coordinate as [l][m].
Bytes PatchBytes(int i) {
  const double x[2][3] = {{10.0 * i, 0, 0}, {10, 0, 0}};
  const double y[2][3] = {{0, 4, 2}, {0, 0, 0}};
  const double z[2][3] = {{3, static_cast<double>(i), 0}, {0, 1, 0}};
  Bytes out;
  PutShort(out, 0);
  PutShort(out, 3);  // ndu
  PutShort(out, 2);  // ndv
  PutShort(out, i + 1);
  PutShort(out, 1);
  for (int k = 0; k < 3; ++k) PutShort(out, 0);
  for (int k = 0; k < 3; ++k) PutDouble(out, 0.0);
  for (const auto* coordinate : {x, y, z})
    for (int l = 0; l < 2; ++l)
      for (int m = 0; m < 3; ++m) PutDouble(out, coordinate[l][m]);
  return out;
}

Bytes SurfaceBytes() {
  Bytes out;
  PutShort(out, 1);  // nv
  PutShort(out, 2);  // nu
  PutShort(out, 0);
  PutShort(out, 0);
  for (int k = 0; k < 3; ++k) PutDouble(out, 0.0);
  for (int i = 0; i < 2; ++i) {
    const Bytes patch = PatchBytes(i);
    out.insert(out.end(), patch.begin(), patch.end());
  }
  return out;
}

TEST_F(ConversionTest, PatchCoefficientsAreReadAsTheFormatLaysThemOut) {
  catia_testing::ModelWriter w;
  const catia_testing::Handle surface = w.Add(5);
  w.at(surface).sections = {catia_testing::SectionData{3, SurfaceBytes()}};
  Load(w);
  auto* grid = new_patch_grid_surface();
  ASSERT_EQ(convert_catia_surface(w.NumberOf(surface), grid, 1), 1);
  ASSERT_EQ(grid->u_count, 2);
  ASSERT_EQ(grid->v_count, 1);

  // The neutral patches hold the words where the sentence puts them.
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE("patch " + std::to_string(i));
    const polynomial_patch* patch = grid->patches[i][0];
    ASSERT_NE(patch, nullptr);
    ASSERT_EQ(patch->first_count, 3);
    ASSERT_EQ(patch->second_count, 2);
    EXPECT_EQ(patch->x[0][0], 10.0 * i);
    EXPECT_EQ(patch->x[0][1], 10.0);
    EXPECT_EQ(patch->y[1][0], 4.0);
    EXPECT_EQ(patch->y[2][0], 2.0);
    EXPECT_EQ(patch->y[0][1], 0.0);
    EXPECT_EQ(patch->z[1][0], static_cast<double>(i));
    EXPECT_EQ(patch->z[1][1], 1.0);
    EXPECT_EQ(patch->z[0][1], 0.0);
  }

  // Rebuilt as a B-spline: the patch corners are poles at the known points,
  // and the surface is the known one between them.
  auto* nurbs = new_nurbs_surface();
  ASSERT_EQ(patch_grid_to_nurbs(grid, nurbs), 0);
  ASSERT_EQ(nurbs->u_degree, 2);
  ASSERT_EQ(nurbs->v_degree, 2);
  ASSERT_EQ(nurbs->u_count, 5);
  ASSERT_EQ(nurbs->v_count, 3);
  for (int i = 0; i <= 2; ++i)
    for (int j = 0; j <= 1; ++j) {
      const cartesian_point& pole = *nurbs->control_points[2 * i][2 * j];
      EXPECT_NEAR(pole.x, Known::X(i, j), 1e-12) << "corner " << i << ", " << j;
      EXPECT_NEAR(pole.y, Known::Y(i, j), 1e-12) << "corner " << i << ", " << j;
      EXPECT_NEAR(pole.z, Known::Z(i, j), 1e-12) << "corner " << i << ", " << j;
    }
  for (double u = 0.0; u <= 2.0; u += 0.25)
    for (double v = 0.0; v <= 1.0; v += 0.2) {
      cartesian_point p{};
      eval_nurbs_surface_point(nurbs, u, v, &p);
      EXPECT_NEAR(p.x, Known::X(u, v), 1e-12) << "at " << u << ", " << v;
      EXPECT_NEAR(p.y, Known::Y(u, v), 1e-12) << "at " << u << ", " << v;
      EXPECT_NEAR(p.z, Known::Z(u, v), 1e-12) << "at " << u << ", " << v;
    }
}

}  // namespace
}  // namespace ov::catia
