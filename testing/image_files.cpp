/*
 * Builds in-memory BMP images (24-bit, 32-bit and 8-bit paletted) and PNG images from pixel rows,
 * and writes byte vectors to files. Each BMP builder goes through Bmp, which lays out the headers,
 * palette and padded rows and calls back once per pixel to fill its bytes. PngBytes uses libpng's
 * simplified write API. Rows come top row first, and each builder takes the width from the first
 * row, throwing via at() when there are no rows.
 */
#include "testing/image_files.h"

#include <png.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <stdexcept>

namespace ov::testing {

namespace {

// Little-endian stores into a buffer already sized, as the BMP header fields require.
void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<std::uint8_t>(v), b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::vector<std::uint8_t> Bmp(std::size_t width, std::size_t height, unsigned bits, const std::vector<Rgb>& palette,
                              const std::function<void(std::uint8_t*, std::size_t x, std::size_t y)>& pixel) {
  // Rows are padded to a multiple of four bytes: three 24-bit pixels take 9 bytes and are stored
  // in 12.
  const std::size_t stride = (width * bits / 8 + 3) / 4 * 4;
  // Pixels follow the 14-byte file header, the 40-byte info header and four bytes per palette
  // entry. With 256 colours that is 54 + 1024 = 1078.
  const std::size_t offset = 14 + 40 + palette.size() * 4;
  std::vector<std::uint8_t> b(offset + stride * height, 0);
  b[0] = 'B', b[1] = 'M';
  Put32(b, 2, static_cast<std::uint32_t>(b.size()));
  Put32(b, 10, static_cast<std::uint32_t>(offset));
  Put32(b, 14, 40);
  Put32(b, 18, static_cast<std::uint32_t>(width));
  Put32(b, 22, static_cast<std::uint32_t>(height));
  Put16(b, 26, 1);
  Put16(b, 28, bits);
  // Only the colours-used field is set; compression and the remaining fields stay zero from the
  // buffer's initialisation.
  Put32(b, 46, static_cast<std::uint32_t>(palette.size()));
  for (std::size_t i = 0; i < palette.size(); ++i) {
    // Palette entries are stored blue, green, red, with the fourth byte left zero.
    b[54 + i * 4] = palette[i][2], b[55 + i * 4] = palette[i][1], b[56 + i * 4] = palette[i][0];
  }
  for (std::size_t y = 0; y < height; ++y)  // rows bottom-up in the file
    for (std::size_t x = 0; x < width; ++x) pixel(&b[offset + (height - 1 - y) * stride + x * bits / 8], x, y);
  return b;
}

}  // namespace

std::vector<std::uint8_t> BmpBytes24(const PixelRows& rows) {
  return Bmp(rows.at(0).size(), rows.size(), 24, {}, [&](std::uint8_t* p, std::size_t x, std::size_t y) {
    p[0] = rows[y][x][2], p[1] = rows[y][x][1], p[2] = rows[y][x][0];
  });
}

std::vector<std::uint8_t> BmpBytes32(const PixelRows& rows) {
  return Bmp(rows.at(0).size(), rows.size(), 32, {}, [&](std::uint8_t* p, std::size_t x, std::size_t y) {
    // The alpha byte is always opaque.
    p[0] = rows[y][x][2], p[1] = rows[y][x][1], p[2] = rows[y][x][0], p[3] = 0xFF;
  });
}

std::vector<std::uint8_t> BmpBytes8(const std::vector<std::vector<std::uint8_t>>& rows,
                                    const std::vector<Rgb>& palette) {
  return Bmp(rows.at(0).size(), rows.size(), 8, palette,
             [&](std::uint8_t* p, std::size_t x, std::size_t y) { p[0] = rows[y][x]; });
}

std::vector<std::uint8_t> PngBytes(const PixelRows& rows) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(rows.at(0).size());
  png.height = static_cast<png_uint_32>(rows.size());
  png.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> pixels;
  for (const auto& row : rows)
    for (const Rgb& p : row) pixels.insert(pixels.end(), p.begin(), p.end());
  png_alloc_size_t size = 0;
  // The first call, with a null buffer, only reports the size needed; a row stride of 0 lets
  // libpng derive it from the width and format.
  if (!png_image_write_to_memory(&png, nullptr, &size, 0, pixels.data(), 0, nullptr))
    throw std::runtime_error("libpng cannot size the image");
  std::vector<std::uint8_t> bytes(size);
  if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, pixels.data(), 0, nullptr))
    throw std::runtime_error("libpng cannot write the image");
  // The second call updates size to the bytes actually written, which may be fewer than the
  // estimate.
  bytes.resize(size);
  return bytes;
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  // Binary mode writes the bytes unchanged, and any existing file is truncated.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

}  // namespace ov::testing
