/*
 * Shows the fatal report's text in an ownerless message box with an OK button.
 */
#include "fatal_box.h"

#include "platform/ui.h"

namespace ov {

void show_fatal_box(const char* text) { MessageBoxA(nullptr, text, "Interface VEXA", MB_OK); }

}  // namespace ov
