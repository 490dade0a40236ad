/*
 * Implements the test helpers: CapturedStream owns a tmpfile that Text reads back whole,
 * CapturedMessages points the toolkit's message stream at its own CapturedStream and sets it back
 * to null when destroyed, and TempFolder makes a randomly named folder under the system temporary
 * path and removes it with its contents on destruction.
 */
#include "toolkit_test_support.h"

#include <fstream>
#include <random>
#include <stdexcept>

#include "toolkit/messages.h"

namespace ov::toolkit_test {

CapturedStream::CapturedStream() : file_(std::tmpfile()) {
  if (!file_) throw std::runtime_error("cannot create a temporary file");
}

CapturedStream::~CapturedStream() { std::fclose(file_); }

std::string CapturedStream::Text() const {
  std::fflush(file_);
  std::rewind(file_);
  std::string text;
  char chunk[4096];
  std::size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file_)) > 0) text.append(chunk, got);
  // Seeking back to the end lets later writes append after what was just read.
  std::fseek(file_, 0, SEEK_END);
  return text;
}

CapturedMessages::CapturedMessages() { set_message_stream(stream_.get()); }

CapturedMessages::~CapturedMessages() { set_message_stream(nullptr); }

TempFolder::TempFolder() {
  std::random_device random;
  const auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100 && folder_.empty(); ++attempt) {
    auto candidate = base / ("ovtoolkit-" + std::to_string(random()));
    // create_directory answers false for an existing name, so another random name is tried, up to
    // 100 times.
    if (std::filesystem::create_directory(candidate)) folder_ = candidate;
  }
  if (folder_.empty()) throw std::runtime_error("cannot create a temporary folder");
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

std::string TempFolder::Write(const std::string& name, const std::string& bytes) const {
  const std::string path = Path(name);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  return path;
}

}  // namespace ov::toolkit_test
