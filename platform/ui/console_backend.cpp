#include "console_backend.h"

#include "unattended_backend.h"

namespace ov::ui {

std::unique_ptr<Backend> MakeConsoleBackend() { return std::make_unique<UnattendedBackend>(); }

}  // namespace ov::ui
