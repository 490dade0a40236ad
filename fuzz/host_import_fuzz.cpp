// The import as the CAD host runs it: the host stand-in, in this process,
// starts the add-in registered under "Brenvik" (Brenvik.so, found through the
// registry) and opens the input's CATIA file through the add-in's file type,
// which goes through CatiaFelsmarkOpen, the conversion and the SolidWorks
// writer to the host's documents, saved as files. Every document the host
// says it saved must be there as a file.
//
// The input holds the add-in's options and then the file:
//
//   Name=Value       any number of lines, one option each (a name that is no
//   ...              option of the add-in is ignored; a later line wins)
//   --               this line ends the options
//   <CATIA file>     the rest of the input
//
// Without a "--" line in its first 4 KB the whole input is the file. Every
// option not named holds its default's text, as the readers write it back; an
// empty value ("Name=") makes an option missing. Only values that differ
// from what is stored are written, as each write saves the registry's file.
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "host/cad_host.h"
#include "platform/ui_script.h"
#include "toolkit/addin_options.h"

namespace {

constexpr std::size_t kLongestHeader = 4096;
constexpr std::string_view kEndOfOptions = "--\n";

struct Option {
  const char* name;
  const char* default_text;
};

constexpr Option kOptions[] = {
    {ov::kKnitGapWidth, "0.0001"}, {ov::kScaleFactor, "1"},           {ov::kUseOLEDM2SW, "1"},
    {ov::kConvertPlanarSurfaces, "0"}, {ov::kConvertAnalyticalSurfaces, "0"}, {ov::kGetMaskedEntities, "0"},
    {ov::kUseOLEDMSew, "0"},       {ov::kUseOLEDMReorientate, "1"},   {ov::kUseDirectBREP, "0"},
    {ov::kUseOLEDM2DCurvesForSW, "1"}, {ov::kConvert3DCurves, "0"}};

// Where the file starts: after the "--" line, or 0 when there is none.
std::size_t HeaderEnd(std::string_view input) {
  const std::string_view head = input.substr(0, kLongestHeader);
  for (std::size_t at = 0; at < head.size();) {
    if (head.substr(at).starts_with(kEndOfOptions)) return at + kEndOfOptions.size();
    const std::size_t line_end = head.find('\n', at);
    if (line_end == std::string_view::npos) break;
    at = line_end + 1;
  }
  return 0;
}

void StoreOptions(std::string_view header) {
  std::array<std::string, std::size(kOptions)> wanted;
  for (std::size_t i = 0; i < wanted.size(); ++i) wanted[i] = kOptions[i].default_text;
  while (!header.empty()) {
    const std::size_t line_end = std::min(header.find('\n'), header.size());
    const std::string_view line = header.substr(0, line_end);
    header.remove_prefix(std::min(line_end + 1, header.size()));
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view name = line.substr(0, equals);
    for (std::size_t i = 0; i < wanted.size(); ++i)
      if (name == kOptions[i].name) wanted[i] = std::string(line.substr(equals + 1));
  }
  // A value is stored up to its first zero byte; what is stored is compared so.
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    const std::string text = wanted[i].substr(0, wanted[i].find('\0'));
    if (ov::read_option_text(kOptions[i].name) != text) ov::write_option_text(kOptions[i].name, text);
  }
}

// Every saved document names its file, and the file holds the document.
void CheckSavedDocuments(const ov::host::CadHost& host, const std::string& folder) {
  for (const auto& document : host.session().saved) {
    if (document->fileName.empty()) ov::fuzz::Finding("a saved document has no file name");
    const std::filesystem::path file = std::filesystem::path(folder) / document->fileName;
    std::error_code error;
    if (std::filesystem::file_size(file, error) == 0 || error)
      ov::fuzz::Finding("the saved document " + document->fileName + " is not in " + folder);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ov::fuzz::UseServers({"OVPersist.so", "OVGeometry.so", "OVSolid.so", "OVFacet.so", "Brenvik.so"});
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t file_start = HeaderEnd(input);
  StoreOptions(input.substr(0, file_start));

  const std::string path = ov::fuzz::WriteScratchFile("host", "input.model", input.substr(file_start));
  const std::string folder = std::filesystem::path(path).parent_path().string();
  {
    const ov::fuzz::InFolder here(folder);  // the import's reports go to the current directory
    ov::ScriptedUi ui([](const std::string&) {});  // every prompt takes its default
    ov::host::CadHost host({.saveFolder = folder, .writeFiles = true});
    if (!host.LoadAddIn("Brenvik").ok) ov::fuzz::Finding("the host cannot start the registered add-in");
    host.OpenFile(path);
    host.Shutdown();
    CheckSavedDocuments(host, folder);
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return 0;
}
