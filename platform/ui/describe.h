#pragma once
// One-line descriptions of what is shown, shared by the scripted transcript,
// the unattended log and the console's answers.
#include <string>
#include <string_view>

#include "message_box.h"

namespace ov::ui {

// The text in double quotes, with backslash, quote and control characters
// escaped (\n, \r, \t, \a, \xNN), so that a description stays on one line.
std::string Quote(std::string_view text);

// MessageBox caption="..." text="..." buttons=Yes/No [icon=question] [default=No]
std::string DescribeMessageBox(const MessageBoxSpec& box);

// The label of a button identifier, or its number when it has no label.
std::string ButtonName(int id);

}  // namespace ov::ui
