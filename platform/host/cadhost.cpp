// cadhost [--addin NAME]... [--options] [--option NAME=VALUE]... [--command "TEXT"]... [--save-dir DIR]
//         [--journal FILE] FILE...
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
// for this run only: the run uses a private copy of the registry file.
//
// Exit codes: 0 every file was opened and, where its add-in tells
// (<open export>Outcome), every chosen model made documents; 2 nothing was
// made of any file; 1 otherwise, or a bad command line.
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
#include "platform/property_page.h"
#include "run_options.h"

namespace {

struct Options {
  std::vector<std::string> addIns, commands, files;
  std::vector<std::pair<std::string, std::string>> settings;
  std::string saveFolder, journalFile;
  bool showOptions = false;
};

// What became of one opened file, as an add-in's outcome export answers.
constexpr int kAllMade = 0, kSomeFailed = 1, kNothingMade = 2;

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
    if (told.ok && told.value >= kAllMade && told.value <= kNothingMade) return told.value;
  }
  return opened ? kAllMade : kSomeFailed;
}

int CombinedOutcome(const std::vector<int>& outcomes) {
  if (outcomes.empty()) return kAllMade;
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

int Run(const Options& options) {
  ov::host::CadHost host({.saveFolder = options.saveFolder, .writeFiles = true});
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
  if (options.showOptions) ShowOptions(host);
  std::vector<int> outcomes;
  for (const std::string& file : options.files) {
    const ov::host::RunResult opened = host.OpenFile(file);
    const bool ok = opened.ok && opened.value != 0;
    outcomes.push_back(FileOutcome(host, file, ok));
    if (ok)
      std::printf("file %s: opened\n", file.c_str());
    else if (opened.ok)
      std::printf("file %s: not opened (the add-in answered %d)\n", file.c_str(), opened.value);
    else
      std::printf("file %s: not opened: %s\n", file.c_str(), opened.message.c_str());
  }
  for (const std::string& command : options.commands) {
    const ov::host::RunResult ran = host.RunMenuCommand(command);
    if (ran.ok)
      std::printf("command \"%s\": ran\n", command.c_str());
    else
      std::printf("command \"%s\": not run: %s\n", command.c_str(), ran.message.c_str());
  }
  host.Shutdown();
  for (const auto& document : host.session().documents) {
    std::printf("document %s \"%s\"", KindName(document->kind), document->title.c_str());
    if (document->fileName.empty())
      std::printf(" not saved\n");
    else
      std::printf(" saved as \"%s\"\n", document->fileName.c_str());
  }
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
  auto run = std::make_unique<ov::host::RunOptions>(keys, options.settings);
  if (run->error().empty())
    for (const auto& [name, value] : options.settings)
      std::printf("option %s=%s: set for this run\n", name.c_str(), value.c_str());
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: cadhost [--addin NAME]... [--options] [--option NAME=VALUE]... [--command \"TEXT\"]... "
                 "[--save-dir DIR] [--journal FILE] FILE...\n");
    return 1;
  }
  if (!WorkInSaveFolder(options)) return 1;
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
