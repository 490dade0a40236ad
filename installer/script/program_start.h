#pragma once
// Starting the programs the installer hands files to, and waiting for them.
#include <string>
#include <vector>

namespace ov::setup {

// Starts program (a Windows path, or a bare name) with args and waits for it;
// answers its exit code, or -1 when it could not be started. A program that
// is not found as written and whose name holds no separator is looked for in
// each folder of PATH. No shell takes part: each argument reaches the program
// as it is, so a path needs no quotes.
int StartAndWait(const std::string& program, const std::vector<std::string>& args);
// The same with the given environment ("NAME=value") in place of this
// process's (see ov::RunProcessWithEnvironment).
int StartAndWait(const std::string& program, const std::vector<std::string>& args,
                 const std::vector<std::string>& environment);

}  // namespace ov::setup
