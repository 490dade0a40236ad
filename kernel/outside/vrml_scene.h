#pragma once
// What a VRML recorder has seen: shapes of faces, lines or points, each with
// its material and its points already carried into world coordinates, and
// their text as VRML 2.0 nodes (for a Group's children) or VRML 1.0 nodes
// (for a Separator). Plain value code.
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace ov::outside {

using Point3 = std::array<double, 3>;

struct Material {
  std::array<double, 3> diffuse{0.8, 0.8, 0.8};
  std::array<double, 3> specular{0.0, 0.0, 0.0};
  std::array<double, 3> emissive{0.0, 0.0, 0.0};
  double shininess = 0.0;     // 0 to 1
  double transparency = 0.0;  // 0 to 1
  // The image texture recorded for what follows (UTF-8 url); none when empty.
  std::string textureUrl;
  bool repeatS = true;
  bool repeatT = true;
  bool operator==(const Material&) const = default;
};

enum class ShapeKind { Faces, Lines, Points };

struct Shape {
  ShapeKind kind = ShapeKind::Faces;
  Material material;
  bool withNormals = false;        // one normal per point
  std::vector<Point3> points;
  std::vector<Point3> normals;
  std::vector<std::vector<int>> indexes;  // faces or polylines; empty for points
};

class VrmlScene {
 public:
  // Adds a face, a polyline or points. A face of fewer than three points or a
  // polyline of fewer than two is dropped, and so is one with a coordinate
  // that is not finite. Normals are kept when there is a finite one for every
  // point. Consecutive additions of one kind and material share a shape.
  void AddFace(const Material& material, std::span<const Point3> points, std::span<const Point3> normals);
  void AddPolyline(const Material& material, std::span<const Point3> points);
  void AddPoints(const Material& material, std::span<const Point3> points);

  const std::vector<Shape>& Shapes() const { return shapes_; }
  void Clear() { shapes_.clear(); }

  // One Shape node per shape.
  std::string Vrml2Nodes() const;
  // One Separator node per shape.
  std::string Vrml1Nodes() const;

 private:
  Shape& ShapeFor(ShapeKind kind, const Material& material, bool withNormals);
  void Add(ShapeKind kind, const Material& material, std::span<const Point3> points, std::span<const Point3> normals);

  std::vector<Shape> shapes_;
};

}  // namespace ov::outside
