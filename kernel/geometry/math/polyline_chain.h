#pragma once
// The vertex chain of a polyline, in space or in the parameter plane. It is
// parameterised by vertex index: vertex i sits at parameter i and the piece
// from vertex i to i + 1 is covered linearly by the parameters between.
//
// The vertices live inside the object, room for exactly kMaxVertices; only the
// first count are meaningful. Setting fewer vertices than before leaves the
// stale ones behind the count, where nothing reads them.
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>

#include "kernel/geo_box.h"
#include "kernel/geo_vector.h"
#include "kernel/point_ops.h"

namespace ov::geometry {

template <class Point>
class PolylineChain {
 public:
  static constexpr std::uint32_t kMaxVertices = 500;

  // Takes count packed vertices (3 or 2 doubles each) from coordinates.
  // Precondition: count <= kMaxVertices, coordinates holds count vertices.
  void Assign(std::uint32_t count, const double* coordinates) {
    for (std::uint32_t i = 0; i < count; ++i) vertices_[i] = point_ops::Load<Point>(coordinates, i);
    count_ = count;
  }

  std::uint32_t Count() const { return count_; }
  bool Empty() const { return count_ == 0; }
  std::span<const Point> Vertices() const { return {vertices_.data(), count_}; }
  const Point& Front() const { return vertices_[0]; }
  const Point& Back() const { return vertices_[count_ - 1]; }

  // The box of the vertices; the empty box when there are none.
  GeoBox<Point> Extents() const {
    GeoBox<Point> box;
    for (const Point& v : Vertices()) box.Extend(v);
    return box;
  }

  // The index of the first vertex equal to p within the coordinate tolerance,
  // as a parameter. Points between vertices are not projected.
  std::optional<double> ParamOfVertex(const Point& p) const {
    for (std::uint32_t i = 0; i < count_; ++i) {
      if (point_ops::Same(vertices_[i], p)) return static_cast<double>(i);
    }
    return std::nullopt;
  }

  // The point at t: k = t truncated towards zero; the last vertex for every t
  // whose k is the last index (the fraction is ignored there), the lerp from
  // vertex k towards k + 1 for the other valid k. Truncation towards zero makes
  // t in (-1, 0) extrapolate before the first vertex along the first piece.
  // Nothing for k outside the chain (and for a NaN t).
  std::optional<Point> PointAtParam(double t) const {
    const double k = std::trunc(t);
    const double last = static_cast<double>(count_) - 1.0;
    if (count_ > 0 && k == last) return Back();
    if (!(k >= 0.0 && k < last)) return std::nullopt;
    const auto i = static_cast<std::uint32_t>(k);
    return Lerp(vertices_[i], vertices_[i + 1], t - k);
  }

 private:
  static GeoVector3 Lerp(const GeoVector3& a, const GeoVector3& b, double s) { return Lerp3(a, b, s); }
  static GeoVector2 Lerp(const GeoVector2& a, const GeoVector2& b, double s) { return Lerp2(a, b, s); }

  std::array<Point, kMaxVertices> vertices_{};
  std::uint32_t count_ = 0;
};

using PolylineChain3 = PolylineChain<GeoVector3>;
using PolylineChain2 = PolylineChain<GeoVector2>;

}  // namespace ov::geometry
