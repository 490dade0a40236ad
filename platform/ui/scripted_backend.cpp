/*
 * Answers each message box from a queue of scripted entries and checks the queued answer against
 * the box before returning it. Every prompt shown, with the button chosen, becomes one transcript
 * line, which can also be mirrored to a file. Every mismatch goes through Fail. Fail appends the
 * whole transcript to the reason, then hands the report to the failure handler or, with no
 * handler, prints it and aborts. ExpectAllUsed turns answers still left in the queue into a
 * failure, so it belongs at the end of a run, after the last prompt.
 */
#include "scripted_backend.h"

#include "describe.h"

namespace ov::ui {

ScriptedBackend::ScriptedBackend(ScriptedUi::FailureHandler onFailure) : onFailure_(std::move(onFailure)) {}

std::string ScriptedBackend::TranscriptText() const {
  std::string out;
  for (const auto& line : transcript_) out += line + '\n';
  return out;
}

// Flushing after each line keeps the mirror file complete up to the moment Fail may abort the
// process.
void ScriptedBackend::Record(std::string line) {
  if (mirror_) {
    std::fprintf(mirror_, "%s\n", line.c_str());
    std::fflush(mirror_);
  }
  transcript_.push_back(std::move(line));
}

// The report is stored in failures_ even when the handler returns, so Failures() can list it
// afterwards.
void ScriptedBackend::Fail(const std::string& reason) {
  std::string report = "scripted UI: " + reason + "\ntranscript:\n";
  for (const auto& line : transcript_) report += "  " + line + '\n';
  failures_.push_back(report);
  if (onFailure_) {
    onFailure_(report);
  } else {
    std::fputs(report.c_str(), stderr);
    std::abort();
  }
}

// The queue is cleared before failing, so a second call, such as the one in the ScriptedUi
// destructor after an explicit call, does not report the same leftovers again.
void ScriptedBackend::ExpectAllUsed() {
  if (queue_.empty()) return;
  std::string reason = std::to_string(queue_.size()) + " answer(s) never asked for, the first: ";
  if (const auto* box = std::get_if<BoxAnswer>(&queue_.front()))
    reason += "message box " + ButtonName(box->button);
  else
    reason += "dialog " + Quote(std::get<DialogAnswer>(queue_.front()).title);
  queue_.clear();
  Fail(reason);
}

int ScriptedBackend::ShowMessageBox(const MessageBoxSpec& box) {
  const std::string shown = DescribeMessageBox(box);
  const int fallback = box.DefaultButton();
  // Writes the box and the button given into one transcript line, and the note tells why the
  // default button was taken instead of a queued one.
  auto answerWith = [&](int id, const std::string& note) {
    Record(shown + " -> " + ButtonName(id) + note);
    return id;
  };
  // Each failing path still records and returns the box's default button, so a failure handler
  // that returns lets the program carry on.
  if (queue_.empty()) {
    answerWith(fallback, " (no answer queued)");
    Fail("unexpected message box: " + shown);
    return fallback;
  }
  const auto* answer = std::get_if<BoxAnswer>(&queue_.front());
  if (!answer) {
    answerWith(fallback, " (a dialog answer was queued)");
    Fail("a message box came where the script expected dialog " +
         Quote(std::get<DialogAnswer>(queue_.front()).title) + ": " + shown);
    return fallback;
  }
  // The answer is copied before pop_front, because popping would leave the pointer into the deque
  // dangling.
  const BoxAnswer expected = *answer;
  queue_.pop_front();
  if (expected.title && *expected.title != box.caption) {
    answerWith(fallback, " (caption not the one queued)");
    Fail("message box captioned " + Quote(box.caption) + " where the script expected " + Quote(*expected.title));
    return fallback;
  }
  if (!box.Has(expected.button)) {
    answerWith(fallback, " (queued answer not a button of the box)");
    Fail("queued answer " + ButtonName(expected.button) + " is not a button of: " + shown);
    return fallback;
  }
  return answerWith(expected.button, "");
}

}  // namespace ov::ui
