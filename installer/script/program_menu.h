#pragma once
// Folders and links in the user's program menu. Failures are silent: the
// menu is a convenience, the installation goes on without it.
#include <string>

namespace ov::setup {

// One folder level under the program menu.
void CreateProgramGroup(const std::string& folder);
// The link "<program menu>\<name>.lnk" to the target; the name may hold a
// folder made by CreateProgramGroup, but may not leave the menu.
void CreateProgramLink(const std::string& target, const std::string& name);

}  // namespace ov::setup
