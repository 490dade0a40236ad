#include "vrml_scene.h"

#include <algorithm>
#include <cmath>

#include "kernel/vrml_text.h"

namespace ov::outside {

namespace {

bool Finite(const Point3& p) {
  return std::ranges::all_of(p, [](double v) { return std::isfinite(v); });
}

bool AllFinite(const std::vector<Point3>& points) { return std::ranges::all_of(points, Finite); }

std::string Triple(const Point3& p) {
  return VrmlNumber(p[0]) + " " + VrmlNumber(p[1]) + " " + VrmlNumber(p[2]);
}

std::string PointList(const std::vector<Point3>& points) {
  std::string text;
  for (const Point3& p : points) text += "  " + Triple(p) + ",\r\n";
  return text;
}

// Each run ends with -1. VRML 2.0 reads commas as blanks; VRML 1.0 needs one
// between every two values of a list.
std::string IndexList(const std::vector<std::vector<int>>& indexes, bool commaEach) {
  std::string text;
  for (const auto& run : indexes) {
    text += " ";
    for (int i : run) text += " " + std::to_string(i) + (commaEach ? "," : "");
    text += " -1,\r\n";
  }
  return text;
}

std::string Vrml2Material(const Shape& shape) {
  const Material& m = shape.material;
  // Lines and points are not lit: their colour is what they emit.
  const bool lit = shape.kind == ShapeKind::Faces;
  std::string text = " appearance Appearance { material Material {";
  text += " diffuseColor " + Triple(lit ? m.diffuse : Point3{0.0, 0.0, 0.0});
  text += " emissiveColor " + Triple(lit ? m.emissive : m.diffuse);
  if (lit) text += " specularColor " + Triple(m.specular) + " shininess " + VrmlNumber(m.shininess);
  text += " transparency " + VrmlNumber(m.transparency) + " }";
  if (!m.textureUrl.empty()) {
    text += " texture ImageTexture { url " + VrmlQuoted(std::string_view(m.textureUrl));
    text += std::string(" repeatS ") + (m.repeatS ? "TRUE" : "FALSE") + " repeatT " + (m.repeatT ? "TRUE" : "FALSE") + " }";
  }
  text += " }\r\n";
  return text;
}

std::string Vrml1Material(const Shape& shape) {
  const Material& m = shape.material;
  const bool lit = shape.kind == ShapeKind::Faces;
  std::string text = " Material {";
  text += " diffuseColor " + Triple(lit ? m.diffuse : Point3{0.0, 0.0, 0.0});
  text += " emissiveColor " + Triple(lit ? m.emissive : m.diffuse);
  if (lit) text += " specularColor " + Triple(m.specular) + " shininess " + VrmlNumber(m.shininess);
  text += " transparency " + VrmlNumber(m.transparency) + " }\r\n";
  return text;
}

}  // namespace

Shape& VrmlScene::ShapeFor(ShapeKind kind, const Material& material, bool withNormals) {
  if (shapes_.empty() || shapes_.back().kind != kind || !(shapes_.back().material == material) ||
      shapes_.back().withNormals != withNormals) {
    Shape shape;
    shape.kind = kind;
    shape.material = material;
    shape.withNormals = withNormals;
    shapes_.push_back(std::move(shape));
  }
  return shapes_.back();
}

void VrmlScene::Add(ShapeKind kind, const Material& material, const std::vector<Point3>& points,
                    const std::vector<Point3>& normals) {
  if (!AllFinite(points)) return;
  const bool withNormals = normals.size() == points.size() && AllFinite(normals);
  Shape& shape = ShapeFor(kind, material, withNormals);
  std::vector<int> run;
  for (std::size_t i = 0; i < points.size(); ++i) {
    run.push_back(static_cast<int>(shape.points.size()));
    shape.points.push_back(points[i]);
    if (withNormals) shape.normals.push_back(normals[i]);
  }
  if (kind != ShapeKind::Points) shape.indexes.push_back(std::move(run));
}

void VrmlScene::AddFace(const Material& material, const std::vector<Point3>& points,
                        const std::vector<Point3>& normals) {
  if (points.size() >= 3) Add(ShapeKind::Faces, material, points, normals);
}

void VrmlScene::AddPolyline(const Material& material, const std::vector<Point3>& points) {
  if (points.size() >= 2) Add(ShapeKind::Lines, material, points, {});
}

void VrmlScene::AddPoints(const Material& material, const std::vector<Point3>& points) {
  if (!points.empty()) Add(ShapeKind::Points, material, points, {});
}

std::string VrmlScene::Vrml2Nodes() const {
  std::string text;
  for (const Shape& shape : shapes_) {
    text += "Shape {\r\n" + Vrml2Material(shape);
    const char* geometry = shape.kind == ShapeKind::Faces   ? "IndexedFaceSet"
                           : shape.kind == ShapeKind::Lines ? "IndexedLineSet"
                                                            : "PointSet";
    text += std::string(" geometry ") + geometry + " {\r\n";
    if (shape.kind == ShapeKind::Faces) text += " solid FALSE\r\n";
    text += " coord Coordinate { point [\r\n" + PointList(shape.points) + " ] }\r\n";
    if (shape.withNormals) text += " normal Normal { vector [\r\n" + PointList(shape.normals) + " ] }\r\n";
    if (shape.kind != ShapeKind::Points) text += " coordIndex [\r\n" + IndexList(shape.indexes, false) + " ]\r\n";
    text += " }\r\n}\r\n";
  }
  return text;
}

std::string VrmlScene::Vrml1Nodes() const {
  std::string text;
  for (const Shape& shape : shapes_) {
    text += "Separator {\r\n" + Vrml1Material(shape);
    text += " Coordinate3 { point [\r\n" + PointList(shape.points) + " ] }\r\n";
    if (shape.withNormals) {
      text += " Normal { vector [\r\n" + PointList(shape.normals) + " ] }\r\n";
      text += " NormalBinding { value PER_VERTEX_INDEXED }\r\n";
    }
    if (shape.kind == ShapeKind::Faces)
      text += " ShapeHints { shapeType UNKNOWN_SHAPE_TYPE vertexOrdering COUNTERCLOCKWISE }\r\n";
    if (shape.kind == ShapeKind::Points) {
      text += " PointSet { numPoints " + std::to_string(shape.points.size()) + " }\r\n";
    } else {
      text += std::string(shape.kind == ShapeKind::Faces ? " IndexedFaceSet" : " IndexedLineSet") +
              " { coordIndex [\r\n" + IndexList(shape.indexes, true) + " ] }\r\n";
    }
    text += "}\r\n";
  }
  return text;
}

}  // namespace ov::outside
