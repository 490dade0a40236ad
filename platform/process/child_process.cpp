/*
 * Starts a program with posix_spawnp without waiting for it, optionally sending its standard
 * output and error to files, then lets the owner signal it, poll for its end or wait for it. pid_
 * is set only when the spawn succeeds, and every method checks it first. Once the child is reaped,
 * waited_ and end_ hold its end, so later calls to Wait or Ended return that end without calling
 * waitpid again. The destructor kills and reaps a child that is still running.
 */
#include "platform/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace ov {

namespace {

// exitCode is set only for a normal exit, and only SIGINT and SIGTERM are flagged, so a child
// killed by SIGKILL has neither flag set.
ChildEnd EndOf(int status) {
  ChildEnd end;
  if (WIFEXITED(status)) end.exitCode = WEXITSTATUS(status);
  end.interrupted = WIFSIGNALED(status) && WTERMSIG(status) == SIGINT;
  end.terminated = WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM;
  return end;
}

// An empty path leaves the stream inherited from this process; otherwise the file is created or
// truncated with mode 0644 before the program runs.
bool Redirect(posix_spawn_file_actions_t& actions, int fd, const std::string& path) {
  return path.empty() ||
         posix_spawn_file_actions_addopen(&actions, fd, path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644) == 0;
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::string& outputFile, const std::string& errorFile) {
  posix_spawn_file_actions_t actions;
  // When the file actions cannot be set up, pid_ stays unset and the child counts as not started.
  if (posix_spawn_file_actions_init(&actions) != 0) return;
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  // The child starts with SIGINT and SIGTERM at their defaults, whatever
  // this process does with them.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  sigset_t none;
  sigemptyset(&none);
  // An empty mask unblocks every signal in the child, so a stop signal this process holds back
  // still reaches the child.
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  // The conditions short-circuit: if the output redirection cannot be added, neither the error
  // redirection nor the spawn is tried.
  if (Redirect(actions, STDOUT_FILENO, outputFile) && Redirect(actions, STDERR_FILENO, errorFile) &&
      posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ) == 0)
    pid_ = pid;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess() {
  if (pid_ <= 0 || waited_) return;
  ::kill(pid_, SIGKILL);
  Wait();
}

bool ChildProcess::Send(StopSignal signal) {
  if (pid_ <= 0 || waited_) return false;
  return ::kill(pid_, signal == StopSignal::Interrupt ? SIGINT : SIGTERM) == 0;
}

ChildEnd ChildProcess::Wait() {
  if (pid_ <= 0 || waited_) return end_;
  int status = 0;
  // waitpid is retried when a signal interrupts it; any other error returns end_ unchanged and
  // leaves waited_ false.
  while (waitpid(pid_, &status, 0) < 0)
    if (errno != EINTR) return end_;
  waited_ = true;
  end_ = EndOf(status);
  return end_;
}

bool ChildProcess::Ended() {
  if (pid_ <= 0 || waited_) return true;
  int status = 0;
  // WNOHANG makes waitpid return 0 while the child runs; an error is also read as not ended.
  if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
  waited_ = true;
  end_ = EndOf(status);
  return true;
}

}  // namespace ov
