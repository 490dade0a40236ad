/*
 * Turns message boxes, dialogs, controls and button presses into one-line text descriptions. Every
 * text taken from the program goes through Quote, which wraps it in double quotes and escapes
 * backslashes, quotes and control characters, so a description never spans lines. DescribeControl
 * gives each visible control a kind-specific form ending in " disabled" where that applies, and
 * gives a hidden control an empty string.
 */
#include "describe.h"

#include <cstdio>

namespace ov::ui {

std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\a':
        out += "\\a";
        break;
      default:
        // Other control bytes and DEL become two-digit hex escapes: byte 0x01 becomes \x01 and
        // 0x7F becomes \x7F.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
          out += hex;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

std::string ButtonName(int id) {
  const char* label = ButtonLabel(id);
  // An id with no known label is written as its number.
  return label ? std::string(label) : std::to_string(id);
}

std::string DescribeMessageBox(const MessageBoxSpec& box) {
  // Button labels are listed unquoted, joined by '/'.
  std::string out = "MessageBox caption=" + Quote(box.caption) + " text=" + Quote(box.text) + " buttons=";
  for (std::size_t i = 0; i < box.buttons.size(); ++i) {
    if (i) out += '/';
    out += box.buttons[i].label;
  }
  if (*box.IconName()) out += std::string(" icon=") + box.IconName();
  // The default button is named only when it is not the first.
  if (box.defaultIndex != 0) out += std::string(" default=") + box.buttons[box.defaultIndex].label;
  return out;
}

std::string DescribeDialogHeader(const Dialog& dialog) {
  return "Dialog " + Quote(dialog.title) + (dialog.modal ? " modal" : " modeless");
}

namespace {

std::string WithId(const char* kind, int id) {
  // A control without an id is named by its kind alone.
  return id == kNoId ? std::string(kind) : std::string(kind) + ' ' + std::to_string(id);
}

const char* CheckMark(const Control& c) {
  if (c.kind == ControlKind::RadioButton) return c.check == BST_CHECKED ? "(*)" : "( )";
  // Only check boxes have the third mark, [-], for the indeterminate state; a radio button shows
  // just two.
  return c.check == BST_CHECKED ? "[x]" : c.check == BST_INDETERMINATE ? "[-]" : "[ ]";
}

}  // namespace

std::string DescribeControl(const Control& c) {
  if (!c.visible) return {};
  std::string out;
  switch (c.kind) {
    case ControlKind::Static:
      out = WithId("static", c.id) + ' ' + Quote(c.text);
      break;
    case ControlKind::GroupBox:
      out = WithId("group", c.id) + ' ' + Quote(c.text);
      break;
    case ControlKind::Edit:
      out = WithId("edit", c.id) + ' ' + Quote(c.text) + (c.ReadOnly() ? " read-only" : "");
      break;
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
      out =
          WithId(c.kind == ControlKind::CheckBox ? "check" : "radio", c.id) + ' ' + Quote(c.text) + ' ' + CheckMark(c);
      break;
    case ControlKind::PushButton:
      out = WithId("button", c.id) + ' ' + Quote(c.text) + (c.IsDefaultButton() ? " default" : "");
      break;
    case ControlKind::ListBox: {
      out = WithId("list", c.id) + (c.MultipleSelection() ? " multiple [" : " [");
      for (std::size_t i = 0; i < c.items.size(); ++i) {
        if (i) out += ' ';
        const bool on = c.MultipleSelection() ? c.selected[i] : static_cast<int>(i) == c.current;
        // Selected entries carry a leading *; a single-selection list marks only its current
        // entry, as in [*"a" "b"].
        out += (on ? "*" : "") + Quote(c.items[i]);
      }
      out += ']';
      break;
    }
    case ControlKind::ProgressBar:
      out = WithId("progress", c.id) + ' ' + std::to_string(c.pos) + " [" + std::to_string(c.low) + ".." +
            std::to_string(c.high) + ']';
      break;
    case ControlKind::Picture:
      out = WithId("picture", c.id);
      break;
  }
  if (!c.enabled) out += " disabled";
  return out;
}

std::string DescribePress(const Dialog& dialog, int buttonId) {
  const Control* c = dialog.Find(buttonId);
  // An id not found in the dialog is named by number alone.
  return "press " + std::to_string(buttonId) + (c ? ' ' + Quote(c->text) : std::string());
}

}  // namespace ov::ui
