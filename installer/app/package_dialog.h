#pragma once
// "Download & Install Package": the package's name and the address of its
// download page. "&Download and Install" opens the address as the field shows
// it and ends with IDOK, "&Recheck" ends with IDOK, "&Ignore" with IDCANCEL.
#include <string>

#include "platform/ui.h"

namespace ov::setup {

INT_PTR RunPackageDialog(HWND owner, const std::string& name, const std::string& address);

}  // namespace ov::setup
