// VRML text building: line ends, children's texts and numbers.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "kernel/vrml_text.h"
#include "platform/com_error.h"
#include "platform/owned_values.h"

namespace ov {
namespace {

std::string Narrow(const std::u16string& text) { return Utf16ToUtf8(text); }

// Children's texts go in unchanged; only one that would run into what
// follows, or comment it out, gets a line end.
TEST(VrmlTextTest, ChildTextsGoInUnchangedUnlessTheyEndOpen) {
  struct Case {
    const char* name;
    std::u16string child;
    const char* expected;
  };
  const Case cases[] = {
      {"closed by a brace", u"Material { }", "A\r\nMaterial { }B\r\n"},
      {"closed by a bracket", u"children [ ]", "A\r\nchildren [ ]B\r\n"},
      {"ending in a blank", u"translation 1 2 3 ", "A\r\ntranslation 1 2 3 B\r\n"},
      {"with a line end", u"Cube { }\r\n", "A\r\nCube { }\r\nB\r\n"},
      {"with a bare newline", u"Cube { }\n", "A\r\nCube { }\nB\r\n"},
      {"empty", u"", "A\r\nB\r\n"},
      {"ending in a name", u"USE Wheel", "A\r\nUSE Wheel\r\nB\r\n"},
      {"ending in a number", u"radius 2", "A\r\nradius 2\r\nB\r\n"},
      {"a comment on its last line", u"Cube { } # top }", "A\r\nCube { } # top }\r\nB\r\n"},
      {"a comment on an earlier line", u"# top\r\nCube { }", "A\r\n# top\r\nCube { }B\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VrmlText text;
    text.Line("A").Child(c.child).Line("B");
    EXPECT_EQ(Narrow(text.Text()), c.expected);
  }
}

TEST(VrmlTextTest, NumbersAsTheCLocalePrintsThem) {
  struct Case {
    double value;
    const char* fixed;
    const char* shortest;
  };
  const Case cases[] = {
      {0.0, "0.000000", "0"},           {-0.0, "-0.000000", "-0"},     {1.5, "1.500000", "1.5"},
      {-1.5707963267948966, "-1.570796", "-1.5707963267948966"},      {1e-7, "0.000000", "1e-07"},
      {1e20, "100000000000000000000.000000", "1e+20"},
  };
  const std::string before = std::setlocale(LC_ALL, nullptr);
  const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(VrmlFixed(c.value), c.fixed);
    EXPECT_EQ(VrmlNumber(c.value), c.shortest);
  }
  std::setlocale(LC_ALL, before.c_str());
  if (!german) GTEST_SKIP() << "checked in the C locale only: de_DE.UTF-8 is not installed";
}

TEST(VrmlTextTest, NumbersThatAreNotFiniteAreRefused) {
  for (double value : {std::nan(""), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(ComBoundary([&] { VrmlFixed(value); }), E_INVALIDARG);
    EXPECT_EQ(ComBoundary([&] { VrmlNumber(value); }), E_INVALIDARG);
  }
}

// UTF-8 literals and children of any characters, in texts long enough to
// fill many blocks: the text handed out is the plain concatenation.
TEST(VrmlTextTest, LongTextsOfAnyCharactersComeOutWhole) {
  VrmlText text;
  std::u16string expected;
  const std::u16string narrow = u"Shape { geometry IndexedFaceSet { coord Coordinate { point [ 1 2 3 ] } } }\r\n";
  const std::u16string wide = u"Info { string \"\u00F8 \u2713 \U0001F600\" }\r\n";
  for (int i = 0; i < 6000; ++i) {
    const std::u16string& child = i % 97 == 0 ? wide : narrow;
    text.Child(child);
    expected += child;
    if (i % 250 == 0) {
      text.Append("# caf\xC3\xA9 \xE2\x9C\x93\r\n");
      expected += u"# caf\u00E9 \u2713\r\n";
    }
  }
  const std::u16string large((1 << 20) + 5, u'x');  // one child larger than any block
  text.Child(large);
  expected += large + u"\r\n";
  const std::u16string wideLarge((1 << 20) + 3, u'\u2713');
  text.Child(wideLarge);
  expected += wideLarge + u"\r\n";
  ASSERT_EQ(text.size(), expected.size());
  EXPECT_TRUE(text.Text() == expected);
  BSTR made = text.ToBstr();
  EXPECT_TRUE(BstrChars(made) == expected);
  SysFreeString(made);
  // Handed out block by block, the same text; nothing is left behind.
  BSTR taken = text.TakeBstr();
  EXPECT_TRUE(BstrChars(taken) == expected);
  SysFreeString(taken);
  EXPECT_EQ(text.size(), 0u);
  EXPECT_TRUE(text.Text().empty());
}

// UTF-8 text is searched for its ASCII runs in blocks: a character past
// ASCII (two, three or four bytes) at any place of a run, at a block's first
// or last place or in its tail, comes out as the character it is.
TEST(VrmlTextTest, AnyCharacterAnywhereInUtf8TextComesOutWhole) {
  struct Other {
    const char* utf8;
    std::u16string utf16;
  };
  const Other others[] = {{"\xc3\xa9", u"\u00e9"}, {"\xe2\x9c\x93", u"\u2713"}, {"\xf0\x9f\x98\x80", u"\U0001F600"}};
  int checked = 0;
  for (const std::size_t length : {1u, 15u, 16u, 17u, 31u, 32u, 33u, 50u})
    for (std::size_t at = 0; at < length; ++at)
      for (const Other& other : others) {
        std::string utf8;
        std::u16string expected;
        for (std::size_t k = 0; k < length; ++k) {
          const char c = static_cast<char>('a' + k % 26);
          utf8 += k == at ? std::string(other.utf8) : std::string(1, c);
          expected += k == at ? other.utf16 : std::u16string(1, static_cast<char16_t>(c));
        }
        VrmlText text;
        text.Append(utf8).Append(utf8);
        ASSERT_TRUE(text.Text() == expected + expected) << "length " << length << " at " << at;
        ++checked;
      }
  EXPECT_GT(checked, 0);
}

// Children are checked and copied in blocks: one character past U+00FF at
// any place of a child, at a block's first or last place or in its tail,
// keeps the child's characters as they are through the text and its BSTR.
TEST(VrmlTextTest, AWideCharacterAnywhereInAChildComesOutWhole) {
  int checked = 0;
  for (const std::size_t length : {1u, 15u, 16u, 17u, 32u, 33u, 50u}) {
    for (std::size_t at = 0; at < length; ++at) {
      for (const char16_t other : {u'\u00e9', u'\u2713'}) {
        std::u16string child;
        for (std::size_t k = 0; k < length; ++k) child += k == at ? other : static_cast<char16_t>(u'a' + k % 26);
        child += u"}\r\n";
        VrmlText text;
        text.Append("Group {\r\n").Child(child).Child(child);
        const std::u16string expected = u"Group {\r\n" + child + child;
        ASSERT_TRUE(text.Text() == expected) << "length " << length << " at " << at;
        BSTR taken = text.TakeBstr();
        ASSERT_TRUE(BstrChars(taken) == expected) << "length " << length << " at " << at;
        SysFreeString(taken);
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 0);
}

// A range written before comes out again as it was, whichever blocks it spans
// and whatever its characters; a range past the end is refused.
TEST(VrmlTextTest, RepeatedRangesComeOutAsWritten) {
  VrmlText text;
  std::u16string expected;
  const std::u16string narrow = u"Shape { coord Coordinate { point [ 1 2 3 ] } }\r\n";
  const std::u16string wide = u"Info { string \"\u00F8 \u2713\" }\r\n";
  for (int i = 0; i < 3000; ++i) {
    const std::u16string& child = i % 41 == 0 ? wide : narrow;
    text.Child(child);
    expected += child;
  }
  const std::u16string large((1 << 20) + 7, u'y');  // spans blocks of its own
  text.Child(large);
  expected += large + u"\r\n";
  struct Range {
    const char* name;
    std::size_t from, to;
  };
  const std::size_t all = expected.size();
  const Range ranges[] = {
      {"empty", 10, 10},
      {"inside the first block", 3, 40},
      {"a wide child", narrow.size(), narrow.size() + wide.size()},
      {"across many blocks, narrow and wide", 100, all / 2},
      {"the large run and its end", all - large.size() - 20, all},
      {"everything", 0, all},
  };
  for (const Range& r : ranges) {
    SCOPED_TRACE(r.name);
    text.Repeat(r.from, r.to);
    expected += expected.substr(r.from, r.to - r.from);
    ASSERT_EQ(text.size(), expected.size());
  }
  EXPECT_TRUE(text.Text() == expected);
  BSTR taken = text.TakeBstr();
  EXPECT_TRUE(BstrChars(taken) == expected);
  SysFreeString(taken);
  VrmlText small;
  small.Append("abc");
  EXPECT_THROW(small.Repeat(1, 4), ComError);
  EXPECT_THROW(small.Repeat(2, 1), ComError);
  EXPECT_EQ(Narrow(small.Repeat(0, 3).Repeat(1, 2).Text()), "abcabcb");
}

// A child that wrote itself into the text gets the line end Child would give
// it: only its own characters count, not what stood before it.
TEST(VrmlTextTest, ChildWrittenInPlaceEndsAsChildDoes) {
  struct Case {
    const char* name;
    const char* before;
    const char* child;
    const char* expected;
  };
  const Case cases[] = {
      {"closed by a brace", "A # note\r\n", "Cube { }", "A # note\r\nCube { }B\r\n"},
      {"ending in a word", "A\r\n", "USE Wheel", "A\r\nUSE Wheel\r\nB\r\n"},
      {"a comment before it, not in it", "# x ", "Cube { }", "# x Cube { }B\r\n"},
      {"a comment on its last line", "A\r\n", "Cube { } # }", "A\r\nCube { } # }\r\nB\r\n"},
      {"empty", "A ", "", "A B\r\n"},
      {"a line end", "A", "Cube { }\r\n", "ACube { }\r\nB\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VrmlText text;
    text.Append(c.before);
    const std::size_t start = text.size();
    text.Append(c.child).ChildWritten(start).Line("B");
    EXPECT_EQ(Narrow(text.Text()), c.expected);
  }
}

}  // namespace
}  // namespace ov
