#include "platform/stop_signals.h"

#include <signal.h>
#include <unistd.h>

#include <mutex>


namespace ov {

// The registered names form a list that the handler walks. It changes only
// with the stop signals blocked in the changing thread and under a lock
// among threads (the document storage registers its temporaries from
// whichever thread saves).
struct RemovedOnStop::Entry {
  std::string path;
  Entry* previous = nullptr;
  Entry* next = nullptr;
};

namespace {

RemovedOnStop::Entry* pending = nullptr;
std::mutex pendingChanges;
// The notes, kept as plain bytes the handler can write without allocating.
std::string* notes[2] = {nullptr, nullptr};

sigset_t StopSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

// Blocks the stop signals for its scope.
class Blocked {
 public:
  Blocked() {
    const sigset_t set = StopSet();
    sigprocmask(SIG_BLOCK, &set, &saved_);
  }
  ~Blocked() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
  Blocked(const Blocked&) = delete;
  Blocked& operator=(const Blocked&) = delete;

 private:
  sigset_t saved_;
};

void WriteNote(const std::string* note) {
  if (!note) return;
  std::size_t done = 0;
  while (done < note->size()) {
    const ssize_t n = ::write(STDERR_FILENO, note->data() + done, note->size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// Async-signal-safe throughout: unlink, write and raise only. The handler is
// installed with SA_RESETHAND, so the signal raised again (pending until the
// handler returns) takes its default action and ends the process.
extern "C" void OnStopSignal(int signal) {
  for (const RemovedOnStop::Entry* entry = pending; entry; entry = entry->next) ::unlink(entry->path.c_str());
  WriteNote(notes[signal == SIGINT ? 0 : 1]);
  ::raise(signal);
}

void Catch(int signal) {
  struct sigaction action {};
  action.sa_handler = &OnStopSignal;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  // Whichever stop signal comes first ends the process; the other waits.
  sigaddset(&action.sa_mask, signal == SIGINT ? SIGTERM : SIGINT);
  sigaction(signal, &action, nullptr);
}

}  // namespace

void CatchStopSignals(const std::string& interruptNote, const std::string& terminateNote) {
  const Blocked blocked;
  for (std::string*& note : notes) delete note;
  notes[0] = new std::string(interruptNote);
  notes[1] = new std::string(terminateNote);
  Catch(SIGINT);
  Catch(SIGTERM);
}

RemovedOnStop::RemovedOnStop(std::string path) : entry_(new Entry{std::move(path)}) {
  const Blocked blocked;
  const std::lock_guard lock(pendingChanges);
  entry_->next = pending;
  if (pending) pending->previous = entry_;
  pending = entry_;
}

RemovedOnStop::~RemovedOnStop() {
  {
    const Blocked blocked;
    const std::lock_guard lock(pendingChanges);
    if (entry_->previous)
      entry_->previous->next = entry_->next;
    else
      pending = entry_->next;
    if (entry_->next) entry_->next->previous = entry_->previous;
  }
  delete entry_;
}

struct StopSignalsHeld::SavedMask {
  sigset_t mask;
};

StopSignalsHeld::StopSignalsHeld() : saved_(std::make_unique<SavedMask>()) {
  const sigset_t set = StopSet();
  sigprocmask(SIG_BLOCK, &set, &saved_->mask);
}

StopSignalsHeld::~StopSignalsHeld() { sigprocmask(SIG_SETMASK, &saved_->mask, nullptr); }

namespace {

volatile sig_atomic_t noted = 0;

extern "C" void NoteStopSignal(int signal) {
  if (noted == 0) noted = signal;
}

}  // namespace

struct StopSignalsNoted::SavedActions {
  struct sigaction interrupt {};
  struct sigaction terminate {};
};

// No SA_RESTART: a blocking read returns EINTR, so a program waiting on its
// user sees the stop at once.
StopSignalsNoted::StopSignalsNoted() : saved_(std::make_unique<SavedActions>()) {
  noted = 0;
  struct sigaction action {};
  action.sa_handler = &NoteStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &saved_->interrupt);
  sigaction(SIGTERM, &action, &saved_->terminate);
}

StopSignalsNoted::~StopSignalsNoted() {
  sigaction(SIGINT, &saved_->interrupt, nullptr);
  sigaction(SIGTERM, &saved_->terminate, nullptr);
}

int StopSignalsNoted::Noted() { return noted == 0 ? 0 : 128 + noted; }

}  // namespace ov
