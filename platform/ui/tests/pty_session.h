#pragma once
// A program run on a pseudo-terminal, as a person at a terminal would run it:
// what it writes is read back, what the test types reaches it as keystrokes.
#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace ov::ui::testing {

class PtySession {
 public:
  // env: variables set (or, with an empty value, removed) in the program's environment.
  PtySession(const std::string& program, const std::vector<std::string>& args,
             const std::vector<std::pair<std::string, std::string>>& env);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Reads until the output after the last text waited for holds `text`; false on timeout or exit.
  bool WaitFor(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(20));
  void Type(const std::string& keys);
  // Waits for the program to end and answers its exit status (-1 when killed).
  int Finish();
  // Everything the program wrote (with the terminal's echo of what was typed).
  const std::string& Output() const { return output_; }

 private:
  bool ReadSome(int timeoutMs);

  int master_ = -1;
  int slave_ = -1;
  int pid_ = -1;
  std::string output_;
  std::size_t consumed_ = 0;
};

}  // namespace ov::ui::testing
