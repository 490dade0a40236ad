#pragma once
// The stream records of the NURBS curves and the NURBS surface (the fields
// after the version and the change counter).
//
// Curve: n, degree (i32 each), n + degree + 1 knots, n weights, n poles (3 or
// 2 doubles each), then planar (3D only), closed, second flag, periodic (i32
// each). Surface: nu, nv, du, dv, the u knots, the v knots, nu nv weights,
// nu nv poles, then planar, closedU, closedV, second flag, periodicU,
// periodicV. An object that holds no data saves counts and degrees of 0 and no
// arrays, and loads back empty.
//
// Reading refuses counts the evaluators cannot honour (and, for curves,
// decreasing knots) with E_INVALIDARG before it reads an array; arrays grow
// only with what the stream delivers, so a hostile count ends in E_FAIL at the
// end of the stream, never in an allocation sized by the count. The reader
// fills the staged copy that Load commits only once the whole record was read.
#include "bspline_curve.h"
#include "bspline_surface.h"
#include "packed_curve.h"
#include "packed_surface.h"
#include "kernel/stream_record.h"

namespace ov::geometry {

void WriteCurveRecord(StreamRecordWriter& w, const PackedCurve<GeoVector3>& curve);
void WriteCurveRecord(StreamRecordWriter& w, const PackedCurve<GeoVector2>& curve);
void ReadCurveRecord(StreamRecordReader& r, PackedCurve<GeoVector3>& curve);
void ReadCurveRecord(StreamRecordReader& r, PackedCurve<GeoVector2>& curve);

void WriteSurfaceRecord(StreamRecordWriter& w, const PackedSurface& surface);
void ReadSurfaceRecord(StreamRecordReader& r, PackedSurface& surface);

}  // namespace ov::geometry
