#pragma once
#include <string>
#include <vector>

namespace ov::setup {

// Creates the folder and every missing parent, outermost first; failures are
// ignored (the copy into it then reports them). An empty path does nothing.
// Answers the folders it made, outermost first.
std::vector<std::string> MakeDirectories(const std::string& path);

}  // namespace ov::setup
