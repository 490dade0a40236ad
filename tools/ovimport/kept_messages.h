#pragma once
// What the server and the reader say on the way (prompts answered for no one
// at the terminal, the reader's own lines) goes into the file's kept
// messages, BASE.STDERR.QFG in the out folder, unless --verbose asks for it
// on the terminal: ovimport's own lines say the outcome, one per outcome.
#include <filesystem>
#include <string>

namespace ov::ovimport {

// From now on the prompts answered unattended are logged into the kept
// messages of the file (the working folder's).
void LogPromptsWithTheReports(const std::filesystem::path& file);

// The reader's code for a file it refused, as its message box gave it
// (" (File invalid.#-2)"), read back from the kept messages; empty when they
// hold none.
std::string RefusalCode(const std::filesystem::path& file);

}  // namespace ov::ovimport
