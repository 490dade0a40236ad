#pragma once
// A message box as the backends see it: its texts and the buttons its flags name.
#include <optional>
#include <string>
#include <vector>

#include "platform/ui.h"

namespace ov::ui {

struct MessageButton {
  int id;
  const char* label;
};

struct MessageBoxSpec {
  std::string caption;
  std::string text;
  UINT type = MB_OK;
  std::vector<MessageButton> buttons;
  std::size_t defaultIndex = 0;  // into buttons

  int DefaultButton() const { return buttons[defaultIndex].id; }
  bool Has(int id) const;
  // "error", "question", "warning", "information", or empty for no icon.
  const char* IconName() const;
  // The identifier of a Cancel button, else the default: what closing the box gives.
  int CloseAnswer() const;
};

// Empty when the flags name no button set.
std::optional<MessageBoxSpec> MakeMessageBox(std::string caption, std::string text, UINT type);

// The label of a button identifier ("OK", "Cancel", "Try Again" ...), or null.
const char* ButtonLabel(int id);

}  // namespace ov::ui
