#pragma once
// Identifiers of interfaces several servers implement, and of the outside
// classes the kernel creates.
// kernel/kernel_ids.h includes every such list into the one table whose test
// proves that no two identifiers collide. Values are fixed: the registry and
// stored files hold them.
#include "platform/guid.h"

#define OV_OUTSIDE_CLASS_IDS(X)                             \
  X(OVVrmlExporter, "D4089F1C-4B9A-11D1-A313-00C06C2024B3") \
  X(OVVrmlRecorder, "E9093FF7-7A40-11D2-9B3D-004005A43208") \
  X(OVImageLoader, "C4BBDB2E-E3D1-11D3-8D4C-004005A4322F")

#define OV_OUTSIDE_INTERFACE_IDS(X)                          \
  X(IOVVrml, "B028CB32-BA5E-11D0-83B3-00C06C2024B3")         \
  X(IOVVrmlExporter, "D4089F1B-4B9A-11D1-A313-00C06C2024B3") \
  X(IOVVrmlRecorder, "E9093FF6-7A40-11D2-9B3D-004005A43208") \
  X(IOVRenderAspect, "F79362B5-7A1B-11D2-9B3D-004005A43208") \
  X(IOVImageLoader, "C4BBDB3C-E3D1-11D3-8D4C-004005A4322F")
