#pragma once
// ovimport's command line: FILE.model [--out DIR] [--models all|N,...] [--verbose].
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
  bool help = false;       // --help or -h: the usage, nothing else
  bool verbose = false;    // --verbose: the server's and reader's lines on the terminal too
};

// The request, or nothing for a command line it cannot take (error says why).
std::optional<Request> ParseCommandLine(const std::vector<std::string>& args, std::string& error);

inline constexpr const char* kUsage = "usage: ovimport FILE.model [--out DIR] [--models all|N,...] [--verbose]\n";

// What --help prints: the usage and what each part of it means.
inline constexpr const char* kHelp =
    "usage: ovimport FILE.model [--out DIR] [--models all|N,...] [--verbose]\n"
    "\n"
    "Imports a CATIA V4 file through the registered CATIA file server: DIR/BASE.ovp (a part document,\n"
    "or an assembly of one instance per solid) and DIR/BASE.wrl (its VRML 2.0 drawing, framed on the\n"
    "model), BASE being FILE's name without its extension. The import's reports land in DIR too.\n"
    "\n"
    "  --out DIR          the folder to write into (default: the current one; made when missing)\n"
    "  --models all       every model of a file that holds several, without asking\n"
    "  --models N,...     the models numbered N,... in the chooser's list (sorted by name)\n"
    "  --verbose          also print what the server and the reader say on the way (the prompts\n"
    "                     answered for no one, the models' header lines); else they go into\n"
    "                     DIR/BASE.STDERR.QFG with the import's messages\n"
    "  --help, -h         this text\n"
    "\n"
    "Exit status: 0 made; 1 a bad command line or a failure; 2 nothing to make (the file refused,\n"
    "no model chosen, no solid); 130 aborted by the user (Ctrl-C). A run that makes nothing leaves\n"
    "no document and no temporary file.\n";

}  // namespace ov::ovimport
