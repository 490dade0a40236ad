#pragma once
// The few OpenGL and GLU entry points that kernel code calls directly rather
// than through a renderer. There is no OpenGL context in this platform: the
// queries answer as a context-less call does, GL_NO_ERROR from glGetError and
// nothing written by glGetIntegerv, so callers keep their own defaults.
#include <cstdint>

#include "platform/export.h"

extern "C" {
OV_PLATFORM_API std::uint32_t glGetError();
OV_PLATFORM_API void glGetIntegerv(std::uint32_t pname, std::int32_t* params);
// The text of an OpenGL error code; "unknown error" for a code it does not know.
OV_PLATFORM_API const unsigned char* gluErrorString(std::uint32_t code);
}
