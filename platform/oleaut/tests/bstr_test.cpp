/*
 * Tests the BSTR allocation functions by reading back the four-byte byte count stored just before
 * the text and the zero after it. The tests cover null against empty input, lengths that include
 * embedded zeros, allocation without source text, odd byte counts, sizes the prefix cannot hold,
 * and reallocation, including reallocation from the string's own characters. Each string is freed
 * at the end of its test, and TextOf reads the text by its stored length so that embedded zeros
 * are compared too.
 */
#include <cstring>
#include <string_view>

#include <gtest/gtest.h>

#include "holders.h"
#include "platform/oleauto.h"

using namespace std::string_view_literals;
using ov::test::TextOf;

namespace {

// Reads the four bytes that sit just before the text pointer. memcpy takes them as raw bytes, so
// no UINT object has to exist at that address.
UINT PrefixOf(BSTR text) {
  UINT bytes = 0;
  std::memcpy(&bytes, reinterpret_cast<const unsigned char*>(text) - sizeof bytes, sizeof bytes);
  return bytes;
}

TEST(Bstr, KeepsByteLengthBeforeTheTextAndAZeroAfterIt) {
  BSTR text = SysAllocString(u"abc");
  ASSERT_NE(text, nullptr);
  // "abc" is three UTF-16 units, so the prefix holds 6. It counts bytes, while SysStringLen
  // reports characters.
  EXPECT_EQ(PrefixOf(text), 6u);
  EXPECT_EQ(SysStringByteLen(text), 6u);
  EXPECT_EQ(SysStringLen(text), 3u);
  EXPECT_EQ(text[3], u'\0');
  SysFreeString(text);
}

TEST(Bstr, NullIsTheEmptyStringAndEmptyIsNotNull) {
  // Null source text yields no string at all. Empty source text yields a real, zero-terminated
  // allocation.
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_EQ(SysStringByteLen(nullptr), 0u);
  // Freeing null is accepted and must not fault.
  SysFreeString(nullptr);
  BSTR empty = SysAllocString(u"");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(SysStringLen(empty), 0u);
  EXPECT_EQ(empty[0], u'\0');
  SysFreeString(empty);
}

TEST(Bstr, LengthCountsEmbeddedZeros) {
  // The explicit length 4 keeps both embedded zeros. The sv literal in the comparison keeps them
  // as well, since a plain literal would stop at the first zero.
  BSTR text = SysAllocStringLen(u"a\0b\0", 4);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(SysStringLen(text), 4u);
  EXPECT_EQ(TextOf(text), u"a\0b\0"sv);
  EXPECT_EQ(text[4], u'\0');
  SysFreeString(text);
}

TEST(Bstr, WithoutSourceTextIsZeroFilled) {
  BSTR chars = SysAllocStringLen(nullptr, 5);
  ASSERT_NE(chars, nullptr);
  // With no source, all five characters come back as zeros, and a terminator still follows at
  // index 5.
  EXPECT_EQ(TextOf(chars), std::u16string(5, u'\0'));
  EXPECT_EQ(chars[5], u'\0');
  SysFreeString(chars);
  BSTR bytes = SysAllocStringByteLen(nullptr, 3);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(SysStringByteLen(bytes), 3u);
  // Compares the three requested bytes plus the first two bytes after them. The next test shows
  // that those bytes also read as zero.
  EXPECT_EQ(std::memcmp(bytes, "\0\0\0\0\0", 5), 0);
  SysFreeString(bytes);
}

TEST(Bstr, ByteLengthCopiesBytesAndTerminatesAnOddCount) {
  BSTR text = SysAllocStringByteLen("xyz", 3);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(SysStringByteLen(text), 3u);
  // Three bytes are one whole UTF-16 unit plus a spare byte, so the character length rounds down
  // to 1.
  EXPECT_EQ(SysStringLen(text), 1u);
  const auto* bytes = reinterpret_cast<const char*>(text);
  EXPECT_EQ(std::string_view(bytes, 3), "xyz");
  EXPECT_EQ(bytes[3], '\0');
  // text[2] spans bytes 4 and 5, so a full zero character follows the odd byte as well as the zero
  // at byte 3.
  EXPECT_EQ(text[2], u'\0');
  SysFreeString(text);
}

TEST(Bstr, LengthBeyondTheFourBytePrefixIsRefused) {
  // 0x80000000 characters would need 2^32 bytes, one more than a 32-bit prefix can count.
  // 0xFFFFFFFF bytes is already the largest count it holds.
  EXPECT_EQ(SysAllocStringLen(nullptr, 0x80000000u), nullptr);
  EXPECT_EQ(SysAllocStringByteLen(nullptr, 0xFFFFFFFFu), nullptr);
}

TEST(Bstr, ReAllocReplacesTheString) {
  // Starting from null shows that reallocation also serves as a first allocation.
  BSTR text = nullptr;
  ASSERT_EQ(SysReAllocString(&text, u"first"), TRUE);
  EXPECT_EQ(TextOf(text), u"first");
  ASSERT_EQ(SysReAllocString(&text, u"a longer second"), TRUE);
  EXPECT_EQ(TextOf(text), u"a longer second");
  ASSERT_EQ(SysReAllocStringLen(&text, u"x\0y", 3), TRUE);
  EXPECT_EQ(TextOf(text), u"x\0y"sv);
  // A null address for the BSTR variable is refused with FALSE rather than written through.
  EXPECT_EQ(SysReAllocString(nullptr, u"x"), FALSE);
  EXPECT_EQ(SysReAllocStringLen(nullptr, u"x", 1), FALSE);
  SysFreeString(text);
}

// The source may lie inside the string being replaced; it must be read before
// the old block is freed.
TEST(Bstr, ReAllocFromItsOwnText) {
  BSTR text = SysAllocString(u"abcdef");
  // text + 2 points into the block being replaced. Three characters from there give "cde".
  ASSERT_EQ(SysReAllocStringLen(&text, text + 2, 3), TRUE);
  EXPECT_EQ(TextOf(text), u"cde");
  // Without a length, the source runs to the zero terminator, so text + 1 of "cde" gives "de".
  ASSERT_EQ(SysReAllocString(&text, text + 1), TRUE);
  EXPECT_EQ(TextOf(text), u"de");
  SysFreeString(text);
}

TEST(Bstr, ReAllocWithoutTextKeepsTheOldTextAndZeroFillsTheRest) {
  BSTR text = SysAllocString(u"abc");
  // A null source with a larger length keeps "abc" and zero-fills the two new characters. The
  // following call with length 2 truncates.
  ASSERT_EQ(SysReAllocStringLen(&text, nullptr, 5), TRUE);
  EXPECT_EQ(TextOf(text), u"abc\0\0"sv);
  ASSERT_EQ(SysReAllocStringLen(&text, nullptr, 2), TRUE);
  EXPECT_EQ(TextOf(text), u"ab");
  SysFreeString(text);
}

}  // namespace
