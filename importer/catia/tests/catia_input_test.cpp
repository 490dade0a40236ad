// What a file named for an import is, said before the reader refuses it with
// its two codes: every kind of bad input by its own words.
#include "catia/catia_input.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "catia_test_support.h"
#include "catia_testing/container_writer.h"
#include "catia_testing/model_writer.h"

namespace ov::catia {
namespace {

using catia_testing::Bytes;
using catia_testing::ContainerEntry;

Bytes Model(const std::string& name) {
  return catia_testing::WriteContainer({catia_testing::ModelWriter().Entry(name)});
}

Bytes OtherEntriesOnly() {
  ContainerEntry library;
  library.name = "LIBRARY";
  library.is_model = false;
  library.sections = {Bytes(100, 7), Bytes(10, 1)};
  ContainerEntry session = library;
  session.name = "SESSION";
  return catia_testing::WriteContainer({library, session});
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

struct InputCase {
  const char* label;
  Bytes bytes;
  CatiaInput expected;
  const char* words;
};

TEST(CatiaInputTest, EachBadInputHasItsOwnWords) {
  catia_test::TempDir dir;
  Bytes cut = Model("CUT");
  cut.resize(cut.size() - 2 * catia_testing::kBlock);
  Bytes two_blocks = Model("SHORT");
  two_blocks.resize(2 * catia_testing::kBlock);
  const InputCase cases[] = {
      {"empty", {}, CatiaInput::kEmpty, "is empty"},
      {"text", Text(std::string(400, 'x') + "\nnot a model at all\n"), CatiaInput::kNotCatia,
       "is not a CATIA version 4 file"},
      {"text_of_whole_blocks", Text(std::string(800, 'a')), CatiaInput::kNotCatia, "is not a CATIA version 4 file"},
      {"two_blocks", two_blocks, CatiaInput::kNotCatia, "is not a CATIA version 4 file"},
      {"no_model", OtherEntriesOnly(), CatiaInput::kNoModel, "is a CATIA file that holds no model"},
      {"model", Model("GOOD"), CatiaInput::kModels, ""},
      // A damaged model is the reader's to report, model by model.
      {"cut_model", cut, CatiaInput::kModels, ""},
  };
  for (const InputCase& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = dir.Write(std::string(c.label) + ".model", c.bytes);
    EXPECT_EQ(classify_catia_input(path), c.expected);
    EXPECT_EQ(catia_input_problem(classify_catia_input(path)), c.words);
  }
  EXPECT_EQ(classify_catia_input(dir.Path("missing.model")), CatiaInput::kNotFound);
  EXPECT_EQ(catia_input_problem(CatiaInput::kNotFound), "is not found");
  EXPECT_EQ(classify_catia_input(""), CatiaInput::kNotFound);
  std::filesystem::create_directory(dir.Path("folder.model"));
  EXPECT_EQ(classify_catia_input(dir.Path("folder.model")), CatiaInput::kDirectory);
  EXPECT_EQ(catia_input_problem(CatiaInput::kDirectory), "is a directory, not a file");
}

// The container's bytes are followed by hand: a whole model is 4 header
// blocks, then each section after its length block, then the end block.
TEST(CatiaInputTest, AFileCutShortSaysWhereAndHowMuchItLacks) {
  catia_test::TempDir dir;
  const Bytes whole = Model("WHOLE");
  const std::size_t size = whole.size();
  ASSERT_EQ(size % catia_testing::kBlock, 0u);
  const std::size_t middle = size / 2 + 37;  // inside a block
  const auto cut = [&](std::size_t keep) { return Bytes(whole.begin(), whole.begin() + keep); };
  const struct {
    const char* label;
    Bytes bytes;
    std::uintmax_t expected;  // 0: not cut
  } cases[] = {
      {"whole", whole, 0},
      // Short of its end block only: one block more than it has.
      {"end_block_missing", cut(size - catia_testing::kBlock), size},
      // Cut inside its last section: that section's end at least.
      {"last_section_halved", cut(size - 2 * catia_testing::kBlock), size - catia_testing::kBlock},
      {"cut_in_the_middle", cut(middle), 0},
      {"text", Text(std::string(800, 'a')), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = dir.Write(std::string(c.label) + ".model", c.bytes);
    const auto found = catia_input_cut(path);
    if (std::string(c.label) == "cut_in_the_middle") {
      // Wherever the cut falls, the blocks need more than the file holds.
      ASSERT_TRUE(found);
      EXPECT_EQ(found->size, middle);
      EXPECT_GT(found->expected, middle);
      EXPECT_LE(found->expected, size);
      continue;
    }
    if (c.expected == 0) {
      EXPECT_FALSE(found);
      continue;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(found->size, c.bytes.size());
    EXPECT_EQ(found->expected, c.expected);
  }
  EXPECT_FALSE(catia_input_cut(dir.Path("missing.model")));
}

TEST(CatiaInputTest, TheCutFileNamesTheTailToolAsFoundOrAsBuilt) {
  catia_test::TempDir dir;
  const CatiaCut cut{5000, 5120};
  EXPECT_EQ(catia_cut_words(cut, "/m/a.model", dir.Path("")),
            "is incomplete: cut after 5000 bytes of at least 5120 expected (endpeek 2 80 /m/a.model prints how it "
            "ends; endpeek is built from tools/endpeek)");
  dir.Write("endpeek", Text("#!/bin/sh\n"));
  const std::string tools = std::filesystem::path(dir.Path("endpeek")).parent_path().string();
  EXPECT_EQ(catia_cut_words(cut, "/m/a.model", tools),
            "is incomplete: cut after 5000 bytes of at least 5120 expected (" + tools +
                "/endpeek 2 80 /m/a.model prints how it ends)");
}

TEST(CatiaInputTest, AFileThatCannotBeOpenedIsNotReadable) {
  catia_test::TempDir dir;
  const std::string path = dir.Write("locked.model", Model("LOCKED"));
  std::filesystem::permissions(path, std::filesystem::perms::none);
  if (std::ifstream(path)) GTEST_SKIP() << "this user reads files without permission (root)";
  EXPECT_EQ(classify_catia_input(path), CatiaInput::kNotReadable);
  EXPECT_EQ(catia_input_problem(CatiaInput::kNotReadable), "cannot be read (no permission, or a read error)");
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

}  // namespace
}  // namespace ov::catia
