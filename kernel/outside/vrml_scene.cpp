#include "vrml_scene.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "kernel/vrml_number_texts.h"
#include "kernel/vrml_text.h"

namespace ov::outside {

namespace {

bool Finite(const Point3& p) {
  return std::ranges::all_of(p, [](double v) { return std::isfinite(v); });
}

bool AllFinite(std::span<const Point3> points) { return std::ranges::all_of(points, Finite); }

// Every piece is appended to the one text of the scene: a scene of many
// points makes no string per point.
void AppendTriple(std::string& text, const Point3& p) {
  AppendVrmlNumber(text, p[0]);
  text += ' ';
  AppendVrmlNumber(text, p[1]);
  text += ' ';
  AppendVrmlNumber(text, p[2]);
}

// A point's line at most: two blanks, three numbers, a blank between each two
// and ",\r\n".
constexpr std::size_t kPointLineChars = 2 + 3 * kVrmlNumberChars + 2 + 3;

template <std::size_t N>
char* Put(char* at, const char (&literal)[N]) {
  std::memcpy(at, literal, N - 1);
  return at + N - 1;
}

// The lines are written in batches on the stack (with room for the table's
// copy past the last number), each batch appended at once: a scene's points
// are most of its text.
void AppendPointList(std::string& text, std::span<const Point3> points, VrmlNumberTexts& numbers) {
  constexpr std::size_t kBatch = 64;
  char lines[kBatch * kPointLineChars + VrmlNumberTexts::kRoom];
  while (!points.empty()) {
    char* at = lines;
    for (const Point3& p : points.first(std::min(kBatch, points.size()))) {
      at = Put(at, "  ");
      at = numbers.Write(at, p[0]);
      *at++ = ' ';
      at = numbers.Write(at, p[1]);
      *at++ = ' ';
      at = numbers.Write(at, p[2]);
      at = Put(at, ",\r\n");
    }
    text.append(lines, at);
    points = points.subspan(std::min(kBatch, points.size()));
  }
}

void AppendInteger(std::string& text, long long value) {
  char buffer[24];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  text.append(buffer, end);
}

// Each run ends with -1. VRML 2.0 reads commas as blanks; VRML 1.0 needs one
// between every two values of a list. Written in batches on the stack, as the
// points are; a batch is appended once it may not hold what comes next.
void AppendIndexList(std::string& text, const Shape& shape, bool commaEach) {
  constexpr std::size_t kMostIndexChars = 13;  // " -2147483648,"
  char batch[4096];
  const char* const full = batch + sizeof batch - 2 * kMostIndexChars;
  char* at = batch;
  const auto room = [&] {
    if (at <= full) return;
    text.append(batch, at);
    at = batch;
  };
  std::size_t begin = 0;
  for (const std::size_t end : shape.runEnds) {
    *at++ = ' ';
    for (std::size_t i = begin; i < end; ++i) {
      room();
      *at++ = ' ';
      at = std::to_chars(at, at + kMostIndexChars, shape.corners[i]).ptr;
      if (commaEach) *at++ = ',';
    }
    room();
    at = Put(at, " -1,\r\n");
    begin = end;
  }
  text.append(batch, at);
}

// Lines and points are not lit: their colour is what they emit.
void AppendColours(std::string& text, const Shape& shape) {
  const Material& m = shape.material;
  const bool lit = shape.kind == ShapeKind::Faces;
  text += " diffuseColor ";
  AppendTriple(text, lit ? m.diffuse : Point3{0.0, 0.0, 0.0});
  text += " emissiveColor ";
  AppendTriple(text, lit ? m.emissive : m.diffuse);
  if (lit) {
    text += " specularColor ";
    AppendTriple(text, m.specular);
    text += " shininess ";
    AppendVrmlNumber(text, m.shininess);
  }
  text += " transparency ";
  AppendVrmlNumber(text, m.transparency);
  text += " }";
}

void AppendVrml2Material(std::string& text, const Shape& shape) {
  const Material& m = shape.material;
  text += " appearance Appearance { material Material {";
  AppendColours(text, shape);
  if (!m.textureUrl.empty()) {
    text += " texture ImageTexture { url ";
    text += VrmlQuoted(std::string_view(m.textureUrl));
    text += " repeatS ";
    text += m.repeatS ? "TRUE" : "FALSE";
    text += " repeatT ";
    text += m.repeatT ? "TRUE" : "FALSE";
    text += " }";
  }
  text += " }\r\n";
}

void AppendVrml1Material(std::string& text, const Shape& shape) {
  text += " Material {";
  AppendColours(text, shape);
  text += "\r\n";
}

std::size_t Digits(std::size_t value) {
  std::size_t digits = 1;
  for (; value >= 10; value /= 10) ++digits;
  return digits;
}

// The text's length, told before it is written, so that the text of a
// large scene is made in one allocation: a bound on a point's line (and the
// room its list takes past its end), and an index has no more digits than the
// count of points.
std::size_t TextBound(const Shape& shape) {
  std::size_t bound = 1024 + shape.material.textureUrl.size() * 2;
  bound += (shape.points.size() + shape.normals.size()) * kPointLineChars + 2 * VrmlNumberTexts::kRoom;
  bound += shape.runEnds.size() * 8 + shape.corners.size() * (Digits(shape.points.size()) + 2);
  return bound;
}

// Indexes are ints in the text: a shape that could pass them goes on in a
// new one of the same kind and material.
bool HasRoomFor(const Shape& shape, std::size_t points) {
  constexpr auto kMost = static_cast<std::size_t>(std::numeric_limits<int>::max());
  return shape.points.size() <= kMost - points;
}

}  // namespace

std::span<const int> Shape::Run(std::size_t i) const {
  const std::size_t begin = i == 0 ? 0 : runEnds[i - 1];
  return std::span(corners).subspan(begin, runEnds[i] - begin);
}

void VrmlScene::Clear() {
  shapes_.clear();
  corners_.Clear();
}

Shape& VrmlScene::ShapeFor(ShapeKind kind, const Material& material, bool withNormals, std::size_t points) {
  if (shapes_.empty() || shapes_.back().kind != kind || !(shapes_.back().material == material) ||
      shapes_.back().withNormals != withNormals || !HasRoomFor(shapes_.back(), points)) {
    Shape shape;
    shape.kind = kind;
    shape.material = material;
    shape.withNormals = withNormals;
    shapes_.push_back(std::move(shape));
    corners_.Clear();
  }
  return shapes_.back();
}

void VrmlScene::Add(ShapeKind kind, const Material& material, std::span<const Point3> points,
                    std::span<const Point3> normals) {
  if (!AllFinite(points)) return;
  const bool withNormals = normals.size() == points.size() && AllFinite(normals);
  Shape& shape = ShapeFor(kind, material, withNormals, points.size());
  if (kind == ShapeKind::Points) {
    shape.points.insert(shape.points.end(), points.begin(), points.end());
    return;
  }
  constexpr Point3 kNone{};
  for (std::size_t i = 0; i < points.size(); ++i)
    shape.corners.push_back(corners_.Add(shape.points, withNormals ? &shape.normals : nullptr, points[i],
                                         withNormals ? normals[i] : kNone));
  shape.runEnds.push_back(shape.corners.size());
}

void VrmlScene::AddFace(const Material& material, std::span<const Point3> points, std::span<const Point3> normals) {
  if (points.size() >= 3) Add(ShapeKind::Faces, material, points, normals);
}

void VrmlScene::AddPolyline(const Material& material, std::span<const Point3> points) {
  if (points.size() >= 2) Add(ShapeKind::Lines, material, points, {});
}

void VrmlScene::AddPoints(const Material& material, std::span<const Point3> points) {
  if (!points.empty()) Add(ShapeKind::Points, material, points, {});
}

std::string VrmlScene::Vrml2Nodes() const {
  const LentVrmlNumberTexts numbers;
  std::string text;
  std::size_t bound = 0;
  for (const Shape& shape : shapes_) bound += TextBound(shape);
  text.reserve(bound);
  for (const Shape& shape : shapes_) {
    text += "Shape {\r\n";
    AppendVrml2Material(text, shape);
    const char* geometry = shape.kind == ShapeKind::Faces   ? "IndexedFaceSet"
                           : shape.kind == ShapeKind::Lines ? "IndexedLineSet"
                                                            : "PointSet";
    text += " geometry ";
    text += geometry;
    text += " {\r\n";
    if (shape.kind == ShapeKind::Faces) text += " solid FALSE\r\n";
    text += " coord Coordinate { point [\r\n";
    AppendPointList(text, shape.points, *numbers);
    text += " ] }\r\n";
    if (shape.withNormals) {
      text += " normal Normal { vector [\r\n";
      AppendPointList(text, shape.normals, *numbers);
      text += " ] }\r\n";
    }
    if (shape.kind != ShapeKind::Points) {
      text += " coordIndex [\r\n";
      AppendIndexList(text, shape, false);
      text += " ]\r\n";
    }
    text += " }\r\n}\r\n";
  }
  return text;
}

std::string VrmlScene::Vrml1Nodes() const {
  const LentVrmlNumberTexts numbers;
  std::string text;
  std::size_t bound = 0;
  for (const Shape& shape : shapes_) bound += TextBound(shape);
  text.reserve(bound);
  for (const Shape& shape : shapes_) {
    text += "Separator {\r\n";
    AppendVrml1Material(text, shape);
    text += " Coordinate3 { point [\r\n";
    AppendPointList(text, shape.points, *numbers);
    text += " ] }\r\n";
    if (shape.withNormals) {
      text += " Normal { vector [\r\n";
      AppendPointList(text, shape.normals, *numbers);
      text += " ] }\r\n";
      text += " NormalBinding { value PER_VERTEX_INDEXED }\r\n";
    }
    if (shape.kind == ShapeKind::Faces)
      text += " ShapeHints { shapeType UNKNOWN_SHAPE_TYPE vertexOrdering COUNTERCLOCKWISE }\r\n";
    if (shape.kind == ShapeKind::Points) {
      text += " PointSet { numPoints ";
      AppendInteger(text, static_cast<long long>(shape.points.size()));
      text += " }\r\n";
    } else {
      text += shape.kind == ShapeKind::Faces ? " IndexedFaceSet" : " IndexedLineSet";
      text += " { coordIndex [\r\n";
      AppendIndexList(text, shape, true);
      text += " ] }\r\n";
    }
    text += "}\r\n";
  }
  return text;
}

}  // namespace ov::outside
