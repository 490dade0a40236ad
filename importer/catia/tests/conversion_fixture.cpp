/*
 * Fixture for tests that drive a whole import. SetUp moves into a temporary folder, sets the
 * module path and records the number of open files. WriteModels and Read put container files into
 * that folder and read results back. ExpectAllReleased checks that the open-file count, the
 * progress window, live objects, the message stream and both reports are back where they started.
 * TearDown resets the globals and the working directory. ReportingWriter either throws or logs a
 * line before handing Init to the recording writer.
 */
#include "conversion_fixture.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "catia/conversion_steps.h"
#include "catia/import_entry.h"
#include "catia/progress.h"
#include "catia_testing/container_writer.h"
#include "catia_testing/entity_builders.h"
#include "catia_testing/model_writer.h"
#include "toolkit/addin_options.h"
#include "toolkit/messages.h"
#include "toolkit/pool.h"
#include "toolkit/report_files.h"

namespace ov::catia {

void ReportingWriter::Init(bool plane_flag, bool analytic_flag) {
  // The throw comes before the log line, so a refused part leaves no writer line in the log.
  if (throws_) throw std::runtime_error("the host refused the part");
  write_log_line(kWriterLine);
  RecordingModelWriter::Init(plane_flag, analytic_flag);
}

void DriverTest::SetUp() {
  previous_directory_ = std::filesystem::current_path();
  // The previous directory is saved first so TearDown can go back to it; relative output paths
  // land in the temporary folder.
  std::filesystem::current_path(dir_.Path(""));
  set_module_path(dir_.Path("Brenvik.so"));
  ui_ = std::make_unique<ov::testing::UiScript>();
  // The registry keeps its file open once it is used: open it before counting.
  read_option_int(kUseOLEDM2SW, 1);
  open_files_ = catia_test::OpenFileCount();
}

void DriverTest::TearDown() {
  ui_.reset();
  set_writer_factory({});
  set_module_path({});
  // A cancel raised in one test must not stop the next test's import.
  cancel_flag = 0;
  std::filesystem::current_path(previous_directory_);
}

// Each name becomes one model entry with the given unit, holding a surface, one face on it and a
// solid made of that face; all the entries go into one container file.
std::string DriverTest::WriteModels(const std::string& file, const std::vector<std::string>& names, double unit) {
  std::vector<catia_testing::ContainerEntry> entries;
  for (const std::string& name : names) {
    catia_testing::ModelWriter w;
    w.SetUnit(unit);
    const auto surface = catia_testing::AddSurface(w);
    catia_testing::AddSolid(w, {catia_testing::AddFace(w, surface, 1)});
    entries.push_back(w.Entry(name));
  }
  return dir_.Write(file, catia_testing::WriteContainer(entries));
}

std::string DriverTest::Read(const std::string& name) const {
  std::ifstream in(dir_.Path(name), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string DriverTest::OpenFileNames() {
  std::string names;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    // With the error_code form, a descriptor that closes during the listing gives an empty line
    // instead of an exception.
    names += std::filesystem::read_symlink(entry.path(), error).string() + "\n";
  }
  return names;
}

void DriverTest::ExpectAllReleased() const {
  // The names of the files held open are printed with the failure, to show which one was left
  // open.
  EXPECT_EQ(catia_test::OpenFileCount(), open_files_) << OpenFileNames();
  EXPECT_EQ(progress_window(), nullptr);
  EXPECT_EQ(st_live_count(), 0u);
  EXPECT_EQ(message_stream(), stderr);
  EXPECT_EQ(reader_report(), nullptr);
  EXPECT_EQ(writer_report(), nullptr);
}

}  // namespace ov::catia
