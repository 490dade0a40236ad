// The platform library's own module, which counts the objects it hands out
// (error information, type information, streams ...).
#include "platform/com_module.h"

namespace {
int anchor;
}

ov::ComModule& ov::ServerModule() {
  static ComModule module({}, nullptr, &anchor);
  return module;
}
