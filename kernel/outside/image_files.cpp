/*
 * Decodes PNG and BMP bytes into a PixelImage of packed RGB rows, top row first. DecodeImage sends
 * bytes that start with the PNG signature to DecodePng and all others to DecodeBmp, which refuses
 * them unless they start with 'BM'. The BMP path reads its little-endian header fields itself and
 * bounds each offset, row and palette index by the buffer; the PNG path lets libpng parse the
 * header, then checks the claimed size against the file's length before any pixel memory is made.
 */
#include "image_files.h"

#include <png.h>

#include <cstdint>
#include <cstring>

namespace ov::outside {

namespace {

constexpr std::int64_t kLargestSide = 0x8000;

// Little-endian, as BMP stores its fields: bytes 36 00 00 00 give 54.
std::uint32_t U32(std::span<const BYTE> b, std::size_t at) {
  return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
         std::uint32_t{b[at + 3]} << 24;
}
std::int32_t I32(std::span<const BYTE> b, std::size_t at) { return static_cast<std::int32_t>(U32(b, at)); }
std::uint16_t U16(std::span<const BYTE> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

// Deflate gives back at most 1032 bytes for every byte it reads.
constexpr std::uint64_t kLargestDeflateRatio = 1032;

// Whether a PNG of this size could hold the pixels its header claims: without
// the check a header alone would cost the memory of every pixel it names
// before the missing data showed. The header is the file's first chunk, as
// the format requires.
bool PngHoldsItsPixels(std::span<const BYTE> b, const png_image& png) {
  if (b.size() < 26 || std::memcmp(b.data() + 12, "IHDR", 4) != 0) return false;
  // Bytes 16 to 23 hold width and height, so bit depth and colour type follow at 24 and 25.
  const BYTE depth = b[24], colourType = b[25];
  // Grey (0) and palette (3) images keep one sample per pixel; type 2 is RGB, 4 grey with alpha, 6
  // RGBA.
  std::uint64_t channels = 1;
  if (colourType == 2) channels = 3;
  else if (colourType == 4) channels = 2;
  else if (colourType == 6) channels = 4;
  // At most 0x8000 squared times 4 channels times 16 bits, which fits in 64 bits.
  const std::uint64_t pixelBits = std::uint64_t{png.width} * png.height * channels * depth;
  // A 3 by 2 RGB image of depth 8 needs 144 bits, 18 bytes, and passes; a 0x8000-square RGB one
  // needs a file of over three million bytes.
  return (pixelBits + 7) / 8 <= kLargestDeflateRatio * b.size();
}

}  // namespace

std::optional<PixelImage> DecodeBmp(std::span<const BYTE> b) {
  constexpr std::size_t kFileHeader = 14;
  if (b.size() < kFileHeader + 40 || b[0] != 'B' || b[1] != 'M') return std::nullopt;
  // Offsets 10, 14, 18, 22, 28, 30 and 46 are the data offset, then the info header's size, width,
  // height, bit count, compression and colours used.
  const std::uint32_t dataOffset = U32(b, 10);
  const std::uint32_t infoSize = U32(b, 14);
  const std::int64_t width = I32(b, 18);
  const std::int64_t signedHeight = I32(b, 22);
  const std::uint16_t bits = U16(b, 28);
  const std::uint32_t compression = U32(b, 30);
  std::uint32_t colours = U32(b, 46);
  // A negative height marks rows stored top first; otherwise the file's last row is the image's
  // top.
  const bool topDown = signedHeight < 0;
  const std::int64_t height = topDown ? -signedHeight : signedHeight;
  if (infoSize < 40 || infoSize > b.size() || width <= 0 || height <= 0 || width > kLargestSide ||
      height > kLargestSide || compression != 0 || (bits != 8 && bits != 24 && bits != 32))
    return std::nullopt;
  PixelImage image;
  image.width = static_cast<LONG>(width);
  image.height = static_cast<LONG>(height);
  if (bits == 8) {
    // Zero colours used means a full table of 256.
    if (colours == 0) colours = 256;
    const std::size_t table = kFileHeader + infoSize;
    if (colours > 256 || table + std::size_t{colours} * 4 > b.size()) return std::nullopt;
    for (std::uint32_t i = 0; i < colours; ++i) {
      const std::size_t at = table + std::size_t{i} * 4;
      image.palette.push_back(PALETTEENTRY{b[at + 2], b[at + 1], b[at], 0});
    }
  }
  const std::size_t bytesPerPixel = bits / 8u;
  // Rows are padded to four bytes: 3 pixels of 24 bits take 9 bytes and are stored as 12.
  const std::size_t stride = (static_cast<std::size_t>(width) * bytesPerPixel + 3) / 4 * 4;
  // Dividing the bytes after the offset by the stride, rather than multiplying height by stride,
  // checks that every row is there without overflow.
  if (dataOffset > b.size() || (b.size() - dataOffset) / stride < static_cast<std::size_t>(height))
    return std::nullopt;
  image.rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  for (std::int64_t y = 0; y < height; ++y) {
    const std::int64_t fileRow = topDown ? y : height - 1 - y;
    const BYTE* row = b.data() + dataOffset + static_cast<std::size_t>(fileRow) * stride;
    BYTE* out = image.rgb.data() + static_cast<std::size_t>(y * width) * 3;
    for (std::int64_t x = 0; x < width; ++x, out += 3) {
      if (bits == 8) {
        const BYTE index = row[x];
        // An index past a short palette refuses the whole image.
        if (index >= image.palette.size()) return std::nullopt;
        const PALETTEENTRY& e = image.palette[index];
        out[0] = e.peRed, out[1] = e.peGreen, out[2] = e.peBlue;
      } else {
        const BYTE* p = row + static_cast<std::size_t>(x) * bytesPerPixel;
        // Stored order is blue, green, red; a 32-bit pixel's fourth byte is dropped.
        out[0] = p[2], out[1] = p[1], out[2] = p[0];
      }
    }
  }
  return image;
}

std::optional<PixelImage> DecodePng(std::span<const BYTE> bytes) {
  png_image png;
  // libpng's simplified API needs the struct zeroed and its version set before the first read.
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return std::nullopt;
  if (png.width == 0 || png.height == 0 || png.width > kLargestSide || png.height > kLargestSide ||
      !PngHoldsItsPixels(bytes, png)) {
    png_image_free(&png);
    return std::nullopt;
  }
  png.format = PNG_FORMAT_RGB;
  PixelImage image;
  image.width = static_cast<LONG>(png.width);
  image.height = static_cast<LONG>(png.height);
  // Three bytes per pixel now that the format is RGB; the row stride of 0 below lets libpng use
  // the packed row width.
  image.rgb.resize(PNG_IMAGE_SIZE(png));
  // Transparent pixels are laid over black, which the texture takes as transparent again.
  const png_color black{0, 0, 0};
  if (!png_image_finish_read(&png, &black, image.rgb.data(), 0, nullptr)) {
    png_image_free(&png);
    return std::nullopt;
  }
  return image;
}

std::optional<PixelImage> DecodeImage(std::span<const BYTE> bytes) {
  static constexpr BYTE kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // Anything else, short files included, goes to the BMP reader, which refuses what does not start
  // with 'BM'.
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPngSignature, 8) == 0) return DecodePng(bytes);
  return DecodeBmp(bytes);
}

}  // namespace ov::outside
