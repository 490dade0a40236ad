#pragma once
// ovimport's command line: FILE.model [--out DIR] [--models all|N,...].
#include <optional>
#include <string>
#include <vector>

namespace ov::ovimport {

struct Request {
  std::string file;
  std::string outFolder = ".";
  // Positions in the model chooser's list (1-based, as it shows them, sorted
  // by name); empty: every model when no one is asked, else the user chooses.
  std::vector<int> models;
  bool allModels = false;  // --models all: every model, never asking
};

// The request, or nothing for a command line it cannot take (error says why).
std::optional<Request> ParseCommandLine(const std::vector<std::string>& args, std::string& error);

inline constexpr const char* kUsage = "usage: ovimport FILE.model [--out DIR] [--models all|N,...]\n";

}  // namespace ov::ovimport
