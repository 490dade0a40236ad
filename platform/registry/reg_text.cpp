/*
 * Reads the text of a .reg file into sections of keys and values, and writes keys and values back
 * in the same format. RegTextParser takes the text line by line through Lines. The header comes
 * first and decides whether hex string data is UTF-16 to be converted; then key lines open
 * sections and value lines add to the last one. Hex lists may run over several lines, which
 * JoinedLines joins. Every error is thrown as a RegFormatError naming its line. The writer quotes
 * strings that read back exactly and writes other data as dword: or as hex lists wrapped as
 * regedit wraps them.
 */
#include "reg_text.h"

#include <limits>
#include <optional>

#include "platform/byte_order.h"
#include "platform/registry.h"
#include "reg_names.h"

namespace ov {

RegFormatError::RegFormatError(int line, std::string message)
    : line_(line), message_(std::move(message)), text_("line " + std::to_string(line) + ": " + message_) {}

}  // namespace ov

namespace ov::reg {
namespace {

constexpr std::string_view kVersion5Header = "Windows Registry Editor Version 5.00";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// Columns of a hex list line before its closing backslash; regedit keeps lines under 80.
constexpr std::size_t kHexWrapColumn = 78;
constexpr std::size_t kHexIndent = 2;

// The blanks include CR, so CRLF line ends go with the indentation, and an all-blank line becomes
// empty.
std::string_view Trim(std::string_view s) {
  constexpr std::string_view kBlanks = " \t\r";
  std::size_t first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  // Compares under SameName's case rule, so "DWORD:" and "Hex" match too.
  return s.size() >= prefix.size() && SameName(s.substr(0, prefix.size()), prefix);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The value of 1 to maxDigits hex digits; nullopt for anything else.
std::optional<DWORD> ParseHex(std::string_view digits, std::size_t maxDigits) {
  if (digits.empty() || digits.size() > maxDigits) return std::nullopt;
  DWORD value = 0;
  for (char c : digits) {
    int d = HexDigit(c);
    if (d < 0) return std::nullopt;
    // With at most 8 digits, the shifts stay within 32 bits; "1f" gives 31.
    value = value << 4 | static_cast<DWORD>(d);
  }
  return value;
}

// Encodes one code point in 1 to 4 bytes; U+00E9, for example, gives C3 A9.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Lines of a text, numbered from 1, without their line breaks.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}

  bool Next(std::string_view& line) {
    // A text ending in a line break yields no empty line after it, but an empty text yields one
    // empty line, so ReadHeader always has a line to check.
    if (pos_ > text_.size() || (pos_ == text_.size() && number_ > 0)) return false;
    std::size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos) end = text_.size();
    line = text_.substr(pos_, end - pos_);
    // After the last line, pos_ may point one past the end, which the check above reads as done.
    pos_ = end + 1;
    ++number_;
    return true;
  }
  int number() const { return number_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  int number_ = 0;
};

// The parts of a hex list that went on over several lines, joined, with the
// line each part came from so that an error can still name its line.
struct JoinedLines {
  std::string text;
  std::vector<std::pair<std::size_t, int>> starts;  // offset in text, line number

  void Add(std::string_view part, int line) {
    starts.emplace_back(text.size(), line);
    text += part;
  }
  int LineAt(std::size_t offset) const {
    int line = starts.front().second;
    for (const auto& [start, number] : starts)
      if (start <= offset) line = number;
    return line;
  }
};

class RegTextParser {
 public:
  explicit RegTextParser(std::string_view text) : lines_(text) {}

  std::vector<RegSection> Parse() {
    ReadHeader();
    std::string_view line;
    while (lines_.Next(line)) {
      line = Trim(line);
      if (line.empty() || line.front() == ';') continue;
      if (line.front() == '[')
        ReadKeyLine(line);
      else if (line.front() == '"' || line.front() == '@')
        ReadValueLine(line);
      else
        Fail("expected a [KEY] line, a value line or a ';' comment");
    }
    return std::move(sections_);
  }

 private:
  [[noreturn]] void Fail(std::string message) const { throw RegFormatError(lines_.number(), std::move(message)); }

  void ReadHeader() {
    std::string_view line;
    // An empty text still yields one empty line here, and that line then fails the header check.
    lines_.Next(line);
    if (line.starts_with(kUtf8Bom)) line.remove_prefix(kUtf8Bom.size());
    // A UTF-16 text starts with a byte order mark, FF FE or FE FF, which is refused before the
    // header is compared.
    if (line.starts_with("\xFF\xFE") || line.starts_with("\xFE\xFF"))
      Fail("the text is UTF-16; only UTF-8 is read");
    line = Trim(line);
    // Only the version 5 header turns on UTF-16 conversion of hex string data; REGEDIT4 data keeps
    // its bytes.
    if (line == kVersion5Header)
      utf16Strings_ = true;
    else if (line != kRegedit4Header)
      Fail("expected the header REGEDIT4 or Windows Registry Editor Version 5.00");
  }

  void ReadKeyLine(std::string_view line) {
    if (line.size() < 2 || line.back() != ']') Fail("a key line must end with ']'");
    std::string_view path = line.substr(1, line.size() - 2);
    // A leading '-', as in "[-HKCU\Software\X]", marks the key for removal and is not kept in the
    // path.
    bool remove = path.starts_with('-');
    if (remove) path.remove_prefix(1);
    std::string problem;
    auto split = SplitPath(path, &problem);
    if (!split) Fail(problem);
    // Deleting a bare root such as "[-HKCU]" is refused.
    if (remove && split->names.empty()) Fail("a root key cannot be deleted");
    // The path is kept as written, with its letter case and its root form.
    sections_.push_back({std::string(path), remove, {}});
  }

  void ReadValueLine(std::string_view line) {
    // Values after a removal section are refused as well, since they would belong to a key being
    // deleted.
    if (sections_.empty() || sections_.back().remove)
      Fail("a value line outside any key (it must follow a [KEY] line)");
    std::size_t pos = 1;
    // '@' names the default value, stored as the empty name; starting at pos 1 skips the opening
    // quote or the '@'.
    std::string name = line.front() == '@' ? std::string() : ReadQuoted(line, pos);
    if (!IsValueName(name)) Fail("line break in a value name");
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    if (pos >= line.size() || line[pos] != '=') Fail("missing '=' after the value name");
    std::string_view data = Trim(line.substr(pos + 1));
    std::optional<RegValue> value;
    // "-" as the data deletes the value, which is kept as an empty optional.
    if (data != "-") value = ReadData(data);
    sections_.back().values.push_back({std::move(name), std::move(value)});
  }

  // The quoted string that line[pos - 1] opens; pos ends after the closing quote.
  std::string ReadQuoted(std::string_view line, std::size_t& pos) const {
    std::string text;
    // The string ends at the first unescaped quote; a backslash that is the last character of the
    // line is kept as a plain backslash.
    for (std::size_t i = pos; i < line.size(); ++i) {
      char c = line[i];
      if (c == '"') {
        pos = i + 1;
        return text;
      }
      if (c == '\\' && i + 1 < line.size()) {
        char escaped = line[++i];
        if (escaped != '\\' && escaped != '"')
          Fail(std::string("unknown escape '\\") + escaped + "' in a string (only \\\\ and \\\" are allowed)");
        c = escaped;
      }
      text += c;
    }
    // Reached only when the line ends inside the string.
    Fail("unterminated string (no closing '\"')");
  }

  RegValue ReadData(std::string_view data) {
    if (data.empty()) Fail("missing value data after '='");
    if (data.front() == '"') {
      std::size_t pos = 1;
      std::string text = ReadQuoted(data, pos);
      // Anything left after the closing quote is refused, as in "a" x.
      if (pos != data.size()) Fail("unexpected text after the closing '\"'");
      return RegValue::String(text);
    }
    if (StartsWithNoCase(data, "dword:")) {
      // The digits are not trimmed, so "dword: 1" fails on its blank.
      std::string_view digits = data.substr(6);
      auto value = ParseHex(digits, 8);
      if (!value) Fail("dword: needs 1 to 8 hex digits, not '" + std::string(digits) + "'");
      return RegValue::Dword(*value);
    }
    // Covers both hex: and hex(N):, since both start with "hex"; ReadHexValue sees only what
    // follows.
    if (StartsWithNoCase(data, "hex")) return ReadHexValue(data.substr(3));
    Fail("unknown value data '" + std::string(data) + "' (expected \"text\", dword:, hex:, hex(N): or -)");
  }

  // rest follows "hex": ":" or "(N):", then the byte list.
  RegValue ReadHexValue(std::string_view rest) {
    // A plain hex: list is REG_BINARY; hex(N) sets the type to N, so hex(7) gives REG_MULTI_SZ.
    RegValue value{REG_BINARY, {}};
    if (rest.starts_with('(')) {
      std::size_t close = rest.find(')');
      if (close == std::string_view::npos) Fail("missing ')' after hex(");
      std::string_view digits = rest.substr(1, close - 1);
      auto type = ParseHex(digits, 8);
      if (!type) Fail("bad value type in hex(" + std::string(digits) + ")");
      value.type = *type;
      rest.remove_prefix(close + 1);
    }
    if (!rest.starts_with(':')) Fail("expected ':' after hex or hex(N)");
    value.data = ReadHexList(rest.substr(1));
    bool isString = value.type == REG_SZ || value.type == REG_EXPAND_SZ || value.type == REG_MULTI_SZ;
    // Only REG_SZ, REG_EXPAND_SZ and REG_MULTI_SZ data are converted, and only under the version 5
    // header.
    if (utf16Strings_ && isString) value.data = Utf16ToUtf8(value.data);
    return value;
  }

  // A comma-separated byte list. A line that ends with a backslash goes on with the
  // next line, which is joined to it without its indentation.
  std::vector<BYTE> ReadHexList(std::string_view first) {
    JoinedLines list;
    // The first part is the text after "hex:" on the value line; each further part is a whole
    // following line, trimmed of its indentation.
    for (std::string_view part = Trim(first);; part = Trim(part)) {
      bool continued = part.ends_with('\\');
      if (continued) part.remove_suffix(1);
      // lines_.number() is still the line this part came from, because Next has just read that
      // line.
      list.Add(part, lines_.number());
      if (!continued) break;
      // Reaching the end of the text inside a continued list is an error; the value is not cut
      // short.
      if (!lines_.Next(part)) Fail("the hex list goes on past the end of the text");
    }

    std::vector<BYTE> bytes;
    std::string_view text = list.text;
    // "hex:" with nothing after it gives empty data.
    if (Trim(text).empty()) return bytes;
    for (std::size_t start = 0;;) {
      std::size_t comma = text.find(',', start);
      std::size_t end = comma == std::string_view::npos ? text.size() : comma;
      std::string_view token = Trim(text.substr(start, end - start));
      // A trailing comma, or two commas in a row as in "01,,02", leaves an empty token; the error
      // names the line of the token's start, so a bad byte on a continuation line names that line.
      if (token.empty())
        throw RegFormatError(list.LineAt(start), comma == std::string_view::npos ? "the hex list ends with ','"
                                                                                 : "empty byte in the hex list");
      auto byte = ParseHex(token, 2);
      if (!byte) throw RegFormatError(list.LineAt(start), "bad hex byte '" + std::string(token) + "'");
      bytes.push_back(static_cast<BYTE>(*byte));
      if (comma == std::string_view::npos) return bytes;
      start = comma + 1;
    }
  }

  // Version 5 texts hold string data as UTF-16LE; the registry keeps UTF-8.
  std::vector<BYTE> Utf16ToUtf8(const std::vector<BYTE>& bytes) const {
    // Each UTF-16 unit takes two bytes, so an odd count cannot be UTF-16.
    if (bytes.size() % 2 != 0) Fail("UTF-16 string data has an odd number of bytes");
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
      char32_t unit = LoadLE<char16_t>(bytes, i);
      if (unit >= 0xDC00 && unit <= 0xDFFF) Fail("UTF-16 string data has an unpaired surrogate");
      if (unit >= 0xD800 && unit <= 0xDBFF) {
        // The low half must follow within the data; a high surrogate in the last unit reads low as
        // 0 and fails.
        char32_t low = i + 3 < bytes.size() ? LoadLE<char16_t>(bytes, i + 2) : 0;
        if (low < 0xDC00 || low > 0xDFFF) Fail("UTF-16 string data has an unpaired surrogate");
        // Combines the pair into one code point; D83D DE00 gives 0x1F600.
        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        // Skips the low unit, and the loop's own step then moves past the pair.
        i += 2;
      }
      AppendUtf8(text, unit);
    }
    // A zero unit becomes a zero byte, so string data keeps its terminator.
    return {text.begin(), text.end()};
  }

  Lines lines_;
  bool utf16Strings_ = false;
  std::vector<RegSection> sections_;
};

// Escapes only backslash and quote, the two escapes ReadQuoted accepts back.
void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  out += '"';
}

// A string reads back exactly from quotes only when it has its one zero at the
// end and stays on one line; others are written as hex(1).
bool IsQuotableString(const std::vector<BYTE>& data) {
  // "ab\0" is quoted as "ab", while "ab" without a terminator, or "a\0b\0", has to go out as
  // hex(1).
  if (data.empty() || data.back() != 0) return false;
  for (std::size_t i = 0; i + 1 < data.size(); ++i)
    if (data[i] == 0 || data[i] == '\r' || data[i] == '\n') return false;
  return true;
}

void AppendHexList(std::string& out, std::size_t lineStart, const std::vector<BYTE>& data) {
  constexpr char kDigits[] = "0123456789abcdef";
  // The column counts from the start of the value line, so the name and '=' use up room on the
  // first line.
  std::size_t column = out.size() - lineStart;
  for (std::size_t i = 0; i < data.size(); ++i) {
    bool last = i + 1 == data.size();
    std::size_t width = last ? 2 : 3;
    // Each byte takes 3 columns with its comma, the last one 2. A line breaks before a byte that
    // would pass column 78, but never right after the indent, so every line holds at least one
    // byte.
    if (column + width > kHexWrapColumn && column > kHexIndent) {
      out += "\\\n";
      out.append(kHexIndent, ' ');
      column = kHexIndent;
    }
    out += kDigits[data[i] >> 4];
    out += kDigits[data[i] & 0xF];
    if (!last) out += ',';
    column += width;
  }
}

std::string HexNumber(DWORD value, int width) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (int shift = 28; shift >= 0; shift -= 4) {
    DWORD digit = value >> shift & 0xF;
    // Leading zeros are dropped, but the lowest width digits are always written: 31 gives
    // "0000001f" with width 8 and "1f" with width 1.
    if (!text.empty() || digit != 0 || shift < width * 4) text += kDigits[digit];
  }
  return text;
}

}  // namespace

std::vector<RegSection> ParseRegText(std::string_view text) {
  // Line numbers are ints; no registry comes near this size.
  if (text.size() >= static_cast<std::size_t>(std::numeric_limits<int>::max()))
    throw RegFormatError(1, "the text is larger than 2 GB");
  // Each parser is used for one parse, and the sections are moved out of it.
  return RegTextParser(text).Parse();
}

// The path goes between the brackets unchanged, so HKEY_CURRENT_USER\Software gives
// [HKEY_CURRENT_USER\Software].
void AppendKeyLine(std::string& out, std::string_view path) {
  out += '[';
  out += path;
  out += "]\n";
}

void AppendValueLine(std::string& out, std::string_view name, const RegValue& value) {
  // lineStart lets AppendHexList measure its wrapping from the start of this value line.
  std::size_t lineStart = out.size();
  if (name.empty())
    out += '@';
  else
    AppendQuoted(out, name);
  out += '=';
  if (value.type == REG_SZ && IsQuotableString(value.data)) {
    // Taking the size less one leaves the terminating zero out of the quotes.
    AppendQuoted(out, std::string_view(reinterpret_cast<const char*>(value.data.data()), value.data.size() - 1));
  } else if (value.type == REG_DWORD && value.data.size() == 4) {
    out += "dword:" + HexNumber(LoadLE<DWORD>(value.data), 8);
  } else {
    // REG_BINARY gets plain "hex:"; any other type writes its number, so REG_EXPAND_SZ gives
    // hex(2).
    out += value.type == REG_BINARY ? "hex:" : "hex(" + HexNumber(value.type, 1) + "):";
    AppendHexList(out, lineStart, value.data);
  }
  out += '\n';
}

}  // namespace ov::reg
