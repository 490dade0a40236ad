#pragma once
// Reading and writing the registry's text values in the add-in's tests.
#include <optional>
#include <string>

#include "platform/registry.h"

namespace ov::addin_test {

// The value's text; none when the key or the value is missing.
std::optional<std::string> RegistryText(HKEY root, const std::string& path, const std::string& name = "");
bool KeyExists(HKEY root, const std::string& path);
void SetRegistryText(HKEY root, const std::string& path, const std::string& name, const std::string& text);

// An option's text under "Software\Orvane\Brenvik".
std::optional<std::string> OptionText(const std::string& name);

}  // namespace ov::addin_test
