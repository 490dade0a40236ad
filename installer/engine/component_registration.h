#pragma once
// Registering and unregistering an installed component by the extension of
// its file (compared exactly, in lower case):
//   "reg"          regedit imports it (never unregistered);
//   "srg"          the registration tool OVReg runs it, then a pause of 2 s;
//   "dll", "ocx"   <system folder>\regsvr32.exe, when the register flag is set;
//   "exe"          the program registers itself (/RegServer, /UnRegServer),
//                  when the register flag is set.
// Each program is waited for; a failure (an exit code other than 0, or a
// program that cannot start) is shown in a message box and the run goes on.
#include <string>

namespace ov::setup {

// Only for a file that exists.
void RegisterComponent(const std::string& path, bool registerFlag);
void UnregisterComponent(const std::string& path, bool registerFlag);

// The program of the registration tool OVReg, as the system records it; empty
// when it records none.
std::string OVRegProgram();

}  // namespace ov::setup
