#pragma once
// One-line descriptions of what is shown, shared by the scripted transcript,
// the unattended log and the console's answers.
#include <string>
#include <string_view>

#include "message_box.h"
#include "window.h"

namespace ov::ui {

// The text in double quotes, with backslash, quote and control characters
// escaped (\n, \r, \t, \a, \xNN), so that a description stays on one line.
std::string Quote(std::string_view text);

// MessageBox caption="..." text="..." buttons=Yes/No [icon=question] [default=No]
std::string DescribeMessageBox(const MessageBoxSpec& box);

// The label of a button identifier, or its number when it has no label.
std::string ButtonName(int id);

// Dialog "Caption" modal|modeless
std::string DescribeDialogHeader(const Dialog& dialog);
// One control as shown: kind, identifier, text and state, e.g.
//   static "Inventory : "   edit 1006 "37 %" read-only   check 1003 "&Planar Surfaces" [x] disabled
//   list 1003 multiple ["A" *"B"]   progress 400 9 [0..25]   button 1 "OK" default
// Empty for controls that show nothing (hidden ones, pictures).
std::string DescribeControl(const Control& control);
// A press, a close or a typed value, as the transcript gives an answer.
std::string DescribePress(const Dialog& dialog, int buttonId);

}  // namespace ov::ui
