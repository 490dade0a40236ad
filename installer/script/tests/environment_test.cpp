// SetEnv and AddPath against the user's environment in the registry.
#include <vector>

#include "platform/process.h"
#include "platform/registry.h"
#include "setup_fixture.h"

namespace ov::setup::testing {
namespace {

using EnvironmentKeywords = SetupFixture;

// The exact transcript line of the dialog that reports a changed PATH; the "-> OK" is the queued
// IDOK answer.
constexpr const char* kModified = R"(MessageBox caption="OVInstaller" text="variable PATH modified need <APPLY> in control panel" buttons=OK -> OK)";

// Equality compares both text and registry type, so a value turned from REG_EXPAND_SZ into REG_SZ
// fails a case.
struct Variable {
  std::string text;
  DWORD type = REG_SZ;
  bool operator==(const Variable&) const = default;
};

// Uses two queries: the first gets only the size, the second fills a zeroed buffer one byte
// longer, so the text ends in a terminator even if the stored value has none. Returns nullopt when
// the key or the value is absent.
std::optional<Variable> ReadVariable(const char* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Environment", 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
  DWORD size = 0;
  DWORD type = 0;
  if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
    RegCloseKey(key);
    return std::nullopt;
  }
  std::vector<BYTE> buffer(size + 1, 0);
  RegQueryValueExA(key, name, nullptr, &type, buffer.data(), &size);
  RegCloseKey(key);
  return Variable{reinterpret_cast<const char*>(buffer.data()), type};
}

// Creates the Environment key if it is missing and writes the text with its terminator (size + 1).
// The ASSERT only returns from this helper, not from the test.
void WriteVariable(const char* name, const Variable& value) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Environment", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(key, name, 0, value.type, reinterpret_cast<const BYTE*>(value.text.c_str()),
                 static_cast<DWORD>(value.text.size() + 1));
  RegCloseKey(key);
}

// The cases pin the SetEnv and AddPath rules. When the value holds %PATH%, only the text after the
// reference is searched for in the present value, ignoring case. If that text is found, nothing is
// written and no dialog shows: ";C:\App\bin" found in "C:\WINDOWS;C:\APP\BIN" leaves it as it is.
// Otherwise the reference is replaced by the present value. A plain value overwrites; SetEnv does
// so silently, while AddPath shows the dialog.
TEST_F(EnvironmentKeywords, Table) {
  // 3000 characters, so appending checks that no length limit cuts the value.
  const std::string longPath(3000, 'x');
  struct Case {
    const char* name;
    std::optional<Variable> present;
    std::string line;
    std::optional<Variable> expected;
    bool message;
  } cases[] = {
      {"appends a directory", Variable{"C:\\WINDOWS"}, R"(SetEnv PATH "%PATH%;C:\App\bin")",
       Variable{"C:\\WINDOWS;C:\\App\\bin"}, true},
      {"held in another case: nothing written", Variable{"C:\\WINDOWS;C:\\APP\\BIN"}, R"(SetEnv PATH "%PATH%;C:\App\bin")",
       Variable{"C:\\WINDOWS;C:\\APP\\BIN"}, false},
      // The empty text after the reference is always found.
      {"a value ending in its own reference changes nothing", Variable{"C:\\WINDOWS"},
       R"(AddPath PATH "C:\Front;%PATH%")", Variable{"C:\\WINDOWS"}, false},
      {"only the text after the reference is looked for", Variable{"C:\\WINDOWS;C:\\B"},
       R"(SetEnv PATH "C:\A;%PATH%;C:\B")", Variable{"C:\\WINDOWS;C:\\B"}, false},
      {"head and tail around the present value", Variable{"C:\\WINDOWS"}, R"(SetEnv PATH "C:\A;%PATH%;C:\B")",
       Variable{"C:\\A;C:\\WINDOWS;C:\\B"}, true},
      {"in front already: nothing written", Variable{"C:\\App\\bin;C:\\WINDOWS"}, R"(AddPath PATH "C:\App\bin;%PATH%")",
       Variable{"C:\\App\\bin;C:\\WINDOWS"}, false},
      {"a missing variable starts empty", std::nullopt, R"(SetEnv PATH "%PATH%;C:\App")", Variable{";C:\\App"}, true},
      {"SetEnv overwrites silently", Variable{"old"}, "SetEnv PATH new", Variable{"new"}, false},
      {"AddPath overwrites and tells", Variable{"old"}, "AddPath PATH new", Variable{"new"}, true},
      {"a long value is kept whole", Variable{longPath}, R"(AddPath PATH "%PATH%;C:\App")",
       Variable{longPath + ";C:\\App"}, true},
      {"an expandable value stays expandable", Variable{"%SystemRoot%", REG_EXPAND_SZ}, R"(SetEnv PATH "%PATH%;C:\App")",
       Variable{"%SystemRoot%;C:\\App", REG_EXPAND_SZ}, true},
      {"RootDir[6] is entry 6", Variable{"C:\\WINDOWS"}, R"(SetEnv PATH "%PATH%;%RootDir[6]%\bin")",
       Variable{"C:\\WINDOWS;C:\\Six\\bin"}, true},
      {"RootDir[5] is not replaced", Variable{"C:\\WINDOWS"}, R"(SetEnv PATH "%PATH%;%RootDir[5]%")",
       Variable{"C:\\WINDOWS;%RootDir[5]%"}, true},
  };
  // Sets entry 6 of the root directory table so %RootDir[6]% expands to C:\Six. Entry 5 is left
  // unset, and its case expects the reference kept as written.
  ov::SetEnv("D6", "C:\\Six");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removing the whole key each time keeps values from earlier cases out of this one.
    RegDeleteTreeA(HKEY_CURRENT_USER, "Environment");
    if (c.present) {
      WriteVariable("PATH", *c.present);
    } else {
      // Writes another value so the key exists while PATH does not. This separates a missing
      // variable from the missing key tested below.
      WriteVariable("OTHER", Variable{"x"});
    }
    WriteScript(c.line + "\n");
    // An answer is queued only when a dialog is expected, so the transcript check catches any
    // dialog that should not appear.
    if (c.message) ui_.Answer(IDOK, "OVInstaller");
    auto options = Options();
    options.autoMode = true;
    SetupSession session(options, engine_);
    // True runs the script for real and changes the registry; ADryRunOnlyLogs below passes false.
    session.RunSetupScript(true);
    EXPECT_EQ(ReadVariable("PATH"), c.expected);
    EXPECT_EQ(ui_.Transcript(), c.message ? std::vector<std::string>{kModified} : std::vector<std::string>{});
    ui_.ClearTranscript();
  }
  ov::UnsetEnv("D6");
}

TEST_F(EnvironmentKeywords, ADryRunOnlyLogs) {
  WriteVariable("PATH", Variable{"C:\\WINDOWS"});
  WriteScript("SetEnv PATH \"%PATH%;C:\\App\"\nAddPath LIB C:\\Lib\n");
  SetupSession session(Options(), engine_);
  // A dry run adds one check list line per variable it would change, leaving PATH as it is and not
  // creating LIB.
  session.RunSetupScript(false);
  EXPECT_EQ(session.CheckList(),
            (std::vector<std::string>{"variable PATH would be modified", "variable LIB would be modified"}));
  EXPECT_EQ(ReadVariable("PATH"), Variable{"C:\\WINDOWS"});
  EXPECT_EQ(ReadVariable("LIB"), std::nullopt);
}

// On a fresh registry the user's environment key was only opened, so
// SetEnv and AddPath did nothing.
TEST_F(EnvironmentKeywords, AFreshRegistryHoldsTheUsersEnvironment) {
  // With no Environment key at all, SetEnv and AddPath must create it. Only one answer is queued
  // because only AddPath shows the dialog. LIB does not exist, so %LIB% expands to nothing and
  // gives ";C:\Lib".
  RegDeleteTreeA(HKEY_CURRENT_USER, "Environment");
  WriteScript("SetEnv PATH C:\\App\nAddPath LIB \"%LIB%;C:\\Lib\"\n");
  ui_.Answer(IDOK, "OVInstaller");
  auto options = Options();
  options.autoMode = true;
  SetupSession session(options, engine_);
  session.RunSetupScript(true);
  EXPECT_EQ(ReadVariable("PATH"), Variable{"C:\\App"});
  EXPECT_EQ(ReadVariable("LIB"), Variable{";C:\\Lib"});
}

}  // namespace
}  // namespace ov::setup::testing
