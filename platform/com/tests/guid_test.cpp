#include <gtest/gtest.h>

#include "platform/com.h"
#include "platform/guid.h"

namespace {

constexpr GUID kLib = ov::MakeGuid("{122EA2AB-61B7-11D0-83B1-444553540000}");

TEST(Guid, TextFormsRoundTrip) {
  EXPECT_EQ(kLib.Data1, 0x122EA2ABu);
  EXPECT_EQ(kLib.Data4[0], 0x83);
  EXPECT_EQ(kLib.Data4[7], 0x00);
  EXPECT_EQ(ov::GuidToString(kLib), "{122EA2AB-61B7-11D0-83B1-444553540000}");

  OLECHAR text[39];
  EXPECT_EQ(StringFromGUID2(kLib, text, 39), 39);
  EXPECT_EQ(std::u16string(text), u"{122EA2AB-61B7-11D0-83B1-444553540000}");
  EXPECT_EQ(StringFromGUID2(kLib, text, 38), 0) << "too small a buffer";

  LPOLESTR allocated = nullptr;
  ASSERT_EQ(StringFromCLSID(kLib, &allocated), S_OK);
  IID back{};
  EXPECT_EQ(IIDFromString(allocated, &back), S_OK);
  EXPECT_EQ(back, kLib);
  CoTaskMemFree(allocated);

  CLSID lower{};
  EXPECT_EQ(CLSIDFromString(u"{122ea2ab-61b7-11d0-83b1-444553540000}", &lower), S_OK);
  EXPECT_EQ(lower, kLib);
}

TEST(Guid, MalformedTextIsRefused) {
  for (const char16_t* bad : {u"", u"{122EA2AB-61B7-11D0-83B1-44455354000}", u"{122EA2AB-61B7-11D0-83B1-44455354000G}",
                              u"122EA2AB-61B7-11D0-83B1-444553540000", u"{122EA2AB+61B7-11D0-83B1-444553540000}"}) {
    IID iid{};
    EXPECT_EQ(IIDFromString(bad, &iid), E_INVALIDARG) << ov::OleToUtf8(bad);
  }
  GUID g{};
  EXPECT_FALSE(ov::GuidFromString("{122EA2AB-61B7-11D0-83B1-444553540000", g));
}

TEST(Utf, ConvertsBothWaysAndReplacesBrokenSequences) {
  EXPECT_EQ(ov::Utf8ToUtf16("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), u"a\u00e9\u20ac\U0001F600");
  EXPECT_EQ(ov::Utf16ToUtf8(u"a\u00e9\u20ac\U0001F600"), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_EQ(ov::Utf8ToUtf16("x\xC3"), u"x\uFFFD") << "a sequence cut at the end";
  EXPECT_EQ(ov::Utf8ToUtf16("\xFFz"), u"\uFFFDz");
  EXPECT_EQ(ov::Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

// Long ASCII runs are read in blocks: a character past ASCII anywhere in a
// text, at a block's first or last place or in the text's tail, is encoded
// where it stands and nothing around it is lost.
TEST(Utf, OneCharacterPastAsciiAnywhereInALongText) {
  struct Other {
    std::u16string utf16;
    std::string utf8;
  };
  const Other others[] = {{u"\u00e9", "\xC3\xA9"}, {u"\u2713", "\xE2\x9C\x93"}, {u"\U0001F600", "\xF0\x9F\x98\x80"}};
  int checked = 0;
  for (const std::size_t length : {1u, 15u, 16u, 17u, 31u, 32u, 33u, 48u, 70u}) {
    for (std::size_t at = 0; at < length; ++at) {
      for (const Other& other : others) {
        std::u16string text;
        std::string expected;
        for (std::size_t k = 0; k < length; ++k) {
          const char ascii = static_cast<char>('a' + k % 26);
          if (k == at)
            text += other.utf16, expected += other.utf8;
          else
            text += static_cast<char16_t>(ascii), expected += ascii;
        }
        ASSERT_EQ(ov::Utf16ToUtf8(text), expected) << "length " << length << " at " << at;
        ++checked;
      }
    }
    const std::u16string ascii(length, u'q');
    EXPECT_EQ(ov::Utf16ToUtf8(ascii), std::string(length, 'q'));
  }
  EXPECT_GT(checked, 0);
}

// Each character below U+0100 becomes the byte of its number, across the
// block edges the copy works in; the return is the end written.
TEST(Utf, NarrowToLatin1WritesEachCharactersNumber) {
  for (const std::size_t length : {0u, 1u, 15u, 16u, 17u, 32u, 33u}) {
    std::u16string text;
    std::string expected;
    for (std::size_t k = 0; k < length; ++k) {
      const auto c = static_cast<char16_t>(k % 3 == 0 ? 0xE0 + k % 32 : 'a' + k % 26);
      text += c, expected += static_cast<char>(c);
    }
    std::string out(length + 1, '#');
    EXPECT_EQ(ov::NarrowToLatin1(text, out.data()), out.data() + length);
    EXPECT_EQ(out, expected + "#") << "length " << length;
  }
}

TEST(Utf, Latin1BytesAreTheirOwnCharacters) {
  // Bytes that are no UTF-8 sequence, and a NUL inside the text, come through.
  EXPECT_EQ(ov::Latin1ToUtf16("Cote \xE9 25\xB0"), u"Cote \u00e9 25\u00b0");
  EXPECT_EQ(ov::Latin1ToUtf16(std::string_view("\x80\0\xFF", 3)), std::u16string(u"\u0080\0\u00ff", 3));
  EXPECT_EQ(ov::Latin1ToUtf16(""), u"");
}

}  // namespace
