#pragma once
// Image files into pixels: PNG (through libpng) and uncompressed BMP (24 and
// 32 bits, and 8 bits with its palette). Every size and offset is checked
// against the bytes there are; a file that fails a check is refused whole.
#include <optional>
#include <span>

#include "platform/picture.h"

namespace ov::outside {

// The image of a file's bytes, or nothing when they are no image this reads.
std::optional<PixelImage> DecodeImage(std::span<const BYTE> bytes);
std::optional<PixelImage> DecodeBmp(std::span<const BYTE> bytes);
std::optional<PixelImage> DecodePng(std::span<const BYTE> bytes);

}  // namespace ov::outside
