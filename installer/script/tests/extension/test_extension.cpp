// A setup extension for the interpreter's tests. It appends each call to the
// file named by OV_SETUP_EXT_LOG and handles the keywords in its HANDLES list;
// it declines others with a result whose low byte is 0 but which is not 0.
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/export.h"

namespace {

void Log(const std::string& line) {
  const char* path = std::getenv("OV_SETUP_EXT_LOG");
  if (path && *path) std::ofstream(path, std::ios::app) << EXT_NAME << " " << line << "\n";
}

int Ini(int value) {
  Log("ini " + std::to_string(value));
  return 1;
}

int Ext(const char* keyword, const char* rest, int a, int b) {
  const std::string word = keyword;
  const bool handles = std::string(" " HANDLES " ").find(" " + word + " ") != std::string::npos;
  Log("ext [" + word + "] [" + rest + "] " + std::to_string(a) + " " + std::to_string(b) + (handles ? " handled" : ""));
  return handles ? 1 : 0x100;
}

int End(int value) {
  Log("end " + std::to_string(value));
  return 1;
}

}  // namespace

extern "C" {
OV_EXPORT int (*OVSetupExtIni)(int) = &Ini;
OV_EXPORT int (*OVSetupExt)(const char*, const char*, int, int) = &Ext;
OV_EXPORT int (*OVSetupExtEnd)(int) = &End;
}
