// The module the host's objects count in, for a program that has none of its
// own. A program that defines its module (a test program, a server built into
// a test) keeps it: this archive member is then not linked.
#include "platform/com_module.h"

namespace {
int anchor;
}

ov::ComModule& ov::ServerModule() {
  static ComModule module({}, nullptr, &anchor);
  return module;
}
