#pragma once
// No terminal and no script: every prompt takes its default answer, and each
// is logged on standard error in one line.
#include "backend.h"

namespace ov::ui {

class UnattendedBackend : public Backend {
 public:
  int ShowMessageBox(const MessageBoxSpec& box) override;
};

}  // namespace ov::ui
