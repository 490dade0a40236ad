#pragma once
// The records of one segment of a loop: its 2D curve as a PCurveRecord in the
// kernel surface's (u, v), and its 3D curve as an EdgeRecord holding a kernel
// line, circle or B-spline.
#include <cstddef>
#include <span>
#include <vector>

#include "kernelwriter/ole_dm_writer.h"
#include "writer/geo_transform.h"

namespace ov {

// A curve's rational B-spline form from curve_to_nurbs, released at the end
// of the scope when the conversion made it for its caller. Null when the
// curve has none.
class ConvertedCurve {
 public:
  explicit ConvertedCurve(const select_ref* curve);
  ConvertedCurve(const ConvertedCurve&) = delete;
  ConvertedCurve& operator=(const ConvertedCurve&) = delete;
  ~ConvertedCurve();
  const nurbs_curve* get() const { return record_; }

 private:
  int flag_ = -1;
  nurbs_curve* record_ = nullptr;
};

// Whether the record has a degree, at least two poles, and every pole and
// weight; the knots are KnotsComeTo's to check.
bool HasPolesAndWeights(const nurbs_curve& curve);
// Degree + pole count + 1: the knots a record's poles ask for.
std::size_t ExpectedKnotCount(const nurbs_curve& curve);
// Whether the knots written out by multiplicity come to `count` values.
bool KnotsComeTo(const nurbs_curve& curve, std::size_t count);
// Every distinct knot as often as its multiplicity, into `into`, of a curve
// whose knots come to into.size() values.
void WriteExpandedKnots(const nurbs_curve& curve, std::span<double> into);

// How the poles of a face's 2D curves are carried into the kernel surface's
// (u, v): not at all, by the face's transform, or split at u = 1 between the
// lower and the upper transform.
struct PCurveMapping {
  bool active = false;     // the face has a parameter transform
  bool split = false;      // the split-parameter flag
  int split_count = 0;
  GeoTransform2 face;
  GeoTransform2 lower;
  GeoTransform2 upper;

  GeoVector2 Apply(const GeoVector2& uv) const;
};

// The curve converted to a rational B-spline into `into` (a coedge's own
// record), its knots written out by multiplicity, its poles' (u, v) mapped;
// returns &into. A curve that does not convert, or whose knots do not match
// its poles, raises E_FAIL before the record is written: the face cannot be
// built.
PCurveRecord* MakePCurveRecord(PCurveRecord& into, const select_ref* curve, const PCurveMapping& mapping);

// The edge record `into` (a coedge's own) for the 3D curve (or none, which
// leaves the record without curve): a kernel line or circle for lines and
// trimmed lines and circles, unless the writer makes every curve a B-spline;
// else a kernel B-spline. A curve that does not convert leaves the record
// without curve. Returns &into.
EdgeRecord* MakeEdgeRecord(EdgeRecord& into, const COleDMWriter& writer, const select_ref* curve);

}  // namespace ov
