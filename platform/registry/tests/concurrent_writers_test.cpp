// Several processes writing one registry file at once: no write is lost, and a
// reader never meets a half-written file.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "concurrent_writers.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/registry_tree.h"
#include "testing/temp_registry.h"

namespace ov::registry_test {
namespace {

// With 8 writers of 50 values each, the registry must end with exactly 400 values under the key,
// because every writer uses names no other writer uses.
constexpr int kWriters = 8;
constexpr int kWritesEach = 50;
constexpr const char* kKey = "Software\\Concurrency";
const std::string kKeyPath = std::string("HKEY_CURRENT_USER\\") + kKey;

// Name and data both follow from the pair: writer 3, write 7 gives "w3_7" and data 3007, which
// stays unique while write stays below 1000.
std::string ValueName(int writer, int write) { return "w" + std::to_string(writer) + "_" + std::to_string(write); }
DWORD ValueData(int writer, int write) { return static_cast<DWORD>(writer * 1000 + write); }

}  // namespace

// Creates or opens the key, then sets one DWORD per write and stops at the first failure; the exit
// status is 2 when the key cannot be opened, 3 when a set fails and 0 otherwise.
int RunWriter(int writer) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return 2;
  int status = 0;
  for (int write = 0; write < kWritesEach && status == 0; ++write) {
    DWORD data = ValueData(writer, write);
    if (RegSetValueExA(key, ValueName(writer, write).c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data),
                       sizeof data) != ERROR_SUCCESS)
      status = 3;
  }
  RegCloseKey(key);
  return status;
}

namespace {

TEST(ConcurrentWritersTest, EightWritersLoseNothingAndReadersNeverSeeHalfAFile) {
  ov::testing::TempRegistry temp;
  // The test program starts itself again; main() sees the writer argument and sends the child to
  // RunWriter.
  const std::string self = std::filesystem::read_symlink("/proc/self/exe");
  // Each writer thread decrements this when its process ends, so the read loop below stops once
  // all have finished.
  std::atomic<int> running{kWriters};
  std::vector<int> exitCodes(kWriters, -1);
  std::vector<std::thread> writers;
  for (int writer = 0; writer < kWriters; ++writer)
    writers.emplace_back([&, writer] {
      exitCodes[writer] = ov::RunProcess(self, {kWriterArgument, std::to_string(writer)});
      --running;
    });

  // Read the raw file, as another program would, while the writers work.
  int reads = 0;
  std::size_t seen = 0;
  bool whole = true;
  // The loop also stops at the first unparsable read, so one broken file does not repeat the same
  // failure on every pass.
  while (running > 0 && whole) {
    std::ifstream in(temp.path(), std::ios::binary);
    if (in) {
      std::ostringstream text;
      text << in.rdbuf();
      RegistryTree tree;
      try {
        tree.Apply(text.str());
      } catch (const RegFormatError& e) {
        whole = false;
        ADD_FAILURE() << "half-written file (" << e.what() << "):\n" << text.str();
      }
      std::size_t count = tree.Values(kKeyPath).size();
      // Writers only ever add values, so a count lower than the last read means a replacement
      // dropped another process's write.
      EXPECT_GE(count, seen) << "a write went missing between two reads";
      seen = count;
      ++reads;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  for (std::thread& t : writers) t.join();
  for (int writer = 0; writer < kWriters; ++writer) EXPECT_EQ(exitCodes[writer], 0) << "writer " << writer;
  EXPECT_GT(reads, 0);

  RegistryTree tree;
  ASSERT_EQ(ov::ReadRegistry(tree), ERROR_SUCCESS);
  // The final read goes through ReadRegistry rather than the raw file and checks every one of the
  // 400 names and their data.
  EXPECT_EQ(tree.Values(kKeyPath).size(), static_cast<std::size_t>(kWriters * kWritesEach));
  for (int writer = 0; writer < kWriters; ++writer)
    for (int write = 0; write < kWritesEach; ++write) {
      const RegValue* value = tree.FindValue(kKeyPath, ValueName(writer, write));
      ASSERT_NE(value, nullptr) << ValueName(writer, write);
      EXPECT_EQ(*value, RegValue::Dword(ValueData(writer, write)));
    }
}

}  // namespace
}  // namespace ov::registry_test
