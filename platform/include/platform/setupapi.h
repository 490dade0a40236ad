#pragma once
// File queues, with the names and values of the Windows setup API: copies and
// deletions are queued, then carried out in one commit that tells a callback
// about every file, honours newer installed versions and puts off what a file
// in use prevents until the next start of the system.
//
// On this platform a file is in use while some process holds it (see
// ov::FileInUse) or runs it as its program: it can be read, but not replaced
// or deleted. An operation put
// off is recorded in the registry value "PendingFileRenameOperations" under
// HKEY_LOCAL_MACHINE "SYSTEM\CurrentControlSet\Control\Session Manager" as
// pairs of names (source, then target; an empty target deletes), and
// ov::CompletePendingFileOperations carries them out as a system start would.
#include <string>

#include "platform/export.h"
#include "platform/ui.h"
#include "platform/wintypes.h"

using HSPFILEQ = void*;
inline const HSPFILEQ INVALID_FILE_QUEUE = reinterpret_cast<HSPFILEQ>(static_cast<std::intptr_t>(-1));

// Copy styles.
constexpr DWORD SP_COPY_DELETESOURCE = 0x0000001;
constexpr DWORD SP_COPY_REPLACEONLY = 0x0000002;
constexpr DWORD SP_COPY_NEWER = 0x0000004;
constexpr DWORD SP_COPY_NEWER_OR_SAME = SP_COPY_NEWER;
constexpr DWORD SP_COPY_NOOVERWRITE = 0x0000008;
constexpr DWORD SP_COPY_NODECOMP = 0x0000010;
constexpr DWORD SP_COPY_LANGUAGEAWARE = 0x0000020;
constexpr DWORD SP_COPY_SOURCE_ABSOLUTE = 0x0000040;
constexpr DWORD SP_COPY_SOURCEPATH_ABSOLUTE = 0x0000080;
constexpr DWORD SP_COPY_IN_USE_NEEDS_REBOOT = 0x0000100;
constexpr DWORD SP_COPY_FORCE_IN_USE = 0x0000200;

// Notifications of the queue callback.
constexpr UINT SPFILENOTIFY_STARTQUEUE = 0x00000001;
constexpr UINT SPFILENOTIFY_ENDQUEUE = 0x00000002;
constexpr UINT SPFILENOTIFY_STARTSUBQUEUE = 0x00000003;
constexpr UINT SPFILENOTIFY_ENDSUBQUEUE = 0x00000004;
constexpr UINT SPFILENOTIFY_STARTDELETE = 0x00000005;
constexpr UINT SPFILENOTIFY_ENDDELETE = 0x00000006;
constexpr UINT SPFILENOTIFY_DELETEERROR = 0x00000007;
constexpr UINT SPFILENOTIFY_STARTCOPY = 0x0000000B;
constexpr UINT SPFILENOTIFY_ENDCOPY = 0x0000000C;
constexpr UINT SPFILENOTIFY_COPYERROR = 0x0000000D;
constexpr UINT SPFILENOTIFY_TARGETEXISTS = 0x00020000;
constexpr UINT SPFILENOTIFY_TARGETNEWER = 0x00040000;

// Operations (the STARTSUBQUEUE parameter).
constexpr UINT FILEOP_COPY = 0;
constexpr UINT FILEOP_DELETE = 2;

// Answers to STARTCOPY, STARTDELETE and the error notifications.
constexpr UINT FILEOP_ABORT = 0;
constexpr UINT FILEOP_DOIT = 1;
constexpr UINT FILEOP_SKIP = 2;
constexpr UINT FILEOP_RETRY = FILEOP_DOIT;

// What SetupPromptReboot answers (or -1 on failure).
constexpr int SPFILEQ_FILE_IN_USE = 0x00000001;
constexpr int SPFILEQ_REBOOT_RECOMMENDED = 0x00000002;
constexpr int SPFILEQ_REBOOT_IN_PROGRESS = 0x00000004;

// The Win32 error a file in use gives (FILEPATHS_A::Win32Error).
constexpr LONG ERROR_SHARING_VIOLATION = 32;
// And those of a disk without room and of a name the file system cannot hold.
constexpr LONG ERROR_DISK_FULL = 112;
constexpr LONG ERROR_FILENAME_EXCED_RANGE = 206;

// A rename or deletion put off until the next start of the system (with a
// null new name: a deletion; an empty folder is deleted as a file is).
constexpr DWORD MOVEFILE_DELAY_UNTIL_REBOOT = 0x00000004;
OV_PLATFORM_API BOOL MoveFileExA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags);

// Param1 of the copy and delete notifications.
struct FILEPATHS_A {
  LPCSTR Target;
  LPCSTR Source;  // null for a deletion
  UINT Win32Error;
  DWORD Flags;
};

using PSP_FILE_CALLBACK_A = UINT (*)(void* Context, UINT Notification, UINT_PTR Param1, UINT_PTR Param2);

OV_PLATFORM_API HSPFILEQ SetupOpenFileQueue();
OV_PLATFORM_API BOOL SetupCloseFileQueue(HSPFILEQ QueueHandle);
// The source is SourceRootPath\SourcePath\SourceFilename (an empty or null part
// left out), the target TargetDirectory\(TargetFilename or SourceFilename).
OV_PLATFORM_API BOOL SetupQueueCopyA(HSPFILEQ QueueHandle, LPCSTR SourceRootPath, LPCSTR SourcePath,
                                     LPCSTR SourceFilename, LPCSTR SourceDescription, LPCSTR SourceTagfile,
                                     LPCSTR TargetDirectory, LPCSTR TargetFilename, DWORD CopyStyle);
OV_PLATFORM_API BOOL SetupQueueDeleteA(HSPFILEQ QueueHandle, LPCSTR PathPart1, LPCSTR PathPart2);
// Carries out the deletions, then the copies, in the order queued. FALSE when
// the callback aborted the commit.
OV_PLATFORM_API BOOL SetupCommitFileQueueA(HWND Owner, HSPFILEQ QueueHandle, PSP_FILE_CALLBACK_A MsgHandler,
                                           void* Context);

// The default callback: it lets every operation go ahead, keeps an installed
// file that is newer than the one offered, and asks the user (Retry, Skip,
// Cancel) about a file that cannot be copied or deleted.
OV_PLATFORM_API void* SetupInitDefaultQueueCallback(HWND OwnerWindow);
OV_PLATFORM_API void SetupTermDefaultQueueCallback(void* Context);
OV_PLATFORM_API UINT SetupDefaultQueueCallbackA(void* Context, UINT Notification, UINT_PTR Param1, UINT_PTR Param2);

// When the committed queue put off a file in use: asks whether to restart now
// (unless ScanOnly) and answers SPFILEQ_FILE_IN_USE, with
// SPFILEQ_REBOOT_IN_PROGRESS when the user agreed; 0 when nothing is put off.
OV_PLATFORM_API int SetupPromptReboot(HSPFILEQ FileQueue, HWND Owner, BOOL ScanOnly);

namespace ov {

// Holds a file in use for the life of the object, as a running program holds
// its own file. Held() is false when the file could not be opened.
class OV_PLATFORM_API FileInUse {
 public:
  explicit FileInUse(const std::string& windowsPath);
  ~FileInUse();
  FileInUse(const FileInUse&) = delete;
  FileInUse& operator=(const FileInUse&) = delete;
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

OV_PLATFORM_API bool IsFileInUse(const std::string& windowsPath);

// Removes from a folder the temporary files that copies of processes no
// longer running left behind (a copy is written beside its target under a
// temporary name and renamed over it; a kill in between leaves it). A commit
// does it for each folder it copies into; answers how many went.
OV_PLATFORM_API int RemoveStaleCopyTemporaries(const std::string& windowsFolder);

// Whether the user agreed to restart the system since the process started.
OV_PLATFORM_API bool RestartRequested();
// Carries out the operations put off until the next start and forgets them;
// answers how many could not be carried out (they are kept). A folder that
// is not empty when its deletion comes is kept and the deletion forgotten,
// as the system's start does.
OV_PLATFORM_API int CompletePendingFileOperations();

}  // namespace ov
