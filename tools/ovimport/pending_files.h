#pragma once
// The two documents of an import while they are under way. Each is written
// under a short temporary name in the out folder (".ovimport-PID.ovp"), so a
// base name as long as the folder takes still leaves room for the suffixes
// the writers add to it, and a stop signal removes what is pending. Commit
// puts both in place together: afterwards both documents are new, or the
// pair that was there before is there still.
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "platform/stop_signals.h"

namespace ov::ovimport {

enum class Document { Part, Drawing };  // BASE.ovp, BASE.wrl

class PendingFiles {
 public:
  PendingFiles(std::filesystem::path folder, std::string base);
  // Removes whatever is still pending.
  ~PendingFiles();
  PendingFiles(const PendingFiles&) = delete;
  PendingFiles& operator=(const PendingFiles&) = delete;

  std::filesystem::path Temporary(Document document) const;
  std::filesystem::path Final(Document document) const;
  // Both documents in place, or the folder as it was; failed says why not.
  bool Commit(std::error_code& failed);

 private:
  std::filesystem::path Named(const std::string& name) const { return folder_ / name; }
  std::filesystem::path Backup() const;
  void Restore(bool hadPart);

  std::filesystem::path folder_;
  std::string base_;
  std::string prefix_;  // ".ovimport-PID"
  RemovedOnStop part_;
  RemovedOnStop drawing_;
};

}  // namespace ov::ovimport
