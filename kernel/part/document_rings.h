#pragma once
// Rings of counted references among this server's objects. A graph read
// from a file may link a document back to itself (its own geometry, names or
// attributes, an instance of the assembly inside it, a mate that holds
// instances of another assembly that holds it ...); no release would ever
// break such a ring, so a load refuses it.
#include "platform/unknown.h"

namespace ov::part {

// Walks the objects of this server that document reaches through counted
// references. When they close a ring, every object reached lets go of what
// it holds, and the answer is true; otherwise nothing changes.
bool CutRings(IUnknown& document);

}  // namespace ov::part
