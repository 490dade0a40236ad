// Draughting texts cut into pieces at their symbol bytes, or mapped in place
// when the configuration does not explode them.
#include "catia/text_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "toolkit/conf_record.h"
#include "toolkit/pool.h"

namespace {

using namespace ov;
using namespace ov::catia;

// SetUp records the pool's live block count, so a test can check that clearing its layouts returns
// every block they took; TearDown drops the configuration and frees the pool.
class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { start_ = st_live_count(); }
  void TearDown() override {
    set_current_conf(nullptr);
    st_free_all();
  }

  static text_layout* Layout(const std::vector<std::string>& texts) {
    text_layout* layout = new_text_layout(static_cast<int>(texts.size()));
    for (std::size_t i = 0; i < texts.size(); ++i) {
      text_piece& p = layout->pieces[i];
      // Each text gets its size plus one byte of pool memory, released with the layout by
      // clear_text_layout.
      p.text = static_cast<char*>(st_alloc(texts[i].size() + 1));
      texts[i].copy(p.text, texts[i].size());
      // Pitch 2 with the angle pointing up makes each character advance y by 2: in the exploding
      // test "C" follows three characters and sits at y 1 + 6 = 7.
      p.pitch = 2.0;
      p.x = 10.0;
      p.y = 1.0;
      p.angle = std::acos(-1.0) / 2;  // upwards
    }
    return layout;
  }

  static void Explode(int on) {
    // The configuration record is itself taken from the pool, which is why the exploding test
    // compares its count against the one taken after this call.
    set_current_conf(new_conf_record());
    current_conf()->text_explode = on;
  }

  std::size_t start_ = 0;
};

TEST_F(TextLayoutTest, WithoutExplodingTheTextsAreMappedInPlace) {
  text_layout* layout = Layout({"A\xD5", "\x82x"});
  // With no configuration set, the same layout comes back with its symbol bytes rewritten in
  // place, and a piece holding one is marked with the symbol kind.
  EXPECT_EQ(split_text_at_symbols(layout), layout);
  EXPECT_STREQ(layout->pieces[0].text, "A$");
  EXPECT_EQ(layout->pieces[0].kind, kSymbolPieceKind);
  EXPECT_STREQ(layout->pieces[1].text, "\xE9x");
  EXPECT_EQ(layout->pieces[1].kind, kTextPieceKind);
  clear_text_layout(layout);
  EXPECT_EQ(st_live_count(), start_);
}

TEST_F(TextLayoutTest, SymbolsCutTheTextIntoPieces) {
  Explode(1);
  const std::size_t with_conf = st_live_count();
  text_layout* layout = Layout({"AB\xD5" "C\xF0\xEF", "plain", ""});
  // Exploding returns a new layout, so the input still has to be cleared separately.
  text_layout* split = split_text_at_symbols(layout);
  ASSERT_NE(split, layout);
  struct Expected {
    const char* text;
    int kind;
    int flag;
    double advance;
  } expected[] = {{"AB", 1, 1, 0}, {"$", 1002, 1, 4}, {"C", 1, 1, 6}, {"#", 1002, 1, 8}, {"$", 1002, 1, 10},
                  {"plain", 1, 0, 0}, {"", 1, 0, 0}};
  // Pieces cut from the first text carry flag 1 and the untouched texts flag 0; the empty text
  // still gets a piece of its own.
  ASSERT_EQ(split->count, 7);
  for (int i = 0; i < split->count; ++i) {
    const text_piece& p = split->pieces[i];
    EXPECT_STREQ(p.text, expected[i].text) << i;
    EXPECT_EQ(p.kind, expected[i].kind) << i;
    EXPECT_EQ(p.flag, expected[i].flag) << i;
    EXPECT_NEAR(p.x, 10.0, 1e-12);
    EXPECT_NEAR(p.y, 1.0 + expected[i].advance, 1e-12) << i;
    EXPECT_EQ(p.pitch, 2.0);
  }
  clear_text_layout(split);
  clear_text_layout(layout);
  EXPECT_EQ(st_live_count(), with_conf);
}

TEST_F(TextLayoutTest, DiameterSignsAndEmptyLayouts) {
  text_layout* layout = Layout({"\xF5" "12"});
  text_layout* split = split_text_at_245(layout);
  ASSERT_EQ(split->count, 2);
  EXPECT_STREQ(split->pieces[0].text, "t");
  EXPECT_EQ(split->pieces[0].kind, kSymbolPieceKind);
  EXPECT_STREQ(split->pieces[1].text, "12");
  // The text after the leading sign starts one pitch further along: y 1 + 2 = 3.
  EXPECT_NEAR(split->pieces[1].y, 3.0, 1e-12);
  clear_text_layout(split);
  clear_text_layout(layout);

  // A null layout gives an empty one, and clearing null is accepted.
  text_layout* empty = split_text_at_245(nullptr);
  EXPECT_EQ(empty->count, 0);
  clear_text_layout(empty);
  clear_text_layout(nullptr);
  EXPECT_EQ(st_live_count(), start_);

  text_piece piece;
  piece.x = 3.0;
  piece.angle = 1.0;
  // clear_text_pos zeroes the position and the angle.
  clear_text_pos(&piece);
  EXPECT_EQ(piece.x, 0.0);
  EXPECT_EQ(piece.angle, 0.0);
}

}  // namespace
