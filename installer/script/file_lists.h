#pragma once
// What a run of the script hands the copy engine: three lists, and the engine
// that acts on them in a real run.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ov::setup {

struct FileEntry {
  std::string source;
  std::string target;
  bool registerFlag = false;
  bool shared = false;
  bool operator==(const FileEntry&) const = default;
};

struct FileLists {
  std::vector<FileEntry> upToDate;  // only registered again
  std::vector<FileEntry> toCopy;
  std::vector<std::string> toDelete;
  // The product whose uninstall entry records the shared files it counts
  // (SharedFiles); empty: the counts are raised without a record.
  std::string product;
  void Clear() {
    upToDate.clear();
    toCopy.clear();
    toDelete.clear();
    product.clear();
  }
};

// Moves the run on to a step (5 after unregistering, 6 after the copies, 7
// after registering).
using StepAdvance = std::function<void(int step)>;

// The engine of a real run: unregisters, copies, deletes, registers and counts
// shared files, in that order; in test mode it only copies and counts.
class FileQueueEngine {
 public:
  virtual ~FileQueueEngine() = default;
  virtual void ProcessFileQueues(const FileLists& lists, bool testMode, const StepAdvance& advance) = 0;
  // The folders the last run made for its copies, outermost first.
  virtual std::vector<std::string> CreatedDirectories() const { return {}; }
  // How many files of the last run are in place (copied, up to date, or a
  // newer installed one kept); nothing when the engine does not tell.
  virtual std::optional<std::size_t> FilesInPlace() const { return std::nullopt; }
};

// Whether the file would be registered: "reg" and "srg" always, "dll", "ocx"
// and "exe" with the flag; the extension compared exactly, in lower case.
bool WouldRegister(const std::string& path, bool registerFlag);

// The dry run's account of what the engine would do, as lines in the order the
// engine would act.
void DescribeFileQueues(const FileLists& lists, bool testMode, std::vector<std::string>& lines);

}  // namespace ov::setup
