#pragma once
// The toolkit's formatted output: printf conversions plus %k, a double with the
// configured number of decimals and its trailing zeros cut.
//
// Conversions, after '%' and a flags text (flags, width, precision):
//   d i          int                      u o x X     int as unsigned
//   hd hi ho hu hx hX   int cut to 16 bits with sign
//   ld li lo lu lx lX   int (long is 32 bits in stored reports)
//   e f g, le lf lg, Le Lf Lg   double (long double is read as a double)
//   k            double, NB_DECIMALE decimals (10 without a configuration),
//                flags ignored, trailing zeros cut down to one decimal
//   s            text ("(null)" for a null pointer)
//   c p          int as a character, pointer; flags ignored
//   any other letter   int as a character (%q prints a character)
//   %%           a percent sign, no argument
// Numbers are written in the "C" locale whatever the process locale, and lines
// of any length are built whole. A conversion whose flags text is not flags,
// width and precision (a '*' among them, say), an h/l/L before a letter outside
// the table, and a '%' with no letter after it are written out as they stand
// and take no argument.
//
// Arguments are checked by type, not read blindly from a va_list: an integer,
// floating, text or pointer argument is converted to what its conversion
// wants, and a missing argument reads as 0 (or "(null)").
#include <array>
#include <concepts>
#include <cstdio>
#include <span>
#include <string>
#include <type_traits>

namespace ov {

// One argument of a formatted output call.
class VxArg {
 public:
  enum class Kind { None, Integer, Real, Text, Pointer };

  VxArg() = default;
  template <std::integral T>
  VxArg(T value) : kind_(Kind::Integer), integer_(static_cast<long long>(value)) {}
  template <typename E>
    requires std::is_enum_v<E>
  VxArg(E value) : kind_(Kind::Integer), integer_(static_cast<long long>(value)) {}
  template <std::floating_point T>
  VxArg(T value) : kind_(Kind::Real), real_(static_cast<double>(value)) {}
  VxArg(const char* text) : kind_(Kind::Text), text_(text) {}
  VxArg(const std::string& text) : kind_(Kind::Text), text_(text.c_str()) {}
  template <typename T>
    requires(!std::is_same_v<std::remove_cv_t<T>, char>)
  VxArg(T* pointer) : kind_(Kind::Pointer), pointer_(pointer) {}
  VxArg(std::nullptr_t) : kind_(Kind::Pointer) {}

  Kind kind() const { return kind_; }
  long long AsInteger() const;
  double AsReal() const;
  const char* AsText() const;  // null for a null or non-text argument
  const void* AsPointer() const;

 private:
  Kind kind_ = Kind::None;
  long long integer_ = 0;
  double real_ = 0.0;
  const char* text_ = nullptr;
  const void* pointer_ = nullptr;
};

// The formatted text.
std::string vx_format_list(const char* format, std::span<const VxArg> args);

template <typename... Args>
std::string vx_format(const char* format, const Args&... args) {
  const std::array<VxArg, sizeof...(Args)> list{VxArg(args)...};
  return vx_format_list(format, list);
}

// Writes the whole line with one fwrite. Answers its length, or -1 (nothing
// written) for a null stream, -1 when the stream takes less than the line.
int vx_write(std::FILE* stream, const std::string& line);

template <typename... Args>
int vx_fprintf(std::FILE* stream, const char* format, const Args&... args) {
  if (!stream) return -1;
  return vx_write(stream, vx_format(format, args...));
}

// Sets buffer to the formatted text. The buffer must hold it and its
// terminator; where the length is not known beforehand use vx_format.
template <typename... Args>
void vx_sprintf(char* buffer, const char* format, const Args&... args) {
  if (!buffer) return;
  const std::string text = vx_format(format, args...);
  text.copy(buffer, text.size());
  buffer[text.size()] = '\0';
}

// The number of decimals of %k: the current configuration's NB_DECIMALE, read
// through the given field at each conversion; null (no current configuration)
// means 10. Values are held to 0..100.
void vx_bind_decimals(const int* nb_decimale);
int vx_decimals();

}  // namespace ov
