/*
 * Picks the backend that answers prompts. Backends installed by callers form a stack, and the most
 * recently installed one answers. Only when that stack is empty is a backend chosen from OV_UI or
 * the terminal, once, and kept for the rest of the process. The stack holds pointers it does not
 * own, while the chosen backend is owned here. ProgramScript queues a script's answers when it is
 * built and checks that all were used when it is destroyed.
 */
#include "backend.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "console_backend.h"
#include "platform/process.h"
#include "platform/ui.h"
#include "script_file.h"
#include "unattended_backend.h"

namespace ov::ui {
namespace {

// OV_UI=scripted for a whole program: answers from the file OV_UI_SCRIPT, the
// transcript appended to the file OV_UI_TRANSCRIPT. A failure, or an answer
// left at exit, ends the program with status 3 after printing the report.
class ProgramScript : public ScriptedBackend {
 public:
  // Building this backend may end the process through FailProgram when the script file cannot be
  // read.
  ProgramScript() : ScriptedBackend(&FailProgram) {
    const std::string transcript = GetEnv("OV_UI_TRANSCRIPT");
    if (!transcript.empty()) {
      transcriptFile_ = std::fopen(transcript.c_str(), "a");
      MirrorTranscript(transcriptFile_);
    }
    const std::string script = GetEnv("OV_UI_SCRIPT");
    if (script.empty()) return;
    std::string error;
    auto entries = ReadScriptFile(script, error);
    if (!error.empty()) FailProgram("scripted UI: " + error + '\n');
    for (auto& entry : entries) Queue(std::move(entry));
  }
  ~ProgramScript() override {
    ExpectAllUsed();
    if (transcriptFile_) std::fclose(transcriptFile_);
  }

 private:
  static void FailProgram(const std::string& report) {
    std::fputs(report.c_str(), stderr);
    // Every output stream is flushed first because _Exit skips destructors and exit handlers, so
    // the report and the transcript would otherwise be lost.
    std::fflush(nullptr);
    std::_Exit(3);
  }
  std::FILE* transcriptFile_ = nullptr;
};

std::unique_ptr<Backend> ChooseFromEnvironment() {
  std::string mode = GetEnv("OV_UI");
  // With OV_UI unset, console needs both stdin and stdout to be terminals; redirecting either one
  // gives unattended.
  if (mode.empty()) mode = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) ? "console" : "unattended";
  if (mode == "scripted") return std::make_unique<ProgramScript>();
  if (mode == "console") return MakeConsoleBackend();
  if (mode != "unattended")
    std::fprintf(stderr, "ui: OV_UI=%s is none of scripted, console, unattended; prompts take their defaults\n",
                 mode.c_str());
  return std::make_unique<UnattendedBackend>();
}

struct Backends {
  std::vector<Backend*> installed;
  std::unique_ptr<Backend> chosen;
};

Backends& State() {
  static Backends backends;
  return backends;
}

}  // namespace

Backend& CurrentBackend() {
  auto& state = State();
  if (!state.installed.empty()) return *state.installed.back();
  // The choice is made on the first call that finds no installed backend, and is never remade.
  if (!state.chosen) state.chosen = ChooseFromEnvironment();
  return *state.chosen;
}

void InstallBackend(Backend* backend) { State().installed.push_back(backend); }

void RemoveBackend(Backend* backend) {
  auto& installed = State().installed;
  auto it = std::find(installed.rbegin(), installed.rend(), backend);
  // Searching from the back removes the innermost entry when a pointer was installed twice;
  // std::next(it).base() turns the reverse iterator into the forward one for the same element. A
  // pointer that is not installed is ignored.
  if (it != installed.rend()) installed.erase(std::next(it).base());
}

}  // namespace ov::ui

BOOL OvPromptsAreAnswered() { return ov::ui::CurrentBackend().Answers() ? TRUE : FALSE; }
