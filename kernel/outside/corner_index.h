#pragma once
// The corners of one VRML shape, each distinct (point, normal) pair kept
// once: a corner equal bit for bit to an earlier one takes that one's index.
// Point and normal share their index (a face set without normalIndex reads
// its normals through coordIndex), so a pair is new when either differs: a
// sharp edge keeps a point per side.
//
// An open-addressed table of indices into the point list, probed linearly,
// at most half full: no node per corner, and the pairs themselves stay in
// the shape's lists. +0.0 and -0.0 are two values here (they are two texts).
// Plain value code.
#include <array>
#include <cstdint>
#include <vector>

namespace ov::outside {

using Point3 = std::array<double, 3>;

class CornerIndex {
 public:
  // The index of (point, normal) in points (and normals), appended to both
  // when it is not there yet. Without normals (nullptr) the point alone is
  // the corner. The caller keeps the lists below 2^31 points.
  int Add(std::vector<Point3>& points, std::vector<Point3>* normals, const Point3& point, const Point3& normal);

  // Forgets every corner and gives its table back, for the lists of another
  // shape.
  void Clear();

 private:
  void Grow(const std::vector<Point3>& points, const std::vector<Point3>* normals);

  std::vector<std::int32_t> slots_;  // an index into the point list, or -1 where free
  std::size_t used_ = 0;
};

}  // namespace ov::outside
