// cadhost [--addin NAME]... [--options] [--command "TEXT"]... [--save-dir DIR] [--journal FILE] FILE...
//
// Starts the host stand-in, loads the registered add-ins (or only those
// named), shows the options dialog with the pages the add-ins hand it (with
// --options, before any file), opens each FILE through the file types the
// add-ins registered, runs the menu commands, shuts down and prints what
// documents were made and saved. Exit codes: 0 every file opened, 1 otherwise or a bad command line.
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "host/cad_host.h"
#include "platform/com.h"
#include "platform/files.h"
#include "platform/property_page.h"

namespace {

struct Options {
  std::vector<std::string> addIns, commands, files;
  std::string saveFolder, journalFile;
  bool showOptions = false;
};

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
  bool allOpened = true;
  for (const std::string& file : options.files) {
    const ov::host::RunResult opened = host.OpenFile(file);
    const bool ok = opened.ok && opened.value != 0;
    allOpened = allOpened && ok;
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
  return allOpened ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: cadhost [--addin NAME]... [--options] [--command \"TEXT\"]... [--save-dir DIR] "
                 "[--journal FILE] FILE...\n");
    return 1;
  }
  CoInitialize(nullptr);
  const int code = Run(options);
  CoUninitialize();
  return code;
}
