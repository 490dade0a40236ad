// The README's recipe for a client of the CATIA file server, followed as
// written: the example it shows compiles with the include folders, library
// and rpath it names, imports a bundled sample, and meets a refused file as
// the README says.
#include <gmock/gmock.h>

#include <filesystem>
#include <sstream>

#include "import_programs.h"

namespace ov::import_test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

TEST_F(ImportProgramTest, TheReadmesClientRecipeCompilesAndImportsASample) {
  const fs::path source = OV_SOURCE_DIR;
  const fs::path example = source / "tools/ovimport/example/catia_client.cpp";
  const std::string readme = Read(source / "README.md");
  EXPECT_THAT(readme, HasSubstr(Read(example))) << "the README shows the example as it is";
  const std::string command =
      "g++ -std=c++20 -I platform/include -I kernel/common/include -I importer/addin/include \\\n"
      "    catia_client.cpp -o catia_client -L build/release/bin -lovplatform -Wl,-rpath,$PWD/build/release/bin";
  EXPECT_THAT(readme, HasSubstr(command));

  // That command, from the source folder and with this build's folder and
  // sanitizers (a client of sanitized servers carries their runtime).
  const std::string bin = testing::BinDir();
  std::vector<std::string> args = {"-std=c++20",
                                    "-I",
                                    (source / "platform/include").string(),
                                    "-I",
                                    (source / "kernel/common/include").string(),
                                    "-I",
                                    (source / "importer/addin/include").string(),
                                    example.string(),
                                    "-o",
                                    (work_ / "catia_client").string(),
                                    "-L",
                                    bin,
                                    "-lovplatform",
                                    "-Wl,-rpath," + bin};
  for (const std::string& flag : Words(OV_CLIENT_FLAGS)) args.push_back(flag);
  const auto compiled = Run(OV_CXX_COMPILER, args);
  ASSERT_EQ(compiled.exitCode, 0) << compiled.output << compiled.errors;

  const auto run = Run((work_ / "catia_client").string(),
                       {(fs::path(OV_SAMPLES_DIR) / "tetra.model").string(), (work_ / "tetra.ovp").string()});
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_THAT(run.output, HasSubstr("catia_client: 1 solid(s), answer 0x00000000"));
  EXPECT_TRUE(fs::exists(work_ / "tetra.ovp"));
  // The import's reports land in the caller's current folder.
  EXPECT_TRUE(fs::exists(work_ / "STDERR.QFG"));

  // A file the server refuses: Load answers S_FALSE, and nothing is saved.
  const auto refused = Run((work_ / "catia_client").string(), {"missing.model", (work_ / "missing.ovp").string()});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_THAT(refused.output, HasSubstr("catia_client: 0 solid(s), answer 0x00000001"));
  EXPECT_FALSE(fs::exists(work_ / "missing.ovp"));
}

}  // namespace
}  // namespace ov::import_test
