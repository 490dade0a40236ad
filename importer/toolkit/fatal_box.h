#pragma once
// The message box of the fatal report: no owner, an OK button, the title
// "Interface VEXA".

namespace ov {

void show_fatal_box(const char* text);

}  // namespace ov
