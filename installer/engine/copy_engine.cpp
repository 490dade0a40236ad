#include "copy_engine.h"

#include <memory>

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

struct CallbackContext {
  HWND owner;
  void* defaultContext;
};

void Problem(HWND owner, const char* text) { MessageBoxA(owner, text, kInstallerTitle, MB_OK); }

// A file that cannot be copied or deleted is most often held by a running
// program: the user may close it and retry, skip the file or stop the commit.
UINT AskAboutFile(HWND owner, const char* what, const FILEPATHS_A& paths) {
  const std::string text =
      std::string(what) + (paths.Target ? paths.Target : "") + " It must be in use. Close running programs and retry";
  switch (MessageBoxA(owner, text.c_str(), kInstallerTitle, MB_ABORTRETRYIGNORE)) {
    case IDRETRY:
      return FILEOP_RETRY;
    case IDIGNORE:
      return FILEOP_SKIP;
    default:
      return FILEOP_ABORT;
  }
}

// A copy that is skipped or stops the commit leaves the installation
// incomplete, whatever the file.
UINT AskAboutCopy(HWND owner, const FILEPATHS_A& paths) {
  const UINT answer = AskAboutFile(owner, "cannot copy file:", paths);
  if (answer != FILEOP_RETRY) NoteCopyFailure(paths.Source ? paths.Source : "", paths.Target ? paths.Target : "");
  return answer;
}

UINT QueueFileCallback(void* context, UINT notification, UINT_PTR param1, UINT_PTR param2) {
  const auto& callback = *static_cast<CallbackContext*>(context);
  const auto* paths = reinterpret_cast<const FILEPATHS_A*>(param1);
  switch (notification) {
    case SPFILENOTIFY_COPYERROR:
      return AskAboutCopy(callback.owner, *paths);
    case SPFILENOTIFY_DELETEERROR:
      return AskAboutFile(callback.owner, "cannot delete file:", *paths);
    default:
      return SetupDefaultQueueCallbackA(callback.defaultContext, notification, param1, param2);
  }
}

// Unregisters what the copies replace and what is to be deleted.
void UnregisterOld(const FileLists& lists) {
  for (const auto& entry : lists.toCopy) {
    if (FileExists(entry.target)) UnregisterComponent(entry.target, entry.registerFlag);
  }
  for (const auto& path : lists.toDelete) UnregisterComponent(path, true);
}

void QueueFiles(HWND owner, void* queue, const FileLists& lists, bool testMode, std::vector<std::string>& made) {
  for (const auto& entry : lists.toCopy) {
    const std::string targetDirectory = GetDirectoryPart(entry.target);
    for (auto& directory : MakeDirectories(targetDirectory)) made.push_back(std::move(directory));
    if (!SetupQueueCopyA(queue, GetDirectoryPart(entry.source).c_str(), nullptr, GetFileNamePart(entry.source).c_str(),
                         nullptr, nullptr, targetDirectory.c_str(), nullptr, kInstallCopyStyle)) {
      Problem(owner, "Problem when putting Copy in queue");
      NoteCopyFailure(entry.source, entry.target);
    }
  }
  if (testMode) return;
  for (const auto& path : lists.toDelete) {
    if (!SetupQueueDeleteA(queue, path.c_str(), nullptr)) Problem(owner, "Problem when putting Delete in queue");
  }
}

void CommitQueue(HWND owner, void* queue) {
  CallbackContext context{owner, SetupInitDefaultQueueCallback(owner)};
  if (!SetupCommitFileQueueA(owner, queue, QueueFileCallback, &context)) Problem(owner, "Problem when flushing queue");
  SetupTermDefaultQueueCallback(context.defaultContext);
}

void RegisterAndCount(const FileLists& lists, bool testMode) {
  if (!testMode) {
    for (const auto& entry : lists.upToDate) {
      RegisterComponent(entry.target, entry.registerFlag);
      if (entry.shared) IncrementSharedDll(entry.target);
    }
  }
  for (const auto& entry : lists.toCopy) {
    if (!testMode) RegisterComponent(entry.target, entry.registerFlag);
    if (entry.shared) IncrementSharedDll(entry.target);
  }
}

}  // namespace

void CopyEngine::ProcessFileQueues(const FileLists& lists, bool testMode, const StepAdvance& advance) {
  if (!testMode) UnregisterOld(lists);
  advance(5);
  QueueHandle queue(SetupOpenFileQueue());
  createdDirectories_.clear();
  QueueFiles(owner_, queue.get(), lists, testMode, createdDirectories_);
  CommitQueue(owner_, queue.get());
  advance(6);
  RegisterAndCount(lists, testMode);
  advance(7);
  rebootAnswer_ = SetupPromptReboot(queue.get(), owner_, FALSE);
  if (rebootAnswer_ == -1) Problem(owner_, "Problem when asking for reboot");
}

}  // namespace ov::setup
