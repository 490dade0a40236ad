// GD&T letters of the three symbol fonts rewritten as host tags, over single
// texts and over whole annotations; long texts are cut at a whole tag.
#include "catia/gdt_symbols.h"

#include <gtest/gtest.h>

#include <string>

#include "toolkit/annotation_builders.h"
#include "toolkit/entity_release.h"
#include "toolkit/messages.h"
#include "toolkit/pool.h"

namespace {

using namespace ov;
using ov::catia::kGdtTextSize;
using ov::catia::translate_gdt_symbols;
using ov::catia::translate_gdt_text;

// Checks that translate_gdt_text rewrites symbol-font letters into angle-bracket tags chosen by
// the text's kind, and that texts longer than kGdtTextSize - 1 are cut only between whole tags,
// with the cut flag set. It also checks that translate_gdt_symbols applies the same rewriting to
// each text of a composite_text, under that text's own font. The annotation tests build their
// trees from the pool, read each text back through get_note_data and free everything in TearDown.
// One letter can map differently per kind ("b1" under 1001 gives "1", under 1003 a tag); kinds
// 1000 and 12 leave the text as it is, and 1004 empties it.
TEST(GdtSymbolsTest, LetterTablesOfTheThreeFonts) {
  struct Case {
    const char* text;
    int kind;
    const char* expected;
  } cases[] = {
      {"an5", 1003, "<IGTOL-ANGULAR><MOD-DIAM>5"},
      {"b1", 1001, "1"},
      {"b1", 1003, "<IGTOL-PERP>1"},
      {"45$", 1002, "45<MOD-DEG>"},
      {"abcxyz", 1002, "abcxyz"},
      {"t#", 1002, "<MOD-DIAM><MOD-PM>"},
      {"'t", 1003, "<MOD-PM><IGTOL-TRUN>"},
      {"lo", 1001, "<IGTOL-PERP><IGTOL-CIRC>"},
      {"lo", 1003, "<MOD-LMC>"},
      {"an5", 1000, "an5"},
      {"an5", 12, "an5"},
      {"an5", 1004, ""},
      {"ijkmpqrs", 1001, "<IGTOL-SYMMETRY><IGTOL-POSI><IGTOL-LPROF><MOD-MMC><MOD-PTZ><MOD-CL><IGTOL-CONC><MOD-FMC>"},
      {"cdefgh", 1003, "<IGTOL-FLAT><IGTOL-SPROF><IGTOL-CIRC><IGTOL-PARA><IGTOL-CYL><IGTOL-SRUN>"},
  };
  // Each case compares the whole output, so an extra or a missing tag fails it.
  for (const Case& c : cases) EXPECT_EQ(translate_gdt_text(c.text, c.kind), c.expected) << c.text << " " << c.kind;
  EXPECT_EQ(translate_gdt_text(nullptr, 1001), "");
}

TEST(GdtSymbolsTest, LongTextsStopAtAWholeTagWithinTheBound) {
  // One flag is shared by three calls; each call writes it, as the false after the fitting text
  // shows.
  bool cut = false;
  // 200 'i' of 16 characters each would need 3200.
  const std::string many(200, 'i');
  const std::string out = translate_gdt_text(many.c_str(), 1001, &cut);
  EXPECT_TRUE(cut);
  // Under 1001 each 'i' becomes a 16-character tag, so only as many whole tags as fit within
  // kGdtTextSize - 1 are kept, and the last one is complete.
  EXPECT_LE(out.size(), static_cast<std::size_t>(kGdtTextSize - 1));
  EXPECT_EQ(out.size() % 16, 0u);  // whole tags only
  EXPECT_EQ(out.substr(out.size() - 16), "<IGTOL-SYMMETRY>");

  const std::string plain(1500, 'x');
  // Kind 5 passes plain letters through one for one, so 1,500 of them are cut to exactly the
  // bound.
  EXPECT_EQ(translate_gdt_text(plain.c_str(), 5, &cut).size(), static_cast<std::size_t>(kGdtTextSize - 1));
  EXPECT_TRUE(cut);
  const std::string fits(kGdtTextSize - 1, 'x');
  // A text of exactly kGdtTextSize - 1 characters is returned whole and not flagged.
  EXPECT_EQ(translate_gdt_text(fits.c_str(), 5, &cut), fits);
  EXPECT_FALSE(cut);
}

class GdtAnnotationTest : public ::testing::Test {
 protected:
  // st_free_all releases every pool allocation, so one test's trees never count in the next test's
  // st_live_count.
  void TearDown() override { st_free_all(); }

  static annotation_text_occurrence* Text(const char* text, int font) {
    annotation_text_occurrence* tree = new_annotation_text_occurrence();
    text_values v;
    v.text = text;
    v.font = font;
    build_text(tree, v);
    return tree;
  }

  // Each element gets kind 844 and the occurrence as its record, since TextOf casts record back to
  // annotation_text_occurrence.
  static composite_text* Annotation(std::initializer_list<annotation_text_occurrence*> texts) {
    composite_text* annotation = new_composite_text();
    annotation->collected_texts.count = static_cast<int>(texts.size());
    annotation->collected_texts.items =
        static_cast<text_or_character**>(st_alloc(texts.size() * sizeof(text_or_character*) + 1));
    int i = 0;
    for (annotation_text_occurrence* t : texts) {
      text_or_character* e = new_text_or_character();
      e->kind = 844;
      e->record = t;
      annotation->collected_texts.items[i++] = e;
    }
    return annotation;
  }

  static std::string TextOf(const composite_text* annotation, int i) {
    note_data data;
    const auto* occurrence = static_cast<const annotation_text_occurrence*>(
        annotation->collected_texts.items[i]->record);
    get_note_data(occurrence, &data);
    return data.text;
  }
};

TEST_F(GdtAnnotationTest, EveryElementIsRewrittenUnderItsOwnFont) {
  // Taken before anything is built, so the equality after libere_composite_text shows that both
  // the rewritten and the replaced texts were released.
  const std::size_t start = st_live_count();
  composite_text* annotation = Annotation({Text("an5", 1003), Text("an5", 1000), Text("b1", 1001), Text("x", 2000)});
  translate_gdt_symbols(annotation);
  EXPECT_EQ(TextOf(annotation, 0), "<IGTOL-ANGULAR><MOD-DIAM>5");
  EXPECT_EQ(TextOf(annotation, 1), "an5");
  EXPECT_EQ(TextOf(annotation, 2), "1");
  EXPECT_EQ(TextOf(annotation, 3), "");
  libere_composite_text(annotation);
  EXPECT_EQ(st_live_count(), start);  // the old texts went back too
}

TEST_F(GdtAnnotationTest, EmptyAnnotationAndCutReport) {
  composite_text* empty = Annotation({});
  translate_gdt_symbols(empty);
  EXPECT_EQ(empty->collected_texts.count, 0);
  // A null annotation is accepted and does nothing.
  translate_gdt_symbols(nullptr);

  std::FILE* messages = std::tmpfile();
  ASSERT_NE(messages, nullptr);
  // Messages go to a temporary file so that the cut warning can be read back; the stream is reset
  // before reading.
  set_message_stream(messages);
  const std::string many(300, 'a');
  composite_text* annotation = Annotation({Text(many.c_str(), 1001)});
  translate_gdt_symbols(annotation);
  set_message_stream(nullptr);
  EXPECT_LE(TextOf(annotation, 0).size(), static_cast<std::size_t>(kGdtTextSize - 1));
  std::rewind(messages);
  char line[200] = {};
  ASSERT_NE(std::fgets(line, sizeof line, messages), nullptr);
  // The test expects the first line written to contain "tronque".
  EXPECT_NE(std::string(line).find("tronque"), std::string::npos);
  std::fclose(messages);
}

}  // namespace
