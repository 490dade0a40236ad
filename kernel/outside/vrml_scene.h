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

#include "corner_index.h"

namespace ov::outside {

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

// The corners of faces and polylines index the points: a corner whose point
// and normal both equal (bit for bit) an earlier corner's of the shape takes
// its index. Normals, where there are, go with the points index for index.
// Points of a point set are listed as drawn.
struct Shape {
  ShapeKind kind = ShapeKind::Faces;
  Material material;
  bool withNormals = false;  // one normal per point
  std::vector<Point3> points;
  std::vector<Point3> normals;
  // The runs of faces or polylines, one after another: run i is
  // corners[runEnds[i - 1], runEnds[i]). None for points.
  std::vector<int> corners;
  std::vector<std::size_t> runEnds;

  std::size_t RunCount() const { return runEnds.size(); }
  std::span<const int> Run(std::size_t i) const;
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
  void Clear();

  // One Shape node per shape.
  std::string Vrml2Nodes() const;
  // One Separator node per shape.
  std::string Vrml1Nodes() const;

 private:
  Shape& ShapeFor(ShapeKind kind, const Material& material, bool withNormals, std::size_t points);
  void Add(ShapeKind kind, const Material& material, std::span<const Point3> points, std::span<const Point3> normals);

  std::vector<Shape> shapes_;
  CornerIndex corners_;  // of the last shape, the one that grows
};

}  // namespace ov::outside
