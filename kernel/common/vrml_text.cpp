#include "kernel/vrml_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "platform/com_error.h"
#include "platform/guid.h"

namespace ov {

namespace {

void RequireFinite(double value) {
  if (!std::isfinite(value)) throw ComError(E_INVALIDARG);
}

// The longest fixed double with a few decimals fits.
constexpr std::size_t kNumberRoom = 400;

template <class... Format>
char* ToChars(char* first, char* last, double value, Format... format) {
  RequireFinite(value);
  const auto [end, error] = std::to_chars(first, last, value, format...);
  if (error != std::errc()) throw ComError(E_INVALIDARG);
  return end;
}

template <class... Format>
std::size_t ToChars(char* buffer, double value, Format... format) {
  return static_cast<std::size_t>(ToChars(buffer, buffer + kNumberRoom, value, format...) - buffer);
}

}  // namespace

std::string VrmlFixed(double value, int decimals) {
  char buffer[kNumberRoom];
  return std::string(buffer, ToChars(buffer, value, std::chars_format::fixed, decimals));
}

std::string VrmlNumber(double value) {
  char buffer[kNumberRoom];
  return std::string(buffer, ToChars(buffer, value));
}

void AppendVrmlNumber(std::string& text, double value) {
  char buffer[kNumberRoom];
  text.append(buffer, ToChars(buffer, value));
}

char* WriteVrmlNumber(char* at, double value) { return ToChars(at, at + kVrmlNumberChars, value); }

namespace {

// A block's room: as much as the text holds so far, between a few lines and
// a size that keeps the room left empty at the end of a block small.
constexpr std::size_t kFirstBlock = 256;
constexpr std::size_t kLargestBlock = std::size_t{1} << 20;

bool IsAscii(char c) { return static_cast<unsigned char>(c) < 0x80; }

// The copies between one-byte and two-byte characters go in blocks of a
// fixed count, loops the compiler turns into vector moves, and the rest one
// by one: a drawing's text is megabytes, copied this way twice or more.
constexpr std::size_t kCopyBlock = 16;

// The length of text's leading ASCII run, found a block at a time: a
// drawing's nodes are megabytes of ASCII.
std::size_t AsciiRun(std::string_view text) {
  std::size_t i = 0;
  for (; i + kCopyBlock <= text.size(); i += kCopyBlock) {
    unsigned char any = 0;
    for (std::size_t k = 0; k < kCopyBlock; ++k) any |= static_cast<unsigned char>(text[i + k]);
    if (any >= 0x80) break;
  }
  return static_cast<std::size_t>(std::find_if_not(text.begin() + static_cast<std::ptrdiff_t>(i), text.end(), IsAscii) -
                                  text.begin());
}

// Whether every character is below U+0100.
bool AllNarrow(std::u16string_view text) {
  std::size_t i = 0;
  for (; i + kCopyBlock <= text.size(); i += kCopyBlock) {
    char16_t any = 0;
    for (std::size_t k = 0; k < kCopyBlock; ++k) any |= text[i + k];
    if (any >= 0x100) return false;
  }
  for (; i < text.size(); ++i)
    if (text[i] >= 0x100) return false;
  return true;
}

OLECHAR* Widen(std::string_view text, OLECHAR* at) {
  std::size_t i = 0;
  for (; i + kCopyBlock <= text.size(); i += kCopyBlock) {
    OLECHAR wide[kCopyBlock];
    for (std::size_t k = 0; k < kCopyBlock; ++k) wide[k] = static_cast<OLECHAR>(static_cast<unsigned char>(text[i + k]));
    std::memcpy(at + i, wide, sizeof wide);
  }
  for (; i < text.size(); ++i) at[i] = static_cast<OLECHAR>(static_cast<unsigned char>(text[i]));
  return at + text.size();
}

bool EndsOpen(std::u16string_view text) {
  if (text.empty()) return false;
  const char16_t last = text.back();
  if (last == u'\n' || last == u'\r') return false;
  const std::size_t lineEnd = text.find_last_of(u"\r\n");
  const std::u16string_view lastLine = lineEnd == std::u16string_view::npos ? text : text.substr(lineEnd + 1);
  if (lastLine.find(u'#') != std::u16string_view::npos) return true;
  return last != u'}' && last != u']' && last != u' ' && last != u'\t';
}

}  // namespace

VrmlText::Block& VrmlText::BlockFor(bool wide, std::size_t count) {
  if (!blocks_.empty()) {
    Block& last = blocks_.back();
    const std::size_t room = wide ? last.chars.capacity() - last.chars.size() : last.narrow.capacity() - last.narrow.size();
    if (last.wide == wide && room >= count) return last;
  }
  Block& block = blocks_.emplace_back();
  block.wide = wide;
  const std::size_t room = std::max(count, std::clamp(size_, kFirstBlock, kLargestBlock));
  if (wide)
    block.chars.reserve(room);
  else
    block.narrow.reserve(room);
  return block;
}

// A long run goes into blocks of the largest size, so that the text can be
// handed out block by block, each let go once copied.
template <class View>
void VrmlText::PutRun(View text) {
  constexpr bool kWide = std::is_same_v<View, std::u16string_view>;
  while (!text.empty()) {
    const View piece = text.substr(0, kLargestBlock);
    Block& block = BlockFor(kWide, piece.size());
    if constexpr (kWide)
      block.chars.append(piece);
    else
      block.narrow.append(piece);
    size_ += piece.size();
    text.remove_prefix(piece.size());
  }
}

void VrmlText::PutNarrow(std::string_view latin1) { PutRun(latin1); }

void VrmlText::PutWide(std::u16string_view text) { PutRun(text); }

// ASCII runs go in as they are; the bytes between them are whole UTF-8
// sequences (every byte of one is past ASCII), decoded as such.
VrmlText& VrmlText::Append(std::string_view utf8) {
  while (!utf8.empty()) {
    const std::size_t ascii = AsciiRun(utf8);
    PutNarrow(utf8.substr(0, ascii));
    utf8.remove_prefix(ascii);
    const std::size_t other = static_cast<std::size_t>(std::find_if(utf8.begin(), utf8.end(), IsAscii) - utf8.begin());
    if (other) Put(Utf8ToUtf16(utf8.substr(0, other)));
    utf8.remove_prefix(other);
  }
  return *this;
}

VrmlText& VrmlText::Line(std::string_view utf8) { return Append(utf8).Append("\r\n"); }

void VrmlText::Put(std::u16string_view text) {
  if (text.empty()) return;
  if (!AllNarrow(text)) return PutWide(text);
  std::string& into = BlockFor(false, text.size()).narrow;
  const std::size_t at = into.size();
  into.resize(at + text.size());
  NarrowToLatin1(text, into.data() + at);
  size_ += text.size();
}

VrmlText& VrmlText::Child(std::u16string_view text) {
  Put(text);
  if (EndsOpen(text)) PutNarrow("\r\n");
  return *this;
}

// The child's last line read backwards, block by block, as far as `start`.
bool VrmlText::EndsOpenFrom(std::size_t start) const {
  if (size_ <= start) return false;
  std::size_t position = size_;
  bool first = true, comment = false;
  char16_t last = 0;
  for (auto block = blocks_.rbegin(); block != blocks_.rend() && position > start; ++block) {
    const std::size_t count = block->wide ? block->chars.size() : block->narrow.size();
    for (std::size_t i = count; i > 0 && position > start; --i, --position) {
      const char16_t c = block->wide ? block->chars[i - 1] : static_cast<unsigned char>(block->narrow[i - 1]);
      if (first) {
        if (c == u'\n' || c == u'\r') return false;
        last = c;
        first = false;
      }
      if (c == u'\n' || c == u'\r') return comment || (last != u'}' && last != u']' && last != u' ' && last != u'\t');
      comment = comment || c == u'#';
    }
  }
  return comment || (last != u'}' && last != u']' && last != u' ' && last != u'\t');
}

VrmlText& VrmlText::ChildWritten(std::size_t start) {
  if (EndsOpenFrom(start)) PutNarrow("\r\n");
  return *this;
}

// Piece by piece through a copy: the blocks read from may move or grow as
// this text grows.
VrmlText& VrmlText::Repeat(std::size_t from, std::size_t to) {
  if (from > to || to > size_) throw ComError(E_INVALIDARG);
  std::size_t position = 0;
  const std::size_t written = blocks_.size();
  for (std::size_t i = 0; i < written && position < to; ++i) {
    const Block& block = blocks_[i];
    const std::size_t count = block.wide ? block.chars.size() : block.narrow.size();
    const std::size_t low = std::max(from, position), high = std::min(to, position + count);
    const std::size_t at = low - position;
    position += count;
    if (low >= high) continue;
    if (block.wide) {
      const std::u16string piece = block.chars.substr(at, high - low);
      PutWide(piece);
    } else {
      const std::string piece = block.narrow.substr(at, high - low);
      PutNarrow(piece);
    }
  }
  return *this;
}

std::u16string VrmlText::Text() const {
  std::u16string text;
  text.reserve(size_);
  for (const Block& block : blocks_) {
    if (block.wide)
      text += block.chars;
    else
      for (const char c : block.narrow) text.push_back(static_cast<unsigned char>(c));
  }
  return text;
}

namespace {

BSTR NewBstrOf(std::size_t size) {
  if (size > (std::numeric_limits<UINT>::max() - 8) / sizeof(OLECHAR)) throw ComError(E_OUTOFMEMORY);
  BSTR text = SysAllocStringLen(nullptr, static_cast<UINT>(size));
  if (!text) throw ComError(E_OUTOFMEMORY);
  return text;
}

}  // namespace

OLECHAR* VrmlText::CopyBlock(const Block& block, OLECHAR* at) {
  if (block.wide) return std::copy(block.chars.begin(), block.chars.end(), at);
  return Widen(block.narrow, at);
}

BSTR VrmlText::ToBstr() const {
  BSTR text = NewBstrOf(size_);
  OLECHAR* at = text;
  for (const Block& block : blocks_) at = CopyBlock(block, at);
  return text;
}

BSTR VrmlText::TakeBstr() {
  BSTR text = NewBstrOf(size_);
  OLECHAR* at = text;
  for (Block& block : blocks_) {
    at = CopyBlock(block, at);
    block = Block{};
  }
  blocks_.clear();
  size_ = 0;
  return text;
}

}  // namespace ov
