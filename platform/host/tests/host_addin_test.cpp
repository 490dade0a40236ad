// Add-ins as the host loads them: through the registry, started by
// InitUserDLL3, their file types and menu commands called by name.
#include "host_test_support.h"
#include "platform/files.h"
#include "platform/guid.h"
#include "platform/library.h"
#include "platform/registry.h"
#include "testing/temp_registry.h"

namespace ov::host::test {
namespace {

constexpr const char* kClsid = "{5D1E7A34-0C4B-4E38-9F61-2B7D3C9A8E10}";

// ASSERT_EQ in a void helper returns only from the helper; a null name writes the key's default
// value.
void SetText(HKEY root, const std::string& key, const char* name, const std::string& value) {
  HKEY opened = nullptr;
  ASSERT_EQ(RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &opened, nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(opened, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>(value.size() + 1));
  RegCloseKey(opened);
}

// The test add-in registered as the host expects it, in a private registry.
struct AddInTest : ::testing::Test {
  // Names the add-in under the applications key with its class identifier, and gives that
  // identifier's InProcServer32 default value as the module's path; AddInModulePath and LoadAddIn
  // find the module through these two keys.
  AddInTest() {
    SetText(HKEY_LOCAL_MACHINE, "SOFTWARE\\SolidWorks\\Applications\\HostTestAddIn", "CLSID", kClsid);
    SetText(HKEY_CLASSES_ROOT, std::string("CLSID\\") + kClsid + "\\InProcServer32", nullptr, modulePath);
  }
  void Load() {
    const RunResult started = host.LoadAddIn("HostTestAddIn");
    ASSERT_TRUE(started.ok) << started.message;
    EXPECT_EQ(started.value, 1999207);
  }

  // Members are built in declaration order, so registry exists before host takes its folder; the
  // constructor body writes the keys only after host is built.
  ov::testing::TempRegistry registry;
  std::string modulePath = ov::testing::BinDir() + "/HostTestAddIn.so";
  CadHost host{{.saveFolder = registry.folder(), .writeFiles = true}};
};

TEST_F(AddInTest, RegistryNamesTheModule) {
  EXPECT_EQ(CadHost::AddInModulePath("HostTestAddIn"), modulePath);
  EXPECT_EQ(CadHost::RegisteredAddIns(), std::vector<std::string>{"HostTestAddIn"});
  EXPECT_EQ(CadHost::AddInModulePath("Missing"), "");
  // A name is one key: it cannot reach another key of the registry.
  EXPECT_EQ(CadHost::AddInModulePath("HostTestAddIn\\..\\HostTestAddIn"), "");
}

TEST_F(AddInTest, ClassIdentifierThatIsNoGuidNamesNoModule) {
  // The class identifier here is not a GUID, so it must not be used as a path below CLSID.
  SetText(HKEY_LOCAL_MACHINE, "SOFTWARE\\SolidWorks\\Applications\\Odd", "CLSID", "..\\..\\Elsewhere");
  EXPECT_EQ(CadHost::AddInModulePath("Odd"), "");
  EXPECT_FALSE(host.LoadAddIn("Odd").ok);
}

TEST_F(AddInTest, StartedAddInConnectsAndRegistersItsTypeAndCommand) {
  Load();
  EXPECT_EQ(host.SinkCount(), 1u);
  ASSERT_EQ(host.session().fileOpenTypes.size(), 1u);
  EXPECT_EQ(host.session().fileOpenTypes[0].extension, "tst");
  ASSERT_EQ(host.session().menuItems.size(), 1u);
  EXPECT_EQ(host.session().menuItems[0].menu, "Make Part");
  EXPECT_EQ(host.journal().LinesOf("Host.InitUserDLL3"),
            std::vector<std::string>{"Host.InitUserDLL3 module=\"HostTestAddIn\""});
}

TEST_F(AddInTest, OpeningAFileCallsTheExportOfItsType) {
  Load();
  // The extension matches "tst" despite the case, and the part is saved in the save folder under
  // the file's stem.
  const RunResult opened = host.OpenFile("C:\\data\\Cube.TST");
  ASSERT_TRUE(opened.ok) << opened.message;
  EXPECT_EQ(opened.value, 1);
  ASSERT_EQ(host.session().saved.size(), 1u);
  EXPECT_EQ(host.session().saved[0]->fileName, "Cube.sldprt");
  EXPECT_TRUE(PathExists(registry.folder() + "/Cube.sldprt"));

  const RunResult refused = host.OpenFile("bad.tst");
  // The add-in refusing a file is still a successful call, with value 0; only a type no add-in
  // registered fails.
  EXPECT_TRUE(refused.ok);
  EXPECT_EQ(refused.value, 0);
  EXPECT_FALSE(host.OpenFile("Cube.igs").ok) << "no add-in opens that type";
}

TEST_F(AddInTest, MenuCommandRunsWhenItsUpdateAnswersEnabled) {
  Load();
  const RunResult ran = host.RunMenuCommand("Make Part");
  ASSERT_TRUE(ran.ok) << ran.message;
  EXPECT_EQ(host.session().open.size(), 1u);

  // Loading the module that is already loaded returns the same instance, so setState changes the
  // state the host's add-in answers with; FreeLibrary drops only this reference.
  HMODULE module = LoadLibraryA(modulePath.c_str());
  auto setState = reinterpret_cast<void (*)(int)>(GetProcAddress(module, "SetMakePartState"));
  ASSERT_NE(setState, nullptr);
  setState(2);
  EXPECT_FALSE(host.RunMenuCommand("Make Part").ok) << "state 2 is disabled";
  setState(3);
  EXPECT_TRUE(host.RunMenuCommand("Make Part").ok);
  FreeLibrary(module);
  // Two parts: one from the first run, one from the run in state 3.
  EXPECT_EQ(host.session().open.size(), 2u);
  EXPECT_FALSE(host.RunMenuCommand("Unknown").ok);
}

TEST_F(AddInTest, DestroyNotifyDisconnectsTheAddInAndSheetsReachIt) {
  Load();
  ASSERT_EQ(host.RaisePropertySheetCreate(2), S_OK);
  ASSERT_EQ(host.session().propertyPages.size(), 1u);
  EXPECT_EQ(host.session().propertyPages[0].page, 0x5678);
  ASSERT_EQ(host.RaiseDestroyNotify(), S_OK);
  EXPECT_EQ(host.SinkCount(), 0u) << "the add-in unadvised";
}

}  // namespace
}  // namespace ov::host::test

namespace ov::host::test {
namespace {

TEST_F(AddInTest, CadhostOpensEachFileThroughTheRegisteredAddIns) {
  const std::string program = ov::testing::BinDir() + "/cadhost";
  const std::string folder = registry.folder();
  // Runs the built program as its own process: exit code 0 after it opened the file and ran the
  // command.
  EXPECT_EQ(ov::testing::RunProgram(program, {"--save-dir", folder, "--journal", folder + "/journal.txt",
                                              "--command", "Make Part", folder + "/Cube.tst"}),
            0);
  EXPECT_TRUE(PathExists(folder + "/Cube.sldprt"));
  const auto journal = ReadFileBytes(folder + "/journal.txt");
  ASSERT_TRUE(journal);
  EXPECT_NE(journal->find("Host.InitUserDLL3 module=\"HostTestAddIn\"\n"), std::string::npos) << *journal;
  EXPECT_NE(journal->find("Host.RunMenuCommand text=\"Make Part\"\nHostApplication.CreatePartDocument\n"),
            std::string::npos)
      << *journal;

  // A file the add-in refuses makes the program exit with 1, as do an unknown type and an unknown
  // flag.
  EXPECT_EQ(ov::testing::RunProgram(program, {"--addin", "HostTestAddIn", "--save-dir", folder, "bad.tst"}), 1);
  EXPECT_EQ(ov::testing::RunProgram(program, {"--save-dir", folder, "Cube.unknown"}), 1);
  EXPECT_EQ(ov::testing::RunProgram(program, {"--bogus"}), 1);
}

}  // namespace
}  // namespace ov::host::test
