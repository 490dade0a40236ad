/*
 * Formats a printf-style format against a span of tagged VxArg values into a std::string, without
 * ever handing the caller's format to snprintf. vx_format_list copies literal text, turns "%%"
 * into "%", and for each other '%' finds the next ASCII letter. Classify maps that letter, plus a
 * second letter after h, l or L, to the kind of value it reads. ParseFlags splits the text in
 * between into flag marks, width and precision, and AppendConversion formats one argument.
 * Arguments are consumed in order, and a missing one reads as an empty VxArg. The k conversion
 * takes its decimal count from a process-wide pointer set by vx_bind_decimals.
 */
#include "toolkit/vx_format.h"

#include <algorithm>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace ov {
namespace {

// Each conversion is handed to snprintf on its own, with a format rebuilt from
// checked pieces, so no caller text ever reaches snprintf as a format and no
// argument is read with a type it was not given.

const int* bound_decimals = nullptr;
// Used while no decimals pointer is bound; kMaxDecimals caps any bound value.
constexpr int kDefaultDecimals = 10;
constexpr int kMaxDecimals = 100;
// Widths and precisions of at most this many digits; longer ones are not a
// conversion (they could ask for gigabytes of padding).
constexpr std::size_t kMaxFieldDigits = 5;

// ASCII only: the process locale must not decide where a conversion ends.
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Excluding '\0' means a letter at the very end of the format gets no second letter.
bool IsOneOf(char c, std::string_view set) { return c != '\0' && set.find(c) != std::string_view::npos; }

// What a conversion reads from its argument.
enum class Take { Signed, Unsigned, Short, Real, Decimals, Text, Character, Pointer };

struct Conversion {
  Take take;
  std::string letters;  // the conversion letters handed to snprintf
};

// second is '\0' unless the letter is h, l or L. The 'l' is dropped (for example, "%lx" becomes
// "x"), while 'h' is kept. An unknown letter after h, l or L yields nullopt, so the text is copied
// as is. Any other unlisted letter, such as c or q, reads its argument as one character.
std::optional<Conversion> Classify(char letter, char second) {
  const std::string alone(1, second);
  switch (letter) {
    case 'h':
      if (IsOneOf(second, "di")) return Conversion{Take::Short, "hd"};
      if (IsOneOf(second, "ouxX")) return Conversion{Take::Short, "h" + alone};
      return std::nullopt;
    case 'l':
      if (IsOneOf(second, "di")) return Conversion{Take::Signed, "d"};
      if (IsOneOf(second, "ouxX")) return Conversion{Take::Unsigned, alone};
      if (IsOneOf(second, "efg")) return Conversion{Take::Real, alone};
      return std::nullopt;
    case 'L':
      if (IsOneOf(second, "efg")) return Conversion{Take::Real, alone};
      return std::nullopt;
    case 'd':
    case 'i': return Conversion{Take::Signed, "d"};
    case 'u':
    case 'o':
    case 'x':
    case 'X': return Conversion{Take::Unsigned, std::string(1, letter)};
    case 'e':
    case 'f':
    case 'g': return Conversion{Take::Real, std::string(1, letter)};
    // k and p get no letters because they are formatted without the caller's flags text.
    case 'k': return Conversion{Take::Decimals, {}};
    case 's': return Conversion{Take::Text, "s"};
    case 'p': return Conversion{Take::Pointer, {}};
    default: return Conversion{Take::Character, {}};
  }
}

// These three ignore the flags text, so invalid flags do not stop them from taking an argument.
bool UsesFlags(Take take) {
  return take != Take::Decimals && take != Take::Character && take != Take::Pointer;
}

// A flags text split into its parts: flag marks, width, precision (with its '.').
struct Flags {
  bool valid = false;
  std::string marks;
  std::size_t width = 0;
  std::string precision;
  bool Has(char mark) const { return marks.find(mark) != std::string::npos; }
};

std::size_t SkipDigits(std::string_view text, std::size_t at) {
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at;
}

// Marks come in any order and may repeat, followed by width digits, then an optional '.' with
// digits. The result is valid only if all the text is consumed, so '*' or any other character
// invalidates it. Example: "-08.3" gives marks "-0", width 8 and precision ".3".
Flags ParseFlags(std::string_view text) {
  Flags flags;
  std::size_t at = 0;
  while (at < text.size() && IsOneOf(text[at], "-+ #0")) flags.marks += text[at++];
  const std::size_t widthEnd = SkipDigits(text, at);
  // A width of more than five digits returns with valid still false.
  if (widthEnd - at > kMaxFieldDigits) return flags;
  for (std::size_t i = at; i < widthEnd; ++i) flags.width = flags.width * 10 + static_cast<std::size_t>(text[i] - '0');
  at = widthEnd;
  if (at < text.size() && text[at] == '.') {
    const std::size_t precisionEnd = SkipDigits(text, at + 1);
    // A lone "." is accepted as precision "." with no digits.
    if (precisionEnd - at - 1 > kMaxFieldDigits) return flags;
    flags.precision = std::string(text.substr(at, precisionEnd - at));
    at = precisionEnd;
  }
  flags.valid = at == text.size();
  return flags;
}

// Two passes: first measure with a null buffer, then write into the grown string with room for the
// NUL that snprintf adds, then trim that NUL. An error or empty output appends nothing.
template <typename T>
void AppendPrintf(std::string& out, const std::string& spec, T value) {
  const int length = std::snprintf(nullptr, 0, spec.c_str(), value);
  if (length <= 0) return;
  const std::size_t at = out.size();
  const auto size = static_cast<std::size_t>(length);
  out.resize(at + size + 1);
  std::snprintf(out.data() + at, size + 1, spec.c_str(), value);
  out.resize(at + size);
}

// snprintf writes the locale's decimal point; reports and stored texts want '.'.
void ToCDecimalPoint(std::string& text) {
  const char* point = std::localeconv()->decimal_point;
  if (!point || !*point || std::strcmp(point, ".") == 0) return;
  // Only the first occurrence is replaced, since one formatted real has at most one point.
  const std::size_t at = text.find(point);
  if (at != std::string::npos) text.replace(at, std::strlen(point), ".");
}

// Width is applied after the decimal point is fixed, since a locale's point
// may take more than one byte.
void PadToWidth(std::string& text, const Flags& flags, bool zerosAllowed) {
  if (text.size() >= flags.width) return;
  const std::size_t fill = flags.width - text.size();
  if (flags.Has('-')) {
    text.append(fill, ' ');
  } else if (flags.Has('0') && zerosAllowed) {
    // Zeros go after a leading sign: "-1.5" padded to width 6 becomes "-001.5".
    const std::size_t afterSign = !text.empty() && IsOneOf(text[0], "+- ") ? 1 : 0;
    text.insert(afterSign, fill, '0');
  } else {
    text.insert(0, fill, ' ');
  }
}

// '-' and '0' are stripped and the width is omitted so snprintf adds no padding; PadToWidth pads
// once the point is fixed. Non-finite values get spaces, never zeros.
std::string FormatReal(const Flags& flags, const std::string& letter, double value) {
  std::string spec = "%";
  for (char mark : flags.marks)
    if (mark != '-' && mark != '0') spec += mark;
  spec += flags.precision + letter;
  std::string text;
  AppendPrintf(text, spec, value);
  ToCDecimalPoint(text);
  PadToWidth(text, flags, std::isfinite(value));
  return text;
}

// Trailing zeros go, down to one digit behind the '.'; a text without '.'
// (no decimals) keeps its zeros.
void CutTrailingZeros(std::string& text) {
  const std::size_t size = text.size();
  // Returns early unless the text ends in '0' and that '0' follows no 'E'. Examples: "2.500000"
  // becomes "2.5" and "3.000" becomes "3.0".
  if (size == 0 || text.back() != '0' || (size >= 2 && text[size - 2] == 'E')) return;
  const std::size_t point = text.find('.');
  if (point == std::string::npos) return;
  while (text.size() > point + 2 && text.back() == '0') text.pop_back();
}

// With 0 decimals, "%.0f" prints no point, so 100 stays "100".
std::string FormatDecimals(double value) {
  std::string text;
  AppendPrintf(text, "%." + std::to_string(vx_decimals()) + "f", value);
  ToCDecimalPoint(text);
  CutTrailingZeros(text);
  return text;
}

void AppendConversion(std::string& out, const Conversion& conversion, const Flags& flags, std::string_view flagsText,
                      const VxArg& arg) {
  // The raw flags text is reused here; it is valid for every kind that passes it to snprintf.
  const std::string spec = "%" + std::string(flagsText) + conversion.letters;
  switch (conversion.take) {
    case Take::Signed:
      // The value is cut to 32 bits: 4294967297 prints as 1.
      AppendPrintf(out, spec, static_cast<int>(static_cast<std::int32_t>(arg.AsInteger())));
      break;
    case Take::Unsigned:
      AppendPrintf(out, spec, static_cast<unsigned>(static_cast<std::uint32_t>(arg.AsInteger())));
      break;
    case Take::Short:
      // The value is cut to 16 bits: 70000 reads as 4464.
      AppendPrintf(out, spec, static_cast<int>(static_cast<std::int16_t>(arg.AsInteger())));
      break;
    case Take::Real: out += FormatReal(flags, conversion.letters, arg.AsReal()); break;
    case Take::Decimals: out += FormatDecimals(arg.AsReal()); break;
    case Take::Text: {
      const char* text = arg.AsText();
      // A missing or non-text argument prints "(null)", still subject to width and precision.
      AppendPrintf(out, spec, text ? text : "(null)");
      break;
    }
    case Take::Character: {
      // A zero character would end the line as a C text; it adds nothing.
      const auto c = static_cast<char>(static_cast<unsigned char>(arg.AsInteger()));
      if (c != '\0') out += c;
      break;
    }
    // Pointers ignore the flags text and always use plain "%p".
    case Take::Pointer: AppendPrintf(out, "%p", arg.AsPointer()); break;
  }
}

}  // namespace

long long VxArg::AsInteger() const {
  switch (kind_) {
    case Kind::Integer: return integer_;
    case Kind::Real:
      // The cast happens only for finite values within roughly the long long range; any other
      // value gives 0.
      return std::isfinite(real_) && std::fabs(real_) < 9.2e18 ? static_cast<long long>(real_) : 0;
    case Kind::Pointer:
    // Text and pointers yield their address as an integer.
    case Kind::Text: return static_cast<long long>(reinterpret_cast<std::uintptr_t>(AsPointer()));
    case Kind::None: break;
  }
  return 0;
}

// Pointer, text and empty arguments read as 0.0.
double VxArg::AsReal() const {
  if (kind_ == Kind::Real) return real_;
  if (kind_ == Kind::Integer) return static_cast<double>(integer_);
  return 0.0;
}

const char* VxArg::AsText() const { return kind_ == Kind::Text ? text_ : nullptr; }

const void* VxArg::AsPointer() const {
  if (kind_ == Kind::Pointer) return pointer_;
  if (kind_ == Kind::Text) return text_;
  // An integer is reinterpreted as an address.
  if (kind_ == Kind::Integer) return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(integer_));
  return nullptr;
}

// A null format gives an empty string. Extra arguments are ignored. Missing ones read as 0, 0.0 or
// a null text, which prints "(null)".
std::string vx_format_list(const char* format, std::span<const VxArg> args) {
  std::string out;
  if (!format) return out;
  std::size_t nextArg = 0;
  const VxArg missing;
  const auto takeArg = [&]() -> const VxArg& { return nextArg < args.size() ? args[nextArg++] : missing; };
  const char* at = format;
  while (*at) {
    if (*at != '%') {
      const char* percent = std::strchr(at, '%');
      const char* end = percent ? percent : at + std::strlen(at);
      out.append(at, end);
      at = end;
      continue;
    }
    if (at[1] == '%') {
      out += '%';
      at += 2;
      continue;
    }
    const char* letter = at + 1;
    while (*letter && !IsLetter(*letter)) ++letter;
    // With no letter before the end, the rest is copied verbatim and no argument is taken.
    if (!*letter) {
      out.append(at);
      break;
    }
    const char second = IsOneOf(*letter, "hlL") ? letter[1] : '\0';
    const char* end = letter + (second ? 2 : 1);
    const std::string_view flagsText(at + 1, static_cast<std::size_t>(letter - at - 1));
    const std::optional<Conversion> conversion = Classify(*letter, second);
    const Flags flags = ParseFlags(flagsText);
    // Because a rejected conversion consumes nothing, the later conversions keep their own
    // arguments.
    if (!conversion || (UsesFlags(conversion->take) && !flags.valid))
      out.append(at, end);  // not a conversion: shown as it stands, no argument taken
    else
      AppendConversion(out, *conversion, flags, flagsText, takeArg());
    at = end;
  }
  return out;
}

// Returns -1 for a null stream or a short write; otherwise returns the byte count, capped at
// INT_MAX.
int vx_write(std::FILE* stream, const std::string& line) {
  if (!stream) return -1;
  if (line.empty()) return 0;
  if (std::fwrite(line.data(), 1, line.size(), stream) != line.size()) return -1;
  return static_cast<int>(std::min<std::size_t>(line.size(), INT_MAX));
}

// Only the pointer is stored, so later changes to the int show up at the next vx_decimals call.
// The int must outlive its use, and binding null restores the default of 10.
void vx_bind_decimals(const int* nb_decimale) { bound_decimals = nb_decimale; }

int vx_decimals() {
  if (!bound_decimals) return kDefaultDecimals;
  return std::clamp(*bound_decimals, 0, kMaxDecimals);
}

}  // namespace ov
