// One process importing coloured models again and again, as a host session
// does: no import may meet what an earlier one left behind, and each writes
// the same calls and the same log as the first import of its file did.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "catia/import_entry.h"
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

}  // namespace
}  // namespace ov::catia
