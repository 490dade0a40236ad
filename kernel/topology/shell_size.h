#pragma once
// The size of the part a shell bounds (kernel/part_size.h), for the
// operations whose tolerances follow it: sewing, reorientation, the drawing.
// Its boundary points are the vertices its faces' loops run through and the
// ends and middles of the curves of their edges. A face without loops says
// nothing of the part (its surface may reach anywhere) and adds nothing.
#include <vector>

#include "kernel/part_size.h"

namespace ov::topology {

class Face;
class Shell;

PartSize PartSizeOf(const Shell& shell);
PartSize PartSizeOf(const std::vector<Face*>& faces);

}  // namespace ov::topology
