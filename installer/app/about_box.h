#pragma once
#include "platform/ui.h"

namespace ov::setup {

// "About OVInstaller": the program's version and OK.
void RunAboutBox(HWND owner);

}  // namespace ov::setup
