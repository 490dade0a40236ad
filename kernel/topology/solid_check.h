#pragma once
// The walk behind IOVSolid::Check, over any solid a client can navigate.
#include "kernel/topology_interfaces.h"

namespace ov::topology {

// Follows every link of the solid's first shell through the navigation
// interfaces and the faces' geometry. Raises the failure of the box, of a
// face's parameter range or of a face's surface (E_POINTER for a face that
// hands out no DMSurfaceEval); a failing enumerator getter only skips its level.
void CheckSolid(DMSolidTopology& solid);

}  // namespace ov::topology
