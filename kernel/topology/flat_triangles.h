#pragma once
// A face's drawing rid of triangles with no width whose long side it shares
// with another of its triangles. A face whose side is cut into pieces along
// a straight edge may be fanned from a point of its own on that edge: the
// fan's triangles lie along the edge with no width, and their short sides
// are the face's boundary there. Drawn, a triangle of no width shows nothing
// and is left out, which would leave those sides, and the shell, open; and
// the way into the face across it, from its points' round-off, points
// anywhere. Each such triangle and its neighbour across the long side are
// laid again as two triangles from the neighbour's far corner (the edge
// between them flipped), wound as they were, where both have width.
#include "drawn_face.h"

namespace ov::topology {

void FlipFlatTriangles(DrawnFace& face);

}  // namespace ov::topology
