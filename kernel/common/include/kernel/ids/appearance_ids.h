#pragma once
// Identifiers of the appearance server (OVMisc).
// kernel/kernel_ids.h includes every such list into the one table whose test
// proves that no two identifiers collide. Values are fixed: the registry and
// stored files hold them.
#include "platform/guid.h"

// Type library of the appearance server (OVMisc), version 1.0.
inline constexpr GUID LIBID_OVMISCLib = ov::MakeGuid("C1B3D9D0-C559-11D0-A289-00C06C2024B3");

#define OV_APPEARANCE_CLASS_IDS(X)                                      \
  X(OVRawVrml, "C1B3D9D3-C559-11D0-A289-00C06C2024B3")                  \
  X(OVMaterialAspectDefinition, "F79362B6-7A1B-11D2-9B3D-004005A43208") \
  X(OVImageTexture, "4BEB4117-7AD8-11D2-9B3D-004005A43208")

#define OV_APPEARANCE_INTERFACE_IDS(X)                                   \
  X(IOVRawVrml, "C1B3D9D2-C559-11D0-A289-00C06C2024B3")                  \
  X(IOVMaterialAspectDefinition, "368F6041-7BCA-11D2-9B3D-004005A43208") \
  X(IOVImageTexture, "4BEB4116-7AD8-11D2-9B3D-004005A43208")
