// A whole import as a user of the host makes it: the host starts Brenvik.so
// from the registry, opens a CATIA file through the add-in's file type, and
// the add-in writes and saves the host's documents.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "catia_samples.h"
#include "host/cad_host.h"
#include "host_import_fixture.h"
#include "platform/com.h"
#include "registry_values.h"
#include "testing/temp_registry.h"
#include "testing/ui_script.h"
#include "toolkit/addin_options.h"

namespace ov::addin_test {
namespace {

class AddInImportTest : public HostImportTest {
 protected:
  void SetUp() override { StartHost(true, true); }

};

TEST_F(AddInImportTest, OpenedModelBecomesASavedPartWithItsFaces) {
  const std::string file = WriteBytes((dir_ / "tetra.model").string(), TetrahedronModel());
  write_option(kUseOLEDM2SW, 0);  // faces straight into the host's body
  ASSERT_TRUE(host_->LoadAddIn("Brenvik").ok);
  testing::UiScript ui;
  const host::RunResult opened = host_->OpenFile(file);
  ASSERT_TRUE(opened.ok) << opened.message;
  EXPECT_EQ(opened.value, 1) << ui.TranscriptText();

  std::vector<std::shared_ptr<host::Document>> parts;
  for (const auto& document : host_->session().saved)
    if (document->kind == host::DocumentKind::Part) parts.push_back(document);
  ASSERT_THAT(parts, ::testing::SizeIs(1)) << ui.TranscriptText();
  ASSERT_TRUE(parts[0]->body);
  EXPECT_EQ(parts[0]->body->faces.size(), 4u);
  EXPECT_FALSE(parts[0]->fileName.empty());
}

TEST_F(AddInImportTest, CadhostImportsTheBundledSample) {
  write_option(kUseOLEDM2SW, 0);
  // Unattended, the options sheet is left with OK: the options stay as they were.
  const int code = testing::RunProgram(testing::BinDir() + "/cadhost",
                                       {"--options", "--save-dir", dir_.string(), OV_ADDIN_SAMPLE});
  EXPECT_EQ(code, 0);
  int parts = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir_))
    if (entry.path().extension() == ".sldprt") ++parts;
  EXPECT_EQ(parts, 1);
  EXPECT_EQ(OptionText(kUseOLEDM2SW), "0");
}

TEST_F(AddInImportTest, FileTheReaderRefusesSavesNothing) {
  const std::string file = WriteBytes((dir_ / "empty.model").string(), {});
  ASSERT_TRUE(host_->LoadAddIn("Brenvik").ok);
  testing::UiScript ui;
  ui.Answer(IDOK);  // the reader's refusal
  const host::RunResult opened = host_->OpenFile(file);
  ASSERT_TRUE(opened.ok) << opened.message;
  EXPECT_EQ(opened.value, 0);
  EXPECT_TRUE(host_->session().saved.empty());
}

}  // namespace
}  // namespace ov::addin_test
