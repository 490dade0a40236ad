#pragma once
// Image files written for tests of what reads them: uncompressed BMP (24 or
// 32 bits, or 8 bits with a palette) and PNG (through libpng), from rows of pixels
// given top row first.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ov::testing {

using Rgb = std::array<std::uint8_t, 3>;
using PixelRows = std::vector<std::vector<Rgb>>;  // top row first

std::vector<std::uint8_t> BmpBytes24(const PixelRows& rows);
// The fourth byte of each pixel is 0xFF.
std::vector<std::uint8_t> BmpBytes32(const PixelRows& rows);
// Indexes into palette, top row first.
std::vector<std::uint8_t> BmpBytes8(const std::vector<std::vector<std::uint8_t>>& rows, const std::vector<Rgb>& palette);
std::vector<std::uint8_t> PngBytes(const PixelRows& rows);
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace ov::testing
