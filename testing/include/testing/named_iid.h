#pragma once
// An interface identifier with its name, for tables of what objects answer to
// QueryInterface: a failing row names the interface.
#include "platform/guid.h"

namespace ov::testing {

struct NamedIid {
  IID iid;
  const char* name;
};

}  // namespace ov::testing

#define OV_NAMED_IID(I) ::ov::testing::NamedIid{IID_##I, #I}
