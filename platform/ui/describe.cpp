#include "describe.h"

#include <cstdio>

namespace ov::ui {

std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\a': out += "\\a"; break;
      default:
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
  return label ? std::string(label) : std::to_string(id);
}

std::string DescribeMessageBox(const MessageBoxSpec& box) {
  std::string out = "MessageBox caption=" + Quote(box.caption) + " text=" + Quote(box.text) + " buttons=";
  for (std::size_t i = 0; i < box.buttons.size(); ++i) {
    if (i) out += '/';
    out += box.buttons[i].label;
  }
  if (*box.IconName()) out += std::string(" icon=") + box.IconName();
  if (box.defaultIndex != 0) out += std::string(" default=") + box.buttons[box.defaultIndex].label;
  return out;
}

}  // namespace ov::ui
