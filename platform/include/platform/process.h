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
// As RunProcess, with the given environment ("NAME=value" strings) in place
// of this process's. The platform's own settings of the machine (the
// variables whose names start with "OV_": drives, registry file, folders,
// system version) stand for the machine itself, which the program shares,
// and are passed on as well unless the given environment names them. The
// user interface settings ("OV_UI...") are not: the program meets the user
// on its own terms. PATH is looked up in this process's environment.
OV_PLATFORM_API int RunProcessWithEnvironment(const std::string& program, const std::vector<std::string>& args,
                                              const std::vector<std::string>& environment);

// This process's identifier, unique among the processes running now.
OV_PLATFORM_API int CurrentProcessId();

// Environment variables.
OV_PLATFORM_API std::string GetEnv(const char* name, const std::string& fallback = {});
OV_PLATFORM_API bool HasEnv(const char* name);
OV_PLATFORM_API void SetEnv(const char* name, const std::string& value);
OV_PLATFORM_API void UnsetEnv(const char* name);

}  // namespace ov
