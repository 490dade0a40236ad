// The stand-in recorder: drawing calls in, VRML shapes out.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <random>
#include <string>

#include "platform/com_object.h"
#include "platform/oleauto.h"
#include "platform/owned_values.h"
#include "vrml_recorder.h"

namespace ov::outside {
namespace {

using Points = std::vector<Point3>;

// What the recorder makes of a normal under the identity: the same
// direction of unit length.
Point3 ApplyToUnit(const Point3& n) {
  const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  return {n[0] / length, n[1] / length, n[2] / length};
}

class VrmlRecorderTest : public ::testing::Test {
 protected:
  void Draw(GLenum mode, const Points& points) {
    gl().Begin(mode);
    for (const Point3& p : points) gl().Vertex3dv(p.data());
    gl().End();
  }
  DMGLRenderer& gl() { return *recorder_.get(); }
  const std::vector<Shape>& Shapes() { return recorder_->Scene().Shapes(); }
  std::string Text() {
    BstrText text;
    EXPECT_EQ(recorder_->GetVrmlText(text.Put()), S_OK);
    return BstrUtf8(text.get());
  }

  ComPtr<ComObject<VrmlRecorder>> recorder_ = ComObject<VrmlRecorder>::Create();
};

TEST_F(VrmlRecorderTest, PrimitivesBecomeFacesLinesAndPoints) {
  struct Case {
    const char* name;
    GLenum mode;
    int points;
    ShapeKind kind;
    std::size_t runs;        // faces or polylines
    std::size_t runLength;   // points of the first run
  };
  const Case cases[] = {
      {"triangles", 4, 7, ShapeKind::Faces, 2, 3},  {"triangle strip", 5, 5, ShapeKind::Faces, 3, 3},
      {"triangle fan", 6, 5, ShapeKind::Faces, 3, 3}, {"quads", 7, 8, ShapeKind::Faces, 2, 4},
      {"quad strip", 8, 6, ShapeKind::Faces, 2, 4},   {"polygon", 9, 5, ShapeKind::Faces, 1, 5},
      {"lines", 1, 5, ShapeKind::Lines, 2, 2},        {"line strip", 3, 4, ShapeKind::Lines, 1, 4},
      {"line loop", 2, 4, ShapeKind::Lines, 1, 5},    {"points", 0, 3, ShapeKind::Points, 0, 0},
      {"polygon of two points", 9, 2, ShapeKind::Faces, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(recorder_->Reset(), S_OK);
    Points points;
    for (int i = 0; i < c.points; ++i) points.push_back({double(i), double(i % 2), 0.0});
    Draw(c.mode, points);
    LONG count = 0;
    EXPECT_EQ(recorder_->GetPrimitiveCount(&count), S_OK);
    EXPECT_EQ(count, 1);
    if (c.kind == ShapeKind::Faces && c.runs == 0) {
      EXPECT_TRUE(Shapes().empty());
      continue;
    }
    ASSERT_EQ(Shapes().size(), 1u);
    EXPECT_EQ(Shapes()[0].kind, c.kind);
    EXPECT_EQ(Shapes()[0].RunCount(), c.runs);
    if (c.runs) {
      EXPECT_EQ(Shapes()[0].Run(0).size(), c.runLength);
    }
  }
}

TEST_F(VrmlRecorderTest, PointsAreCarriedByTheModelViewMatrix) {
  gl().MatrixMode(0x1700);
  gl().PushMatrix();
  gl().Translated(10, 0, 0);
  gl().Rotated(90, 0, 0, 1);
  gl().Normal3d(1, 0, 0);
  Draw(0, {{1, 0, 0}});
  gl().PopMatrix();
  Draw(0, {{1, 0, 0}});
  ASSERT_EQ(Shapes().size(), 1u);
  const auto& p = Shapes()[0].points;
  ASSERT_EQ(p.size(), 2u);
  EXPECT_NEAR(p[0][0], 10, 1e-12);
  EXPECT_NEAR(p[0][1], 1, 1e-12);
  EXPECT_EQ(p[1], (Point3{1, 0, 0}));
  // The projection stack is its own, and the bottom matrix cannot be popped.
  gl().MatrixMode(0x1701);
  gl().Translated(5, 5, 5);
  gl().MatrixMode(0x1700);
  gl().PopMatrix();
  GLint mode = 0;
  gl().GetIntegerv(0x0BA0, &mode);
  EXPECT_EQ(mode, 0x1700);
  ASSERT_EQ(recorder_->Reset(), S_OK);
  Draw(0, {{1, 0, 0}});
  EXPECT_EQ(Shapes()[0].points[0], (Point3{1, 0, 0}));
}

TEST_F(VrmlRecorderTest, MaterialsSplitShapesAndTheAttributeStackRestoresThem) {
  Draw(4, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  gl().PushAttrib(1);
  gl().Color3f(1, 0, 0);
  Draw(4, {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}});
  gl().PopAttrib();
  gl().PopAttrib();  // one too many: nothing happens
  Draw(4, {{0, 0, 2}, {1, 0, 2}, {0, 1, 2}});
  Draw(4, {{0, 0, 3}, {1, 0, 3}, {0, 1, 3}});
  ASSERT_EQ(Shapes().size(), 3u);
  EXPECT_EQ(Shapes()[1].material.diffuse, (std::array<double, 3>{1, 0, 0}));
  EXPECT_EQ(Shapes()[2].material, Material{});
  EXPECT_EQ(Shapes()[2].RunCount(), 2u);
  const GLfloat emission[4] = {0.5f, 0.25f, 0, 1};
  gl().Materialfv(0x0408, 0x1600, emission);
  gl().Materialf(0x0408, 0x1601, 64);
  Draw(4, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  EXPECT_EQ(Shapes().back().material.emissive, (std::array<double, 3>{0.5, 0.25, 0}));
  EXPECT_EQ(Shapes().back().material.shininess, 0.5);
}

// Shininess is handed in as one value, as materials draw it: nothing past it
// is read (the sanitizers see a read past the one float).
TEST_F(VrmlRecorderTest, ShininessGivenAsOneValueReadsOnlyThatValue) {
  const GLfloat shininess = 32;
  gl().Materialfv(0x0408, 0x1601, &shininess);
  Draw(4, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  EXPECT_EQ(Shapes().back().material.shininess, 0.25);
}

TEST_F(VrmlRecorderTest, NumbersThatAreNotFiniteAreNeverWritten) {
  gl().Normal3d(NAN, 0, 1);
  Draw(4, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  gl().Normal3d(0, 0, 1);
  Draw(4, {{0, 0, 0}, {INFINITY, 0, 0}, {0, 1, 0}});
  ASSERT_EQ(Shapes().size(), 1u);
  EXPECT_FALSE(Shapes()[0].withNormals);
  EXPECT_EQ(Shapes()[0].RunCount(), 1u);
  const std::string text = Text();
  EXPECT_EQ(text.find("nan"), std::string::npos) << text;
  EXPECT_EQ(text.find("inf"), std::string::npos) << text;
  EXPECT_EQ(text.find("Normal"), std::string::npos) << text;
}

TEST_F(VrmlRecorderTest, TextOfATriangle) {
  gl().Normal3d(0, 0, 1);
  Draw(4, {{0, 0, 0}, {1.5, 0, 0}, {0, 1, 0}});
  EXPECT_EQ(Text(),
            "Shape {\r\n"
            " appearance Appearance { material Material { diffuseColor 0.8 0.8 0.8 emissiveColor 0 0 0"
            " specularColor 0 0 0 shininess 0 transparency 0 } }\r\n"
            " geometry IndexedFaceSet {\r\n"
            " solid FALSE\r\n"
            " coord Coordinate { point [\r\n  0 0 0,\r\n  1.5 0 0,\r\n  0 1 0,\r\n ] }\r\n"
            " normal Normal { vector [\r\n  0 0 1,\r\n  0 0 1,\r\n  0 0 1,\r\n ] }\r\n"
            " coordIndex [\r\n  0 1 2 -1,\r\n ]\r\n"
            " }\r\n"
            "}\r\n");
}

// Two triangles of a flat quad: the corners on their common edge are listed
// once, and the second triangle indexes them (the text written by hand).
TEST_F(VrmlRecorderTest, TrianglesSharingAnEdgeShareItsCorners) {
  gl().Normal3d(0, 0, 1);
  Draw(4, {{0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}});
  ASSERT_EQ(Shapes().size(), 1u);
  EXPECT_EQ(Shapes()[0].points, (Points{{0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {2, 1, 0}}));
  EXPECT_EQ(Shapes()[0].normals, Points(4, {0, 0, 1}));
  EXPECT_EQ(Shapes()[0].corners, (std::vector<int>{0, 1, 2, 2, 1, 3}));
  EXPECT_EQ(Text(),
            "Shape {\r\n"
            " appearance Appearance { material Material { diffuseColor 0.8 0.8 0.8 emissiveColor 0 0 0"
            " specularColor 0 0 0 shininess 0 transparency 0 } }\r\n"
            " geometry IndexedFaceSet {\r\n"
            " solid FALSE\r\n"
            " coord Coordinate { point [\r\n  0 0 0,\r\n  2 0 0,\r\n  0 1 0,\r\n  2 1 0,\r\n ] }\r\n"
            " normal Normal { vector [\r\n  0 0 1,\r\n  0 0 1,\r\n  0 0 1,\r\n  0 0 1,\r\n ] }\r\n"
            " coordIndex [\r\n  0 1 2 -1,\r\n  2 1 3 -1,\r\n ]\r\n"
            " }\r\n"
            "}\r\n");
}

// A corner takes an earlier index only when its point and its normal are
// both the same bits: a sharp edge keeps a point per side, and so does a
// normal a hair off (2^-60 is lost in its length, not in its text). Two fans about (0, 0, 0) with the edge (0,0,0)-(1,0,0)
// in common; the second fan's normal is the case's.
TEST_F(VrmlRecorderTest, CornersShareAnIndexOnlyWhenPointAndNormalAreTheSameBits) {
  struct Case {
    const char* name;
    Point3 secondNormal;
    std::vector<int> corners;
  };
  const Case cases[] = {
      {"same normal", {0, 0, 1}, {0, 1, 2, 0, 3, 1}},
      {"sharp edge", {0, -1, 0}, {0, 1, 2, 3, 4, 5}},
      {"normal a hair off", {0x1p-60, 0, 1}, {0, 1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(recorder_->Reset(), S_OK);
    gl().Normal3d(0, 0, 1);
    Draw(4, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    gl().Normal3dv(c.secondNormal.data());
    Draw(4, {{0, 0, 0}, {0, 0, -1}, {1, 0, 0}});
    ASSERT_EQ(Shapes().size(), 1u);
    const Shape& shape = Shapes()[0];
    EXPECT_EQ(shape.corners, c.corners);
    const std::size_t distinct = static_cast<std::size_t>(*std::ranges::max_element(c.corners)) + 1;
    EXPECT_EQ(shape.points.size(), distinct);
    EXPECT_EQ(shape.normals.size(), distinct);
    // Every corner reads back its own point and normal through its index.
    const Points drawn{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, -1}, {1, 0, 0}};
    for (std::size_t k = 0; k < drawn.size(); ++k) {
      const auto at = static_cast<std::size_t>(shape.corners[k]);
      EXPECT_EQ(shape.points[at], drawn[k]) << "corner " << k;
      const Point3 normal = k < 3 ? Point3{0, 0, 1} : ApplyToUnit(c.secondNormal);
      EXPECT_EQ(shape.normals[at], normal) << "corner " << k;
    }
  }
}

// A grid of many quads drawn as triangle strips with a normal of its own at
// every grid point: each grid point is listed once however many triangles
// meet there, and every corner reads back what was drawn.
TEST_F(VrmlRecorderTest, EveryCornerOfALargeGridReadsBackThroughItsIndex) {
  constexpr int n = 120;
  const auto at = [](int i, int j) { return Point3{0.01 * i, 0.013 * j, std::sin(0.1 * i) * std::cos(0.07 * j)}; };
  const auto normalAt = [](int i, int j) {
    return Point3{-10 * std::cos(0.1 * i) * std::cos(0.07 * j), 7 * std::sin(0.1 * i) * std::sin(0.07 * j), 1};
  };
  for (int j = 0; j < n; ++j) {
    gl().Begin(5);
    for (int i = 0; i <= n; ++i)
      for (int row : {j, j + 1}) {
        gl().Normal3dv(normalAt(i, row).data());
        gl().Vertex3dv(at(i, row).data());
      }
    gl().End();
  }
  ASSERT_EQ(Shapes().size(), 1u);
  const Shape& shape = Shapes()[0];
  EXPECT_EQ(shape.RunCount(), std::size_t{2 * n * n});
  EXPECT_EQ(shape.points.size(), std::size_t{(n + 1) * (n + 1)});
  for (std::size_t r = 0; r < shape.RunCount(); ++r) {
    const int j = static_cast<int>(r / (2 * n)), strip = static_cast<int>(r % (2 * n));
    // Triangle strip: triangle t has corners t, t+1, t+2 (the odd ones turned).
    const int first = strip, second = strip + 1, third = strip + 2;
    const std::array<int, 3> k = strip % 2 == 0 ? std::array{first, second, third} : std::array{second, first, third};
    const auto run = shape.Run(r);
    ASSERT_EQ(run.size(), 3u);
    for (std::size_t corner = 0; corner < 3; ++corner) {
      const int i = k[corner] / 2, row = j + k[corner] % 2;
      const auto index = static_cast<std::size_t>(run[corner]);
      ASSERT_EQ(shape.points[index], at(i, row)) << "run " << r << " corner " << corner;
      ASSERT_EQ(shape.normals[index], ApplyToUnit(normalAt(i, row))) << "run " << r << " corner " << corner;
    }
  }
}

// The oracle of a list's text: each number the standard library's shortest
// text, one at a time.
std::string Shortest(double value) {
  char buffer[64];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

std::string PointLines(const Points& points) {
  std::string lines;
  for (const Point3& p : points) lines += "  " + Shortest(p[0]) + ' ' + Shortest(p[1]) + ' ' + Shortest(p[2]) + ",\r\n";
  return lines;
}

std::string IndexLines(const Shape& shape, bool commaEach) {
  std::string lines;
  for (std::size_t r = 0; r < shape.RunCount(); ++r) {
    lines += ' ';
    for (const int index : shape.Run(r)) lines += ' ' + std::to_string(index) + (commaEach ? "," : "");
    lines += " -1,\r\n";
  }
  return lines;
}

// Lists far longer than what the text is written in at a time: a polyline
// of thousands of corners in one run, and triangles with their normals, the
// coordinates drawn from a few hundred values (written again and again, and
// evicting each other from the texts kept), in both versions' nodes.
TEST_F(VrmlRecorderTest, LongListsComeOutNumberForNumber) {
  std::mt19937_64 random(11);
  std::vector<double> values(300);
  std::uniform_real_distribution<double> coordinate(-1e4, 1e4);
  for (double& v : values) v = coordinate(random);
  values[0] = -0.0;
  values[1] = -2.2250738585072014e-308;  // as long as a shortest text gets
  std::uniform_int_distribution<std::size_t> pick(0, values.size() - 1);
  const auto point = [&] { return Point3{values[pick(random)], values[pick(random)], values[pick(random)]}; };
  Points line(5000);
  std::ranges::generate(line, point);
  Draw(3, line);
  gl().Color3d(0.25, 0.5, 0.75);
  gl().Begin(4);
  for (int corner = 0; corner < 3000; ++corner) {
    gl().Normal3dv(point().data());
    gl().Vertex3dv(point().data());
  }
  gl().End();
  ASSERT_EQ(Shapes().size(), 2u);
  const Shape& lines = Shapes()[0];
  const Shape& faces = Shapes()[1];
  ASSERT_EQ(lines.RunCount(), 1u);
  ASSERT_GT(lines.points.size(), 4000u);
  ASSERT_EQ(faces.RunCount(), 1000u);
  ASSERT_TRUE(faces.withNormals);
  const std::string two = Text();
  const std::string one = recorder_->Scene().Vrml1Nodes();
  for (const Shape* shape : {&lines, &faces}) {
    const bool first = shape == &lines;
    SCOPED_TRACE(first ? "the polyline" : "the triangles");
    EXPECT_NE(two.find(" point [\r\n" + PointLines(shape->points) + " ] }"), std::string::npos);
    EXPECT_NE(one.find(" point [\r\n" + PointLines(shape->points) + " ] }"), std::string::npos);
    EXPECT_NE(two.find(" coordIndex [\r\n" + IndexLines(*shape, false) + " ]\r\n"), std::string::npos);
    EXPECT_NE(one.find(" coordIndex [\r\n" + IndexLines(*shape, true) + " ] }"), std::string::npos);
    if (!first) {
      EXPECT_NE(two.find(" vector [\r\n" + PointLines(shape->normals) + " ] }"), std::string::npos);
      EXPECT_NE(one.find(" vector [\r\n" + PointLines(shape->normals) + " ] }"), std::string::npos);
    }
  }
}

// Polylines share their points too: a closed loop ends on the index it
// started with, and segments drawn apart meet on one point.
TEST_F(VrmlRecorderTest, PolylinesShareTheirPoints) {
  Draw(2, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  Draw(1, {{0, 1, 0}, {5, 5, 5}, {5, 5, 5}, {0, 0, 0}});
  ASSERT_EQ(Shapes().size(), 1u);
  EXPECT_EQ(Shapes()[0].points, (Points{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}}));
  EXPECT_TRUE(Shapes()[0].normals.empty());
  EXPECT_EQ(Shapes()[0].corners, (std::vector<int>{0, 1, 2, 0, 2, 3, 3, 0}));
  EXPECT_EQ(Shapes()[0].runEnds, (std::vector<std::size_t>{4, 6, 8}));
  const std::string text = Text();
  EXPECT_NE(text.find(" coordIndex [\r\n  0 1 2 0 -1,\r\n  2 3 -1,\r\n  3 0 -1,\r\n ]"), std::string::npos) << text;
  // Points stay one per point drawn.
  ASSERT_EQ(recorder_->Reset(), S_OK);
  Draw(0, {{1, 1, 1}, {1, 1, 1}});
  EXPECT_EQ(Shapes()[0].points.size(), 2u);
}

// The VRML 1.0 nodes of the shared quad: the normals bound per vertex and
// indexed, through the same coordIndex (written by hand).
TEST_F(VrmlRecorderTest, VrmlOneNodesIndexTheSharedNormalsThroughCoordIndex) {
  gl().Normal3d(0, 0, 1);
  Draw(4, {{0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}});
  EXPECT_EQ(recorder_->Scene().Vrml1Nodes(),
            "Separator {\r\n"
            " Material { diffuseColor 0.8 0.8 0.8 emissiveColor 0 0 0 specularColor 0 0 0 shininess 0"
            " transparency 0 }\r\n"
            " Coordinate3 { point [\r\n  0 0 0,\r\n  2 0 0,\r\n  0 1 0,\r\n  2 1 0,\r\n ] }\r\n"
            " Normal { vector [\r\n  0 0 1,\r\n  0 0 1,\r\n  0 0 1,\r\n  0 0 1,\r\n ] }\r\n"
            " NormalBinding { value PER_VERTEX_INDEXED }\r\n"
            " ShapeHints { shapeType UNKNOWN_SHAPE_TYPE vertexOrdering COUNTERCLOCKWISE }\r\n"
            " IndexedFaceSet { coordIndex [\r\n  0, 1, 2, -1,\r\n  2, 1, 3, -1,\r\n ] }\r\n"
            "}\r\n");
}

TEST_F(VrmlRecorderTest, AsksForShadedDrawing) {
  ComPtr<DMGLRenderOptions> options;
  ASSERT_EQ(recorder_->QueryInterface(IID_DMGLRenderOptions, options.PutVoid()), S_OK);
  LONG flags = 0;
  EXPECT_EQ(options->GetRenderFlags(&flags), S_OK);
  EXPECT_EQ(flags, DM_RENDER_SHADED);
  EXPECT_EQ(options->GetRenderFlags(nullptr), E_POINTER);
  ComPtr<IOVVrmlRecorder> self;
  EXPECT_EQ(recorder_->QueryInterface(IID_IOVVrmlRecorder, self.PutVoid()), S_OK);
  EXPECT_EQ(self->GetVrmlText(nullptr), E_POINTER);
}

}  // namespace
}  // namespace ov::outside

namespace ov::outside {
namespace {

// A texture recorded after a push belongs to the faces drawn until the pop;
// its url is escaped in the text.
TEST_F(VrmlRecorderTest, RecordedTextureGoesWithTheAttributes) {
  const Points triangle{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  gl().PushAttrib(0x42000);
  EXPECT_EQ(recorder_->RecordTexture(BstrText(u"a\\b \"c\".png").get(), 0, -1), S_OK);
  Draw(4, triangle);
  gl().PopAttrib();
  Draw(4, {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}});
  ASSERT_EQ(Shapes().size(), 2u);
  EXPECT_EQ(Shapes()[0].material.textureUrl, "a\\b \"c\".png");
  EXPECT_FALSE(Shapes()[0].material.repeatS);
  EXPECT_TRUE(Shapes()[0].material.repeatT);
  EXPECT_EQ(Shapes()[1].material.textureUrl, "");
  const std::string text = Text();
  EXPECT_NE(text.find("texture ImageTexture { url \"a\\\\b \\\"c\\\".png\" repeatS FALSE repeatT TRUE }"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("ImageTexture"), text.rfind("ImageTexture"));
}

// A texture's url keeps its characters past ASCII: the text is UTF-16 of the
// url, not its UTF-8 bytes widened one by one.
TEST_F(VrmlRecorderTest, TextureUrlPastAsciiKeepsItsCharacters) {
  const std::u16string url = u"textures/\u00D8rsted caf\u00E9 \u2713.png";
  ASSERT_EQ(recorder_->RecordTexture(BstrText(url).get(), VARIANT_TRUE, VARIANT_FALSE), S_OK);
  Draw(4, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  BstrText text;
  ASSERT_EQ(recorder_->GetVrmlText(text.Put()), S_OK);
  const std::u16string_view nodes = BstrChars(text.get());
  EXPECT_NE(nodes.find(u"url \"" + url + u"\" repeatS TRUE repeatT FALSE"), std::u16string_view::npos)
      << BstrUtf8(text.get());
}

}  // namespace
}  // namespace ov::outside
