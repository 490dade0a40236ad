#pragma once
// The file tail tool: endpeek <Nb de lignes> <longueur d'une ligne> <nom du fichier>
// prints the last lines x length bytes of the file as signed decimal numbers,
// "%4d " each, 80 to a line, between a header and "Fini...". Messages are French.
#include <cstdio>

namespace ov {

// Runs the tool on argv (argv[0] the program name), writing to out. Answers the
// exit status: 0 after a run, 1 after the usage text or an error.
int RunEndpeek(int argc, const char* const* argv, std::FILE* out);

}  // namespace ov
