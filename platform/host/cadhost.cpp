// cadhost [--addin NAME]... [--options] [--option NAME=VALUE]... [--command "TEXT"]... [--save-dir DIR]
//         [--journal FILE] [--verbose] FILE...
//
// Starts the host stand-in, loads the registered add-ins (or only those
// named), shows the options dialog with the pages the add-ins hand it (with
// --options, before any file), opens each FILE through the file types the
// add-ins registered, runs the menu commands, shuts down and prints what
// documents were made and saved.
//
// The run works in the save folder (made when missing), so whatever an
// add-in writes beside the documents (reports, logs) lands there too.
// --option sets the value NAME under HKEY_CURRENT_USER "Software\Orvane\<add-in>"
// for this run only: the run uses a private copy of the registry file. An
// add-in that says which options it reads (CheckOptionSetting) refuses the
// others before any file is opened.
//
// Exit codes: 0 every file was opened and, where its add-in tells
// (<open export>Outcome), every chosen model made documents; 2 nothing was
// made of any file; 130 the user aborted an import (the documents saved
// before it stay, partial); 1 otherwise, or a bad command line (--help: 0).
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "host/cad_host.h"
#include "platform/com.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/property_page.h"
#include "run_options.h"

namespace {

struct Options {
  std::vector<std::string> addIns, commands, files;
  std::vector<std::pair<std::string, std::string>> settings;
  std::string saveFolder, journalFile;
  bool showOptions = false;
  bool verbose = false;
};

// The export an add-in module may have that says whether it takes an option
// setting "NAME=VALUE": 0 it does, 1 it reads no such option, 2 the value is
// no number, 3 the option takes no such number. Settings go unchecked when
// no add-in has it.
constexpr const char* kCheckOptionExport = "CheckOptionSetting";

// What became of one opened file, as an add-in's outcome export answers;
// kAborted: the user stopped the import (Abort, or Ctrl-C at a terminal).
constexpr int kAllMade = 0, kSomeFailed = 1, kNothingMade = 2, kAborted = 3;
// The status of a run the user interrupted, as shells give one that SIGINT ended.
constexpr int kInterruptedStatus = 130;

constexpr const char* kUsage =
    "usage: cadhost [--addin NAME]... [--options] [--option NAME=VALUE]... [--command \"TEXT\"]... "
    "[--save-dir DIR] [--journal FILE] [--verbose] FILE...\n";

constexpr const char* kHelpText =
    "Opens each FILE in the CAD host stand-in through the registered add-ins, which import it and\n"
    "save their documents; prints one line per model and what was saved.\n"
    "\n"
    "  --addin NAME          start only this add-in (repeatable; default every registered one)\n"
    "  --options             show the options dialog before the files\n"
    "  --option NAME=VALUE   set an add-in option for this run only (repeatable); an option no\n"
    "                        add-in reads, or a value that is no number, is refused before the run\n"
    "  --command \"TEXT\"      run a menu command after the files (repeatable)\n"
    "  --save-dir DIR        work and save in DIR (made when missing; default the current folder)\n"
    "  --journal FILE        write the host's journal of calls to FILE\n"
    "  --verbose             also print the models' header lines and the progress dialog's showing\n"
    "  --help                this text\n"
    "\n"
    "Exit status: 0 everything asked was made, 1 a model failed or made nothing (or a bad command\n"
    "line), 2 nothing was made, 130 an import was aborted (Abort, or Ctrl-C at a terminal).\n";

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string text;
    if (arg == "--addin") {
      if (!value(text)) return false;
      options.addIns.push_back(text);
    } else if (arg == "--command") {
      if (!value(text)) return false;
      options.commands.push_back(text);
    } else if (arg == "--options") {
      options.showOptions = true;
    } else if (arg == "--verbose") {
      options.verbose = true;
    } else if (arg == "--option") {
      std::pair<std::string, std::string> setting;
      if (!value(text) || !ov::host::ParseOptionSetting(text, setting)) return false;
      options.settings.push_back(setting);
    } else if (arg == "--save-dir") {
      if (!value(options.saveFolder)) return false;
    } else if (arg == "--journal") {
      if (!value(options.journalFile)) return false;
    } else if (arg.starts_with("--")) {
      return false;
    } else {
      options.files.emplace_back(arg);
    }
  }
  return true;
}

enum class CommandLine { kRun, kHelp, kBad };

CommandLine ParseCommandLine(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") return CommandLine::kHelp;
  if (!ParseOptions(argc, argv, options)) return CommandLine::kBad;
  // A run with nothing to open, show or run would end doing nothing.
  if (options.files.empty() && !options.showOptions && options.commands.empty()) {
    std::fprintf(stderr, "cadhost: no file named\n");
    return CommandLine::kBad;
  }
  return CommandLine::kRun;
}

const char* KindName(ov::host::DocumentKind kind) {
  switch (kind) {
    case ov::host::DocumentKind::Part: return "part";
    case ov::host::DocumentKind::Assembly: return "assembly";
    case ov::host::DocumentKind::Drawing: return "drawing";
  }
  return "document";
}

bool WriteJournal(const std::string& fileName, const std::string& text) {
  const auto path = ov::HostPath(fileName);
  if (!path) return false;
  std::ofstream file(*path, std::ios::binary | std::ios::trunc);
  file << text;
  return static_cast<bool>(file.flush());
}

// The host's options dialog: every add-in may hand it pages (sheet type 2),
// which run together as one sheet.
void ShowOptions(ov::host::CadHost& host) {
  const std::size_t first = host.session().propertyPages.size();
  host.RaisePropertySheetCreate(2);
  std::vector<ov::PropertyPage*> pages;
  for (std::size_t i = first; i < host.session().propertyPages.size(); ++i)
    pages.push_back(reinterpret_cast<ov::PropertyPage*>(host.session().propertyPages[i].page));
  if (pages.empty()) {
    std::printf("options: no add-in has options\n");
    return;
  }
  const INT_PTR answer = ov::RunPropertySheet("Options", pages);
  std::printf("options: %s\n", answer == IDOK ? "applied" : "left as they were");
}

// The file's outcome: the add-in's own word when its module exports
// "<open export>Outcome", else whether it opened.
int FileOutcome(ov::host::CadHost& host, const std::string& file, bool opened) {
  const std::string extension = std::filesystem::path(file).extension().string();
  for (const auto& type : host.session().fileOpenTypes) {
    if (extension.size() < 2 || strcasecmp(type.extension.c_str(), extension.c_str() + 1) != 0) continue;
    const ov::host::RunResult told = host.CallExport(type.module, type.exportName + "Outcome");
    if (told.ok && told.value >= kAllMade && told.value <= kAborted) return told.value;
  }
  return opened ? kAllMade : kSomeFailed;
}

int CombinedOutcome(const std::vector<int>& outcomes) {
  if (outcomes.empty()) return kAllMade;
  if (std::find(outcomes.begin(), outcomes.end(), kAborted) != outcomes.end()) return kInterruptedStatus;
  for (const int candidate : {kAllMade, kNothingMade})
    if (std::all_of(outcomes.begin(), outcomes.end(), [&](int o) { return o == candidate; })) return candidate;
  return kSomeFailed;
}

// Files, journal and save folder as absolute paths, then the save folder
// becomes the working folder. False when it cannot.
bool WorkInSaveFolder(Options& options) {
  if (options.saveFolder.empty()) return true;
  std::error_code failed;
  const auto absolute = [&](std::string& name) {
    if (!name.empty()) name = std::filesystem::absolute(name, failed).string();
  };
  for (std::string& file : options.files) absolute(file);
  absolute(options.journalFile);
  absolute(options.saveFolder);
  std::filesystem::create_directories(options.saveFolder, failed);
  if (!failed) std::filesystem::current_path(options.saveFolder, failed);
  if (failed) std::fprintf(stderr, "cadhost: cannot work in %s: %s\n", options.saveFolder.c_str(), failed.message().c_str());
  return !failed;
}

// Why no add-in takes a setting, from the best answer any of them gave;
// empty when one takes it, or when no add-in says which options it reads.
std::string RefusedSetting(ov::host::CadHost& host, const std::pair<std::string, std::string>& setting) {
  const std::string text = setting.first + "=" + setting.second;
  int best = -1;
  for (const std::string& stem : host.ModuleStems()) {
    const ov::host::RunResult told = host.CallExport(stem, kCheckOptionExport, text.c_str());
    if (told.ok && (best < 0 || told.value < best)) best = told.value;
  }
  switch (best) {
    case -1:
    case 0: return {};
    case 1: return "no add-in reads an option " + setting.first;
    case 2: return setting.first + " takes a number, not \"" + setting.second + "\"";
    default: return setting.first + " cannot be " + setting.second;
  }
}

// Every setting is checked before any file is opened; false after naming
// each one the add-ins refuse.
bool SettingsTaken(ov::host::CadHost& host, const Options& options) {
  bool taken = true;
  for (const auto& setting : options.settings) {
    const std::string why = RefusedSetting(host, setting);
    if (why.empty()) continue;
    std::fprintf(stderr, "cadhost: option %s=%s refused: %s\n", setting.first.c_str(), setting.second.c_str(),
                 why.c_str());
    taken = false;
  }
  if (taken)
    for (const auto& [name, value] : options.settings)
      std::printf("option %s=%s: set for this run\n", name.c_str(), value.c_str());
  return taken;
}

void StartAddIns(ov::host::CadHost& host, const Options& options) {
  const std::vector<std::string> addIns =
      options.addIns.empty() ? ov::host::CadHost::RegisteredAddIns() : options.addIns;
  if (addIns.empty()) std::printf("no add-in is registered\n");
  for (const std::string& name : addIns) {
    const ov::host::RunResult started = host.LoadAddIn(name);
    if (started.ok)
      std::printf("add-in %s: started (%d)\n", name.c_str(), started.value);
    else
      std::printf("add-in %s: not started: %s\n", name.c_str(), started.message.c_str());
  }
}

// Each file's outcome, in order; an abort ends the list (the user stopped
// the run, not one file).
std::vector<int> OpenFiles(ov::host::CadHost& host, const Options& options) {
  std::vector<int> outcomes;
  for (const std::string& file : options.files) {
    const ov::host::RunResult opened = host.OpenFile(file);
    const bool ok = opened.ok && opened.value != 0;
    outcomes.push_back(FileOutcome(host, file, ok));
    if (outcomes.back() == kAborted) {
      std::printf("file %s: aborted by the user\n", file.c_str());
      break;
    }
    if (ok)
      std::printf("file %s: opened\n", file.c_str());
    else if (opened.ok)
      std::printf("file %s: not opened (the add-in answered %d)\n", file.c_str(), opened.value);
    else
      std::printf("file %s: not opened: %s\n", file.c_str(), opened.message.c_str());
  }
  return outcomes;
}

void RunCommands(ov::host::CadHost& host, const Options& options) {
  for (const std::string& command : options.commands) {
    const ov::host::RunResult ran = host.RunMenuCommand(command);
    if (ran.ok)
      std::printf("command \"%s\": ran\n", command.c_str());
    else
      std::printf("command \"%s\": not run: %s\n", command.c_str(), ran.message.c_str());
  }
}

void PrintDocuments(const ov::host::CadHost& host) {
  for (const auto& document : host.session().documents) {
    std::printf("document %s \"%s\"", KindName(document->kind), document->title.c_str());
    if (document->fileName.empty())
      std::printf(" not saved\n");
    else
      std::printf(" saved as \"%s\"\n", document->fileName.c_str());
  }
}

int Run(const Options& options) {
  ov::host::CadHost host({.saveFolder = options.saveFolder, .writeFiles = true});
  StartAddIns(host, options);
  if (!SettingsTaken(host, options)) {
    std::fputs("cadhost: nothing was run\n", stderr);
    return kSomeFailed;
  }
  if (options.showOptions) ShowOptions(host);
  const std::vector<int> outcomes = OpenFiles(host, options);
  const bool aborted = std::find(outcomes.begin(), outcomes.end(), kAborted) != outcomes.end();
  if (!aborted) RunCommands(host, options);
  host.Shutdown();
  PrintDocuments(host);
  // The saved documents stay where the user can see them; the run says they
  // do not hold the whole of what was asked.
  if (aborted)
    std::fprintf(stderr, "cadhost: aborted by the user: the documents saved before the abort are partial, "
                         "and nothing after it was run\n");
  if (!options.journalFile.empty() && !WriteJournal(options.journalFile, host.journal().Text())) {
    std::fprintf(stderr, "cadhost: cannot write the journal to %s\n", options.journalFile.c_str());
    return 1;
  }
  return CombinedOutcome(outcomes);
}

// The options go under the key of every add-in the run starts.
std::unique_ptr<ov::host::RunOptions> SetOptionsForRun(const Options& options) {
  if (options.settings.empty()) return nullptr;
  std::vector<std::string> keys;
  for (const std::string& name : options.addIns.empty() ? ov::host::CadHost::RegisteredAddIns() : options.addIns)
    keys.push_back("Software\\Orvane\\" + name);
  return std::make_unique<ov::host::RunOptions>(keys, options.settings);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  switch (ParseCommandLine(argc, argv, options)) {
    case CommandLine::kHelp:
      std::fputs(kUsage, stdout);
      std::fputs(kHelpText, stdout);
      return 0;
    case CommandLine::kBad:
      std::fputs(kUsage, stderr);
      return 1;
    case CommandLine::kRun:
      break;
  }
  if (!WorkInSaveFolder(options)) return 1;
  // Read by the add-ins and the platform's dialogs of this process.
  if (options.verbose) ov::SetEnv("OV_VERBOSE", "1");
  const std::unique_ptr<ov::host::RunOptions> runOptions = SetOptionsForRun(options);
  if (runOptions && !runOptions->error().empty()) {
    std::fprintf(stderr, "cadhost: %s\n", runOptions->error().c_str());
    return 1;
  }
  CoInitialize(nullptr);
  const int code = Run(options);
  CoUninitialize();
  return code;
}
