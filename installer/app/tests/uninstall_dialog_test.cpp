// The uninstaller's dialog: its caption, its steps, Cancel and auto mode.
#include "dialog_ids.h"
#include "engine_fixture.h"
#include "platform/files.h"
#include "platform/ui_script.h"
#include "registry_values.h"
#include "setup_session.h"
#include "uninstall_entry.h"
#include "uninstall_dialog.h"

namespace ov::setup::testing {
namespace {

class UninstallDialogTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // Each test starts from an installed product: a script, its marker, one installed file and a
    // DisplayName value under the product's uninstall key.
    MakeFile("C:\\App\\setup.iov", "AppName \"Demo\" DM 4\nSetDirAs 4 \"marker.txt\" \"C:\\App\" \"Main\"\n"
                                   "File 4 x 2004/01/01-00:00 1 0 0 x 0 DMfile.txt\n");
    MakeFile("C:\\App\\marker.txt");
    MakeFile("C:\\App\\DMfile.txt");
    WriteRegistryString(HKEY_LOCAL_MACHINE, UninstallKey("Demo"), "DisplayName", "Orvane Demo");
  }
  UninstallOptions Options(bool autoMode) const {
    UninstallOptions options;
    options.scriptPath = "C:\\App\\setup.iov";
    options.autoMode = autoMode;
    return options;
  }
  // Counts the transcript lines that contain text, so a test can require that something happened
  // exactly once.
  std::size_t Count(const std::string& text) const {
    std::size_t count = 0;
    for (const auto& line : ui_.Transcript()) count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
  }
};

TEST_F(UninstallDialogTest, CancelClosesWithoutAQuestion) {
  ui_.Answer(ov::DialogAnswer(kUninstallDialogTitle).Press(IDCANCEL));
  UninstallDialog dialog(Options(false));
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_TRUE(ov::PathExists("C:\\App\\DMfile.txt"));
  // The caption is set exactly once, from the script's AppName, before Cancel ends the dialog.
  EXPECT_EQ(Count(R"(static 1010 "Uninstalling Demo")"), 1u) << ui_.TranscriptText();
}

TEST_F(UninstallDialogTest, AutoModeUninstallsAtOnceAndShowsTheFiveSteps) {
  ui_.Answer(IDOK, kInstallerTitle);  // "Uninstallation is completed"
  UninstallDialog dialog(Options(true));
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_FALSE(ov::PathExists("C:\\App\\DMfile.txt"));
  // These ids are the step bitmaps for steps 1 to 4 and 7; each is revealed once.
  for (int bitmap : {1000, 1001, 1002, 1003, 1006}) {
    EXPECT_EQ(Count("picture " + std::to_string(bitmap)), 1u) << bitmap << "\n" << ui_.TranscriptText();
  }
  EXPECT_EQ(pauses_, std::vector<DWORD>(5, 100));
}

TEST_F(UninstallDialogTest, AScriptThatCannotBeReadStartsNothing) {
  auto options = Options(true);
  options.scriptPath = "C:\\Missing.iov";
  // OK cannot run an unreadable script, so the dialog stays until Cancel. Auto mode posts no start
  // because OnInitDialog stops before posting.
  ui_.Answer(ov::DialogAnswer(kUninstallDialogTitle).Press(IDOK)).Answer(ov::DialogAnswer(kUninstallDialogTitle).Press(IDCANCEL));
  UninstallDialog dialog(options);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_TRUE(ov::PathExists("C:\\App\\DMfile.txt"));
}

}  // namespace
}  // namespace ov::setup::testing
