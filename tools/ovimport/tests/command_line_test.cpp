// ovimport's command line: what it takes and what it refuses.
#include <gmock/gmock.h>

#include "command_line.h"

namespace ov::ovimport {
namespace {

using ::testing::ElementsAre;

TEST(OvimportCommandLineTest, TakesTheFileOutFolderAndModels) {
  std::string error;
  const auto request = ParseCommandLine({"a.model", "--out", "dir", "--models", "3,1"}, error);
  ASSERT_TRUE(request) << error;
  EXPECT_EQ(request->file, "a.model");
  EXPECT_EQ(request->outFolder, "dir");
  EXPECT_THAT(request->models, ElementsAre(3, 1));
  EXPECT_FALSE(request->allModels);

  const auto all = ParseCommandLine({"--models", "2", "--models", "all", "a.model"}, error);
  ASSERT_TRUE(all) << error;
  EXPECT_TRUE(all->allModels);
  EXPECT_TRUE(all->models.empty());
  EXPECT_EQ(all->outFolder, ".");
}

TEST(OvimportCommandLineTest, RefusesWhatItCannotTake) {
  const std::vector<std::vector<std::string>> refused = {
      {},                                 // no file
      {"a.model", "b.model"},             // two files
      {"a.model", "--out"},               // no folder
      {"a.model", "--models", "0"},       // positions count from 1
      {"a.model", "--models", "1,,2"},    // an empty entry
      {"a.model", "--models", "1,1"},     // twice the same
      {"a.model", "--models", "2x"},      // not a number
      {"a.model", "--models", "1,"},      // ends in a comma
      {"a.model", "--bogus"},
  };
  for (const auto& args : refused) {
    std::string error;
    EXPECT_FALSE(ParseCommandLine(args, error)) << ::testing::PrintToString(args);
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace ov::ovimport
