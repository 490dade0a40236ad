// Text trees and symbols built from plain values, copied and read back; the
// CATIA text byte mapping. Every built tree is released whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/annotation_builders.h"
#include "toolkit/entity_release.h"
#include "toolkit/pool.h"

namespace {

using namespace ov;

// SetUp records the pool's live count so that each test can prove that everything it built went
// back. TearDown frees the whole pool so that blocks left by one test do not reach the next.
class AnnotationBuildersTest : public ::testing::Test {
 protected:
  void SetUp() override { start_ = st_live_count(); }
  void TearDown() override { st_free_all(); }
  // Everything built since SetUp has gone back to the pool.
  void ExpectPoolEmpty() const { EXPECT_EQ(st_live_count(), start_); }

  // Every numeric field gets a distinct value, so a swapped or misread field in the read-back
  // shows up as a wrong number rather than passing by coincidence.
  static text_values Sample() {
    text_values v;
    v.text = "R12.5";
    v.style1 = 1.5;
    v.style2 = 2.5;
    v.style3 = 3.5;
    v.style4 = 4.5;
    v.font = 1003;
    v.x = 10.0;
    v.y = 20.0;
    v.z = 0.5;
    v.colour = 7;
    return v;
  }

  // A composite text (866) holding the given text occurrences.
  static composite_text* Annotation(std::initializer_list<std::pair<int, void*>> elements) {
    // The list is filled by hand: the count is set first, then a pool array of element pointers.
    // Each element is a text_or_character whose kind tells how its record is read. These tests use
    // 844 for a text occurrence and 866 for a nested composite text. All blocks come from the
    // pool, so libere_composite_text can take them back and the pool check can hold.
    composite_text* text = new_composite_text();
    text->collected_texts.count = static_cast<int>(elements.size());
    text->collected_texts.items =
        static_cast<text_or_character**>(st_alloc(elements.size() * sizeof(text_or_character*)));
    int i = 0;
    for (const auto& [kind, record] : elements) {
      text_or_character* e = new_text_or_character();
      e->kind = kind;
      e->record = record;
      text->collected_texts.items[i++] = e;
    }
    return text;
  }

  std::size_t start_ = 0;
};

// Builds the string from raw byte values, so bytes above 0x7F can be written with no char sign
// conversion or escape sequences.
std::string Bytes(std::initializer_list<unsigned char> bytes) { return std::string(bytes.begin(), bytes.end()); }

// map_text_symbols rewrites the buffer in place and returns the kind, which some bytes change (to
// 1002 in these cases). The first case shows the new kind taking effect before the following
// brace, so that brace stays unmapped. A brace is mapped only under kinds 3 and 48 here. An empty
// string keeps its kind, and a null buffer returns the kind it was given.
TEST(MapTextSymbolsTest, MapsBytesAndFollowsTheKind) {
  struct Case {
    std::string text;
    int kind;
    std::string expected;
    int expected_kind;
  } cases[] = {
      {Bytes({0xD5, '{'}), 48, "${", 1002},                  // the kind changes before the brace
      {"{", 3, Bytes({0xE9}), 3},
      {"{", 48, Bytes({0xE9}), 48},
      {"{", 5, "{", 5},
      {Bytes({0x82, 'a'}), 5, Bytes({0xE9, 'a'}), 5},
      {Bytes({'x', 0xEF}), 1, "x$", 1002},
      {Bytes({0xF5, '5'}), 1, "n5", 1},
      {"", 48, "", 48},
  };
  for (Case& c : cases) {
    // The case is copied into a writable string because the mapping writes through data().
    std::string buffer = c.text;
    EXPECT_EQ(map_text_symbols(buffer.data(), c.kind), c.expected_kind) << c.text;
    EXPECT_EQ(buffer, c.expected);
  }
  EXPECT_EQ(map_text_symbols(nullptr, 9), 9);
}

TEST_F(AnnotationBuildersTest, BuiltTextReadsBackItsValues) {
  annotation_text_occurrence* tree = new_annotation_text_occurrence();
  text_values v = Sample();
  v.second_style = 1;
  EXPECT_EQ(build_text(tree, v), 4);  // "1003"

  note_data data;
  ASSERT_EQ(get_note_data(tree, &data), 0);
  EXPECT_EQ(data.text, "R12.5");
  EXPECT_EQ(data.style1, 1.5);
  EXPECT_EQ(data.style2, 2.5);
  EXPECT_EQ(data.style3, 3.5);
  EXPECT_EQ(data.style4, 4.5);
  EXPECT_EQ(data.font_kind, 1003);
  EXPECT_EQ(data.second_style_orientation, 1);
  EXPECT_EQ(data.horizontal, 1);
  EXPECT_EQ(data.x, 10.0);
  EXPECT_EQ(data.y, 20.0);
  EXPECT_EQ(data.z, 0.5);
  EXPECT_EQ(data.colour, 7);

  ASSERT_EQ(tree->styles.count, 1);
  // The style record sits two lists deep: the tree's first style assignment, then its first style.
  // The cast to text_style depends on the layout that build_text produces.
  const text_style* first = static_cast<text_style*>(tree->styles.items[0]->styles.items[0]->record);
  // Field order: value 2, value 1, value 3, value 4.
  EXPECT_EQ(first->box_values[0], 2.5);
  EXPECT_EQ(first->box_values[1], 1.5);

  // The release returns nullptr. The pool must then be back at the count from SetUp, so every
  // block that build_text allocated was freed with the tree.
  EXPECT_EQ(libere_annotation_text_occurrence(tree), nullptr);
  ExpectPoolEmpty();
}

TEST_F(AnnotationBuildersTest, OrientationsFollowTheSecondStyleAndTheReversedFlag) {
  struct Case {
    int second_style;
    int reversed;
    int orientation;
    int horizontal;
  } cases[] = {{0, 0, 0, 1}, {1, 1, 1, 0}, {2, 0, -1, 1}, {-1, 1, -1, 0}};
  for (const Case& c : cases) {
    annotation_text_occurrence* tree = new_annotation_text_occurrence();
    text_values v = Sample();
    v.second_style = c.second_style;
    v.reversed = c.reversed;
    build_text(tree, v);
    note_data data;
    get_note_data(tree, &data);
    EXPECT_EQ(data.second_style_orientation, c.orientation) << c.second_style;
    EXPECT_EQ(data.horizontal, c.horizontal) << c.reversed;
    libere_annotation_text_occurrence(tree);
  }
  ExpectPoolEmpty();
}

TEST_F(AnnotationBuildersTest, CopyIsDeepAndIndependent) {
  annotation_text_occurrence* source = new_annotation_text_occurrence();
  text_values v = Sample();
  v.second_style = 2;
  v.reversed = 1;
  build_text(source, v);
  annotation_text_occurrence* copy = new_annotation_text_occurrence();
  copy_text(copy, source);
  // Because the source is gone before anything is read, every value checked below must come from
  // the copy's own blocks.
  libere_annotation_text_occurrence(source);  // the copy shares nothing

  note_data data;
  ASSERT_EQ(get_note_data(copy, &data), 0);
  EXPECT_EQ(data.text, "R12.5");
  EXPECT_EQ(data.style1, 1.5);
  EXPECT_EQ(data.style4, 4.5);
  EXPECT_EQ(data.font_kind, 1003);
  EXPECT_EQ(data.second_style_orientation, -1);
  EXPECT_EQ(data.horizontal, 0);
  EXPECT_EQ(data.colour, 7);

  // Copying onto a filled tree replaces its fields; copying a tree onto
  // itself leaves it alone.
  copy_text(copy, copy);
  annotation_text_occurrence* empty = new_annotation_text_occurrence();
  // Copying an empty tree over a filled one leaves empty text. The pool check after both releases
  // shows the replaced fields were freed, not leaked.
  copy_text(copy, empty);
  ASSERT_EQ(get_note_data(copy, &data), 0);
  EXPECT_EQ(data.text, "");
  libere_annotation_text_occurrence(empty);
  libere_annotation_text_occurrence(copy);
  ExpectPoolEmpty();
}

TEST_F(AnnotationBuildersTest, NoteDataOfAnAnnotationReadsItsFirstText) {
  annotation_text_occurrence* first = new_annotation_text_occurrence();
  text_values v = Sample();
  v.text = "first";
  v.colour = 3;
  // Both texts carry colour 3 because v keeps it. The text, not the colour, shows which occurrence
  // was read: the one inside the nested composite, reached before the later sibling.
  build_text(first, v);
  annotation_text_occurrence* second = new_annotation_text_occurrence();
  v.text = "second";
  build_text(second, v);
  composite_text* nested = Annotation({{844, first}});
  composite_text* annotation = Annotation({{866, nested}, {844, second}});

  note_data data;
  EXPECT_EQ(get_note_colour(annotation, &data), 3);
  EXPECT_EQ(data.text, "first");

  std::string seen;
  // for_each_text_literal visits depth first in list order, nested texts before later siblings.
  // Releasing the outer composite then takes back the nested one and both occurrences.
  for_each_text_literal(annotation, [&seen](text_literal* l) { seen += std::string(l->literal) + ";"; });
  EXPECT_EQ(seen, "first;second;");
  libere_composite_text(annotation);
  ExpectPoolEmpty();
}

TEST_F(AnnotationBuildersTest, NoteDataWithoutTextAndSelfNestedTexts) {
  note_data data;
  // A null composite and an empty list both return -1, and data.text comes back empty even though
  // the call fails.
  EXPECT_EQ(get_note_data(static_cast<const composite_text*>(nullptr), &data), -1);
  composite_text* empty = Annotation({});
  EXPECT_EQ(get_note_data(empty, &data), -1);
  EXPECT_EQ(data.text, "");
  // A text that holds itself ends the walk instead of looping.
  composite_text* loop = Annotation({{866, nullptr}});
  loop->collected_texts.items[0]->record = loop;
  // get_note_data and for_each_text_literal both stop at the self-reference: the call returns -1
  // and the callback never runs.
  EXPECT_EQ(get_note_data(loop, &data), -1);
  int visits = 0;
  for_each_text_literal(loop, [&visits](text_literal*) { ++visits; });
  EXPECT_EQ(visits, 0);
  loop->collected_texts.items[0]->kind = 0;  // released without following
  libere_composite_text(loop);
  libere_composite_text(empty);
}

TEST_F(AnnotationBuildersTest, SymbolCalloutWithArcOrPolylineLeader) {
  // The loop runs once with radius 0, giving a polyline leader (code 101), and once with radius 4,
  // giving a trimmed circle arc (code 130). contents[0] holds the symbol (code 821), named by the
  // decimal text of 17 and scaled 2 in x and 1 in y. contents[1] holds the leader. Its curve style
  // takes its name from the callout's colour, its font name from line_font, and its width from
  // line_weight.
  for (const double radius : {0.0, 4.0}) {
    draughting_callout* callout = new_draughting_callout();
    callout->head.colour = 5;
    callout->head.line_font = 2;
    callout->head.line_weight = 350;
    const double xs[] = {3.0, 4.0};
    const double ys[] = {5.0, 6.0};
    symbol_callout_values v;
    v.x_scale = 2.0;
    v.x = 1.0;
    v.y = 2.0;
    v.z = 0.25;
    v.symbol = 17;
    v.end_x = 9.0;
    v.end_y = 8.0;
    v.radius = radius;
    v.xs = xs;
    v.ys = ys;
    v.point_count = 2;
    build_symbol_callout(callout, v);
    ASSERT_EQ(callout->contents.count, 2);
    auto* symbol_holder = static_cast<annotation_occurrence*>(callout->contents.items[0]->record);
    ASSERT_EQ(symbol_holder->item->code, 821);
    auto* symbol = static_cast<defined_symbol*>(symbol_holder->item->target);
    EXPECT_STREQ(static_cast<pre_defined_symbol*>(symbol->definition->record)->name, "17");
    EXPECT_EQ(symbol->target->x_scale, 2.0);
    EXPECT_EQ(symbol->target->y_scale, 1.0);

    auto* leader = static_cast<annotation_occurrence*>(callout->contents.items[1]->record);
    auto* style = static_cast<curve_style*>(leader->styles.items[0]->styles.items[0]->record);
    EXPECT_STREQ(style->name, "5");
    EXPECT_STREQ(style->font->name, "2");
    EXPECT_EQ(style->width, 350.0);
    if (radius != 0.0) {
      ASSERT_EQ(leader->item->code, 130);
      auto* arc = static_cast<trimmed_curve*>(leader->item->target);
      EXPECT_EQ(static_cast<circle*>(arc->basis_curve->target)->radius, 4.0);
      EXPECT_EQ(arc->trim2[0].point->x, 9.0);
      EXPECT_EQ(arc->trim2[0].point->z, 0.25);
    } else {
      ASSERT_EQ(leader->item->code, 101);
      auto* p = static_cast<polyline*>(leader->item->target);
      // The polyline has point_count + 1 points: the anchor (1, 2) first, then the xs/ys pairs,
      // all at the given z.
      ASSERT_EQ(p->point_count, 3);
      EXPECT_EQ(p->points[0]->x, 1.0);
      EXPECT_EQ(p->points[2]->y, 6.0);
      EXPECT_EQ(p->points[2]->z, 0.25);
    }
    dimension_points points;
    // get_dimension_data reads back the anchor, the text location, an arc flag, and either the
    // arc's trim2 end or the leader points that follow the anchor.
    ASSERT_EQ(get_dimension_data(callout, &points), 0);
    EXPECT_EQ(points.anchor[0], 1.0);
    EXPECT_EQ(points.anchor[2], 0.25);
    EXPECT_EQ(points.text_location[1], 2.0);  // no text: the anchor
    EXPECT_EQ(points.arc, radius != 0.0);
    if (radius != 0.0) {
      EXPECT_EQ(points.trim2[0], 9.0);
      EXPECT_EQ(points.trim2[1], 8.0);
    } else {
      EXPECT_EQ(points.xs, (std::vector<double>{3.0, 4.0}));
      EXPECT_EQ(points.ys, (std::vector<double>{5.0, 6.0}));
    }
    build_symbol_callout(callout, v);  // rebuilding releases the old contents
    libere_draughting_callout(callout);
  }
  ExpectPoolEmpty();
}

TEST_F(AnnotationBuildersTest, DimensionDataOfACalloutWithoutSymbolOrText) {
  draughting_callout* callout = new_draughting_callout();
  dimension_points points;
  // A callout with no contents and a null callout both give -1.
  EXPECT_EQ(get_dimension_data(callout, &points), -1);
  EXPECT_EQ(get_dimension_data(nullptr, &points), -1);
  libere_draughting_callout(callout);
  ExpectPoolEmpty();
}

TEST_F(AnnotationBuildersTest, SymbolWithCurvesSharesWhatItIsGiven) {
  // build_symbol_with_curves takes references rather than ownership. The shared symbol and the
  // curve reference each reach use count 1 through callout a. Callout b gets nulls, so its leader
  // is an empty curve list (code 847). Releasing both callouts drops the counts back to 0, but the
  // caller must still release the symbol and the curve, and each release returns nullptr.
  pre_defined_symbol* shared = new_pre_defined_symbol();
  line* l = new_line();
  select_ref* curve = new_select_ref();
  curve->code = 100;
  curve->target = l;
  select_ref* curves[] = {curve};
  draughting_callout* a = new_draughting_callout();
  draughting_callout* b = new_draughting_callout();
  build_symbol_with_curves(a, 4, 1.0, 1.0, shared, curves, 1, 1, 1, 0.5);
  build_symbol_with_curves(b, 4, 1.0, 1.0, nullptr, nullptr, 0, 1, 1, 0.5);
  EXPECT_EQ(shared->head.use_count, 1);
  EXPECT_EQ(curve->head.use_count, 1);
  auto* leader = static_cast<annotation_occurrence*>(b->contents.items[1]->record);
  ASSERT_EQ(leader->item->code, 847);
  EXPECT_EQ(static_cast<curve_list*>(leader->item->target)->curves.count, 0);

  libere_draughting_callout(a);
  libere_draughting_callout(b);
  EXPECT_EQ(shared->head.use_count, 0);
  EXPECT_EQ(libere_pre_defined_symbol(shared), nullptr);
  EXPECT_EQ(libere_curve_entity(curve), nullptr);
  ExpectPoolEmpty();
}

TEST_F(AnnotationBuildersTest, StyledPolyline) {
  annotation_curve_occurrence* occurrence = new_annotation_curve_occurrence();
  occurrence->head.colour = 9;
  occurrence->head.line_font = 3;
  const float x[] = {1.0f, 2.0f, 3.0f};
  const float y[] = {4.0f, 5.0f, 6.0f};
  // The second argument decides whether the float arrays are read. With 1 the points take x and y
  // from them; with 0 they are zeros. z always comes from the last argument, and each point has
  // dimension 2. The style's name and font name are the decimal texts of the occurrence's colour
  // and line_font.
  build_styled_polyline(occurrence, 1, 3, x, y, 7.0);
  auto* p = static_cast<polyline*>(occurrence->item->target);
  ASSERT_EQ(p->point_count, 3);
  EXPECT_EQ(p->points[1]->x, 2.0);
  EXPECT_EQ(p->points[1]->y, 5.0);
  EXPECT_EQ(p->points[1]->z, 7.0);
  EXPECT_EQ(p->points[1]->dimension, 2);
  auto* style = static_cast<curve_style*>(occurrence->styles.items[0]->styles.items[0]->record);
  EXPECT_STREQ(style->name, "9");
  EXPECT_STREQ(style->font->name, "3");

  build_styled_polyline(occurrence, 0, 2, x, y, 1.0);  // points without the arrays
  p = static_cast<polyline*>(occurrence->item->target);
  ASSERT_EQ(p->point_count, 2);
  EXPECT_EQ(p->points[1]->x, 0.0);
  EXPECT_EQ(p->points[1]->z, 1.0);
  libere_annotation_curve_occurrence(occurrence);
  ExpectPoolEmpty();
}

}  // namespace
