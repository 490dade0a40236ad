#pragma once
// Shared inside the COM runtime only.
namespace ov::detail {
bool ThreadInitialised();
}  // namespace ov::detail
