// The module of a test program, for objects the test makes itself. A test
// program that compiles a server's own sources gets that server's module
// instead, since the archive member is then not needed.
#include "platform/com_module.h"

namespace {
int anchor;
}

ov::ComModule& ov::ServerModule() {
  static ComModule module({}, nullptr, &anchor);
  return module;
}
