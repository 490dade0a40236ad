#pragma once
// The faces of a shell drawn so that they meet. Each face is meshed on its
// own, and where two faces carry an edge differently (split at other
// parameters, as a line against a spline, either way round, or as two copies
// a little apart) their boundaries hold points the other lacks: a crack, or a
// T-junction where one face's point sits on the other's side. Here boundary
// points of different faces within the gap of each other become one point
// (never two points of one face, never a cluster wider than the gap, never a
// point past the next point of its face's boundary, never two points on the
// two long sides of a face narrower than the gap, one across it from the
// other, nor two one of which lies nearer another side of the other's face
// than the other, so that a face narrower than the gap keeps its shape, and
// only two points each the nearest of its face to the other, so that points
// along an edge are joined in order), and a boundary point of one face that
// lies on a boundary side of another is put into that side, its triangle
// split to take it (not a point across a strip narrower than the tolerance,
// such as the far edge of a thin face, which would fold a face; nor into a
// side much farther from it than the nearest it goes into, such as another
// seam of a pin thinner than the gap). Both faces then lay the same points
// along the edge, and each side between them is drawn once each way.
#include <vector>

#include "drawn_face.h"

namespace ov::topology {

// Welds and splits as above, within the gap that follows the part's size
// (PartSize::SeamGap); triangles and vertices are only added, and
// boundary points moved by at most the gap.
void CloseSeams(std::vector<DrawnFace>& faces, double gap);

}  // namespace ov::topology
