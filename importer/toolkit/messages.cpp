/*
 * Routes diagnostics to one stream. message_stream answers the stream given to set_message_stream,
 * or standard error while none is set or after null is set. Each debug helper writes one labelled
 * line to that stream through vx_fprintf.
 */
#include "toolkit/messages.h"

#include "toolkit/vx_format.h"

namespace ov {
namespace {

std::FILE* own_stream = nullptr;

}  // namespace

std::FILE* message_stream() { return own_stream ? own_stream : stderr; }

void set_message_stream(std::FILE* stream) { own_stream = stream; }

void debug_text(const char* label) { vx_fprintf(message_stream(), "\nDEBUG>%s.\n", label); }

void debug_int(const char* label, int value) {
  vx_fprintf(message_stream(), "\nDEBUG_INT>%s. >%d<\n", label, value);
}

void debug_double(const char* label, double value) {
  vx_fprintf(message_stream(), "\nDEBUG_DOUBLE>%s. >%g<\n", label, value);
}

void debug_string(const char* label, const char* text) {
  vx_fprintf(message_stream(), "\nDEBUG_CHAINE-->%s. >%s<\n", label, text);
}

}  // namespace ov
