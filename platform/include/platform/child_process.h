#pragma once
// A program started without waiting for it, so that its parent can watch
// what it writes and stop it as a user or a script would (Ctrl-C, kill).
#include <memory>
#include <string>
#include <vector>

#include "platform/export.h"

namespace ov {

enum class StopSignal { Interrupt, Terminate };  // SIGINT, SIGTERM

// How a child ended: an exit code, or the stop signal that ended it.
struct ChildEnd {
  int exitCode = -1;          // -1: it did not exit by itself
  bool interrupted = false;   // ended by SIGINT
  bool terminated = false;    // ended by SIGTERM
};

class OV_PLATFORM_API ChildProcess {
 public:
  // Starts program with args (a name without '/' is looked up in PATH), its
  // standard output and error written to the files named (created or
  // truncated; an empty name leaves that stream as it is). Started() tells
  // whether it runs.
  ChildProcess(const std::string& program, const std::vector<std::string>& args, const std::string& outputFile,
               const std::string& errorFile);
  // A child still running is killed and waited for.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  // False when the child is gone or was never started.
  bool Send(StopSignal signal);
  // Waits for the child to end (at once when it has).
  ChildEnd Wait();
  // Whether it has ended, without waiting; its end is kept for Wait.
  bool Ended();

 private:
  int pid_ = -1;
  bool waited_ = false;
  ChildEnd end_;
};

}  // namespace ov
