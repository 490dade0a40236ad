#include "unattended_backend.h"

#include <cstdio>

#include "describe.h"
#include "platform/process.h"
#include "user_input.h"

namespace ov::ui {
namespace {

// On standard error, or appended to the file OV_UI_LOG names: a program that
// keeps its terminal for its own outcome lines sends them to its reports.
void Log(const std::string& line) {
  const std::string text = "ui: " + line + " (unattended)\n";
  if (const std::string log = GetEnv("OV_UI_LOG"); !log.empty())
    if (std::FILE* file = std::fopen(log.c_str(), "a")) {
      std::fwrite(text.data(), 1, text.size(), file);
      std::fclose(file);
      return;
    }
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

int UnattendedBackend::ShowMessageBox(const MessageBoxSpec& box) {
  lastPressed_.clear();
  const int answer = box.DefaultButton();
  Log(DescribeMessageBox(box) + " -> " + ButtonName(answer));
  return answer;
}

}  // namespace ov::ui

namespace ov::ui {

void UnattendedBackend::ModalTurn(Dialog& dialog, UserInput& input) {
  const std::string header = DescribeDialogHeader(dialog);
  const bool again = input.Turn() == 0 && header == lastPressed_;
  const Control* button = input.Turn() == 0 && !again ? dialog.DefaultButton() : nullptr;
  if (input.Turn() == 0) lastPressed_ = button ? header : std::string();
  if (again) {
    Log(header + " -> close, asked again with no one to answer");
    input.Close();
    return;
  }
  if (input.Turn() <= 1) Log(header + " -> " + (button ? DescribePress(dialog, button->id) : std::string("close")));
  input.TakeDefault();
}

// A modeless dialog (a progress dialog) asks nothing: a line for each would
// be noise in every run's output, so it is noted only when OV_VERBOSE is set.
void UnattendedBackend::Shown(const Dialog& dialog) {
  // Anything else shown in between makes the next showing a new question.
  if (DescribeDialogHeader(dialog) != lastPressed_) lastPressed_.clear();
  if (!dialog.modal && !GetEnv("OV_VERBOSE").empty())
    Log(DescribeDialogHeader(dialog) + " shown, no one to answer it");
}

}  // namespace ov::ui
