#pragma once
// Encoders for writing CATIA test files: EBCDIC text, IBM hexadecimal floats
// and big-endian content built word by word.
#include <cstdint>
#include <string_view>
#include <vector>

namespace ov::catia_testing {

using Bytes = std::vector<std::uint8_t>;

// The two float formats of a model and their header words.
enum class FloatFormat { kIeee, kIbm };

// EBCDIC of capitals, digits, blank, the reader's punctuation and lower-case
// letters (0x81-0xA9); any other character is stored as it is.
Bytes ToEbcdic(std::string_view text);

// IBM System/360 hexadecimal floats, rounded to nearest.
Bytes IbmDouble(double value);
Bytes IbmSingle(float value);

// Content of a section or of inline data, big-endian.
class Content {
 public:
  explicit Content(FloatFormat format = FloatFormat::kIeee) : format_(format) {}
  Content& Byte(std::uint8_t value);
  Content& Short(std::int16_t value);
  Content& Int(std::int32_t value);
  Content& Double(double value);  // IEEE whatever the model format
  Content& Single(float value);   // IEEE
  Content& Real(double value);    // in the model's float format
  Content& RealSingle(float value);
  Content& Text(std::string_view text, std::size_t width);  // blank-filled
  Content& Raw(const Bytes& bytes);
  Content& PadToWord();  // zeros up to a whole 8-byte word
  const Bytes& bytes() const { return bytes_; }

 private:
  FloatFormat format_;
  Bytes bytes_;
};

}  // namespace ov::catia_testing
