#include "nurbs_records.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "bspline_refusals.h"

namespace ov::geometry {

namespace {

// Room reserved ahead of the data; beyond it an array grows as it is read.
constexpr std::int64_t kReserveAhead = 4096;

template <class T, class ReadOne>
std::vector<T> ReadArray(std::int64_t count, ReadOne&& readOne) {
  std::vector<T> out;
  out.reserve(static_cast<std::size_t>(std::min(count, kReserveAhead)));
  for (std::int64_t i = 0; i < count; ++i) out.push_back(readOne());
  return out;
}

std::vector<double> ReadDoubles(GeometryRecordReader& r, std::int64_t count) {
  return ReadArray<double>(count, [&] { return r.Double(); });
}

GeoVector3 ReadPoint(GeometryRecordReader& r, const GeoVector3*) { return r.Vector3(); }
GeoVector2 ReadPoint(GeometryRecordReader& r, const GeoVector2*) { return r.Vector2(); }

template <class Point>
std::vector<Point> ReadPoints(GeometryRecordReader& r, std::int64_t count) {
  return ReadArray<Point>(count, [&] { return ReadPoint(r, static_cast<const Point*>(nullptr)); });
}

template <class T>
void WriteArray(GeometryRecordWriter& w, const std::vector<T>& values) {
  for (const T& value : values) {
    if constexpr (std::is_same_v<T, double>)
      w.Double(value);
    else
      w.Vector(value);
  }
}

// The knot count of one direction as read: none for an empty object (n and
// degree 0), otherwise n + degree + 1 once the counts passed the refusals.
std::int64_t CheckedKnotCount(std::int64_t poleCount, std::int64_t degree) {
  if (poleCount == 0 && degree == 0) return 0;
  RequireBSplineCounts(degree + 1, poleCount);
  return KnotCount(poleCount, degree);
}

template <class Point>
void WriteCurve(GeometryRecordWriter& w, const BSplineCurveData<Point>& c, bool withPlanar) {
  w.Int32(c.PoleCount());
  w.Int32(c.degree);
  WriteArray(w, c.knots);
  WriteArray(w, c.weights);
  WriteArray(w, c.poles);
  if (withPlanar) w.Int32(c.planar);
  w.Int32(c.closed);
  w.Int32(c.secondFlag);
  w.Int32(c.periodic);
}

template <class Point>
void ReadCurve(GeometryRecordReader& r, BSplineCurveData<Point>& c, bool withPlanar) {
  const std::int64_t n = r.Int32();
  const std::int32_t degree = r.Int32();
  const std::int64_t knotCount = CheckedKnotCount(n, degree);
  c.degree = degree;
  c.knots = ReadDoubles(r, knotCount);
  RequireNonDecreasingKnots(c.knots);
  c.weights = ReadDoubles(r, n);
  c.poles = ReadPoints<Point>(r, n);
  if (withPlanar) c.planar = r.Int32();
  c.closed = r.Int32();
  c.secondFlag = r.Int32();
  c.periodic = r.Int32();
}

}  // namespace

void WriteCurveRecord(GeometryRecordWriter& w, const BSplineCurveData<GeoVector3>& curve) {
  WriteCurve(w, curve, true);
}
void WriteCurveRecord(GeometryRecordWriter& w, const BSplineCurveData<GeoVector2>& curve) {
  WriteCurve(w, curve, false);
}
void ReadCurveRecord(GeometryRecordReader& r, BSplineCurveData<GeoVector3>& curve) { ReadCurve(r, curve, true); }
void ReadCurveRecord(GeometryRecordReader& r, BSplineCurveData<GeoVector2>& curve) { ReadCurve(r, curve, false); }

void WriteSurfaceRecord(GeometryRecordWriter& w, const BSplineSurfaceData& s) {
  w.Int32(s.nu);
  w.Int32(s.nv);
  w.Int32(s.du);
  w.Int32(s.dv);
  WriteArray(w, s.knotsU);
  WriteArray(w, s.knotsV);
  WriteArray(w, s.weights);
  WriteArray(w, s.poles);
  w.Int32(s.planar);
  w.Int32(s.closedU);
  w.Int32(s.closedV);
  w.Int32(s.secondFlag);
  w.Int32(s.periodicU);
  w.Int32(s.periodicV);
}

void ReadSurfaceRecord(GeometryRecordReader& r, BSplineSurfaceData& s) {
  s.nu = r.Int32();
  s.nv = r.Int32();
  s.du = r.Int32();
  s.dv = r.Int32();
  const bool empty = s.nu == 0 && s.nv == 0 && s.du == 0 && s.dv == 0;
  if (!empty) {
    RequireBSplineCounts(std::int64_t{s.du} + 1, s.nu);
    RequireBSplineCounts(std::int64_t{s.dv} + 1, s.nv);
  }
  const std::int64_t poleCount = std::int64_t{s.nu} * s.nv;
  s.knotsU = ReadDoubles(r, empty ? 0 : KnotCount(s.nu, s.du));
  s.knotsV = ReadDoubles(r, empty ? 0 : KnotCount(s.nv, s.dv));
  s.weights = ReadDoubles(r, poleCount);
  s.poles = ReadPoints<GeoVector3>(r, poleCount);
  s.planar = r.Int32();
  s.closedU = r.Int32();
  s.closedV = r.Int32();
  s.secondFlag = r.Int32();
  s.periodicU = r.Int32();
  s.periodicV = r.Int32();
}

}  // namespace ov::geometry
