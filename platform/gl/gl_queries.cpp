// The context-less OpenGL queries.
#include "platform/gl.h"

namespace {

// One row of the error-text table: a numeric error code and its fixed message.
struct ErrorText {
  std::uint32_t code;
  const char* text;
};

constexpr ErrorText kErrors[] = {
    {0x0000, "no error"},          {0x0500, "invalid enumerant"},      {0x0501, "invalid value"},
    {0x0502, "invalid operation"}, {0x0503, "stack overflow"},         {0x0504, "stack underflow"},
    {0x0505, "out of memory"},     {0x0506, "invalid framebuffer operation"},
};

}  // namespace

// Always reports 0, which kErrors maps to "no error".
std::uint32_t glGetError() { return 0; }

void glGetIntegerv(std::uint32_t, std::int32_t*) {}

// Searches kErrors linearly; any code not listed gets "unknown error". Every returned pointer
// refers to a string literal and so stays valid.
const unsigned char* gluErrorString(std::uint32_t code) {
  for (const ErrorText& e : kErrors)
    if (e.code == code) return reinterpret_cast<const unsigned char*>(e.text);
  return reinterpret_cast<const unsigned char*>("unknown error");
}
