#pragma once
// The engine of a real run: what the script's lists say to do with files, in
// a fixed order.
//   1. unregister the components about to be replaced, and those to delete;
//   2. (step 5) queue the copies, creating missing folders, and the
//      deletions, then commit the queue: newer installed versions stay, files
//      in use are replaced at the next start of the system;
//   3. (step 6) register again the files that were up to date, then register
//      the copies and count the shared ones;
//   4. (step 7) offer the restart that files in use call for.
// In test mode nothing is unregistered, deleted or registered; every file is
// copied and shared files are counted.
#include "file_lists.h"
#include "platform/ui.h"

namespace ov::setup {

// The copy style of every queued copy: newer-or-same, language-aware, a file
// in use replaced at the next start.
constexpr DWORD kInstallCopyStyle = 0x124;

class CopyEngine final : public FileQueueEngine {
 public:
  // owner: the window that owns the engine's questions (may be null).
  explicit CopyEngine(HWND owner = nullptr) : owner_(owner) {}

  void SetOwner(HWND owner) { owner_ = owner; }

  void ProcessFileQueues(const FileLists& lists, bool testMode, const StepAdvance& advance) override;

  // What the last run's restart question answered (SPFILEQ_*, -1 on failure).
  int RebootAnswer() const { return rebootAnswer_; }

  std::vector<std::string> CreatedDirectories() const override { return createdDirectories_; }
  std::optional<std::size_t> FilesInPlace() const override { return filesInPlace_; }

 private:
  HWND owner_;
  std::vector<std::string> createdDirectories_;
  int rebootAnswer_ = 0;
  std::size_t filesInPlace_ = 0;
};

}  // namespace ov::setup
