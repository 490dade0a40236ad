#pragma once
// The description of this thread's error information, as a caller that got a
// failure would read it (which also takes the information, as GetErrorInfo does).
#include <optional>
#include <string>

namespace ov::testing {

// Nothing when no error information is set.
std::optional<std::string> TakeErrorDescription();

}  // namespace ov::testing
