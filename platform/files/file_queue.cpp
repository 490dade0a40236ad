// File queues: deletions and copies carried out in one commit, with a callback
// told about each file.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <iostream>
#include <string>
#include <unordered_set>
#include <vector>

#include "files_internal.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/setupapi.h"

namespace {

constexpr const char* kSessionManager = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
constexpr const char* kPendingValue = "PendingFileRenameOperations";

// The style field carries the SP_COPY_* flags that MayReplace and CopyNow test.
struct QueuedCopy {
  std::string source;
  std::string target;
  DWORD style;
};

// Every HSPFILEQ handle points at one of these. Deletions always run before copies. The putOff
// flag survives the commit, so SetupPromptReboot can read it afterwards.
struct FileQueue {
  std::vector<std::string> deletions;
  std::vector<QueuedCopy> copies;
  bool putOff = false;  // a file in use was left for the next start
};

// Set only by SetupPromptReboot when the user agrees to restart. Read back through
// ov::RestartRequested.
std::atomic<bool> gRestartRequested{false};

// Null or empty parts are skipped, and a backslash is added only when the path so far does not
// already end in a separator. For example, {"C:\\src", nullptr, "a.dll"} gives "C:\\src\\a.dll",
// and {"C:\\", "x"} gives "C:\\x".
std::string JoinParts(std::initializer_list<LPCSTR> parts) {
  std::string path;
  for (LPCSTR part : parts) {
    if (!part || !*part) continue;
    if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
    path += part;
  }
  return path;
}

// A path with no separator yields ".". For example, "C:\\x\\a.dll" gives "C:\\x", and "a.dll"
// gives ".".
std::string ParentOf(const std::string& path) {
  const auto at = path.find_last_of("\\/");
  return at == std::string::npos ? std::string(".") : path.substr(0, at);
}

// ---- Operations put off until the next start ----

std::vector<std::string> ReadPending() {
  std::vector<std::string> names;
  HKEY key = nullptr;
  // A missing key reads as an empty list.
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return names;
  DWORD size = 0;
  DWORD type = 0;
  // The first query only learns the size and type. Anything but a multi-string is ignored.
  if (RegQueryValueExA(key, kPendingValue, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_MULTI_SZ) {
    std::string data(size, '\0');
    if (RegQueryValueExA(key, kPendingValue, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) ==
        ERROR_SUCCESS) {
      // Trims to the size the second query reports, which may be smaller than the first.
      data.resize(size);
      // Pairs: an empty target is a name of its own, so the list is split
      // by count rather than up to the first empty string.
      std::size_t at = 0;
      while (at < data.size()) {
        const auto end = data.find('\0', at);
        if (end == std::string::npos) break;
        names.push_back(data.substr(at, end - at));
        at = end + 1;
      }
      // WritePending stores {"a", ""} as "a\0\0\0". Splitting that gives {"a", "", ""}, and
      // dropping the odd last name restores the pair.
      if (names.size() % 2 == 1) names.pop_back();  // the closing empty string
    }
  }
  RegCloseKey(key);
  return names;
}

// An empty list removes the value altogether instead of storing an empty multi-string.
void WritePending(const std::vector<std::string>& names) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kSessionManager, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr,
                      &key, nullptr) != ERROR_SUCCESS) {
    return;
  }
  if (names.empty()) {
    RegDeleteValueA(key, kPendingValue);
  } else {
    std::string data;
    for (const auto& name : names) data += name + '\0';
    // The extra terminator closes the multi-string after the last name's own terminator.
    data += '\0';
    RegSetValueExA(key, kPendingValue, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(data.data()),
                   static_cast<DWORD>(data.size()));
  }
  RegCloseKey(key);
}

// Read, append, write back. An empty target means the source is deleted at the next start rather
// than moved.
void PutOff(const std::string& source, const std::string& target) {
  auto names = ReadPending();
  names.push_back(source);
  names.push_back(target);
  WritePending(names);
}

// ---- Files ----

// What stopped a file operation, as the system would say it.
UINT ErrorOf(int cause) {
  // Maps a host errno to the nearest Windows error. Any cause not listed reports
  // ERROR_ACCESS_DENIED.
  switch (cause) {
    case ENOSPC:
    case EDQUOT:
      return ERROR_DISK_FULL;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    case ENOENT:
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case ETXTBSY:
    case EBUSY:
      return ERROR_SHARING_VIOLATION;
    default:
      return ERROR_ACCESS_DENIED;
  }
}

// Copies the bytes to a fresh file beside the target (made anew, never
// through a link left in its place) with the source's mode and last-write
// time; answers that file's Windows path or an error code.
UINT CopyBeside(const std::string& source, const std::string& target, std::string& copied) {
  const auto sourceHost = ov::HostPath(source);
  // Directories and unmapped or missing sources all report ERROR_FILE_NOT_FOUND.
  if (!sourceHost || !ov::PathExists(source) || ov::IsDirectoryPath(source)) return ERROR_FILE_NOT_FOUND;
  if (!ov::IsDirectoryPath(ParentOf(target))) return ERROR_PATH_NOT_FOUND;
  static std::atomic<unsigned> counter{0};
  // Short whatever the target's name: a name beside one of 250 bytes that
  // adds to it would pass the file system's limit of 255.
  copied = ParentOf(target) + "\\.ovq" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  const auto copiedHost = ov::HostPath(copied);
  if (!copiedHost) return ERROR_PATH_NOT_FOUND;
  const int in = ::open(sourceHost->c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (in < 0) return ERROR_ACCESS_DENIED;
  struct stat info {};
  // Permission bits only. If fstat fails, the copy falls back to 0644.
  const mode_t mode = ::fstat(in, &info) == 0 ? (info.st_mode & 0777) : 0644;
  // O_EXCL fails if anything, a link included, already has this name.
  const int out = ::open(copiedHost->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
  if (out < 0) {
    const int cause = errno;
    ::close(in);
    return ErrorOf(cause);
  }
  bool whole = true;
  int cause = 0;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(in, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      whole = got == 0;
      break;
    }
    // A write that returns zero ends the copy with no errno, which later reports ERROR_CANTWRITE.
    for (ssize_t done = 0; done < got && whole;) {
      const ssize_t put = ::write(out, buffer + done, static_cast<size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) cause = errno;
      whole = put > 0;
      done += put > 0 ? put : 0;
    }
    if (!whole) break;
  }
  ::close(in);
  if (::close(out) != 0) {
    // A failing close supplies the cause only when no earlier error already set one.
    if (whole) cause = errno;
    whole = false;
  }
  if (!whole) {
    ::unlink(copiedHost->c_str());
    return cause != 0 ? ErrorOf(cause) : ERROR_CANTWRITE;
  }
  // Failing to read or set the time does not fail the copy.
  if (const auto time = ov::LastWriteTime(source)) ov::SetLastWriteTime(copied, *time);
  return ERROR_SUCCESS;
}

bool Rename(const std::string& from, const std::string& to) {
  const auto fromHost = ov::HostPath(from);
  const auto toHost = ov::HostPath(to);
  return fromHost && toHost && std::rename(fromHost->c_str(), toHost->c_str()) == 0;
}

bool Remove(const std::string& path) {
  const auto host = ov::HostPath(path);
  return host && std::remove(host->c_str()) == 0;
}

// A target without a version is never newer. A versioned target beats an unversioned source.
// Otherwise the high part decides and the low part breaks ties.
bool TargetIsNewer(const std::string& source, const std::string& target) {
  const auto installed = ov::ReadFileVersion(target);
  if (!installed) return false;
  const auto offered = ov::ReadFileVersion(source);
  if (!offered) return true;
  if (installed->mostSignificant != offered->mostSignificant) {
    return installed->mostSignificant > offered->mostSignificant;
  }
  return installed->leastSignificant > offered->leastSignificant;
}

// ---- Commit ----

class Commit {
 public:
  Commit(FileQueue& queue, PSP_FILE_CALLBACK_A callback, void* context)
      : queue_(queue), callback_(callback), context_(context) {}

  // The && means copies never start once a deletion is aborted. An aborted subqueue sends no
  // ENDSUBQUEUE, but ENDQUEUE always follows with 1 or 0.
  bool Run() {
    Tell(SPFILENOTIFY_STARTQUEUE, 0, 0);
    bool whole = RunDeletions() && RunCopies();
    Tell(SPFILENOTIFY_ENDQUEUE, whole ? 1 : 0, 0);
    return whole;
  }

 private:
  UINT Tell(UINT notification, UINT_PTR param1, UINT_PTR param2) {
    // Without a callback every question answers FILEOP_DOIT.
    return callback_ ? callback_(context_, notification, param1, param2) : FILEOP_DOIT;
  }

  bool RunDeletions() {
    if (queue_.deletions.empty()) return true;
    Tell(SPFILENOTIFY_STARTSUBQUEUE, FILEOP_DELETE, queue_.deletions.size());
    for (const auto& path : queue_.deletions) {
      if (!Delete(path)) return false;
    }
    Tell(SPFILENOTIFY_ENDSUBQUEUE, FILEOP_DELETE, 0);
    return true;
  }

  bool RunCopies() {
    if (queue_.copies.empty()) return true;
    Tell(SPFILENOTIFY_STARTSUBQUEUE, FILEOP_COPY, queue_.copies.size());
    for (const auto& copy : queue_.copies) {
      if (!Copy(copy)) return false;
    }
    Tell(SPFILENOTIFY_ENDSUBQUEUE, FILEOP_COPY, 0);
    return true;
  }

  // False when the callback aborted.
  bool Delete(const std::string& path) {
    FILEPATHS_A paths{path.c_str(), nullptr, 0, 0};
    const UINT start = Tell(SPFILENOTIFY_STARTDELETE, reinterpret_cast<UINT_PTR>(&paths), FILEOP_DELETE);
    if (start == FILEOP_ABORT) return false;
    if (start == FILEOP_SKIP) return true;
    for (;;) {
      paths.Win32Error = DeleteNow(path);
      if (paths.Win32Error == ERROR_SUCCESS) break;
      const UINT answer = Tell(SPFILENOTIFY_DELETEERROR, reinterpret_cast<UINT_PTR>(&paths), 0);
      if (answer == FILEOP_ABORT) return false;
      if (answer != FILEOP_RETRY) break;
    }
    Tell(SPFILENOTIFY_ENDDELETE, reinterpret_cast<UINT_PTR>(&paths), 0);
    return true;
  }

  UINT DeleteNow(const std::string& path) {
    // A file already gone counts as deleted.
    if (!ov::PathExists(path)) return ERROR_SUCCESS;
    if (ov::IsFileInUse(path)) {
      // A file in use is queued for deletion at the next start and reported as success. The queue
      // is flagged so SetupPromptReboot can ask for a restart.
      PutOff(path, "");
      queue_.putOff = true;
      return ERROR_SUCCESS;
    }
    return Remove(path) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
  }

  bool Copy(const QueuedCopy& copy) {
    FILEPATHS_A paths{copy.target.c_str(), copy.source.c_str(), 0, 0};
    const UINT start = Tell(SPFILENOTIFY_STARTCOPY, reinterpret_cast<UINT_PTR>(&paths), FILEOP_COPY);
    if (start == FILEOP_ABORT) return false;
    if (start == FILEOP_SKIP) return true;
    // A refused replacement skips the file quietly, with no ENDCOPY.
    if (!MayReplace(copy, paths)) return true;
    for (;;) {
      paths.Win32Error = CopyNow(copy);
      if (paths.Win32Error == ERROR_SUCCESS) break;
      const UINT answer = Tell(SPFILENOTIFY_COPYERROR, reinterpret_cast<UINT_PTR>(&paths), 0);
      if (answer == FILEOP_ABORT) return false;
      if (answer != FILEOP_RETRY) break;
    }
    Tell(SPFILENOTIFY_ENDCOPY, reinterpret_cast<UINT_PTR>(&paths), 0);
    return true;
  }

  // Whether the copy may go on over what the target holds.
  bool MayReplace(const QueuedCopy& copy, FILEPATHS_A& paths) {
    const bool exists = ov::PathExists(copy.target);
    // With SP_COPY_REPLACEONLY, a missing target means the file is skipped.
    if (!exists) return (copy.style & SP_COPY_REPLACEONLY) == 0;
    if (copy.style & SP_COPY_NOOVERWRITE) {
      // The callback answering FALSE keeps the existing target. SetupDefaultQueueCallbackA always
      // answers FALSE here.
      return Tell(SPFILENOTIFY_TARGETEXISTS, reinterpret_cast<UINT_PTR>(&paths), 0) != FALSE;
    }
    // The callback is asked only when the installed version is higher. Equal versions go ahead.
    if ((copy.style & SP_COPY_NEWER) && TargetIsNewer(copy.source, copy.target)) {
      return Tell(SPFILENOTIFY_TARGETNEWER, reinterpret_cast<UINT_PTR>(&paths), 0) != FALSE;
    }
    return true;
  }

  UINT CopyNow(const QueuedCopy& copy) {
    // A copy killed before its rename left its temporary behind: gone
    // before this commit puts its own beside it.
    if (const std::string folder = ParentOf(copy.target); swept_.insert(folder).second) {
      ov::RemoveStaleCopyTemporaries(folder);
    }
    std::string copied;
    // Copying beside the target keeps the final rename within one folder.
    const UINT error = CopyBeside(copy.source, copy.target, copied);
    if (error != ERROR_SUCCESS) return error;
    if (ov::PathExists(copy.target) && ov::IsFileInUse(copy.target)) {
      // Without SP_COPY_IN_USE_NEEDS_REBOOT, an in-use target fails the copy and its temporary is
      // removed.
      if ((copy.style & SP_COPY_IN_USE_NEEDS_REBOOT) == 0) {
        Remove(copied);
        return ERROR_SHARING_VIOLATION;
      }
      // The temporary stays in place, and its rename onto the target waits for the next start.
      PutOff(copied, copy.target);
      queue_.putOff = true;
    } else if (!Rename(copied, copy.target)) {
      // Saved before Remove, which may overwrite errno.
      const int cause = errno;
      Remove(copied);
      return ErrorOf(cause);
    }
    // Runs only after success, including a put-off replacement. Whether the removal succeeded is
    // not checked.
    if (copy.style & SP_COPY_DELETESOURCE) Remove(copy.source);
    return ERROR_SUCCESS;
  }

  FileQueue& queue_;
  PSP_FILE_CALLBACK_A callback_;
  void* context_;
  // Lasts only for this Commit, so a later commit sweeps the same folders again.
  std::unordered_set<std::string> swept_;  // folders cleared of stale temporaries
};

// The context that SetupInitDefaultQueueCallback allocates. SetupTermDefaultQueueCallback must
// free it.
struct DefaultContext {
  HWND owner;
};

std::string ErrorText(UINT error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return "The system cannot find the file specified.";
    case ERROR_PATH_NOT_FOUND:
      return "The system cannot find the path specified.";
    case ERROR_SHARING_VIOLATION:
      return "The process cannot access the file because it is being used by another process.";
    case ERROR_ACCESS_DENIED:
      return "Access is denied.";
    case ERROR_DISK_FULL:
      return "There is not enough space on the disk.";
    case ERROR_FILENAME_EXCED_RANGE:
      return "The filename or extension is too long.";
    default:
      return "Error " + std::to_string(error) + ".";
  }
}

// Retry maps to FILEOP_RETRY and Ignore to FILEOP_SKIP. Abort, or any other result of the box,
// aborts the queue.
UINT AskAboutError(HWND owner, const char* what, const FILEPATHS_A& paths) {
  const std::string text = std::string(what) + " " + paths.Target + "\n" + ErrorText(paths.Win32Error);
  switch (MessageBoxA(owner, text.c_str(), "Files Needed", MB_ABORTRETRYIGNORE | MB_ICONWARNING)) {
    case IDRETRY:
      return FILEOP_RETRY;
    case IDIGNORE:
      return FILEOP_SKIP;
    default:
      return FILEOP_ABORT;
  }
}

}  // namespace

BOOL MoveFileExA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags) {
  if (!lpExistingFileName || !*lpExistingFileName) return FALSE;
  // With MOVEFILE_DELAY_UNTIL_REBOOT the call only records the pair and answers TRUE. A null new
  // name records an empty target, which means delete.
  if (dwFlags & MOVEFILE_DELAY_UNTIL_REBOOT) {
    PutOff(lpExistingFileName, lpNewFileName ? lpNewFileName : "");
    return TRUE;
  }
  // With no new name and no delay flag, the file is removed at once.
  if (!lpNewFileName) return Remove(lpExistingFileName) ? TRUE : FALSE;
  return Rename(lpExistingFileName, lpNewFileName) ? TRUE : FALSE;
}

// The handle owns a heap FileQueue until SetupCloseFileQueue deletes it.
HSPFILEQ SetupOpenFileQueue() { return new FileQueue; }

BOOL SetupCloseFileQueue(HSPFILEQ QueueHandle) {
  if (!QueueHandle || QueueHandle == INVALID_FILE_QUEUE) return FALSE;
  delete static_cast<FileQueue*>(QueueHandle);
  return TRUE;
}

BOOL SetupQueueCopyA(HSPFILEQ QueueHandle, LPCSTR SourceRootPath, LPCSTR SourcePath, LPCSTR SourceFilename,
                     LPCSTR /*SourceDescription*/, LPCSTR /*SourceTagfile*/, LPCSTR TargetDirectory,
                     LPCSTR TargetFilename, DWORD CopyStyle) {
  if (!QueueHandle || QueueHandle == INVALID_FILE_QUEUE || !SourceFilename || !*SourceFilename || !TargetDirectory ||
      !*TargetDirectory) {
    return FALSE;
  }
  auto& queue = *static_cast<FileQueue*>(QueueHandle);
  // A missing or empty target name reuses the source's file name.
  const LPCSTR targetName = TargetFilename && *TargetFilename ? TargetFilename : SourceFilename;
  queue.copies.push_back({JoinParts({SourceRootPath, SourcePath, SourceFilename}),
                          JoinParts({TargetDirectory, targetName}), CopyStyle});
  return TRUE;
}

BOOL SetupQueueDeleteA(HSPFILEQ QueueHandle, LPCSTR PathPart1, LPCSTR PathPart2) {
  if (!QueueHandle || QueueHandle == INVALID_FILE_QUEUE || !PathPart1 || !*PathPart1) return FALSE;
  static_cast<FileQueue*>(QueueHandle)->deletions.push_back(JoinParts({PathPart1, PathPart2}));
  return TRUE;
}

// The queue is not emptied after a commit, so committing it again repeats every operation.
BOOL SetupCommitFileQueueA(HWND /*Owner*/, HSPFILEQ QueueHandle, PSP_FILE_CALLBACK_A MsgHandler, void* Context) {
  if (!QueueHandle || QueueHandle == INVALID_FILE_QUEUE) return FALSE;
  return Commit(*static_cast<FileQueue*>(QueueHandle), MsgHandler, Context).Run() ? TRUE : FALSE;
}

void* SetupInitDefaultQueueCallback(HWND OwnerWindow) { return new DefaultContext{OwnerWindow}; }

void SetupTermDefaultQueueCallback(void* Context) { delete static_cast<DefaultContext*>(Context); }

UINT SetupDefaultQueueCallbackA(void* Context, UINT Notification, UINT_PTR Param1, UINT_PTR /*Param2*/) {
  const HWND owner = Context ? static_cast<DefaultContext*>(Context)->owner : nullptr;
  // Param1 is dereferenced only for the two error notifications.
  const auto* paths = reinterpret_cast<const FILEPATHS_A*>(Param1);
  switch (Notification) {
    case SPFILENOTIFY_TARGETNEWER:
    case SPFILENOTIFY_TARGETEXISTS:
      // Answering FALSE makes MayReplace skip the copy.
      return FALSE;  // the installed file stays
    case SPFILENOTIFY_COPYERROR:
      return AskAboutError(owner, "Cannot copy", *paths);
    case SPFILENOTIFY_DELETEERROR:
      return AskAboutError(owner, "Cannot delete", *paths);
    default:
      return FILEOP_DOIT;
  }
}

int SetupPromptReboot(HSPFILEQ queue, HWND Owner, BOOL ScanOnly) {
  if (!queue || queue == INVALID_FILE_QUEUE) return -1;
  // Answers 0 when nothing was put off, so no prompt appears.
  if (!static_cast<FileQueue*>(queue)->putOff) return 0;
  // A scan reports a pending in-use file without asking.
  if (ScanOnly) return SPFILEQ_FILE_IN_USE;
  const int answer = MessageBoxA(Owner,
                                 "To finish the installation, the system must be restarted.\n"
                                 "Restart now?",
                                 "System Settings Change", MB_YESNO | MB_ICONQUESTION);
  if (answer != IDYES) return SPFILEQ_FILE_IN_USE;
  // Only the flag that RestartRequested reports is set, and a notice is printed.
  gRestartRequested = true;
  std::cerr << "A restart of the system was requested.\n";
  return SPFILEQ_FILE_IN_USE | SPFILEQ_REBOOT_IN_PROGRESS;
}

namespace ov {

// A shared lock on an open file stands for a program holding it; replacing or
// deleting asks for the exclusive lock, which fails while one is held.
FileInUse::FileInUse(const std::string& windowsPath) {
  const auto host = HostPath(windowsPath);
  if (!host) return;
  fd_ = ::open(host->c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd_ >= 0 && ::flock(fd_, LOCK_SH) != 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

FileInUse::~FileInUse() {
  if (fd_ >= 0) ::close(fd_);
}

bool IsFileInUse(const std::string& windowsPath) {
  const auto host = HostPath(windowsPath);
  if (!host) return false;
  // A running program's own file cannot be opened for writing.
  const int writable = ::open(host->c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
  if (writable >= 0) {
    ::close(writable);
  } else if (errno == ETXTBSY) {
    return true;
  }
  const int fd = ::open(host->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  // Only EWOULDBLOCK counts as in use. Any other lock failure reads as free.
  const bool inUse = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return inUse;
}

bool RestartRequested() { return gRestartRequested; }

int RemoveStaleCopyTemporaries(const std::string& windowsFolder) {
  const auto entries = ListDirectory(windowsFolder, ".ovq*");
  if (!entries) return 0;
  int removed = 0;
  for (const auto& entry : *entries) {
    if (entry.isDirectory) continue;
    // ".ovq<pid>-<n>": the process that wrote it, when it still runs, may
    // be copying it now.
    const std::string& name = entry.name;
    // The search starts after ".ovq". A dash at index 4 means no digits, so the entry is kept.
    const auto dash = name.find('-', 4);
    if (dash == std::string::npos || dash == 4) continue;
    const std::string digits = name.substr(4, dash - 4);
    // At most nine digits, so stol cannot overflow.
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) continue;
    const pid_t writer = static_cast<pid_t>(std::stol(digits));
    // The entry is kept when it belongs to this process, when its writer still runs, or when kill
    // fails for any reason other than ESRCH, such as EPERM for another user's live process.
    if (writer == ::getpid() || ::kill(writer, 0) == 0 || errno != ESRCH) continue;
    if (Remove(windowsFolder + "\\" + name)) ++removed;
  }
  return removed;
}

int CompletePendingFileOperations() {
  const auto names = ReadPending();
  std::vector<std::string> kept;
  // The i + 1 bound ignores an unpaired trailing name.
  for (std::size_t i = 0; i + 1 < names.size(); i += 2) {
    const std::string& from = names[i];
    const std::string& to = names[i + 1];
    // A pair waits while its source, or an existing target, is in use. A deletion counts as done
    // once the file is removed, already gone, or a directory, which is dropped without being
    // removed.
    const bool done = IsFileInUse(from) || (!to.empty() && PathExists(to) && IsFileInUse(to))
                          ? false
                          : (to.empty() ? (Remove(from) || !PathExists(from) || IsDirectoryPath(from))
                                        : Rename(from, to));
    if (!done) {
      kept.push_back(from);
      kept.push_back(to);
    }
  }
  // Writing an empty list deletes the value once every pair has completed.
  WritePending(kept);
  // Answers the number of pairs still waiting.
  return static_cast<int>(kept.size() / 2);
}

}  // namespace ov
