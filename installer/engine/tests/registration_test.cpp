/*
 * Drives RegisterComponent and UnregisterComponent over the sandbox, one file kind per test. A COM
 * server goes through regsvr32, a .reg file is imported and never undone, and a .srg script is
 * recorded by OVReg with a pause on each run. A program registers itself only when flagged. Other
 * extensions, upper-case ones and missing files change nothing, and each failure shows exactly one
 * box while the run goes on.
 */
#include "component_registration.h"
#include "engine_fixture.h"
#include "platform/files.h"
#include "registry_values.h"

namespace ov::setup::testing {
namespace {

using Registration = EngineFixture;

constexpr const char* kBagServer = "CLSID\\{5E1F0A00-7C3B-4D2A-9E11-3F6B2C8D0101}\\InprocServer32";
// OVReg's records in the sandbox: one value per script, named by the script's Windows path and
// holding its text.
constexpr const char* kOVRegRecords = "SOFTWARE\\Orvane\\OVReg\\Scripts";
// The key self_registering_program writes its own path into on /RegServer and deletes on
// /UnRegServer.
constexpr const char* kSelfRegKey = "SOFTWARE\\Orvane\\SelfRegTest";

TEST_F(Registration, ARealServerIsRegisteredFromItsInstalledFileAndUnregistered) {
  const std::string dll = "C:\\App\\bin\\OVPersistTestNodes.dll";
  InstallBuilt("OVPersistTestNodes.so", dll);
  RegisterComponent(dll, true);
  // The server's default value must be the host path of the installed copy, so registration ran on
  // the file at its installed place.
  EXPECT_EQ(ReadRegistryString(HKEY_CLASSES_ROOT, kBagServer, ""), Host(dll));
  EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, "OVPersistTest.Bag.1"));
  UnregisterComponent(dll, true);
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kBagServer));
  // An empty transcript means neither call showed a message box.
  EXPECT_TRUE(ui_.Transcript().empty()) << ui_.TranscriptText();
}

TEST_F(Registration, ARegFileIsImportedAndNeverUnregistered) {
  const std::string reg = "C:\\App\\settings.reg";
  MakeFile(reg, "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orvane\\Brenvik]\n\"Imported\"=\"yes\"\n");
  // Imported even with the flag false, and unregistering with the flag true still leaves the
  // imported value in place.
  RegisterComponent(reg, false);
  EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvane\\Brenvik", "Imported"), "yes");
  UnregisterComponent(reg, true);
  EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvane\\Brenvik", "Imported"), "yes");
  EXPECT_TRUE(ui_.Transcript().empty()) << ui_.TranscriptText();
}

TEST_F(Registration, AnSrgScriptGoesToOVRegAndEachRunPausesTwoSeconds) {
  const std::string srg = "C:\\App\\classes.srg";
  MakeFile(srg, "script body");
  RegisterComponent(srg, false);
  EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, kOVRegRecords, srg), "script body");
  UnregisterComponent(srg, false);
  EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, kOVRegRecords, srg), "");
  // pauses_ records each requested pause instead of waiting: 2000 for the register run and 2000
  // for the unregister run.
  EXPECT_EQ(pauses_, (std::vector<DWORD>{2000, 2000}));
}

TEST_F(Registration, AProgramRegistersItselfWhenFlagged) {
  const std::string exe = "C:\\App\\tool.exe";
  InstallBuilt("ovsetup_self_registering", exe);
  RegisterComponent(exe, false);
  // With the flag false the program is not started with /RegServer, so its key never appears.
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kSelfRegKey)) << "not flagged";
  RegisterComponent(exe, true);
  EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, kSelfRegKey, "Program"), Host(exe));
  UnregisterComponent(exe, true);
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kSelfRegKey));
}

TEST_F(Registration, NothingHappensForOtherExtensionsUpperCaseOnesOrMissingFiles) {
  // X.DLL is a real server, but the upper-case extension is not matched, so nothing registers it.
  InstallBuilt("OVPersistTestNodes.so", "C:\\App\\X.DLL");
  MakeFile("C:\\App\\readme.txt");
  for (const char* path : {"C:\\App\\X.DLL", "C:\\App\\readme.txt", "C:\\App\\missing.dll", "C:\\App\\missing.reg"}) {
    RegisterComponent(path, true);
    UnregisterComponent(path, true);
  }
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kBagServer));
  EXPECT_TRUE(ui_.Transcript().empty()) << ui_.TranscriptText();
  EXPECT_TRUE(pauses_.empty());
}

TEST_F(Registration, FailuresAreShownAndTheRunGoesOn) {
  struct Case {
    const char* name;
    std::string path;
    bool unregister;
    std::string box;
  } cases[] = {
      {"regsvr32 missing", "C:\\App\\a.dll", false,
       R"(caption="Registration Failed" text="Registration Failed for C:\\App\\a.dllbecause regsvr32.exe is not found")"},
      {"regsvr32 missing, unregistering", "C:\\App\\a.ocx", true,
       R"(caption="UnRegistration Failed" text="UnRegistration Failed for C:\\App\\a.ocxbecause regsvr32.exe is not found")"},
      {"a program that fails", "C:\\App\\failing.exe", false,
       R"(caption="Registration Failed" text="Registration Failed for C:\\App\\failing.exe")"},
      {"a malformed registry file", "C:\\App\\bad.reg", false,
       R"(caption="Registration Failed" text="Registration Failed for C:\\App\\bad.reg")"},
      {"OVReg not recorded", "C:\\App\\x.srg", false,
       R"(caption="Registration Failed" text="Registration Failed for C:\\App\\x.srg")"},
  };
  // Without regsvr32 and OVReg's App Paths entry, both regsvr32 cases and the .srg case fail.
  // failing.exe fails because its file name holds "fail", and bad.reg has no registry-file header.
  std::filesystem::remove(Host("C:\\WINDOWS\\system32\\regsvr32.exe"));
  ASSERT_EQ(RegDeleteTreeA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\OVReg.exe"),
            ERROR_SUCCESS);
  MakeFile("C:\\App\\a.dll");
  MakeFile("C:\\App\\a.ocx");
  InstallBuilt("ovsetup_self_registering", "C:\\App\\failing.exe");
  MakeFile("C:\\App\\bad.reg", "not a registry file\n");
  MakeFile("C:\\App\\x.srg");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui_.Answer(IDOK);
    if (c.unregister) {
      UnregisterComponent(c.path, true);
    } else {
      RegisterComponent(c.path, true);
    }
    ASSERT_EQ(ui_.Transcript().size(), 1u);
    EXPECT_NE(ui_.Transcript()[0].find(c.box), std::string::npos) << ui_.Transcript()[0];
    // Cleared so the next case counts only its own box.
    ui_.ClearTranscript();
  }
  // Of the five cases only the .srg one reaches the OVReg step, so exactly one pause is recorded.
  EXPECT_EQ(pauses_, std::vector<DWORD>{2000}) << "the pause follows OVReg even when it fails";
}

}  // namespace
}  // namespace ov::setup::testing
