#include <string_view>

#include <gtest/gtest.h>

#include "platform/owned_values.h"

using namespace std::string_view_literals;

namespace {

// Fills an out parameter as a server method does.
HRESULT HandOutText(std::u16string_view text, BSTR* out) {
  *out = ov::BstrText(text).Detach();
  return S_OK;
}

TEST(BstrText, StartsEmptyAndTakesWhatACallHandsOut) {
  ov::BstrText text;
  EXPECT_EQ(text.get(), nullptr);
  EXPECT_TRUE(ov::BstrChars(text.get()).empty());

  ASSERT_EQ(HandOutText(u"first", text.Put()), S_OK);
  EXPECT_EQ(ov::BstrChars(text.get()), u"first"sv);
  // Filling it again frees the first text (the leak check would see it kept).
  ASSERT_EQ(HandOutText(u"sec\0nd"sv, text.Put()), S_OK);
  EXPECT_EQ(ov::BstrChars(text.get()), u"sec\0nd"sv);

  BSTR taken = text.Detach();
  EXPECT_EQ(text.get(), nullptr);
  EXPECT_EQ(*text.Put(), nullptr);
  SysFreeString(taken);
}

TEST(BstrText, Utf8TextGoesThereAndBack) {
  const ov::BstrText made("Tür 90\u00b0");
  EXPECT_EQ(ov::BstrChars(made.get()), u"T\u00fcr 90\u00b0"sv);
  EXPECT_EQ(ov::BstrUtf8(made.get()), "Tür 90\u00b0");
  EXPECT_EQ(ov::BstrUtf8(nullptr), "");
  const ov::BstrText empty(""sv);
  ASSERT_NE(empty.get(), nullptr);
  EXPECT_EQ(ov::BstrUtf8(empty.get()), "");
}

}  // namespace
