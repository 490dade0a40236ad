#pragma once
// Identifiers of the topology server (OVSolid).
// kernel/kernel_ids.h includes every such list into the one table whose test
// proves that no two identifiers collide. Values are fixed: the registry and
// stored files hold them.
#include "platform/guid.h"

// Type library of the topology server (OVSolid), version 1.0.
inline constexpr GUID LIBID_OVSOLIDLib = ov::MakeGuid("E7D2EB42-BA64-11D0-83B3-00C06C2024B3");

#define OV_TOPOLOGY_CLASS_IDS(X)                             \
  X(OVSolid, "E7D2EB45-BA64-11D0-83B3-00C06C2024B3")         \
  X(OVShell, "E7D2EB47-BA64-11D0-83B3-00C06C2024B3")         \
  X(OVFace, "E7D2EB49-BA64-11D0-83B3-00C06C2024B3")          \
  X(OVHEdge, "E7D2EB4B-BA64-11D0-83B3-00C06C2024B3")         \
  X(OVVertex, "E7D2EB4F-BA64-11D0-83B3-00C06C2024B3")        \
  X(OVLoop, "E7D2EB51-BA64-11D0-83B3-00C06C2024B3")          \
  X(OVEdge, "E7D2EB55-BA64-11D0-83B3-00C06C2024B3")          \
  X(OVToleranceAttr, "3735D395-CD99-11D3-9BC3-004005A43229")

#define OV_TOPOLOGY_INTERFACE_IDS(X)                            \
  X(IOVDMPoint, "E7D2EB56-BA64-11D0-83B3-00C06C2024B3")         \
  X(IOVDMPoint2, "E7D2EB57-BA64-11D0-83B3-00C06C2024B3")        \
  X(IOVSolid, "E7D2EB44-BA64-11D0-83B3-00C06C2024B3")           \
  X(IOVShell, "E7D2EB46-BA64-11D0-83B3-00C06C2024B3")           \
  X(IOVFace, "E7D2EB48-BA64-11D0-83B3-00C06C2024B3")            \
  X(IOVHEdge, "E7D2EB4A-BA64-11D0-83B3-00C06C2024B3")           \
  X(IOVVertex, "E7D2EB4E-BA64-11D0-83B3-00C06C2024B3")          \
  X(IOVLoop, "E7D2EB50-BA64-11D0-83B3-00C06C2024B3")            \
  X(IOVEdge, "E7D2EB54-BA64-11D0-83B3-00C06C2024B3")            \
  X(IOVToleranceAttr, "3735D394-CD99-11D3-9BC3-004005A43229")   \
  X(IOVAttributeHolder, "B028CB41-BA5E-11D0-83B3-00C06C2024B3")
