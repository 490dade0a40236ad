#pragma once
// A lock on a name among all the processes that share one registry file, for
// work that must not run twice at once on the same thing (two installers of
// one product). The lock is a file beside the registry file; the system
// releases it when its holder ends, however it ends.
#include <string>

#include "platform/export.h"

namespace ov {

class OV_PLATFORM_API RegistryNamedLock {
 public:
  explicit RegistryNamedLock(std::string name);
  ~RegistryNamedLock();
  RegistryNamedLock(const RegistryNamedLock&) = delete;
  RegistryNamedLock& operator=(const RegistryNamedLock&) = delete;

  // Takes the lock when no other holder has it; false when another has it
  // or the lock file cannot be made (Failed() then says so).
  bool TryLock();
  // Waits until the lock is taken; false when the lock file cannot be made.
  bool Lock();
  bool Held() const { return fd_ >= 0 && held_; }
  bool Failed() const { return failed_; }
  // The lock file.
  const std::string& Path() const { return path_; }

 private:
  bool Take(bool wait);

  std::string path_;
  int fd_ = -1;
  bool held_ = false;
  bool failed_ = false;
};

}  // namespace ov
