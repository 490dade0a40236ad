#pragma once
// The import as any COM client of the CATIA file server makes it: the server
// loads the file (IPersistFile::Load), saves its solids as one part or
// assembly document (SaveAsOVP), and the document, made again through the
// part server over the imported model as the server saved it, is drawn as
// VRML 2.0 beside it (not read back: the model would be in memory twice).
//
// Everything lands in the out folder: BASE.ovp, BASE.wrl (BASE is the file's
// name without its extension) and the import's own reports. The documents are
// written under temporary names and put in place together once both are
// whole, so a failed, aborted or killed run leaves neither, and the pair an
// earlier run made stays as it was.
#include <cstdio>
#include <functional>

#include "command_line.h"

namespace ov::ovimport {

inline constexpr int kMade = 0;
inline constexpr int kFailed = 1;       // bad command line, server missing, a failing call
inline constexpr int kNothingMade = 2;  // the file was refused, no model chosen, no solid
inline constexpr int kAborted = 130;    // the user aborted: 128 + SIGINT, as a shell reports Ctrl-C

// Runs the request; what it made goes to out, what went wrong to errors.
// beforeDrawing, when given, is called once the document is saved, just
// before it is drawn (a test looks then at what is alive).
int RunImport(const Request& request, std::FILE* out, std::FILE* errors,
              const std::function<void()>& beforeDrawing = nullptr);

}  // namespace ov::ovimport
