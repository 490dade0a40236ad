#pragma once
// Identifiers of the part server (OVPart).
// kernel/kernel_ids.h includes every such list into the one table whose test
// proves that no two identifiers collide. Values are fixed: the registry and
// stored files hold them.
#include "platform/guid.h"

// Type library of the part server (OVPart), version 1.0.
inline constexpr GUID LIBID_OVPARTLib = ov::MakeGuid("B028CB20-BA5E-11D0-83B3-00C06C2024B3");

// The application the part server's classes name in their AppId value.
inline constexpr GUID APPID_OVPart = ov::MakeGuid("23856021-C241-11D0-A27D-00C06C2024B3");

#define OV_PART_CLASS_IDS(X)                                \
  X(OVPart, "B028CB23-BA5E-11D0-83B3-00C06C2024B3")         \
  X(OVAssembly, "B028CB25-BA5E-11D0-83B3-00C06C2024B3")     \
  X(OVInstance, "B028CB27-BA5E-11D0-83B3-00C06C2024B3")     \
  X(OVPlacement, "9A120FE4-C5F4-11D0-A28C-00C06C2024B3")    \
  X(OVAssemblyMate, "CA5609F7-4A16-11D1-A312-00C06C2024B3")

#define OV_PART_INTERFACE_IDS(X)                                   \
  X(IOVParts, "B028CB31-BA5E-11D0-83B3-00C06C2024B3")              \
  X(IOVPart, "B028CB22-BA5E-11D0-83B3-00C06C2024B3")               \
  X(IOVPartContents, "B028CB51-BA5E-11D0-83B3-00C06C2024B3")       \
  X(IOVAssembly, "B028CB24-BA5E-11D0-83B3-00C06C2024B3")           \
  X(IOVAssemblyInstances1, "B028CB3B-BA5E-11D0-83B3-00C06C2024B8") \
  X(IOVAssemblyInstances, "B028CB3E-BA5E-11D0-83B3-00C06C2024B3")  \
  X(IOVAssemblyContents, "B028CB52-BA5E-11D0-83B3-00C06C2024B3")   \
  X(IOVInstance, "B028CB26-BA5E-11D0-83B3-00C06C2024B3")           \
  X(IOVPlacement, "9A120FE3-C5F4-11D0-A28C-00C06C2024B3")          \
  X(IOVPlacementMatrix, "9A120FE8-C5F4-11D0-A28C-00C06C2024B3")    \
  X(IOVPlacementGL, "9A120FEE-C5F4-11D0-A28C-00C06C2024B3")        \
  X(IOVAssemblyMate, "CA5609F6-4A16-11D1-A312-00C06C2024B3")       \
  X(IOVPartsParameters1, "B028CB38-BA5E-11D0-83B3-00C06C2024B8")   \
  X(IOVPartsParameters, "B028CB3C-BA5E-11D0-83B3-00C06C2024B3")    \
  X(IOVPartsEquations1, "B028CB3A-BA5E-11D0-83B3-00C06C2024B8")    \
  X(IOVPartsEquations, "B028CB3D-BA5E-11D0-83B3-00C06C2024B3")     \
  X(IOVPartGeometries, "B028CB36-BA5E-11D0-83B3-00C06C2024B8")     \
  X(IOVParameterElement, "889C63A2-73D7-11D2-A43C-004005A4322F")   \
  X(IOVEquationElement, "889C63A0-73D7-11D2-A43C-004005A4322F")    \
  X(OVPartExtraObject, "B028CB56-BA5E-11D0-83B3-00C06C2024B3")     \
  X(OVPartExtraObjectsTag, "B028CB57-BA5E-11D0-83B3-00C06C2024B3") \
  X(OVElementsTag, "B028CB58-BA5E-11D0-83B3-00C06C2024B3")         \
  X(OVAssemblyElement, "B028CB36-BA5E-11D0-83B3-00C06C2024B3")     \
  X(OVInstancesTag, "B028CB60-BA5E-11D0-83B3-00C06C2024B3")        \
  X(OVMatesTag, "B028CB61-BA5E-11D0-83B3-00C06C2024B3")
