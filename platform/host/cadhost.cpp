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
// before it stay, partial), or SIGINT stopped it; 143 SIGTERM stopped it;
// 1 otherwise, or a bad command line (--help: 0).
#include <strings.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "host/cad_host.h"
#include "platform/com.h"
#include "platform/files.h"
#include "platform/library.h"
#include "platform/registry_tree.h"
#include "platform/process.h"
#include "platform/property_page.h"
#include "platform/stop_signals.h"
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
// The same question answered in words, through a buffer of this many bytes:
// "NAME=VALUE" in; the option's own name, a line end and the words out.
constexpr const char* kDescribeOptionExport = "DescribeOptionSetting";
constexpr std::size_t kOptionWordsBytes = 1024;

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
    "line), 2 nothing was made, 130 an import was aborted (Abort, Ctrl-C, or SIGINT from a script),\n"
    "143 the run was terminated (SIGTERM). Stopped, the run says which saved documents are partial.\n";

constexpr const char* kSwitches = "--addin, --options, --option, --command, --save-dir, --journal, --verbose, --help";

// false after saying what is wrong with the command line.
bool ParseOptions(int argc, char** argv, Options& options) {
  const auto bad = [](const std::string& why) {
    std::fprintf(stderr, "cadhost: %s\n", why.c_str());
    return false;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    const auto needs = [&](const char* what) { return bad(std::string(arg) + " needs " + what); };
    std::string text;
    if (arg == "--addin") {
      if (!value(text)) return needs("an add-in's name");
      options.addIns.push_back(text);
    } else if (arg == "--command") {
      if (!value(text)) return needs("a menu command's text");
      options.commands.push_back(text);
    } else if (arg == "--options") {
      options.showOptions = true;
    } else if (arg == "--verbose") {
      options.verbose = true;
    } else if (arg == "--option") {
      std::pair<std::string, std::string> setting;
      if (!value(text)) return needs("NAME=VALUE");
      if (!ov::host::ParseOptionSetting(text, setting))
        return bad("--option takes NAME=VALUE, not \"" + text + "\"");
      options.settings.push_back(setting);
    } else if (arg == "--save-dir") {
      if (!value(options.saveFolder)) return needs("a folder");
    } else if (arg == "--journal") {
      if (!value(options.journalFile)) return needs("a file name");
    } else if (arg.starts_with("--")) {
      return bad("unknown switch " + std::string(arg) + "; the switches are " + kSwitches);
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

// Whether a new file can be made in the working folder: one is made and
// removed. The add-ins write their documents and reports there.
bool WorkingFolderWritable(const std::string& shown) {
  const std::string probe = ".cadhost-" + std::to_string(ov::CurrentProcessId()) + ".probe";
  if (std::FILE* made = std::fopen(probe.c_str(), "wx")) {
    std::fclose(made);
    std::remove(probe.c_str());
    return true;
  }
  const std::string why = std::error_code(errno, std::generic_category()).message();
  std::fprintf(stderr, "cadhost: %s cannot be written (%s); nothing was imported\n", shown.c_str(), why.c_str());
  return false;
}

// Files, journal and save folder as absolute paths, then the save folder
// becomes the working folder. False when it cannot, or when it cannot be
// written: said before any add-in starts.
bool WorkInSaveFolder(Options& options) {
  if (options.saveFolder.empty())
    return options.files.empty() || WorkingFolderWritable(std::filesystem::current_path().string());
  std::error_code failed;
  const auto absolute = [&](std::string& name) {
    if (!name.empty()) name = std::filesystem::absolute(name, failed).string();
  };
  for (std::string& file : options.files) absolute(file);
  absolute(options.journalFile);
  absolute(options.saveFolder);
  std::filesystem::create_directories(options.saveFolder, failed);
  if (!failed) std::filesystem::current_path(options.saveFolder, failed);
  if (failed) {
    std::fprintf(stderr, "cadhost: cannot work in %s: %s\n", options.saveFolder.c_str(), failed.message().c_str());
    return false;
  }
  return options.files.empty() || WorkingFolderWritable(options.saveFolder);
}

// What the add-ins make of a setting: the best answer any of them gave
// (-1: none says which options it reads), the option's own spelling of its
// name, and the words for the user, when the add-in has them.
struct SettingVerdict {
  int answer = -1;
  std::string name;
  std::string words;
};

SettingVerdict JudgeSetting(ov::host::CadHost& host, const std::pair<std::string, std::string>& setting) {
  const std::string text = setting.first + "=" + setting.second;
  SettingVerdict best;
  for (const std::string& stem : host.ModuleStems()) {
    SettingVerdict verdict;
    std::array<char, kOptionWordsBytes> buffer{};
    text.copy(buffer.data(), buffer.size() - 1);
    if (const ov::host::RunResult told = host.CallExport(stem, kDescribeOptionExport, buffer.data()); told.ok) {
      const std::string answer(buffer.data());
      const std::size_t end = answer.find('\n');
      verdict = {told.value, answer.substr(0, end), end == std::string::npos ? "" : answer.substr(end + 1)};
    } else if (const ov::host::RunResult checked = host.CallExport(stem, kCheckOptionExport, text.c_str());
               checked.ok) {
      verdict.answer = checked.value;
    }
    if (verdict.answer >= 0 && (best.answer < 0 || verdict.answer < best.answer)) best = verdict;
  }
  if (best.name.empty()) best.name = setting.first;
  return best;
}

// Why no add-in takes a setting; empty when one takes it, or when no add-in
// says which options it reads.
std::string RefusedSetting(const SettingVerdict& verdict, const std::pair<std::string, std::string>& setting) {
  if (verdict.answer <= 0) return {};
  if (!verdict.words.empty()) return verdict.words;
  switch (verdict.answer) {
    case 1: return "no add-in reads an option " + setting.first;
    case 2: return setting.first + " takes a number, not \"" + setting.second + "\"";
    default: return setting.first + " cannot be " + setting.second;
  }
}

// Every setting is checked before any file is opened; false after naming
// each one the add-ins refuse. A setting taken is stored under the option's
// own spelling of its name, and the run says the value the add-in uses.
bool SettingsTaken(ov::host::CadHost& host, const Options& options, ov::host::RunOptions* runOptions) {
  bool taken = true;
  std::vector<SettingVerdict> verdicts;
  for (const auto& setting : options.settings) {
    verdicts.push_back(JudgeSetting(host, setting));
    const std::string why = RefusedSetting(verdicts.back(), setting);
    if (why.empty()) continue;
    std::fprintf(stderr, "cadhost: option %s=%s refused: %s\n", setting.first.c_str(), setting.second.c_str(),
                 why.c_str());
    taken = false;
  }
  if (!taken) return false;
  for (std::size_t i = 0; i < options.settings.size(); ++i) {
    const auto& [name, value] = options.settings[i];
    const SettingVerdict& verdict = verdicts[i];
    if (runOptions && verdict.name != name) runOptions->Rename(name, verdict.name);
    std::printf("option %s=%s: set for this run%s%s\n", verdict.name.c_str(), value.c_str(),
                verdict.words.empty() ? "" : "; ", verdict.words.c_str());
  }
  return true;
}

void StartAddIns(ov::host::CadHost& host, const Options& options) {
  const std::vector<std::string> addIns =
      options.addIns.empty() ? ov::host::CadHost::RegisteredAddIns() : options.addIns;
  if (addIns.empty()) {
    // An add-in is registered by its module's registration export.
    const std::filesystem::path bin =
        std::filesystem::path(ov::ModulePathOf(reinterpret_cast<const void*>(&StartAddIns))).parent_path();
    std::error_code missing;
    const std::filesystem::path module = bin / "Brenvik.so";
    std::printf("no add-in is registered: register one with regsvr32 %s (its registry: %s)\n",
                std::filesystem::exists(module, missing) ? module.c_str() : "ADDIN.so",
                ov::RegistryFilePath().c_str());
  }
  for (const std::string& name : addIns) {
    const ov::host::RunResult started = host.LoadAddIn(name);
    if (started.ok)
      std::printf("add-in %s: started (%d)\n", name.c_str(), started.value);
    else
      std::printf("add-in %s: not started: %s\n", name.c_str(), started.message.c_str());
  }
}

// The word for a stop signal's status.
const char* StoppedBy(int status) { return status == kInterruptedStatus ? "interrupted (SIGINT)" : "terminated (SIGTERM)"; }

// Each file's outcome, in order; an abort or a stop signal ends the list
// (the user stopped the run, not one file). partialFrom: the first document
// of the file that was stopped, when one was.
std::vector<int> OpenFiles(ov::host::CadHost& host, const Options& options, std::size_t& partialFrom) {
  std::vector<int> outcomes;
  for (const std::string& file : options.files) {
    const std::size_t before = host.session().documents.size();
    const ov::host::RunResult opened = host.OpenFile(file);
    const bool ok = opened.ok && opened.value != 0;
    outcomes.push_back(FileOutcome(host, file, ok));
    if (const int stopped = ov::StopSignalsNoted::Noted(); stopped != 0) {
      std::printf("file %s: %s\n", file.c_str(), StoppedBy(stopped));
      outcomes.back() = kAborted;
      partialFrom = before;
      break;
    }
    if (outcomes.back() == kAborted) {
      std::printf("file %s: aborted by the user\n", file.c_str());
      partialFrom = before;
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

// Every document; those from partialFrom on belong to the import that was
// stopped and hold only what it had written.
void PrintDocuments(const ov::host::CadHost& host, std::size_t partialFrom) {
  const auto& documents = host.session().documents;
  for (std::size_t i = 0; i < documents.size(); ++i) {
    const auto& document = documents[i];
    std::printf("document %s \"%s\"", KindName(document->kind), document->title.c_str());
    if (document->fileName.empty())
      std::printf(" not saved");
    else
      std::printf(" saved as \"%s\"", document->fileName.c_str());
    std::printf("%s\n", i >= partialFrom ? " (partial)" : "");
  }
}

// How many of the documents are partial, in words for the closing note.
std::string PartialDocuments(const ov::host::CadHost& host, std::size_t partialFrom) {
  const std::size_t total = host.session().documents.size();
  const std::size_t partial = total > partialFrom ? total - partialFrom : 0;
  if (partial == 0) return "no document was saved of the import it stopped";
  return std::to_string(partial) + (partial == 1 ? " document" : " documents") +
         " of the import it stopped, marked (partial) above, hold only what was written before it";
}

int Run(const Options& options, ov::host::RunOptions* runOptions) {
  ov::host::CadHost host({.saveFolder = options.saveFolder, .writeFiles = true});
  StartAddIns(host, options);
  if (!SettingsTaken(host, options, runOptions)) {
    std::fputs("cadhost: nothing was run\n", stderr);
    return kSomeFailed;
  }
  if (options.showOptions) ShowOptions(host);
  std::size_t partialFrom = SIZE_MAX;
  const std::vector<int> outcomes = OpenFiles(host, options, partialFrom);
  const bool aborted = std::find(outcomes.begin(), outcomes.end(), kAborted) != outcomes.end();
  if (!aborted) RunCommands(host, options);
  host.Shutdown();
  PrintDocuments(host, partialFrom);
  // The saved documents stay where the user can see them; the run says they
  // do not hold the whole of what was asked.
  const int stopped = ov::StopSignalsNoted::Noted();
  if (stopped != 0) {
    std::fflush(stdout);
    std::fprintf(stderr, "cadhost: %s: %s; nothing after it was run\n", StoppedBy(stopped),
                 PartialDocuments(host, partialFrom).c_str());
  } else if (aborted) {
    std::fprintf(stderr, "cadhost: aborted by the user: the documents saved before the abort are partial, "
                         "and nothing after it was run\n");
  }
  if (!options.journalFile.empty() && !WriteJournal(options.journalFile, host.journal().Text())) {
    std::fprintf(stderr, "cadhost: cannot write the journal to %s\n", options.journalFile.c_str());
    return 1;
  }
  return stopped != 0 ? stopped : CombinedOutcome(outcomes);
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
  // A script's SIGINT or SIGTERM stops the import under way as Abort does;
  // the run then says what it saved and ends with the signal's status.
  const ov::StopSignalsNoted stops;
  CoInitialize(nullptr);
  const int code = Run(options, runOptions.get());
  CoUninitialize();
  return code;
}
