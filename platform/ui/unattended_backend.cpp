#include "unattended_backend.h"

#include <cstdio>

#include "describe.h"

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
