// ovreg: stand-in for the outside registration tool OVReg, which runs a
// registration script (.srg). It keeps a record of the scripts it ran:
//   ovreg [/s] FILE.srg       records the script: a REG_SZ value named by FILE
//                             (as given) holding the script's text, under
//                             HKEY_LOCAL_MACHINE "SOFTWARE\Orvane\OVReg\Scripts"
//   ovreg [/s] /u FILE.srg    removes that record
// Exit codes: 0 done, 1 bad command line, 2 the script cannot be read, 3 the
// registry cannot be changed.
#include <cstdio>
#include <optional>
#include <string>

#include "platform/files.h"
#include "platform/registry.h"

namespace {

constexpr const char* kRecordKey = "SOFTWARE\\Orvane\\OVReg\\Scripts";

struct Options {
  bool silent = false;
  bool unregister = false;
  std::string file;
};

std::optional<Options> Parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "/s" || arg == "/S" || arg == "-s") {
      options.silent = true;
    } else if (arg == "/u" || arg == "/U" || arg == "-u") {
      options.unregister = true;
    } else if (options.file.empty()) {
      options.file = arg;
    } else {
      return std::nullopt;
    }
  }
  if (options.file.empty()) return std::nullopt;
  return options;
}

int Record(const Options& options) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kRecordKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr,
                      &key, nullptr) != ERROR_SUCCESS) {
    return 3;
  }
  LONG result = ERROR_SUCCESS;
  if (options.unregister) {
    RegDeleteValueA(key, options.file.c_str());
  } else {
    const auto text = ov::ReadFileBytes(options.file);
    if (!text) {
      RegCloseKey(key);
      std::fprintf(stderr, "ovreg: cannot read %s\n", options.file.c_str());
      return 2;
    }
    result = RegSetValueExA(key, options.file.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text->c_str()),
                            static_cast<DWORD>(text->size() + 1));
  }
  RegCloseKey(key);
  if (result != ERROR_SUCCESS) return 3;
  if (!options.silent) std::printf("ovreg: %s %s\n", options.unregister ? "removed" : "ran", options.file.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const auto options = Parse(argc, argv);
  if (!options) {
    std::fprintf(stderr, "usage: ovreg [/s] [/u] FILE.srg\n");
    return 1;
  }
  return Record(*options);
}
