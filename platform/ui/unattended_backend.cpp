#include "unattended_backend.h"

#include <cstdio>

#include "describe.h"
#include "user_input.h"

namespace ov::ui {
namespace {

void Log(const std::string& line) {
  const std::string text = "ui: " + line + " (unattended)\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

int UnattendedBackend::ShowMessageBox(const MessageBoxSpec& box) {
  const int answer = box.DefaultButton();
  Log(DescribeMessageBox(box) + " -> " + ButtonName(answer));
  return answer;
}

}  // namespace ov::ui

namespace ov::ui {

void UnattendedBackend::ModalTurn(Dialog& dialog, UserInput& input) {
  const Control* button = input.Turn() == 0 ? dialog.DefaultButton() : nullptr;
  if (input.Turn() <= 1)
    Log(DescribeDialogHeader(dialog) + " -> " + (button ? DescribePress(dialog, button->id) : std::string("close")));
  input.TakeDefault();
}

void UnattendedBackend::Shown(const Dialog& dialog) {
  if (!dialog.modal) Log(DescribeDialogHeader(dialog) + " shown, no one to answer it");
}

}  // namespace ov::ui
