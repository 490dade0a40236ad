#pragma once
// The .reg text syntax: reading a text into a list of edits, and writing keys
// and values as lines. The tree that the edits apply to lives elsewhere.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry_tree.h"

namespace ov::reg {

inline constexpr std::string_view kRegedit4Header = "REGEDIT4";

struct RegValueEdit {
  std::string name;               // "" for the default value
  std::optional<RegValue> value;  // none for "name"=-, which deletes the value
};

// One [KEY] or [-KEY] line with the value lines under it.
struct RegSection {
  std::string key;     // as written between the brackets; a valid path (reg_names.h)
  bool remove = false;  // [-KEY]: the key goes with its subtree, and no values follow
  std::vector<RegValueEdit> values;
};

// The sections of a whole text, in order. Throws RegFormatError naming the first
// bad line, so a caller applies nothing of a malformed text.
std::vector<RegSection> ParseRegText(std::string_view text);

// "[path]" and its line break.
void AppendKeyLine(std::string& out, std::string_view path);
// One value, as regedit writes it: REG_SZ as a quoted string when it can be
// read back exactly, REG_DWORD as dword:, everything else as a hex list wrapped
// under 80 columns.
void AppendValueLine(std::string& out, std::string_view name, const RegValue& value);

}  // namespace ov::reg
