// The frame ovimport puts before the part server's drawing: the eye sees the
// whole box at any size, the server's text follows unchanged, and a drawing
// with no face is told apart from one with faces.
#include <gmock/gmock.h>

#include <cmath>
#include <cstdio>

#include "framed_drawing.h"

namespace ov::ovimport {
namespace {

using Vec = std::array<double, 3>;

// v turned by the rotation of axis k (a unit vector) and angle a
// (Rodrigues' formula): v cos a + (k x v) sin a + k (k . v)(1 - cos a).
Vec Turned(const std::array<double, 4>& rotation, const Vec& v) {
  const Vec k{rotation[0], rotation[1], rotation[2]};
  const double c = std::cos(rotation[3]), s = std::sin(rotation[3]);
  const Vec kxv{k[1] * v[2] - k[2] * v[1], k[2] * v[0] - k[0] * v[2], k[0] * v[1] - k[1] * v[0]};
  const double kv = k[0] * v[0] + k[1] * v[1] + k[2] * v[2];
  Vec out;
  for (std::size_t i = 0; i < 3; ++i) out[i] = v[i] * c + kxv[i] * s + k[i] * kv * (1 - c);
  return out;
}

double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Every corner of the box in front of the eye and inside its view, by a
// margin, on both sides of a square window (VRML's field of view is the
// smaller side's, so a wider window sees more); the box's centre straight
// ahead; z up in the picture.
void ExpectSeenWhole(const ModelBox& box) {
  const Eye eye = FittedEye(box);
  const Vec right = Turned(eye.orientation, {1, 0, 0});
  const Vec up = Turned(eye.orientation, {0, 1, 0});
  const Vec ahead = Turned(eye.orientation, {0, 0, -1});
  const double limit = std::tan(kFieldOfView / 2);
  const double size = std::hypot(box.max[0] - box.min[0], box.max[1] - box.min[1], box.max[2] - box.min[2]);
  for (int corner = 0; corner < 8; ++corner) {
    Vec to;
    for (std::size_t i = 0; i < 3; ++i) to[i] = ((corner >> i) & 1 ? box.max[i] : box.min[i]) - eye.position[i];
    const double depth = Dot(to, ahead);
    ASSERT_GT(depth, 0.1 * size) << "corner " << corner;
    EXPECT_LT(std::abs(Dot(to, right)) / depth, 0.95 * limit) << "corner " << corner;
    EXPECT_LT(std::abs(Dot(to, up)) / depth, 0.95 * limit) << "corner " << corner;
  }
  Vec toCentre;
  for (std::size_t i = 0; i < 3; ++i) toCentre[i] = (box.min[i] + box.max[i]) / 2 - eye.position[i];
  EXPECT_NEAR(Dot(toCentre, right), 0.0, 1e-9 * size);
  EXPECT_NEAR(Dot(toCentre, up), 0.0, 1e-9 * size);
  EXPECT_GT(up[2], 0.5);
}

TEST(FramedDrawingTest, TheEyeSeesTheWholeBoxAtAnySizeAndPlace) {
  const ModelBox boxes[] = {
      {{0, 0, 0}, {1e-3, 1e-3, 1e-3}},         // the bundled tetrahedron: 1 mm
      {{-5e-6, -5e-6, 0}, {5e-6, 5e-6, 1e-6}},  // a few micrometres, flat
      {{0.3, 0.05, -0.02}, {0.34, 0.08, 0}},    // placed far from the origin
      {{-500, -20, 0}, {500, 20, 3}},           // a kilometre long
      {{0, 0, 0}, {0, 0, 0.01}},                // a stick along z
  };
  for (const ModelBox& box : boxes) {
    SCOPED_TRACE(::testing::PrintToString(box.max));
    ExpectSeenWhole(box);
  }
}

// The server's text comes first and unchanged. The avatar sets the
// viewer's near clipping plane: far closer than the model's nearest point.
TEST(FramedDrawingTest, TheFrameFollowsTheServersTextKeptWhole) {
  const std::string body = "Group {\n  children [\n  ]\n}\n";
  const std::string vrml = "#VRML V2.0 utf8\n" + body;
  const ModelBox box{{0, 0, 0}, {1e-3, 2e-3, 3e-3}};
  const std::string framed = Framed(vrml, box);
  ASSERT_THAT(framed, ::testing::StartsWith(vrml + "# Framed on the model's box by ovimport\nNavigationInfo {"));
  EXPECT_THAT(framed, ::testing::HasSubstr("\nViewpoint {\n"));
  EXPECT_THAT(framed, ::testing::EndsWith("}\n"));
  EXPECT_THAT(Framed("#VRML V2.0 utf8\nGroup { }", box), ::testing::StartsWith("#VRML V2.0 utf8\nGroup { }\n#"));
  EXPECT_THAT(framed, ::testing::HasSubstr("type [\"EXAMINE\", \"ANY\"]"));
  double radius = 0, height = 0, step = 0;
  const std::size_t at = framed.find("avatarSize [");
  ASSERT_NE(at, std::string::npos);
  ASSERT_EQ(std::sscanf(framed.c_str() + at, "avatarSize [%lf %lf %lf]", &radius, &height, &step), 3);
  const Eye eye = FittedEye(box);
  const double nearest = std::hypot(eye.position[0] - 1e-3, eye.position[1] - 0, eye.position[2] - 3e-3);
  EXPECT_GT(radius, 0);
  EXPECT_LT(radius, nearest / 10);
  char position[96];
  std::snprintf(position, sizeof position, "position %.9g %.9g %.9g\n", eye.position[0], eye.position[1],
                eye.position[2]);
  EXPECT_THAT(framed, ::testing::HasSubstr(position));
}

struct Drawing {
  const char* label;
  const char* vrml;
  bool drawsAFace;
};
void PrintTo(const Drawing& d, std::ostream* out) { *out << d.label; }

class DrawsAFaceTest : public ::testing::TestWithParam<Drawing> {};

TEST_P(DrawsAFaceTest, AFaceNeedsThreeCornersInOneCoordIndex) {
  EXPECT_EQ(DrawsAFace(GetParam().vrml), GetParam().drawsAFace);
}

INSTANTIATE_TEST_SUITE_P(
    Drawings, DrawsAFaceTest,
    ::testing::Values(
        Drawing{"empty_group", "#VRML V2.0 utf8\nGroup {\n  children [\n  ]\n}\n", false},
        Drawing{"no_index", "Shape { geometry IndexedFaceSet { coord Coordinate { point [] } coordIndex [] } }", false},
        Drawing{"separators_only", "IndexedFaceSet { coordIndex [ -1, -1 ] }", false},
        Drawing{"two_corners", "IndexedFaceSet { coordIndex [ 0, 1, -1 ] }", false},
        Drawing{"triangle", "IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] }", true},
        Drawing{"second_shape", "IndexedFaceSet { coordIndex [ ] } IndexedFaceSet { coordIndex [7 8 9 -1] }", true},
        Drawing{"unclosed", "IndexedFaceSet { coordIndex [ 0, 1, 2", false}),
    [](const auto& param) { return std::string(param.param.label); });

}  // namespace
}  // namespace ov::ovimport
