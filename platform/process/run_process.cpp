/*
 * Runs a program to completion and returns its exit code, with variants that pass a chosen
 * environment or send its output to files, plus lookups on PATH and in the process environment.
 * Every runner goes through Spawn, which starts the program with posix_spawnp and blocks in
 * waitpid until it ends. A result of -1 stands for a failed start, a failed wait or an end by a
 * signal. FileActions holds the redirections for RunProcessToFiles and releases them when the call
 * returns.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "platform/process.h"

extern char** environ;

namespace ov {

namespace {

// The redirections of a child's standard streams, released with the scope.
class FileActions {
 public:
  // ok_ records whether init succeeded, so the destructor destroys only an initialised object and
  // a failed init makes every Redirect fail.
  FileActions() { ok_ = posix_spawn_file_actions_init(&actions_) == 0; }
  ~FileActions() {
    if (ok_) posix_spawn_file_actions_destroy(&actions_);
  }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;

  bool Redirect(int fd, const std::string& path) {
    return ok_ && (path.empty() || posix_spawn_file_actions_addopen(&actions_, fd, path.c_str(),
                                                                     O_WRONLY | O_CREAT | O_TRUNC, 0644) == 0);
  }
  // Null when init failed, but RunProcessToFiles never gets that far then, because Redirect has
  // already returned false.
  posix_spawn_file_actions_t* get() { return ok_ ? &actions_ : nullptr; }

 private:
  posix_spawn_file_actions_t actions_;
  bool ok_ = false;
};

int Spawn(const std::string& program, const std::vector<std::string>& args, posix_spawn_file_actions_t* actions,
          char** environment) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawnp searches PATH when program holds no slash; the program name is also passed as
  // argv[0].
  if (posix_spawnp(&pid, program.c_str(), actions, nullptr, argv.data(), environment) != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  // An end by a signal gives -1, the same as a failed start, while an exit with status 255 gives
  // 255.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The text before the first '=', or the whole text when it holds none.
std::string_view NameOf(std::string_view variable) { return variable.substr(0, variable.find('=')); }

}  // namespace

int RunProcess(const std::string& program, const std::vector<std::string>& args) {
  return Spawn(program, args, nullptr, environ);
}

int RunProcessWithEnvironment(const std::string& program, const std::vector<std::string>& args,
                              const std::vector<std::string>& environment) {
  std::vector<std::string> variables = environment;
  for (char** at = environ; at && *at; ++at) {
    const std::string_view variable(*at);
    // Only OV_ variables are inherited, and never those starting with OV_UI; for example OV_HOME
    // passes, while OV_UIMODE and PATH do not.
    if (variable.rfind("OV_", 0) != 0 || variable.rfind("OV_UI", 0) == 0) continue;
    bool named = false;
    // A variable the caller gives under the same name replaces the inherited one; names are
    // compared exactly, with letter case.
    for (const auto& given : environment) named = named || NameOf(given) == NameOf(variable);
    if (!named) variables.emplace_back(variable);
  }
  std::vector<char*> envp;
  // envp points into the strings of variables, which must stay alive until Spawn returns.
  for (auto& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  return Spawn(program, args, nullptr, envp.data());
}

int RunProcessToFiles(const std::string& program, const std::vector<std::string>& args,
                      const std::string& outputFile, const std::string& errorFile) {
  FileActions actions;
  if (!actions.Redirect(STDOUT_FILENO, outputFile) || !actions.Redirect(STDERR_FILENO, errorFile)) return -1;
  return Spawn(program, args, actions.get(), environ);
}

std::string FindProgram(const std::string& program) {
  if (program.empty()) return {};
  // A name holding a slash is taken as a path and only checked for execute permission; PATH is not
  // searched for it.
  if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0 ? program : std::string();
  const std::string path = GetEnv("PATH");
  std::string_view rest = path;
  while (true) {
    const std::size_t colon = rest.find(':');
    const std::string_view folder = rest.substr(0, colon);
    // An empty PATH element stands for the current folder, so "a::b" tries a, then ".", then b.
    const std::string candidate = std::string(folder.empty() ? "." : folder) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string_view::npos) return {};
    rest.remove_prefix(colon + 1);
  }
}

int CurrentProcessId() { return static_cast<int>(::getpid()); }

std::string GetEnv(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : fallback;
}

bool HasEnv(const char* name) { return std::getenv(name) != nullptr; }

// The final argument of 1 overwrites a value that is already set.
void SetEnv(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }

void UnsetEnv(const char* name) { unsetenv(name); }

}  // namespace ov
