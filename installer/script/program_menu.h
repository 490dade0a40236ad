#pragma once
// Folders and links in the user's program menu. Failures are silent: the
// menu is a convenience, the installation goes on without it.
#include <string>

namespace ov::setup {

// One folder level under the program menu. Answers the folder when this call
// made it (empty otherwise), so that a run that stops may take it back.
std::string CreateProgramGroup(const std::string& folder);
// The link "<program menu>\<name>.lnk" to the target; the name may hold a
// folder made by CreateProgramGroup, but may not leave the menu. Answers the
// file written when none was there before (empty otherwise).
// A folder target (folder true) opens as a folder whether or not it exists
// yet; otherwise the target as it stands decides.
std::string CreateProgramLink(const std::string& target, const std::string& name, bool folder = false);
// Where the link of that name would be written; empty when there is none.
std::string ProgramLinkPath(const std::string& name);

}  // namespace ov::setup
