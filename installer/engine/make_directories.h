#pragma once
#include <string>

namespace ov::setup {

// Creates the folder and every missing parent, outermost first; failures are
// ignored (the copy into it then reports them). An empty path does nothing.
void MakeDirectories(const std::string& path);

}  // namespace ov::setup
