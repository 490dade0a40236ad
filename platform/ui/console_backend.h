#pragma once
// A person at the terminal: standard input and output.
#include <memory>

#include "backend.h"

namespace ov::ui {

std::unique_ptr<Backend> MakeConsoleBackend();

}  // namespace ov::ui
