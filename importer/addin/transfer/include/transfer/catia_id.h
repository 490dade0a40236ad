#pragma once
// The CatiaID attribute of a host face: one instance per face, named
// "CatiaID_<face index>", whose "CatiaID" parameter holds the CATIA entity
// number of the kernel face it was made from.
#include "kernel/topology_interfaces.h"
#include "platform/com_ptr.h"
#include "platform/host.h"

namespace ov {

// Finds the face's instance of definition or makes one, then sets its value
// to number. Answers the instance (none when the host made none).
ComPtr<HostAttribute> AttachCatiaId(HostDocument* document, HostEntity* face, HostAttributeDefinition* definition,
                                    int index, int number);

// The label of the face's first CATIA label attribute; -1 when it has none.
int FaceCatiaNumber(DMFaceTopology& face);

}  // namespace ov
