#pragma once
// B-spline records of the neutral model turned into the arrays a writer takes.
// Each answers a new record that the caller frees (free_curve_data,
// free_surface_data), or null when the source's counts, points or knot data
// do not hold together (they come from CATIA files) or the pool refuses.
#include "toolkit/surface_records.h"
#include "writer/model_writer.h"
#include "writer/writer_data.h"

namespace ov {

// A non-rational 2D curve of the record's points and degree: the knots by
// multiplicity, each point's x and y.
curve_data* bspline2d_to_curve_data(const bspline_curve_with_knots* curve);

// A rational 3D curve from a code 126 record: x, y, z and the weight of each
// point, the knots by multiplicity.
curve_data* nurbs_curve_to_curve_data(const nurbs_curve* curve);

// A rational surface of the record's counts and degrees: both knot vectors by
// multiplicity, then for every point (v outer, u inner) x, y, z through the
// writer's scale_point and the weight. The parameter range is the caller's.
surface_data* nurbs_surface_to_surface_data(const nurbs_surface* surface, const CModelWriter& writer);

}  // namespace ov
