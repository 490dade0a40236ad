#include "scripted_backend.h"

#include "describe.h"
#include "user_input.h"

namespace ov::ui {

ScriptedBackend::ScriptedBackend(ScriptedUi::FailureHandler onFailure) : onFailure_(std::move(onFailure)) {}

std::string ScriptedBackend::TranscriptText() const {
  std::string out;
  for (const auto& line : transcript_) out += line + '\n';
  return out;
}

void ScriptedBackend::Record(std::string line) {
  if (mirror_) {
    std::fprintf(mirror_, "%s\n", line.c_str());
    std::fflush(mirror_);
  }
  transcript_.push_back(std::move(line));
}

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
  auto answerWith = [&](int id, const std::string& note) {
    Record(shown + " -> " + ButtonName(id) + note);
    return id;
  };
  if (queue_.empty()) {
    answerWith(fallback, " (no answer queued)");
    Fail("unexpected message box: " + shown);
    return fallback;
  }
  const auto* answer = std::get_if<BoxAnswer>(&queue_.front());
  if (!answer) {
    answerWith(fallback, " (a dialog answer was queued)");
    Fail("a message box came where the script expected dialog " + Quote(std::get<DialogAnswer>(queue_.front()).title) +
         ": " + shown);
    return fallback;
  }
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

namespace ov::ui {
namespace {

std::string Join(const std::vector<int>& v) {
  std::string out;
  for (int x : v) out += (out.empty() ? "" : " ") + std::to_string(x);
  return out;
}

std::string Join(const std::vector<std::string>& v) {
  std::string out;
  for (const auto& x : v) out += (out.empty() ? "" : " ") + Quote(x);
  return out;
}

}  // namespace

void ScriptedBackend::Shown(const Dialog& dialog) {
  Record(DescribeDialogHeader(dialog) + " shown");
  for (const auto& c : dialog.controls)
    if (auto line = DescribeControl(c); !line.empty()) Record("  " + line);
}

void ScriptedBackend::Changed(const Dialog& dialog, int controlIndex) {
  const Control& c = dialog.controls[static_cast<std::size_t>(controlIndex)];
  std::string line = DescribeControl(c);
  if (line.empty()) line = "control " + std::to_string(c.id) + " hidden";
  Record(Quote(dialog.title) + ": " + line);
}

void ScriptedBackend::Closed(const Dialog& dialog) {
  Record(DescribeDialogHeader(dialog) + " closed" +
         (dialog.ended ? " with " + std::to_string(dialog.result) : std::string()));
}

std::optional<DialogAnswer> ScriptedBackend::TakeModalAnswer(const Dialog& dialog) {
  const std::string shown = DescribeDialogHeader(dialog);
  if (queue_.empty()) {
    Record(shown + " unanswered: no answer queued");
    Fail("unexpected dialog: " + shown);
    return std::nullopt;
  }
  if (const auto* box = std::get_if<BoxAnswer>(&queue_.front())) {
    Record(shown + " unanswered: a message box answer was queued");
    Fail(shown + " came where the script expected a message box (" + ButtonName(box->button) + ")");
    return std::nullopt;
  }
  const DialogAnswer& answer = std::get<DialogAnswer>(queue_.front());
  if (answer.pumps) {
    Record(shown + " unanswered: an answer for a modeless dialog was queued");
    Fail(shown + " came where the script expected to act on modeless dialog " + Quote(answer.title));
    return std::nullopt;
  }
  DialogAnswer taken = answer;
  queue_.pop_front();
  if (!taken.title.empty() && taken.title != dialog.title) {
    Record(shown + " unanswered: the answer queued is for " + Quote(taken.title));
    Fail(shown + " came where the script expected dialog " + Quote(taken.title));
    return std::nullopt;
  }
  return taken;
}

void ScriptedBackend::Apply(const DialogAnswer& a, Dialog& dialog, UserInput& input) {
  std::string line = "Answer " + Quote(dialog.title) + ":";
  for (const auto& [id, text] : a.texts) line += " type " + std::to_string(id) + ' ' + Quote(text) + ';';
  for (const auto& [id, state] : a.checks) line += " check " + std::to_string(id) + ' ' + std::to_string(state) + ';';
  for (const auto& [id, positions] : a.selections)
    line += " select " + std::to_string(id) + " [" + Join(positions) + "];";
  for (const auto& [id, texts] : a.textSelections) line += " select " + std::to_string(id) + " [" + Join(texts) + "];";
  line += a.close ? " close" : ' ' + DescribePress(dialog, a.button);
  Record(line);

  std::string why;
  auto check = [&](bool done) {
    if (!done) Fail("the scripted user cannot do it in " + DescribeDialogHeader(dialog) + ": " + why);
  };
  for (const auto& [id, text] : a.texts) check(input.Type(id, text, why));
  for (const auto& [id, state] : a.checks) check(input.Check(id, state, why));
  for (const auto& [id, positions] : a.selections) check(input.Select(id, positions, why));
  for (const auto& [id, texts] : a.textSelections) check(input.SelectText(id, texts, why));
  if (dialog.ended || dialog.destroyed) return;
  if (a.close) {
    input.Close();
  } else if (!input.Press(a.button, why)) {
    check(false);
    input.TakeDefault();
  }
}

void ScriptedBackend::ModalTurn(Dialog& dialog, UserInput& input) {
  if (auto answer = TakeModalAnswer(dialog))
    Apply(*answer, dialog, input);
  else
    input.TakeDefault();
}

void ScriptedBackend::Pump(Dialog& dialog, UserInput& input) {
  if (queue_.empty()) return;
  const auto* a = std::get_if<DialogAnswer>(&queue_.front());
  if (!a || !a->pumps || (!a->title.empty() && a->title != dialog.title)) return;
  if (pumpsWaited_ < *a->pumps) {
    ++pumpsWaited_;
    return;
  }
  pumpsWaited_ = 0;
  const DialogAnswer answer = *a;
  queue_.pop_front();
  Apply(answer, dialog, input);
}

}  // namespace ov::ui
