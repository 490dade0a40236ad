#pragma once
// Shared by the toolkit tests: a stream whose text can be read back, the
// toolkit's message stream caught in one, and a private folder.
#include <cstdio>
#include <filesystem>
#include <string>

namespace ov::toolkit_test {

// A temporary file open for update, read back whole by Text().
class CapturedStream {
 public:
  CapturedStream();
  ~CapturedStream();
  CapturedStream(const CapturedStream&) = delete;
  CapturedStream& operator=(const CapturedStream&) = delete;

  std::FILE* get() const { return file_; }
  std::string Text() const;

 private:
  std::FILE* file_;
};

// The toolkit's message stream, caught for the life of the object.
class CapturedMessages {
 public:
  CapturedMessages();
  ~CapturedMessages();
  std::string Text() const { return stream_.Text(); }

 private:
  CapturedStream stream_;
};

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  std::string Write(const std::string& name, const std::string& bytes) const;

 private:
  std::filesystem::path folder_;
};

}  // namespace ov::toolkit_test
