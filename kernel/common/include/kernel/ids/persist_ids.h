#pragma once
// Identifiers of the persistence server (OVPersist).
// kernel/kernel_ids.h includes every such list into the one table whose test
// proves that no two identifiers collide. Values are fixed: the registry and
// stored files hold them.
#include "platform/guid.h"

// Type library of the persistence server, version 1.0.
inline constexpr GUID LIBID_OVPERSISTLib = ov::MakeGuid("D08E6661-17E0-11D1-A2DF-00C06C2024B3");

#define OV_PERSIST_CLASS_IDS(X)                        \
  X(OVPersist, "D08E666F-17E0-11D1-A2DF-00C06C2024B3")

#define OV_PERSIST_INTERFACE_IDS(X)                            \
  X(IOVPersistObject, "122EA2ED-61B7-11D0-83B1-444553540000")  \
  X(IOVPersistObjectD, "122EA2EC-61B7-11D0-83B1-444553540000") \
  X(IOVPersist, "122EA2FF-61B7-11D0-83B1-444553540000")        \
  X(IOVPersistB, "D08E666E-17E0-11D1-A2DF-00C06C2024B3")
