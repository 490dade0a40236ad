#pragma once
// The thread's queue of posted messages.
#include "platform/ui.h"

namespace ov::ui {

void PostToQueue(const MSG& msg);
// Drops the messages of a destroyed window.
void DropMessagesFor(HWND handle);

}  // namespace ov::ui
