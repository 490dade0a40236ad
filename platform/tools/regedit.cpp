// regedit: imports .reg files into the registry and exports keys as .reg files.
//   regedit [/s] FILE.reg         import, in one transaction (/s: no question, no report)
//   regedit /e FILE.reg [KEY]     export KEY's subtree, or the whole registry (quietly, as regedit does)
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/registry_tree.h"

namespace {

constexpr const char* kUsage =
    "usage: regedit [/s] FILE.reg         import FILE.reg into the registry\n"
    "       regedit /e FILE.reg [KEY]     export KEY (the whole registry without KEY) to FILE.reg\n";

struct Options {
  bool silent = false;
  bool exportKeys = false;
  std::vector<std::string> operands;
};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// An option is one letter after '/' or '-', so an absolute path stays a file name.
std::optional<Options> ParseArguments(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool isOption = arg.size() == 2 && (arg[0] == '/' || arg[0] == '-');
    if (!isOption) {
      options.operands.push_back(arg);
    } else if (Lower(arg[1]) == 's') {
      options.silent = true;
    } else if (Lower(arg[1]) == 'e') {
      options.exportKeys = true;
    } else {
      std::cerr << "regedit: unknown option " << arg << "\n" << kUsage;
      return std::nullopt;
    }
  }
  std::size_t most = options.exportKeys ? 2 : 1;
  if (options.operands.empty() || options.operands.size() > most) {
    std::cerr << kUsage;
    return std::nullopt;
  }
  return options;
}

// The file may be named in Windows form, as installers name the files they put in place.
std::optional<std::string> ReadText(const std::string& file) { return ov::ReadFileBytes(file); }

// Asks on the terminal; a closed input cannot answer and does not stop the import.
bool Confirmed(const std::string& file) {
  if (!isatty(STDIN_FILENO)) return true;
  std::cout << "Are you sure you want to add the information in " << file << " to the registry? [y/N] "
            << std::flush;
  std::string answer;
  if (!std::getline(std::cin, answer)) {
    std::cout << "\n";
    return true;
  }
  return answer == "y" || answer == "Y" || answer == "yes" || answer == "Yes";
}

int Import(const Options& options) {
  const std::string& file = options.operands[0];
  auto text = ReadText(file);
  if (!text) {
    std::cerr << "regedit: cannot read " << file << "\n";
    return 1;
  }
  try {
    ov::RegistryTree().Apply(*text);  // reports a malformed file before anything is asked or changed
  } catch (const ov::RegFormatError& e) {
    std::cerr << "regedit: " << file << ":" << e.line() << ": " << e.message() << "\n";
    return 1;
  }
  if (!options.silent && !Confirmed(file)) {
    std::cout << "regedit: nothing was added\n";
    return 1;
  }
  std::string error;
  if (ov::EditRegistry([&](ov::RegistryTree& tree) { tree.Apply(*text); }, &error) != ERROR_SUCCESS) {
    std::cerr << "regedit: cannot change the registry: " << error << "\n";
    return 1;
  }
  if (!options.silent)
    std::cout << "regedit: added the keys and values in " << file << " to the registry " << ov::RegistryFilePath()
              << "\n";
  return 0;
}

int Export(const Options& options) {
  const std::string& file = options.operands[0];
  std::string key = options.operands.size() > 1 ? options.operands[1] : std::string();
  ov::RegistryTree tree;
  std::string error;
  if (ov::ReadRegistry(tree, &error) != ERROR_SUCCESS) {
    std::cerr << "regedit: cannot read the registry: " << error << "\n";
    return 1;
  }
  if (!key.empty() && !tree.KeyExists(key)) {
    std::cerr << "regedit: " << key << ": no such key\n";
    return 1;
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << tree.Export(key);
  out.close();
  if (!out) {
    std::cerr << "regedit: cannot write " << file << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  auto options = ParseArguments(argc, argv);
  if (!options) return 1;
  return options->exportKeys ? Export(*options) : Import(*options);
}
