#pragma once
// What a program undoes when it is stopped by SIGINT (Ctrl-C, or a script's
// kill -INT) or SIGTERM: the files it has under way are removed, a note says
// why nothing was made, and the process ends as the signal ends it, so the
// shell that ran it sees the signal (status 130 for SIGINT, 143 for SIGTERM).
//
//   ov::CatchStopSignals("prog: aborted by the user\n", "prog: terminated\n");
//   ov::RemovedOnStop pending(temporaryPath);   // removed if stopped from here on
//   ... write temporaryPath, then, with the signals held, rename it ...
//
// The handlers touch nothing but the registered names and standard error, so
// a signal that lands anywhere in the program is safe. A handler installed
// later for SIGINT (the terminal user interface catches it while a progress
// dialog is shown, to press its Abort) takes precedence until it restores
// the one it replaced.
#include <memory>
#include <string>

#include "platform/export.h"

namespace ov {

// From now on SIGINT and SIGTERM remove every registered name, write their
// note to standard error, and end the process by the same signal. Calling it
// again replaces the notes.
OV_PLATFORM_API void CatchStopSignals(const std::string& interruptNote, const std::string& terminateNote);

// A file name removed should a stop signal end the process while the object
// lives. The object never removes the file itself.
class OV_PLATFORM_API RemovedOnStop {
 public:
  explicit RemovedOnStop(std::string path);
  ~RemovedOnStop();
  RemovedOnStop(const RemovedOnStop&) = delete;
  RemovedOnStop& operator=(const RemovedOnStop&) = delete;

  struct Entry;

 private:
  Entry* entry_;
};

// While it lives, SIGINT and SIGTERM wait: work that must be done whole (two
// renames that go together) is not cut in the middle. A signal that came in
// the meantime is handled when the hold ends.
class OV_PLATFORM_API StopSignalsHeld {
 public:
  StopSignalsHeld();
  ~StopSignalsHeld();
  StopSignalsHeld(const StopSignalsHeld&) = delete;
  StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

 private:
  struct SavedMask;
  std::unique_ptr<SavedMask> saved_;
};

// While it lives, SIGINT and SIGTERM do not end the process by themselves:
// the first one is noted, a read or wait under way returns early, and the
// program asks Noted() where it can stop whole, takes back what it must and
// exits with the status the signal stands for. For work whose steps are
// undone in order (an installer's run), which no signal handler may do.
class OV_PLATFORM_API StopSignalsNoted {
 public:
  StopSignalsNoted();
  ~StopSignalsNoted();
  StopSignalsNoted(const StopSignalsNoted&) = delete;
  StopSignalsNoted& operator=(const StopSignalsNoted&) = delete;

  // 0 while no stop signal came; else the status a shell gives a process the
  // signal ended: 130 for SIGINT, 143 for SIGTERM.
  static int Noted();
  // The status 130 of Ctrl-C, to tell the user's stop from a termination.
  static constexpr int kInterrupted = 130;

 private:
  struct SavedActions;
  std::unique_ptr<SavedActions> saved_;
};

}  // namespace ov
