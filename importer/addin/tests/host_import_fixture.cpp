/*
 * Sets up and takes down an import run in the host: StartHost copies the test registry over the
 * private one, starts COM, makes a scratch import folder under the registry's folder the current
 * directory and only then builds the host; OpenModel loads the add-in, opens the file and fails
 * the test on each refusal the host journaled; TearDown undoes these in reverse.
 */
#include "host_import_fixture.h"

#include "platform/com.h"

namespace ov::addin_test {

void HostImportTest::StartHost(bool save_in_dir, bool write_files) {
  std::filesystem::copy_file(OV_ADDIN_REGISTRY, registry_.path(), std::filesystem::copy_options::overwrite_existing);
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  started_ = true;
  dir_ = std::filesystem::path(registry_.folder()) / "import";
  std::filesystem::create_directories(dir_);
  previous_ = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  host_ = std::make_unique<host::CadHost>(
      host::HostOptions{.saveFolder = save_in_dir ? dir_.string() : std::string(), .writeFiles = write_files});
}

void HostImportTest::OpenModel(const std::string& file, const testing::UiScript& ui) {
  ASSERT_TRUE(host_->LoadAddIn("Brenvik").ok);
  const host::RunResult opened = host_->OpenFile(file);
  ASSERT_TRUE(opened.ok) << opened.message;
  ASSERT_EQ(opened.value, 1) << ui.TranscriptText();
  for (const std::string& why : host_->journal().Refusals()) ADD_FAILURE() << "the host refused: " << why;
}

void HostImportTest::TearDown() {
  host_.reset();
  if (!previous_.empty()) std::filesystem::current_path(previous_);
  // started_ is set only after CoInitialize returned S_OK, so a start that failed there never
  // uninitializes COM.
  if (started_) CoUninitialize();
}

}  // namespace ov::addin_test
