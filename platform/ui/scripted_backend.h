#pragma once
// The scripted backend: queued answers, a transcript, failures reported with it.
#include <cstdio>
#include <deque>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "backend.h"
#include "platform/ui_script.h"

namespace ov::ui {

struct BoxAnswer {
  int button = IDOK;
  std::optional<std::string> title;
};
using ScriptEntry = std::variant<BoxAnswer, DialogAnswer>;

class ScriptedBackend : public Backend {
 public:
  explicit ScriptedBackend(ScriptedUi::FailureHandler onFailure);

  void Queue(ScriptEntry entry) { queue_.push_back(std::move(entry)); }
  std::size_t Pending() const { return queue_.size(); }
  void ExpectAllUsed();

  const std::vector<std::string>& Transcript() const { return transcript_; }
  std::string TranscriptText() const;
  void ClearTranscript() { transcript_.clear(); }
  const std::vector<std::string>& Failures() const { return failures_; }
  // Every transcript line is also appended to this file as it is written.
  void MirrorTranscript(std::FILE* file) { mirror_ = file; }

  int ShowMessageBox(const MessageBoxSpec& box) override;

 private:
  void Record(std::string line);
  void Fail(const std::string& reason);

  ScriptedUi::FailureHandler onFailure_;
  std::deque<ScriptEntry> queue_;
  std::vector<std::string> transcript_;
  std::vector<std::string> failures_;
  std::FILE* mirror_ = nullptr;
  int pumpsWaited_ = 0;
};

}  // namespace ov::ui
