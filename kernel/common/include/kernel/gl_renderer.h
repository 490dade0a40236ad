#pragma once
// DMGLRenderer: the renderer a client hands to every Render method. Its methods
// are the OpenGL 1.0 entry points (names without the gl prefix) in ASCII order
// of their names, entry n in vtable slot 3 + n, each with OpenGL's parameter
// types; the methods return what the OpenGL function returns. Drawing code
// calls it directly through the pointer it was given.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "platform/unknown.h"

// OpenGL's types with their fixed widths.
using GLenum = std::uint32_t;
using GLboolean = std::uint8_t;
using GLbitfield = std::uint32_t;
using GLbyte = std::int8_t;
using GLshort = std::int16_t;
using GLint = std::int32_t;
using GLsizei = std::int32_t;
using GLubyte = std::uint8_t;
using GLushort = std::uint16_t;
using GLuint = std::uint32_t;
using GLfloat = float;
using GLclampf = float;
using GLdouble = double;
using GLclampd = double;
using GLvoid = void;

struct DMGLRenderer : IUnknown {
#define OV_GL_ENTRY(ret, name, params, args) STDMETHOD_(ret, name) params = 0;
#include "kernel/gl_entry_points.inc"
};
OV_DECLARE_IID(DMGLRenderer, "0002D280-0000-0000-C000-000000000046");

namespace ov {

// The method names in slot order, from slot kGlRendererFirstSlot.
inline constexpr std::string_view kGlRendererMethods[] = {
#define OV_GL_ENTRY(ret, name, params, args) #name,
#include "kernel/gl_entry_points.inc"
};
inline constexpr int kGlRendererFirstSlot = 3;
inline constexpr int kGlRendererMethodCount = static_cast<int>(std::size(kGlRendererMethods));

// The vtable slot of the method named, or -1 when DMGLRenderer has none.
constexpr int GlRendererSlot(std::string_view name) {
  const auto* begin = std::begin(kGlRendererMethods);
  const auto* end = std::end(kGlRendererMethods);
  const auto* found = std::lower_bound(begin, end, name);
  return found != end && *found == name ? kGlRendererFirstSlot + static_cast<int>(found - begin) : -1;
}

// The slot order is a binary contract with every renderer; these pin it.
static_assert(kGlRendererMethodCount == 306, "OpenGL 1.0 has 306 entry points");
static_assert(std::adjacent_find(std::begin(kGlRendererMethods), std::end(kGlRendererMethods),
                                 [](std::string_view a, std::string_view b) { return !(a < b); }) ==
                  std::end(kGlRendererMethods),
              "entry points must be strictly in ASCII order");
static_assert(GlRendererSlot("Begin") == 5);
static_assert(GlRendererSlot("End") == 63);
static_assert(GlRendererSlot("Normal3dv") == 163);
static_assert(GlRendererSlot("TexCoord2d") == 242);
static_assert(GlRendererSlot("Vertex3dv") == 293);

// How many values the params array of a *fv / *iv / *dv state call (Fog,
// LightModel, Light, Material, TexEnv, TexGen, TexParameter) holds for pname:
// four for colours and planes, three for the spot direction and colour
// indexes, one for every other parameter.
constexpr int GlValueCount(GLenum pname) {
  switch (pname) {
    case 0x1200:  // AMBIENT
    case 0x1201:  // DIFFUSE
    case 0x1202:  // SPECULAR
    case 0x1203:  // POSITION
    case 0x1600:  // EMISSION
    case 0x1602:  // AMBIENT_AND_DIFFUSE
    case 0x0B53:  // LIGHT_MODEL_AMBIENT
    case 0x0B66:  // FOG_COLOR
    case 0x1004:  // TEXTURE_BORDER_COLOR
    case 0x2201:  // TEXTURE_ENV_COLOR
    case 0x2501:  // OBJECT_PLANE
    case 0x2502:  // EYE_PLANE
      return 4;
    case 0x1204:  // SPOT_DIRECTION
    case 0x1603:  // COLOR_INDEXES
      return 3;
    default:
      return 1;
  }
}

}  // namespace ov
