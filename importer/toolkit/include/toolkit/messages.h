#pragma once
// The toolkit's message stream, where every French message of the toolkit goes,
// and the debugging printers that write to it.
//
// The stream is standard error until the driver gives the toolkit a stream of
// its own (the conversion's "STDERR.QFG"); the process's standard error is
// never reopened, so a host's own diagnostics stay where they were.
#include <cstdio>

namespace ov {

std::FILE* message_stream();
// Null goes back to standard error. The caller keeps ownership of the stream.
void set_message_stream(std::FILE* stream);

// "\nDEBUG>%s.\n"
void debug_text(const char* label);
// "\nDEBUG_INT>%s. >%d<\n"
void debug_int(const char* label, int value);
// "\nDEBUG_DOUBLE>%s. >%g<\n"
void debug_double(const char* label, double value);
// "\nDEBUG_CHAINE-->%s. >%s<\n"
void debug_string(const char* label, const char* text);

}  // namespace ov
