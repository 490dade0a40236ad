// A CATIA file written to while ovimport reads it: what was read may mix two
// versions of the file, so nothing is made of it, and the run says why.
#include <gmock/gmock.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "bench_models.h"
#include "import_programs.h"

namespace ov::import_test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

class OvimportChangingFileTest : public ImportProgramTest {};

// Another program writes the file over in place, again and again, for as
// long as the import runs (the bytes it writes are the file's own, so every
// scan finds a whole file of models). Each of the file's models is scanned
// and loaded on its own: every load is a chance for the change to be seen.
TEST_F(OvimportChangingFileTest, AFileWrittenWhileItIsReadMakesNoDocument) {
  const Bytes one = import_bench::BoxesModel(20);
  const Bytes bytes = Joined(std::vector<Bytes>(6, one));
  const std::string file = Write("changing.model", bytes);
  std::atomic<bool> done{false};
  std::atomic<int> writes{0};
  std::thread writer([&] {
    constexpr std::size_t kPiece = 64 * 1024;
    while (!done) {
      std::FILE* out = std::fopen(file.c_str(), "r+b");
      if (!out) continue;
      std::setvbuf(out, nullptr, _IONBF, 0);
      for (std::size_t at = 0; at < bytes.size() && !done; at += kPiece)
        std::fwrite(bytes.data() + at, 1, std::min(kPiece, bytes.size() - at), out);
      std::fclose(out);
      ++writes;
    }
  });
  const auto run = Run("ovimport", {file, "--out", "out"});
  done = true;
  writer.join();
  ASSERT_GT(writes.load(), 1) << "the file was written while it was read";
  EXPECT_EQ(run.exitCode, 2) << run.output << run.errors;
  EXPECT_THAT(run.errors, HasSubstr("ovimport: nothing made of " + file + ": the file changed while it was read"));
  EXPECT_THAT(run.output, Not(HasSubstr("made ")));
  for (const std::string& name : Listing(work_ / "out")) {
    EXPECT_THAT(name, Not(HasSubstr(".ovp"))) << name;
    EXPECT_THAT(name, Not(HasSubstr(".wrl"))) << name;
  }
  // The reason is kept in the file's messages, under the reader's code.
  EXPECT_THAT(Read(work_ / "out" / "changing.STDERR.QFG"),
              HasSubstr("> ERROR #8011 in gimrea : the CATIA file changed while it was read"));
}

}  // namespace
}  // namespace ov::import_test
