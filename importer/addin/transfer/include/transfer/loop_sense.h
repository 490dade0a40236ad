#pragma once
// Which loops of a face the transfer sends turned. The host keeps a face on
// the left of its loops, seen from the face's side of the surface: for a face
// along its surface's normal the outer loop runs counter-clockwise in (u, v)
// and the holes clockwise, for a reversed face the other way round.
//
// A loop is known by points followed along it in (u, v), curve after curve,
// each curve from its start to its end. Most loops close in (u, v), and the
// sign of their area says which way they run. A loop that runs once round a
// periodic direction of its surface (a circle bounding a whole cylinder side)
// encloses no area: it is judged by the way it travels and the side of it the
// face lies on, which the face's other loops show.
#include <vector>

#include "kernel/geo_vector.h"

namespace ov {

// Twice the signed area the points enclose, closed from the last back to the
// first: positive counter-clockwise.
double PolygonTurning(const std::vector<GeoVector2>& points);

// For each loop, whether it goes to the host turned. A loop the sense of
// which cannot be told (no area, nothing beside it) is sent as it runs.
std::vector<bool> LoopsToTurn(const std::vector<std::vector<GeoVector2>>& loops, bool face_reversed);

}  // namespace ov
