#include "copy_engine.h"

#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "component_registration.h"
#include "install_paths.h"
#include "make_directories.h"
#include "platform/setupapi.h"
#include "run_status.h"
#include "setup_session.h"
#include "shared_files.h"

namespace ov::setup {

namespace {

struct QueueCloser {
  void operator()(void* queue) const { SetupCloseFileQueue(queue); }
};
using QueueHandle = std::unique_ptr<void, QueueCloser>;

// What the commit told about the copies: those that ended with the file in
// place (copied, or a newer installed one kept), and why others failed.
struct CallbackContext {
  HWND owner;
  void* defaultContext;
  std::unordered_set<std::string> settled;
  std::unordered_map<std::string, std::string> causes;
};

void Problem(HWND owner, const char* text) { MessageBoxA(owner, text, kInstallerTitle, MB_OK); }

// The target as the queue names it: the target folder and the source's name.
std::string QueuedTarget(const FileEntry& entry) {
  const std::string folder = GetDirectoryPart(entry.target);
  const bool separated = !folder.empty() && (folder.back() == '\\' || folder.back() == '/');
  return folder + (separated ? "" : "\\") + GetFileNamePart(entry.source);
}

// Why a file operation failed, in the words a user can act on.
std::string CauseOf(const FILEPATHS_A& paths) {
  switch (static_cast<LONG>(paths.Win32Error)) {
    case ERROR_FILE_NOT_FOUND:
      return std::string("Its source ") + (paths.Source ? paths.Source : "") + " is missing.";
    case ERROR_PATH_NOT_FOUND:
      return "Its folder cannot be made.";
    case ERROR_ACCESS_DENIED:
      return "Access is denied: the file or its folder is read-only or protected.";
    case ERROR_DISK_FULL:
      return "There is not enough space on the disk.";
    case ERROR_FILENAME_EXCED_RANGE:
      return "The file name is too long.";
    default:
      return "Error " + std::to_string(paths.Win32Error) + ".";
  }
}

// A file that cannot be copied or deleted because a running program holds
// it may be closed and retried; other causes are named as they are. The
// user may retry, skip the file or stop the commit.
UINT AskAboutFile(HWND owner, const char* what, const FILEPATHS_A& paths) {
  const bool inUse = static_cast<LONG>(paths.Win32Error) == ERROR_SHARING_VIOLATION;
  const std::string text = std::string(what) + (paths.Target ? paths.Target : "") +
                           (inUse ? " It must be in use. Close running programs and retry" : " " + CauseOf(paths));
  switch (MessageBoxA(owner, text.c_str(), kInstallerTitle, MB_ABORTRETRYIGNORE)) {
    case IDRETRY:
      return FILEOP_RETRY;
    case IDIGNORE:
      return FILEOP_SKIP;
    default:
      return FILEOP_ABORT;
  }
}

UINT QueueFileCallback(void* context, UINT notification, UINT_PTR param1, UINT_PTR param2) {
  auto& callback = *static_cast<CallbackContext*>(context);
  const auto* paths = reinterpret_cast<const FILEPATHS_A*>(param1);
  switch (notification) {
    case SPFILENOTIFY_COPYERROR: {
      const UINT answer = AskAboutFile(callback.owner, "cannot copy file:", *paths);
      if (answer != FILEOP_RETRY && paths->Target) {
        callback.causes[paths->Target] = static_cast<LONG>(paths->Win32Error) == ERROR_SHARING_VIOLATION
                                             ? "it is in use"
                                             : CauseOf(*paths);
      }
      return answer;
    }
    case SPFILENOTIFY_DELETEERROR:
      return AskAboutFile(callback.owner, "cannot delete file:", *paths);
    case SPFILENOTIFY_ENDCOPY:
      if (paths && paths->Target && paths->Win32Error == 0) callback.settled.insert(paths->Target);
      break;
    case SPFILENOTIFY_TARGETNEWER:
    case SPFILENOTIFY_TARGETEXISTS: {
      const UINT answer = SetupDefaultQueueCallbackA(callback.defaultContext, notification, param1, param2);
      if (answer == FALSE && paths && paths->Target) callback.settled.insert(paths->Target);  // the installed one stays
      return answer;
    }
    default:
      break;
  }
  return SetupDefaultQueueCallbackA(callback.defaultContext, notification, param1, param2);
}

// Unregisters what the copies replace and what is to be deleted.
void UnregisterOld(const FileLists& lists) {
  for (const auto& entry : lists.toCopy) {
    if (FileExists(entry.target)) UnregisterComponent(entry.target, entry.registerFlag);
  }
  for (const auto& path : lists.toDelete) UnregisterComponent(path, true);
}

void QueueFiles(CallbackContext& context, void* queue, const FileLists& lists, bool testMode,
                std::vector<std::string>& made) {
  for (const auto& entry : lists.toCopy) {
    const std::string targetDirectory = GetDirectoryPart(entry.target);
    for (auto& directory : MakeDirectories(targetDirectory)) made.push_back(std::move(directory));
    if (!SetupQueueCopyA(queue, GetDirectoryPart(entry.source).c_str(), nullptr, GetFileNamePart(entry.source).c_str(),
                         nullptr, nullptr, targetDirectory.c_str(), nullptr, kInstallCopyStyle)) {
      Problem(context.owner, "Problem when putting Copy in queue");
      context.causes[QueuedTarget(entry)] = "it could not be queued";
    }
  }
  if (testMode) return;
  for (const auto& path : lists.toDelete) {
    if (!SetupQueueDeleteA(queue, path.c_str(), nullptr)) Problem(context.owner, "Problem when putting Delete in queue");
  }
}

void CommitQueue(CallbackContext& context, void* queue) {
  context.defaultContext = SetupInitDefaultQueueCallback(context.owner);
  if (!SetupCommitFileQueueA(context.owner, queue, QueueFileCallback, &context)) {
    Problem(context.owner, "Problem when flushing queue");
  }
  SetupTermDefaultQueueCallback(context.defaultContext);
  context.defaultContext = nullptr;
}

// Only the files in place are registered and counted: a file that was not
// copied is no use of a shared file, and registering it would register
// whatever stood there before.
std::size_t RegisterAndCount(const FileLists& lists, bool testMode, const CallbackContext& context) {
  std::vector<std::string> shared;
  std::size_t inPlace = 0;
  if (!testMode) {
    for (const auto& entry : lists.upToDate) {
      RegisterComponent(entry.target, entry.registerFlag);
      if (entry.shared) shared.push_back(entry.target);
    }
  }
  inPlace += lists.upToDate.size();
  for (const auto& entry : lists.toCopy) {
    const std::string queued = QueuedTarget(entry);
    if (!context.settled.contains(queued)) {
      const auto cause = context.causes.find(queued);
      NoteCopyFailure(entry.source, entry.target,
                      cause != context.causes.end() ? cause->second : "the copy stopped before it");
      continue;
    }
    ++inPlace;
    if (!testMode) RegisterComponent(entry.target, entry.registerFlag);
    if (entry.shared) shared.push_back(entry.target);
  }
  CountSharedFiles(lists.product, shared);
  return inPlace;
}

}  // namespace

void CopyEngine::ProcessFileQueues(const FileLists& lists, bool testMode, const StepAdvance& advance) {
  if (!testMode) UnregisterOld(lists);
  advance(5);
  QueueHandle queue(SetupOpenFileQueue());
  createdDirectories_.clear();
  CallbackContext context{owner_, nullptr, {}, {}};
  QueueFiles(context, queue.get(), lists, testMode, createdDirectories_);
  CommitQueue(context, queue.get());
  advance(6);
  filesInPlace_ = RegisterAndCount(lists, testMode, context);
  advance(7);
  rebootAnswer_ = SetupPromptReboot(queue.get(), owner_, FALSE);
  if (rebootAnswer_ == -1) Problem(owner_, "Problem when asking for reboot");
}

}  // namespace ov::setup
