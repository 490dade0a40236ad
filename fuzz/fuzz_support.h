#pragma once
// What the fuzz targets share: the process-wide set-up (a private registry
// with the servers a target loads, COM initialised, a scratch folder), a reader
// that decodes an input a little at a time, and the way a target reports a
// finding that no sanitizer would see (a wrong answer rather than a crash).
//
// Every target defines LLVMFuzzerTestOneInput. Built with libFuzzer it is
// driven by the fuzzer; built without, replay_main.cpp calls it once per file,
// which is how CTest replays the seeds and the reproducers.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace ov::fuzz {

// Once per process: points the registry at a private file, registers each
// server named (file names in the folder of the built servers) and
// initialises COM on this thread. Later calls do nothing.
void UseServers(std::initializer_list<const char*> servers);

// A private folder for the files a target writes, removed at exit.
const std::string& ScratchFolder();

// Writes bytes as the file `name` of the scratch folder's subfolder (made when
// missing); answers the file's path.
std::string WriteScratchFile(const std::string& subfolder, const std::string& name, std::string_view bytes);

// Ends the process with a message: the input showed a wrong answer.
[[noreturn]] void Finding(const std::string& what);

// Sets the current directory for its lifetime, for readers that resolve names
// against it; the directory is restored before the fuzzer writes anything of
// its own.
class InFolder {
 public:
  explicit InFolder(const std::string& folder) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;
  ~InFolder() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
  }

 private:
  std::filesystem::path previous_;
};

// Decodes an input front to back; past its end every read answers zero.
class InputReader {
 public:
  InputReader(const std::uint8_t* data, std::size_t size) : rest_(data, size) {}
  bool empty() const { return rest_.empty(); }
  std::uint8_t Byte();
  std::uint16_t U16();
  // A whole number below n (n > 0).
  std::size_t Below(std::size_t n) { return U16() % n; }
  std::span<const std::uint8_t> Rest() const { return rest_; }

 private:
  std::span<const std::uint8_t> rest_;
};

}  // namespace ov::fuzz
