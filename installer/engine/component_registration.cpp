/*
 * Runs the program that registers or unregisters one installed file, picked by the file's
 * extension, and reports a nonzero exit as a failure. Both public entry points pass a fixed
 * Direction to Handle. A Direction holds every text and option that differs between registering
 * and unregistering, so each helper serves both directions. StartAndWait starts each program and
 * waits for it, and Check judges the result. The registration tool comes from the system's App
 * Paths record. When nothing is recorded, the program is empty, StartAndWait answers -1, and Check
 * reports that as a failure.
 */
#include "component_registration.h"

#include <vector>

#include "install_paths.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/ui.h"
#include "program_start.h"
#include "registry_values.h"
#include "run_status.h"

namespace ov::setup {

namespace {

// Milliseconds passed to Sleep after each run of the registration tool.
constexpr DWORD kOVRegPause = 2000;

struct Direction {
  const char* title;     // of the failure message
  const char* failure;   // its text, before the path
  const char* regsvr32;  // the options regsvr32 is given
  const char* selfFlag;  // what a program that registers itself is given
  // Also switches the registration tool's mode: when false, RunOVReg adds "/u", and Handle skips
  // .reg files.
  bool importsReg;
};

// Registering gives regsvr32 no extra option (nullptr), so its arguments are just "/s" and the
// path.
constexpr Direction kRegister{"Registration Failed", "Registration Failed for ", nullptr, "/RegServer", true};
constexpr Direction kUnregister{"UnRegistration Failed", "UnRegistration Failed for ", "/u", "/UnRegServer", false};

// No owner window and only an OK button, so each failure waits for the user.
void Report(const Direction& direction, const std::string& text) {
  MessageBoxA(nullptr, text.c_str(), direction.title, MB_OK);
}

// Zero means success. Any other result, including the -1 that StartAndWait gives for a program it
// cannot start, is shown and recorded through NoteRegistrationFailure.
void Check(const Direction& direction, const std::string& path, int result) {
  if (result == 0) return;
  Report(direction, direction.failure + path);
  NoteRegistrationFailure(path);
}

// Unregistering C:\App\x.srg runs the tool with "/s /u C:\App\x.srg"; registering it leaves out
// "/u".
void RunOVReg(const Direction& direction, const std::string& path) {
  std::vector<std::string> args{"/s"};
  if (!direction.importsReg) args.push_back("/u");
  args.push_back(path);
  Check(direction, path, StartAndWait(OVRegProgram(), args));
  Sleep(kOVRegPause);  // the tool finishes its work after it returns
}

// regsvr32 is looked for only in the system folder. When it is absent, the failure is shown and
// noted, nothing is started, and Check is never reached.
void RunRegsvr32(const Direction& direction, const std::string& path) {
  const std::string program = JoinPath(ov::SystemFolder(), "regsvr32.exe");
  if (!FileExists(program)) {
    // The missing space before "because" is the message as users know it.
    Report(direction, direction.failure + path + "because regsvr32.exe is not found");
    NoteRegistrarMissing(program, path);
    return;
  }
  // For C:\App\a.dll the arguments are "/s C:\App\a.dll" when registering and "/u /s C:\App\a.dll"
  // when unregistering.
  std::vector<std::string> args;
  if (direction.regsvr32) args.push_back(direction.regsvr32);
  args.push_back("/s");
  args.push_back(path);
  Check(direction, path, StartAndWait(program, args));
}

// A file that does not exist is passed over without a message. .reg and .srg files are handled
// whatever registerFlag says, and regedit is started by bare name. The flag only gates dll, ocx
// and exe, and any other extension does nothing.
void Handle(const Direction& direction, const std::string& path, bool registerFlag) {
  if (!FileExists(path)) return;
  const std::string extension = GetExtension(path);
  if (extension == "reg") {
    if (direction.importsReg) Check(direction, path, StartAndWait("regedit", {path}));
  } else if (extension == "srg") {
    RunOVReg(direction, path);
  } else if (!registerFlag) {
    return;
  } else if (extension == "dll" || extension == "ocx") {
    RunRegsvr32(direction, path);
  } else if (extension == "exe") {
    Check(direction, path, StartAndWait(path, {direction.selfFlag}));
  }
}

}  // namespace

// Reads the unnamed value of the App Paths key, which is where the test fixture writes the built
// tool's path.
std::string OVRegProgram() {
  return ReadRegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\OVReg.exe",
                            "");
}

void RegisterComponent(const std::string& path, bool registerFlag) { Handle(kRegister, path, registerFlag); }

void UnregisterComponent(const std::string& path, bool registerFlag) { Handle(kUnregister, path, registerFlag); }

}  // namespace ov::setup
