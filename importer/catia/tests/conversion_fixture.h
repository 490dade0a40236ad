#pragma once
// A conversion's surroundings for the driver tests: a private current
// directory (where the reports go), a private registry (the add-in options), a
// module path inside that directory (where config.qfg is looked up), the
// scripted user, and CATIA files of simple models written there.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "catia_test_support.h"
#include "testing/recording_model_writer.h"
#include "testing/temp_registry.h"
#include "testing/ui_script.h"

namespace ov::catia {

// Writes a line into the writer report when the walker starts it, and can be
// told to throw there instead.
class ReportingWriter : public ov::testing::RecordingModelWriter {
 public:
  explicit ReportingWriter(bool throws = false) : throws_(throws) {}
  void Init(bool plane_flag, bool analytic_flag) override;

 private:
  bool throws_;
};

inline constexpr const char* kWriterLine = "> line of the writer";

class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A file of models with these stored names, each a solid of one face.
  std::string WriteModels(const std::string& file, const std::vector<std::string>& names, double unit = 1.0);
  // The text of a file of the current directory ("" when there is none).
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const { return std::filesystem::exists(dir_.Path(name)); }
  // What a finished conversion must leave: no file open, no dialog, an empty
  // pool, the messages back on standard error, no report set.
  void ExpectAllReleased() const;
  static std::string OpenFileNames();

  catia_test::TempDir dir_;
  ov::testing::TempRegistry registry_;
  std::unique_ptr<ov::testing::UiScript> ui_;
  std::filesystem::path previous_directory_;
  int open_files_ = 0;
};

}  // namespace ov::catia
