/*
 * Names, as GLbitfield and GLenum constants, the attribute masks, material parameters and texture
 * and pixel state that kernel drawing code passes through the DMGLRenderer pointer.
 */
#pragma once
// The OpenGL 1.0 enumerants and bits that kernel code hands to DMGLRenderer,
// with OpenGL's own values.
#include "kernel/gl_renderer.h"

namespace ov::gl {

// Attribute groups of PushAttrib.
inline constexpr GLbitfield kCurrentBit = 0x00000001;
// The bits are distinct powers of two, so they combine with |: kLineBit | kEnableBit is
// 0x00002004.
inline constexpr GLbitfield kLineBit = 0x00000004;
inline constexpr GLbitfield kLightingBit = 0x00000040;
inline constexpr GLbitfield kEnableBit = 0x00002000;
inline constexpr GLbitfield kTextureBit = 0x00040000;

// Materials.
inline constexpr GLenum kFrontAndBack = 0x0408;
// Through GlValueCount, kAmbient, kDiffuse, kSpecular and kEmission each take four values in a *fv
// params array, while kShininess falls to the default of one.
inline constexpr GLenum kAmbient = 0x1200;
inline constexpr GLenum kDiffuse = 0x1201;
inline constexpr GLenum kSpecular = 0x1202;
inline constexpr GLenum kEmission = 0x1600;
inline constexpr GLenum kShininess = 0x1601;

// Textures and pixels.
inline constexpr GLenum kTexture2D = 0x0DE1;
inline constexpr GLenum kUnpackAlignment = 0x0CF5;
inline constexpr GLenum kMaxTextureSize = 0x0D33;
inline constexpr GLenum kTextureEnv = 0x2300;
inline constexpr GLenum kTextureEnvMode = 0x2200;
inline constexpr GLenum kDecal = 0x2101;
inline constexpr GLenum kTextureMagFilter = 0x2800;
inline constexpr GLenum kTextureMinFilter = 0x2801;
inline constexpr GLenum kTextureWrapS = 0x2802;
inline constexpr GLenum kTextureWrapT = 0x2803;
inline constexpr GLenum kNearest = 0x2600;
inline constexpr GLenum kClamp = 0x2900;
inline constexpr GLenum kUnsignedByte = 0x1401;
inline constexpr GLenum kRgb = 0x1907;
inline constexpr GLenum kRgba = 0x1908;

}  // namespace ov::gl
