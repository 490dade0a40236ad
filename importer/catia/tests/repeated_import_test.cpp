// One process importing coloured models again and again, as a host session
// does: no import may meet what an earlier one left behind, and each writes
// the same calls and the same log as the first import of its file did.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "catia/conversion_steps.h"
#include "catia/import_entry.h"
#include "catia/import_outcome.h"
#include "catia/model_load.h"
#include "catia_testing/acceptance_models.h"
#include "catia_testing/container_writer.h"
#include "catia_testing/conversion_builders.h"
#include "catia_testing/entity_builders.h"
#include "catia_testing/model_writer.h"
#include "conversion_fixture.h"
#include "toolkit/pool.h"
#include "toolkit/tables.h"

namespace ov::catia {
namespace {

using namespace catia_testing;

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// Every argument of every call but the record addresses, one call a line.
std::string Describe(const std::vector<ov::testing::WriterCall>& calls) {
  std::string text;
  const auto numbers = [&text](const char* label, const auto& values) {
    if (values.empty()) return;
    text += std::string(" ") + label + "=";
    for (const auto value : values) text += Number(static_cast<double>(value)) + ",";
  };
  for (const auto& call : calls) {
    text += call.name;
    numbers("i", call.integers);
    numbers("n", call.numbers);
    numbers("c", call.counts);
    numbers("p", call.points);
    numbers("k", call.knots);
    numbers("kv", call.knots_v);
    for (const auto& t : call.texts) text += " \"" + t.value_or("(null)") + "\"";
    text += call.records.empty() ? "" : " records=" + std::to_string(call.records.size());
    text += "\n";
  }
  return text;
}

// Hands its description to the test when the import lets it go.
class DescribedWriter : public ov::testing::RecordingModelWriter {
 public:
  explicit DescribedWriter(std::vector<std::string>* out) : out_(out) {}
  ~DescribedWriter() override { out_->push_back(Describe(calls())); }
  DescribedWriter(const DescribedWriter&) = delete;
  DescribedWriter& operator=(const DescribedWriter&) = delete;

 private:
  std::vector<std::string>* out_;
};

// Shortens the CATIA file to its first `keep` bytes when the writing starts,
// as another program might while the conversion runs.
class ShorteningWriter : public DescribedWriter {
 public:
  ShorteningWriter(std::vector<std::string>* out, std::string path, std::uintmax_t keep)
      : DescribedWriter(out), path_(std::move(path)), keep_(keep) {}
  void Init(bool plane_flag, bool analytic_flag) override {
    if (!path_.empty()) std::filesystem::resize_file(std::exchange(path_, {}), keep_);
    DescribedWriter::Init(plane_flag, analytic_flag);
  }

 private:
  std::string path_;
  std::uintmax_t keep_;
};

// 256 colour words from `first` on, each the next.
std::vector<std::uint16_t> ColourWords(std::uint16_t first) {
  std::vector<std::uint16_t> words;
  for (int i = 0; i < 256; ++i) words.push_back(static_cast<std::uint16_t>((first + i) & 0xFFF));
  return words;
}

class RepeatedImportTest : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    set_writer_factory([this]() -> std::unique_ptr<CModelWriter> { return std::make_unique<DescribedWriter>(&made_); });
  }
  // A model of one solid whose faces lie on `surfaces` surfaces, with a
  // colour table (reachable from the root's ring) starting at `colour`.
  std::string WriteColoured(const std::string& file, const std::string& name, int surfaces, std::uint16_t colour) {
    ModelWriter w;
    AddColourTable(w, ColourWords(colour));
    std::vector<Handle> faces;
    for (int i = 0; i < surfaces; ++i) faces.push_back(AddFace(w, AddSurface(w), 1));
    AddSolid(w, faces);
    return dir_.Write(file, WriteContainer({w.Entry(name)}));
  }
  // A coloured model of `faces` faces on one surface each, in one solid.
  std::string WriteColouredFaces(const std::string& file, const std::string& name, int faces) {
    ModelWriter w;
    AddColourTable(w, ColourWords(0x123));
    std::vector<Handle> handles;
    for (int i = 0; i < faces; ++i) handles.push_back(AddFace(w, AddSurface(w), 1));
    AddSolid(w, handles);
    return dir_.Write(file, WriteContainer({w.Entry(name)}));
  }
  // Imports the file; answers its writer's description and its log.
  std::string Import(const std::string& path, const std::string& log) {
    made_.clear();
    EXPECT_EQ(import_models(path), 1);
    EXPECT_EQ(made_.size(), 1u);
    ExpectAllReleased();
    EXPECT_EQ(colour_table, nullptr);
    return (made_.empty() ? std::string() : made_.front()) + "---- log\n" + Read(log);
  }
  std::vector<std::string> made_;
};

TEST_F(RepeatedImportTest, EveryImportOfAColouredModelWritesWhatTheFirstWrote) {
  const std::string first = WriteColoured("first.model", "FIRST", 1, 0x0F3);
  const std::string second = WriteColoured("second.model", "SECOND", 2, 0x700);
  const std::string once = Import(first, "FIRST.log");
  ASSERT_NE(once.find("SavePart"), std::string::npos) << once;
  // The same file three times, then the two files in turn.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(Import(first, "FIRST.log"), once) << "import " << i + 2;
  const std::string other = Import(second, "SECOND.log");
  EXPECT_NE(other, once);
  EXPECT_EQ(Import(first, "FIRST.log"), once);
  EXPECT_EQ(Import(second, "SECOND.log"), other);
}

// The model's data let go of page by page behind the conversion, as a large
// model's is megabyte by megabyte, and its directory 1,024 entries at a
// time: the same calls and the same log as with both kept whole, models read
// in file order as models coming back to a record of their own (the colour
// table) and to DITTO details.
TEST_F(RepeatedImportTest, AnImportLettingGoOfEveryPageItPassesWritesTheSame) {
  const std::size_t step = data_release_step(), entries = directory_release_entries();
  std::vector<std::pair<std::string, std::string>> files;  // path, log
  for (const auto& model : {MakeSolidRowModel(120, 10), MakeAcceptanceModel("ditto"),
                            MakeAcceptanceModel("several"), MakeAcceptanceModel("free_surface")})
    files.emplace_back(dir_.Write(model.name + ".model", model.file), model.modelName + ".log");
  files.emplace_back(WriteColouredFaces("coloured.model", "COLOURED", 600), "COLOURED.log");
  for (const auto& [path, log] : files) {
    SCOPED_TRACE(path);
    data_release_step() = std::size_t{1} << 40;
    directory_release_entries() = std::size_t{1} << 40;
    const std::string kept = Import(path, log);
    ASSERT_NE(kept.find("SavePart"), std::string::npos) << kept;
    data_release_step() = 4096;
    directory_release_entries() = 1024;
    const std::string let_go = Import(path, log);
    data_release_step() = step;
    directory_release_entries() = entries;
    EXPECT_EQ(let_go, kept);
  }
}

// A file shortened while the conversion runs: a conversion that finds what
// it reads again still in the file goes on unchanged; one that does not
// stops with a load error, its log saying so, and nothing left open. The
// directory's stretches, whose records are read again before they are let
// go of, are kept when the file no longer holds them: the conversion goes on
// unchanged whatever it comes back to.
TEST_F(RepeatedImportTest, AFileShortenedWhileItIsConvertedEndsInALoadErrorOrNotAtAll) {
  const std::size_t step = data_release_step(), entries = directory_release_entries();
  const auto model = MakeSolidRowModel(40, 0);
  const std::string path = dir_.Write("row.model", model.file), log = model.modelName + ".log";
  const std::string whole = Import(path, log);
  for (const bool data : {true, false}) {
    data_release_step() = data ? 4096 : std::size_t{1} << 40;
    directory_release_entries() = data ? std::size_t{1} << 40 : 1024;
    for (const std::uintmax_t keep : {std::uintmax_t{model.file.size() / 2}, std::uintmax_t{4096}}) {
      SCOPED_TRACE(std::string(data ? "data " : "directory ") + std::to_string(keep));
      set_writer_factory([&]() -> std::unique_ptr<CModelWriter> {
        return std::make_unique<ShorteningWriter>(&made_, path, keep);
      });
      const std::string cut = Import(path, log);
      if (keep > 4096 || !data) {
        EXPECT_EQ(cut, whole);
        EXPECT_EQ(import_outcomes().back().result, kConversionDone);
      } else {
        EXPECT_EQ(import_outcomes().back().result, kConversionLoadFailed);
        const std::string error = "> ERROR #8011 in gimrea : the CATIA file changed while it was read";
        EXPECT_NE(cut.find(error), std::string::npos) << cut;
        EXPECT_NE(Read("STDERR.QFG").find(error), std::string::npos);
      }
      dir_.Write("row.model", model.file);
    }
  }
  data_release_step() = step;
  directory_release_entries() = entries;
}

}  // namespace
}  // namespace ov::catia
