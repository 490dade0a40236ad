// endpeek: the tail it reads for files shorter and longer than asked, its
// number layout, and its refusals.
#include <gtest/gtest.h>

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
      {"a missing file", {"2", "80", missing}, " 160 derniers caracteres de " + missing + " \nERREUR sur fichier [" + missing + "]\n"},
      {"a folder", {"2", "80", folder}, " 160 derniers caracteres de " + folder + " \nERREUR sur fichier [" + folder + "]\n"},
      {"a folder with a huge count", {"40000", "50000", folder},
       " 2000000000 derniers caracteres de " + folder + " \nERREUR sur fichier [" + folder + "]\n"},
      {"a device", {"1", "8", "/dev/zero"}, " 8 derniers caracteres de /dev/zero \nERREUR sur fichier [/dev/zero]\n"},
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

TEST_F(EndpeekTest, TheProgramExitsWithTheToolsStatus) {
  const std::string program = ov::testing::BinDir() + "/endpeek";
  const std::string file = MakeFile("data.model", 5);
  const std::string quiet = " >/dev/null";
  EXPECT_EQ(ov::testing::RunProgram("/bin/sh", {"-c", "'" + program + "' 1 5 '" + file + "'" + quiet}), 0);
  EXPECT_EQ(ov::testing::RunProgram("/bin/sh", {"-c", "'" + program + "' 1 5 '" + Path("none") + "'" + quiet}), 1);
  EXPECT_EQ(ov::testing::RunProgram("/bin/sh", {"-c", "'" + program + "'" + quiet}), 1);
}

}  // namespace
