#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "platform/process.h"

extern char** environ;

namespace ov {

namespace {

int Spawn(const std::string& program, const std::vector<std::string>& args, char** environment) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environment) != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string_view NameOf(std::string_view variable) { return variable.substr(0, variable.find('=')); }

}  // namespace

int RunProcess(const std::string& program, const std::vector<std::string>& args) {
  return Spawn(program, args, environ);
}

int RunProcessWithEnvironment(const std::string& program, const std::vector<std::string>& args,
                              const std::vector<std::string>& environment) {
  std::vector<std::string> variables = environment;
  for (char** at = environ; at && *at; ++at) {
    const std::string_view variable(*at);
    if (variable.rfind("OV_", 0) != 0 || variable.rfind("OV_UI", 0) == 0) continue;
    bool named = false;
    for (const auto& given : environment) named = named || NameOf(given) == NameOf(variable);
    if (!named) variables.emplace_back(variable);
  }
  std::vector<char*> envp;
  for (auto& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  return Spawn(program, args, envp.data());
}

std::string GetEnv(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : fallback;
}

bool HasEnv(const char* name) { return std::getenv(name) != nullptr; }

void SetEnv(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }

void UnsetEnv(const char* name) { unsetenv(name); }

}  // namespace ov
