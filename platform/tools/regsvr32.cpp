// regsvr32 [/u] [/s] FILE.so: loads a server and calls its (un)registration
// export. Exit codes: 0 done, 1 bad command line, 3 load failed, 4 export
// missing, 5 the export failed.
#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/com.h"
#include "platform/files.h"
#include "platform/library.h"
#include "platform/registry_tree.h"

namespace {

// ParseOptions fills this; help ends parsing, and file is the single operand.
struct Options {
  bool unregister = false;
  bool silent = false;
  bool help = false;
  std::string file;
};

constexpr const char* kUsage = "usage: regsvr32 [/u] [/s] FILE.so\n";
constexpr const char* kHelp =
    "Registers the COM server FILE.so (calls its DllRegisterServer), or with /u unregisters it\n"
    "(DllUnregisterServer), in this user's registry file: $OV_REGISTRY when set, else\n"
    "$XDG_CONFIG_HOME or ~/.config. /s says nothing on success. Beside the file stays its lock\n"
    "(FILE.lock), which every program that writes the registry shares.\n"
    "Exit status: 0 done, 1 a bad command line, 3 the module does not load, 4 it has no such\n"
    "entry point, 5 the entry point failed.\n";

// Switches are accepted in any order and either case (/U, -s). A help switch returns true at once
// and ignores the arguments after it. Any other two-character switch, a second file, or no file
// returns false, which makes main print usage to stderr and exit with status 1.
bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h" || arg == "/?" || arg == "-?") {
      options.help = true;
      return true;
    }
    if (arg.size() == 2 && (arg[0] == '/' || arg[0] == '-')) {
      char flag = static_cast<char>(std::tolower(static_cast<unsigned char>(arg[1])));
      if (flag == 'u') {
        options.unregister = true;
        continue;
      }
      if (flag == 's') {
        options.silent = true;
        continue;
      }
      return false;
    }
    if (!options.file.empty()) return false;
    options.file = arg;
  }
  return !options.file.empty();
}

// Errors are printed even under /s, which only silences the success line.
int Fail(const Options& options, int code, const std::string& message) {
  std::fprintf(stderr, "regsvr32: %s\n", message.c_str());
  return code;
}

int Run(const Options& options) {
  // A bare name would be searched on the library path, not in the current
  // folder; a Windows path (an installer's) names a file under its drive.
  const auto host = ov::HostPath(options.file);
  // When HostPath gives no translation, the argument goes to LoadLibraryA unchanged.
  const std::string path = host ? *host : options.file;
  HMODULE module = LoadLibraryA(path.c_str());
  if (!module) return Fail(options, 3, "LoadLibrary(\"" + options.file + "\") failed - " + ov::LastLibraryError());
  const char* entry = options.unregister ? "DllUnregisterServer" : "DllRegisterServer";
  auto call = reinterpret_cast<LPFNREGISTERSERVER>(GetProcAddress(module, entry));
  if (!call) {
    // The module is freed on every path after a successful load, including when the entry point is
    // missing.
    FreeLibrary(module);
    return Fail(options, 4,
                "The module \"" + options.file + "\" was loaded but the entry-point " + entry + " was not found.");
  }
  HRESULT hr = call();
  // The library is freed right after the call, before the result is reported.
  FreeLibrary(module);
  if (FAILED(hr)) {
    char code[16];
    // For example, E_FAIL prints as 0x80004005: ten characters plus the terminator fit the 16-byte
    // buffer.
    std::snprintf(code, sizeof code, "0x%08x", static_cast<unsigned>(hr));
    return Fail(options, 5,
                "The module \"" + options.file + "\" was loaded but the call to " + entry +
                    " failed with error code " + code + ".");
  }
  if (!options.silent)
    std::printf("%s in %s succeeded (registry %s).\n", entry, options.file.c_str(), ov::RegistryFilePath().c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fputs(kUsage, stderr);
    return 1;
  }
  if (options.help) {
    std::fputs(kUsage, stdout);
    std::fputs(kHelp, stdout);
    return 0;
  }
  // COM is set up only around Run, since usage and help have already returned, and Run's status is
  // returned after CoUninitialize.
  CoInitialize(nullptr);
  int code = Run(options);
  CoUninitialize();
  return code;
}
