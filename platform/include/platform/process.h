#pragma once
// Starting programs and waiting for them, without a shell.
#include <string>
#include <vector>

#include "platform/export.h"

namespace ov {

// Runs program with args (args[0] is the first argument, not the program name)
// and waits for it. A program name without '/' is looked up in PATH. Answers the
// exit code, or -1 when it could not start or did not exit normally.
OV_PLATFORM_API int RunProcess(const std::string& program, const std::vector<std::string>& args);

// The same, with the program's standard output and standard error written to
// the files named (created or truncated; an empty name leaves that stream as
// it is).
OV_PLATFORM_API int RunProcessToFiles(const std::string& program, const std::vector<std::string>& args,
                                      const std::string& outputFile, const std::string& errorFile);

// The path of the executable file that a program name without '/' would run
// (looked up in PATH), or the name itself when it holds a '/' and names an
// executable file; empty when there is none.
OV_PLATFORM_API std::string FindProgram(const std::string& program);

// Environment variables.
OV_PLATFORM_API std::string GetEnv(const char* name, const std::string& fallback = {});
OV_PLATFORM_API bool HasEnv(const char* name);
OV_PLATFORM_API void SetEnv(const char* name, const std::string& value);
OV_PLATFORM_API void UnsetEnv(const char* name);

}  // namespace ov
