// endpeek: the tail it reads for files shorter and longer than asked, its
// number layout, and its refusals.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "endpeek.h"
#include "testing/temp_registry.h"

namespace {

class EndpeekTest : public ::testing::Test {
 protected:
  EndpeekTest() {
    std::random_device random;
    folder_ = std::filesystem::temp_directory_path() / ("endpeek-" + std::to_string(random()));
    std::filesystem::create_directory(folder_);
  }
  ~EndpeekTest() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

  // A file of `size` bytes, byte i holding i mod 256.
  std::string MakeFile(const std::string& name, std::size_t size) const {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i % 256);
    std::ofstream(Path(name), std::ios::binary) << bytes;
    return Path(name);
  }

  // Runs the tool in this process; answers its output and keeps its status.
  std::string Run(std::vector<std::string> args) {
    args.insert(args.begin(), "endpeek");
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    std::FILE* out = std::tmpfile();
    status_ = ov::RunEndpeek(static_cast<int>(argv.size()), argv.data(), out);
    std::rewind(out);
    std::string text;
    for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
    std::fclose(out);
    return text;
  }

  std::filesystem::path folder_;
  int status_ = -1;
};

// The output of a successful run: header, count, the values of bytes
// first..first+count-1 of a MakeFile file, 80 to a line, and the end line.
std::string Expected(int announced, const std::string& name, std::size_t first, std::size_t count) {
  std::ostringstream text;
  text << ' ' << announced << " derniers caracteres de " << name << " \n i=" << count << " \n";
  for (std::size_t i = 0; i < count; ++i) {
    char value[8];
    std::snprintf(value, sizeof value, "%4d ", static_cast<int>(static_cast<signed char>((first + i) % 256)));
    text << value << ((i + 1) % 80 == 0 ? "\n" : "");
  }
  text << "\nFini...\n";
  return text.str();
}

struct TailCase {
  const char* what;
  std::size_t fileSize;
  const char* lines;
  const char* length;
  int announced;
  std::size_t first;  // first byte printed
  std::size_t count;  // bytes printed
};

TEST_F(EndpeekTest, PrintsTheLastBytesOrTheWholeShorterFile) {
  const TailCase cases[] = {
      {"more bytes than asked", 1000, "2", "80", 160, 840, 160},
      {"fewer bytes than asked", 100, "2", "80", 160, 0, 100},
      {"an empty file", 0, "2", "80", 160, 0, 0},
      {"one byte", 1, "1", "1", 1, 0, 1},
      {"exactly as many as asked", 80, "1", "80", 80, 0, 80},
      {"a count of zero", 10, "0", "5", 0, 0, 0},
      {"counts read as atoi reads them", 300, " 3x", "+7", 21, 279, 21},
      {"text without digits reads as zero", 10, "abc", "80", 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = MakeFile("data.model", c.fileSize);
    EXPECT_EQ(Run({c.lines, c.length, file}), Expected(c.announced, file, c.first, c.count));
    EXPECT_EQ(status_, 0);
  }
}

TEST_F(EndpeekTest, WritesSignedValuesInFourColumns) {
  const std::string file = Path("two.bin");
  std::ofstream(file, std::ios::binary) << "\x41\xFF";
  EXPECT_EQ(Run({"1", "2", file}), " 2 derniers caracteres de " + file + " \n i=2 \n  65   -1 \nFini...\n");
}

TEST_F(EndpeekTest, RefusesWhatItCannotDo) {
  const std::string missing = Path("absent.model");
  const std::string existing = MakeFile("data.model", 10);
  // A folder once printed i=0 with status 0, and a large count on it
  // allocated the whole count from the folder's bogus seek size.
  const std::string folder = folder_.string();
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string output;
  } cases[] = {
      {"too few arguments", {"2", "80"}, "usage endpeek [Nb de lignes] [longueur d'une ligne]  [nom du fichier] \n"},
      {"a missing file", {"2", "80", missing},
       " 160 derniers caracteres de " + missing + " \nERREUR sur fichier [" + missing + "] : fichier introuvable\n"},
      {"a folder", {"2", "80", folder},
       " 160 derniers caracteres de " + folder + " \nERREUR sur fichier [" + folder +
           "] : c'est un repertoire, pas un fichier\n"},
      {"a folder with a huge count", {"40000", "50000", folder},
       " 2000000000 derniers caracteres de " + folder + " \nERREUR sur fichier [" + folder +
           "] : c'est un repertoire, pas un fichier\n"},
      {"a device", {"1", "8", "/dev/zero"},
       " 8 derniers caracteres de /dev/zero \nERREUR sur fichier [/dev/zero] : pas un fichier ordinaire\n"},
      {"a name through a file", {"1", "8", existing + "/inside"},
       " 8 derniers caracteres de " + existing + "/inside \nERREUR sur fichier [" + existing +
           "/inside] : Not a directory\n"},
      {"a negative count", {"-2", "80", existing}, "ERREUR nombre de caracteres invalide [-160]\n"},
      {"a count beyond 32 bits", {"100000", "100000", existing}, "ERREUR nombre de caracteres invalide [10000000000]\n"},
      {"a name too long for its buffer", {"1", "1", std::string(256, 'n')},
       "ERREUR nom de fichier trop long (256 caracteres, 255 au plus)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Run(c.args), c.output);
    EXPECT_EQ(status_, 1);
  }
}

// A file nobody may read, tried by a user who is not root (root reads it
// all the same): in a child process that gives up root first.
TEST_F(EndpeekTest, AFileThatMayNotBeReadIsSaidSo) {
  const std::string locked = MakeFile("locked.model", 10);
  std::filesystem::permissions(locked, std::filesystem::perms::none);
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    if (getuid() == 0 && setuid(65534) != 0) _exit(99);
    const char* argv[] = {"endpeek", "1", "8", locked.c_str()};
    const int status = ov::RunEndpeek(4, argv, out);
    std::fflush(out);
    _exit(status);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::rewind(out);
  std::string text;
  for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
  std::fclose(out);
  EXPECT_EQ(text, " 8 derniers caracteres de " + locked + " \nERREUR sur fichier [" + locked + "] : lecture interdite\n");
}

// The program's largest resident size while it prints count bytes of a
// sparse file of size bytes, its output thrown away.
long PeakKilobytes(const std::string& file, const std::string& count) {
  const std::string program = ov::testing::BinDir() + "/endpeek";
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    execl(program.c_str(), program.c_str(), "1", count.c_str(), file.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  return usage.ru_maxrss;
}

// A count of two gigabytes once took as much memory as it counted, and
// printed nothing until the whole had been read.
TEST_F(EndpeekTest, AHugeCountIsPrintedInBoundedMemory) {
  const std::string small = MakeFile("small.model", 100);
  const std::string large = Path("large.model");
  std::ofstream(large, std::ios::binary).close();
  constexpr std::uintmax_t kLarge = std::uintmax_t{40} << 20;
  std::filesystem::resize_file(large, kLarge);
  const long baseline = PeakKilobytes(small, "2147483647");
  const long peak = PeakKilobytes(large, "2147483647");
  ASSERT_GT(baseline, 0);
  ASSERT_GT(peak, 0);
  EXPECT_LT(peak, baseline + 16 * 1024) << "baseline " << baseline << " kB";
}

TEST_F(EndpeekTest, TheProgramExitsWithTheToolsStatus) {
  const std::string program = ov::testing::BinDir() + "/endpeek";
  const std::string file = MakeFile("data.model", 5);
  const std::string quiet = " >/dev/null";
  EXPECT_EQ(ov::testing::RunProgram("/bin/sh", {"-c", "'" + program + "' 1 5 '" + file + "'" + quiet}), 0);
  EXPECT_EQ(ov::testing::RunProgram("/bin/sh", {"-c", "'" + program + "' 1 5 '" + Path("none") + "'" + quiet}), 1);
  EXPECT_EQ(ov::testing::RunProgram("/bin/sh", {"-c", "'" + program + "'" + quiet}), 1);
}

}  // namespace
