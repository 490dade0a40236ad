#pragma once
// Moving a point by a 3D transformation operator: p <- s R p + o, the columns
// of R being the operator's three axes.
#include "toolkit/curve_records.h"

namespace ov {

// Whether the origin's z is scaled with the point: the drawing-view mode (VUE)
// of the bound configuration; off when none is bound.
bool transform_scales_origin_z();

// Does nothing for a null operator or point. A scale below 1e-8 in magnitude
// is taken as 1.0 and stored back into the operator; a missing axis counts as
// zero and a missing origin as the origin.
void transform_point(transformation_operator_3d* op, cartesian_point* point);

}  // namespace ov
