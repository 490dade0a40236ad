// Numbers as text, in the invariant form: '.' is the decimal point and no
// digit grouping is written or read.
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

#include "number.h"

namespace ov::oleaut {
namespace {

using Kind = Number::Kind;

// Blanks are the space and the control characters from tab to carriage return.
bool IsBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::u16string_view TrimBlanks(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Text outside ASCII cannot be a number; it becomes a character no rule accepts.
std::string Narrow(std::u16string_view text) {
  std::string ascii;
  ascii.reserve(text.size());
  for (char16_t c : text) ascii += c < 0x80 ? static_cast<char>(c) : '\x7f';
  return ascii;
}

std::u16string Widen(std::string_view ascii) { return {ascii.begin(), ascii.end()}; }

// The pieces of "[sign] digits [. digits] [e [sign] digits]".
struct DecimalText {
  bool negative = false;
  std::string_view whole;
  std::string_view fraction;
  // Set even when no digits follow, so "5." scans with an empty fraction and takes the real path.
  bool point = false;
  bool exponent = false;
  LONGLONG exponentValue = 0;  // saturates far beyond any double's range
};

// Advances at past ASCII digits and reports whether it found at least one.
bool ScanDigits(std::string_view text, std::size_t& at, std::string_view& digits) {
  std::size_t from = at;
  while (at < text.size() && IsDigit(text[at])) ++at;
  digits = text.substr(from, at - from);
  return !digits.empty();
}

// Having no exponent is fine. After an 'e', an optional sign and at least one digit are required,
// so "1e" and "1e+" fail.
bool ScanExponent(std::string_view text, std::size_t& at, DecimalText& out) {
  if (at == text.size() || (text[at] != 'e' && text[at] != 'E')) return true;
  out.exponent = true;
  ++at;
  bool negative = at < text.size() && text[at] == '-';
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
  std::string_view digits;
  if (!ScanDigits(text, at, digits)) return false;
  // Saturating at 1e9 keeps a long run of exponent digits from overflowing, and the cap is still
  // far past any double's range.
  for (char d : digits) out.exponentValue = std::min<LONGLONG>(out.exponentValue * 10 + (d - '0'), 1'000'000'000);
  if (negative) out.exponentValue = -out.exponentValue;
  return true;
}

bool Scan(std::string_view text, DecimalText& out) {
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) out.negative = text[at++] == '-';
  bool whole = ScanDigits(text, at, out.whole);
  bool fraction = false;
  if (at < text.size() && text[at] == '.') {
    out.point = true;
    ++at;
    fraction = ScanDigits(text, at, out.fraction);
  }
  // There must be a digit before or after the point, so "." and "-" fail while ".5" and "5." pass.
  // The whole text must be consumed.
  return (whole || fraction) && ScanExponent(text, at, out) && at == text.size();
}

HRESULT ParseInteger(const DecimalText& text, Number& number) {
  ULONGLONG magnitude = 0;
  auto [end, error] = std::from_chars(text.whole.data(), text.whole.data() + text.whole.size(), magnitude);
  if (error == std::errc::result_out_of_range) return DISP_E_OVERFLOW;
  if (error != std::errc()) return DISP_E_TYPEMISMATCH;
  // Values that fit in LONGLONG become Signed and larger ones Unsigned: "9223372036854775808" is
  // Unsigned, while with a minus sign it is the most negative Signed. Past 2^64 - 1, from_chars
  // reports out of range.
  constexpr ULONGLONG kMostNegative = ULONGLONG{1} << 63;
  if (text.negative) {
    if (magnitude > kMostNegative) return DISP_E_OVERFLOW;
    // The negation is done in unsigned arithmetic, so a magnitude of 2^63 does not overflow.
    number = {Kind::Signed, static_cast<LONGLONG>(0 - magnitude), 0, 0};
  } else if (magnitude < kMostNegative) {
    number = {Kind::Signed, static_cast<LONGLONG>(magnitude), 0, 0};
  } else {
    number = {Kind::Unsigned, 0, magnitude, 0};
  }
  return S_OK;
}

// The power of ten of the first significant digit, to tell a value too small
// for a double (read as zero) from one too large.
LONGLONG LeadingPower(const DecimalText& text) {
  // "123.4e2" gives 3 - 1 - 0 + 2 = 4. "0.004e1" has an all-zero whole part and its first fraction
  // digit at index 2, so it gives -3 + 1 = -2.
  std::size_t first = text.whole.find_first_not_of('0');
  if (first != std::string_view::npos)
    return static_cast<LONGLONG>(text.whole.size() - 1 - first) + text.exponentValue;
  first = text.fraction.find_first_not_of('0');
  if (first == std::string_view::npos) return 0;
  return -static_cast<LONGLONG>(first + 1) + text.exponentValue;
}

// from_chars parses the trimmed text, including any exponent. An out-of-range result with a
// leading power of at least 0 is an overflow ("1e400"); below 0 it is read as a zero of the text's
// sign ("-1e-400" gives -0.0).
HRESULT ParseReal(std::string_view ascii, const DecimalText& text, Number& number) {
  // from_chars takes no leading '+'.
  if (ascii.front() == '+') ascii.remove_prefix(1);
  double value = 0;
  auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  if (error == std::errc::result_out_of_range) {
    if (LeadingPower(text) >= 0) return DISP_E_OVERFLOW;
    value = text.negative ? -0.0 : 0.0;
  } else if (error != std::errc() || end != ascii.data() + ascii.size()) {
    return DISP_E_TYPEMISMATCH;
  }
  number = {Kind::Real, 0, 0, value};
  return S_OK;
}

template <class T>
std::string IntegerText(T value) {
  // 24 bytes holds any 64-bit integer with its sign.
  char buffer[24];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, end);
}

// Places the point in significant digits d1d2d3... whose first digit is
// worth 10^power.
std::string LayOut(const std::string& digits, int power) {
  // With digits "15": power 20 gives "1.5E+20", power -5 gives "1.5E-05", power -2 gives "0.015",
  // power 3 gives "1500", and power 0 gives "1.5".
  if (power < -4 || power >= 15) {
    std::string text = digits.substr(0, 1);
    if (digits.size() > 1) text += "." + digits.substr(1);
    std::string exponent = IntegerText(std::abs(power));
    return text + (power < 0 ? "E-" : "E+") + (exponent.size() < 2 ? "0" : "") + exponent;
  }
  if (power < 0) return "0." + std::string(-power - 1, '0') + digits;
  auto wholeDigits = static_cast<std::size_t>(power) + 1;
  if (digits.size() <= wholeDigits) return digits + std::string(wholeDigits - digits.size(), '0');
  return digits.substr(0, wholeDigits) + "." + digits.substr(wholeDigits);
}

// The shortest scientific form ("-1.5e+20") gives the digits and the power.
template <class F>
std::string RealText(F value) {
  char buffer[64];
  // Infinities and NaN keep to_chars's own spelling. Zero, including -0, is "0" because the parse
  // below needs a significant digit.
  if (!std::isfinite(value)) {
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
  }
  if (value == 0) return "0";
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  std::string_view text(buffer, end - buffer);
  bool negative = text.front() == '-';
  if (negative) text.remove_prefix(1);
  std::size_t e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e))
    if (c != '.') digits += c;
  std::string_view power = text.substr(e + 1);
  bool negativePower = power.front() == '-';
  int magnitude = 0;
  // Starts after the exponent's sign, which scientific to_chars always writes, as in "1.5e+03".
  std::from_chars(power.data() + 1, power.data() + power.size(), magnitude);
  return (negative ? "-" : "") + LayOut(digits, negativePower ? -magnitude : magnitude);
}

std::string CurrencyText(LONGLONG scaled) {
  // Negating in unsigned arithmetic keeps the most negative value from overflowing. Adding 10000
  // and dropping the leading '1' pads the fraction to four digits before trailing zeros are cut:
  // -12500 gives "-1.25" and 30000 gives "3".
  ULONGLONG magnitude = scaled < 0 ? 0 - static_cast<ULONGLONG>(scaled) : static_cast<ULONGLONG>(scaled);
  std::string text = (scaled < 0 ? "-" : "") + IntegerText(magnitude / 10000);
  std::string fraction = IntegerText(magnitude % 10000 + 10000).substr(1);
  fraction.erase(fraction.find_last_not_of('0') + 1);
  return fraction.empty() ? text : text + "." + fraction;
}

}  // namespace

HRESULT ParseNumber(std::u16string_view text, Number& number) {
  std::string ascii = Narrow(TrimBlanks(text));
  DecimalText pieces;
  if (!Scan(ascii, pieces)) return DISP_E_TYPEMISMATCH;
  // Only text with neither a point nor an exponent is read as an integer, so "5" is Signed while
  // "5.0" and "5e0" are Real.
  if (!pieces.point && !pieces.exponent) return ParseInteger(pieces, number);
  return ParseReal(ascii, pieces, number);
}

bool ParseBooleanWord(std::u16string_view text, Number& number) {
  std::string word = Narrow(TrimBlanks(text));
  // Only ASCII letters are lowered; non-ASCII characters became 0x7f, so they never match. number
  // is left untouched when the function returns false.
  for (char& c : word)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (word != "true" && word != "false") return false;
  number = {Kind::Boolean, word == "true" ? VARIANT_TRUE : VARIANT_FALSE, 0, 0};
  return true;
}

// A Boolean prints its stored VARIANT_BOOL, so true prints as "-1". A Single is narrowed back to
// float first, so a VT_R4 0.1 prints "0.1" rather than the longer digits of its widened double.
std::u16string FormatNumber(const Number& number) {
  switch (number.kind) {
    case Kind::Signed:
    case Kind::Boolean:
      return Widen(IntegerText(number.integer));
    case Kind::Unsigned:
      return Widen(IntegerText(number.natural));
    case Kind::Currency:
      return Widen(CurrencyText(number.integer));
    case Kind::Single:
      return Widen(RealText(static_cast<float>(number.real)));
    case Kind::Real:
      break;
  }
  return Widen(RealText(number.real));
}

}  // namespace ov::oleaut
