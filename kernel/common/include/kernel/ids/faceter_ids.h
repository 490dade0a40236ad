#pragma once
// Identifiers of the faceter server (OVFacet).
// kernel/kernel_ids.h includes every such list into the one table whose test
// proves that no two identifiers collide. Values are fixed: the registry and
// stored files hold them.
#include "platform/guid.h"

// Type library of the faceter server (OVFacet), version 1.0.
inline constexpr GUID LIBID_OVFACETLib = ov::MakeGuid("FF4880E1-D27D-11D0-A29D-00C06C2024B3");

#define OV_FACETER_CLASS_IDS(X)                           \
  X(OVFaceter, "FF4880E4-D27D-11D0-A29D-00C06C2024B3")    \
  X(OVTesselator, "109475D5-811A-11D1-A330-00C06C2024B3")

#define OV_FACETER_INTERFACE_IDS(X)                            \
  X(IOVFaceter, "FF4880E3-D27D-11D0-A29D-00C06C2024B3")        \
  X(IOVDispTesselator, "109475D4-811A-11D1-A330-00C06C2024B3")
