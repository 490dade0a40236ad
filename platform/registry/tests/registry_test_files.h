#pragma once
// The files the registry tests read and write: the registry file itself, the
// .reg files given to regedit and the output it leaves.
#include <string>

#include "platform/registry_tree.h"

namespace ov::registry_test {

// The whole file; empty when there is none.
std::string FileText(const std::string& path);
// Replaces the file with text.
void WriteText(const std::string& path, const std::string& text);
// The registry as a process reads it now; a failed read fails the test.
RegistryTree CurrentRegistry();

}  // namespace ov::registry_test
