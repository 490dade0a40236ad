#pragma once
// The directory confirmation: the directories the script fell back to, each
// with its description. The first four are shown, one row each, with a "..."
// button that chooses another folder; OK keeps what the rows show.
#include <array>
#include <string>

#include "platform/ui.h"

namespace ov::setup {

struct DirConfirmation {
  static constexpr int kCapacity = 20;
  std::array<std::string, kCapacity> directories;
  std::array<std::string, kCapacity> labels;
};

// Runs the dialog modally; answers IDOK (directories updated) or IDCANCEL.
INT_PTR RunDirConfirmDialog(HWND owner, DirConfirmation& confirmation);

// Lets the user choose a folder for the edit field (it starts at the
// process's current directory); the field keeps its text when the user cancels.
void BrowseForFolder(HWND dialog, int editId);

}  // namespace ov::setup
