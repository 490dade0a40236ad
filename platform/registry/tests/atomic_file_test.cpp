// Replacing a file whole: the pieces land in order whatever their sizes and
// the write-back chunks they cross; a write that fails part way leaves the
// previous version as it was and no temporary file behind; a reader of the
// previous version keeps reading it after the replacement.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/atomic_file.h"

namespace ov::reg {
namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "atomic_file_test_XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    path_ = pattern;
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::string File(const char* name) const { return (path_ / name).string(); }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) names.push_back(entry.path().filename());
    return names;
  }

 private:
  std::filesystem::path path_;
};

// size characters that differ with seed and position.
std::string Text(std::size_t size, unsigned seed) {
  std::string text(size, '\0');
  for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>((i * 131 + (i >> 11) + seed * 7) & 0xFF);
  return text;
}

std::string Contents(const std::string& path) {
  std::optional<FileContents> contents = ReadFile(path);
  if (!contents) throw std::runtime_error("no file at " + path);
  return std::move(contents->text);
}

// Files may grow to at most bytes while this lives; a write past that fails
// (EFBIG) instead of ending the process.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &previous_);
    previousSignal_ = signal(SIGXFSZ, SIG_IGN);
    rlimit lower = previous_;
    lower.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lower);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    signal(SIGXFSZ, previousSignal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  sighandler_t previousSignal_ = SIG_DFL;
};

TEST(AtomicFile, PiecesOfAnySizeLandInOrder) {
  TempDir dir;
  const std::string path = dir.File("doc");
  std::vector<std::string> texts;
  unsigned seed = 1;
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, kMiB + 3, std::size_t{5}, 2 * kMiB - 1, std::size_t{0},
                           std::size_t{4096}, std::size_t{700001}})
    texts.push_back(Text(size, seed++));
  const std::vector<std::string_view> pieces(texts.begin(), texts.end());
  std::string whole;
  for (const std::string& text : texts) whole += text;
  for (Durability durability : {Durability::kSynced, Durability::kUnsynced}) {
    const OpenFile written = ReplaceFile(path, pieces, durability);
    EXPECT_EQ(written.version.size, whole.size());
    EXPECT_TRUE(Contents(path) == whole);
  }
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"doc"});
}

TEST(AtomicFile, AWriteThatFailsPartWayLeavesThePreviousVersion) {
  TempDir dir;
  const std::string path = dir.File("doc");
  const std::string previous = Text(3 * kMiB, 1), next = Text(4 * kMiB + 7, 2);
  ReplaceFile(path, previous);
  std::optional<FileContents> reader = ReadFile(path);
  ASSERT_TRUE(reader);
  {
    FileSizeLimit limit(kMiB + 12345);
    EXPECT_THROW(ReplaceFile(path, next), std::system_error);
  }
  EXPECT_TRUE(Contents(path) == previous);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"doc"}) << "no temporary file is left behind";

  ReplaceFile(path, next);
  EXPECT_TRUE(Contents(path) == next);
  std::string kept(previous.size() + 1, '\0');
  EXPECT_EQ(pread(reader->file.fd.get(), kept.data(), kept.size(), 0), static_cast<ssize_t>(previous.size()));
  kept.resize(previous.size());
  EXPECT_TRUE(kept == previous) << "a reader keeps the version it opened";
}

}  // namespace
}  // namespace ov::reg
