/*
 * Writes and reads the stream records of the NURBS curves and the surface: counts and degrees
 * first, then knots, weights and poles, then the flags. The 3D curve record also carries the
 * planar flag; the 2D one does not. On reading, the counts pass the refusals before any array is
 * read. Each array is read whole into a vector, then Reset sizes the packed storage and the
 * vectors are copied into it. The flags are read last, so reader and writer must keep the same
 * field order.
 */
#include "nurbs_records.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

#include "bspline_refusals.h"

namespace ov::geometry {

namespace {

// Room reserved ahead of the data; beyond it an array grows as it is read.
constexpr std::int64_t kReserveAhead = 4096;

// The reserve is capped at kReserveAhead, so a count of a billion reserves only 4096 slots. Past
// that, the vector grows only as readOne returns values.
template <class T, class ReadOne>
std::vector<T> ReadArray(std::int64_t count, ReadOne&& readOne) {
  std::vector<T> out;
  out.reserve(static_cast<std::size_t>(std::min(count, kReserveAhead)));
  for (std::int64_t i = 0; i < count; ++i) out.push_back(readOne());
  return out;
}

std::vector<double> ReadDoubles(StreamRecordReader& r, std::int64_t count) {
  return ReadArray<double>(count, [&] { return r.F64(); });
}

// The null pointer's type only picks the overload for the Point type; it is never read.
GeoVector3 ReadPoint(StreamRecordReader& r, const GeoVector3*) { return r.Vector3(); }
GeoVector2 ReadPoint(StreamRecordReader& r, const GeoVector2*) { return r.Vector2(); }

template <class Point>
std::vector<Point> ReadPoints(StreamRecordReader& r, std::int64_t count) {
  return ReadArray<Point>(count, [&] { return ReadPoint(r, static_cast<const Point*>(nullptr)); });
}

template <class T>
void WriteArray(StreamRecordWriter& w, std::span<const T> values) {
  for (const T& value : values) {
    // Doubles go out one by one through F64, and points through Vector.
    if constexpr (std::is_same_v<T, double>)
      w.F64(value);
    else
      w.Vector(value);
  }
}

// The knot count of one direction as read: none for an empty object (n and
// degree 0), otherwise n + degree + 1 once the counts passed the refusals.
std::int64_t CheckedKnotCount(std::int64_t poleCount, std::int64_t degree) {
  // Only both zero marks an empty object; n 0 with degree 2 still goes to the refusals.
  if (poleCount == 0 && degree == 0) return 0;
  RequireBSplineCounts(degree + 1, poleCount);
  // For example, n 4 and degree 3 give 8 knots.
  return KnotCount(poleCount, degree);
}

template <class Point>
void WriteCurve(StreamRecordWriter& w, const PackedCurve<Point>& c, bool withPlanar) {
  w.I32(c.PoleCount());
  w.I32(c.Degree());
  WriteArray(w, c.Knots());
  WriteArray(w, c.Weights());
  WriteArray(w, c.Poles());
  // ReadCurve reads planar at this same place, before closed.
  if (withPlanar) w.I32(c.planar);
  w.I32(c.closed);
  w.I32(c.secondFlag);
  w.I32(c.periodic);
}

// The arrays are read whole before they are packed: a count the stream does
// not back ends the read before any block sized by it is made.
template <class Point>
void ReadCurve(StreamRecordReader& r, PackedCurve<Point>& c, bool withPlanar) {
  const std::int64_t n = r.I32();
  const std::int32_t degree = r.I32();
  const std::int64_t knotCount = CheckedKnotCount(n, degree);
  // Knot order is checked before the weights and poles are read, so a bad record stops early.
  const std::vector<double> knots = ReadDoubles(r, knotCount);
  RequireNonDecreasingKnots(knots);
  const std::vector<double> weights = ReadDoubles(r, n);
  const std::vector<Point> poles = ReadPoints<Point>(r, n);
  // An empty record passes degree 0, and Reset with no poles only clears the store. The weights
  // read are handed to Reset.
  const typename PackedCurve<Point>::Arrays to = c.Reset(static_cast<int>(n), n == 0 ? 0 : degree, weights);
  std::ranges::copy(knots, to.knots.begin());
  std::ranges::copy(poles, to.poles.begin());
  if (withPlanar) c.planar = r.I32();
  c.closed = r.I32();
  c.secondFlag = r.I32();
  c.periodic = r.I32();
}

}  // namespace

void WriteCurveRecord(StreamRecordWriter& w, const PackedCurve<GeoVector3>& curve) {
  WriteCurve(w, curve, true);
}
void WriteCurveRecord(StreamRecordWriter& w, const PackedCurve<GeoVector2>& curve) {
  WriteCurve(w, curve, false);
}
void ReadCurveRecord(StreamRecordReader& r, PackedCurve<GeoVector3>& curve) { ReadCurve(r, curve, true); }
void ReadCurveRecord(StreamRecordReader& r, PackedCurve<GeoVector2>& curve) { ReadCurve(r, curve, false); }

void WriteSurfaceRecord(StreamRecordWriter& w, const PackedSurface& s) {
  w.I32(s.Nu());
  w.I32(s.Nv());
  w.I32(s.Du());
  w.I32(s.Dv());
  WriteArray(w, s.KnotsU());
  WriteArray(w, s.KnotsV());
  WriteArray(w, s.Weights());
  WriteArray(w, s.Poles());
  w.I32(s.planar);
  w.I32(s.closedU);
  w.I32(s.closedV);
  w.I32(s.secondFlag);
  w.I32(s.periodicU);
  w.I32(s.periodicV);
}

// The arrays are read whole before they are packed, as a curve's are.
void ReadSurfaceRecord(StreamRecordReader& r, PackedSurface& s) {
  const std::int32_t nu = r.I32();
  const std::int32_t nv = r.I32();
  const std::int32_t du = r.I32();
  const std::int32_t dv = r.I32();
  // A surface counts as empty only when all four values are 0. Otherwise each direction is checked
  // on its own, widened so degree + 1 cannot overflow.
  const bool empty = nu == 0 && nv == 0 && du == 0 && dv == 0;
  if (!empty) {
    RequireBSplineCounts(std::int64_t{du} + 1, nu);
    RequireBSplineCounts(std::int64_t{dv} + 1, nv);
  }
  // Widened before multiplying, so nu nv of two i32 values cannot overflow.
  const std::int64_t poleCount = std::int64_t{nu} * nv;
  const std::vector<double> knotsU = ReadDoubles(r, empty ? 0 : KnotCount(nu, du));
  const std::vector<double> knotsV = ReadDoubles(r, empty ? 0 : KnotCount(nv, dv));
  const std::vector<double> weights = ReadDoubles(r, poleCount);
  const std::vector<GeoVector3> poles = ReadPoints<GeoVector3>(r, poleCount);
  const PackedSurface::Arrays to = s.Reset(nu, nv, du, dv, weights);
  std::ranges::copy(knotsU, to.knotsU.begin());
  std::ranges::copy(knotsV, to.knotsV.begin());
  std::ranges::copy(poles, to.poles.begin());
  s.planar = r.I32();
  s.closedU = r.I32();
  s.closedV = r.I32();
  s.secondFlag = r.I32();
  s.periodicU = r.I32();
  s.periodicV = r.I32();
}

}  // namespace ov::geometry
