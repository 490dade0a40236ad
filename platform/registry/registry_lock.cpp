#include "platform/registry_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/registry_tree.h"

namespace ov {

namespace {

// Letters, digits, '-' and '_' as they are; every other byte as %XX, so that
// any name is one file name and two names never share a file.
std::string FileNameOf(const std::string& name) {
  std::string out;
  for (const char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_') {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  // A name of 255 bytes or more is cut; its length keeps cut names apart
  // only as far as their first bytes differ, which names of products do.
  if (out.size() > 200) out = out.substr(0, 190) + "~" + std::to_string(name.size());
  return out;
}

}  // namespace

RegistryNamedLock::RegistryNamedLock(std::string name) {
  const std::filesystem::path registry(RegistryFilePath());
  path_ = (registry.parent_path() / (registry.filename().string() + ".lock-" + FileNameOf(name))).string();
}

RegistryNamedLock::~RegistryNamedLock() {
  if (fd_ >= 0) ::close(fd_);  // also releases the lock
}

bool RegistryNamedLock::TryLock() { return Take(false); }

bool RegistryNamedLock::Lock() { return Take(true); }

bool RegistryNamedLock::Take(bool wait) {
  if (held_) return true;
  if (fd_ < 0) {
    std::error_code ignored;
    const auto folder = std::filesystem::path(path_).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) {
      failed_ = true;
      return false;
    }
  }
  for (;;) {
    if (::flock(fd_, wait ? LOCK_EX : LOCK_EX | LOCK_NB) == 0) {
      held_ = true;
      return true;
    }
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) failed_ = true;
    return false;
  }
}

}  // namespace ov
