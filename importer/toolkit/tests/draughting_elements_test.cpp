// Draughting callouts regrouped into element lists, and hatched areas; every
// list shares the source's records, so both are released whole.
#include <gtest/gtest.h>

#include <vector>

#include "toolkit/annotation_builders.h"
#include "toolkit/conf_record.h"
#include "toolkit/entity_release.h"
#include "toolkit/pool.h"
#include "toolkit/structure_builders.h"

namespace {

using namespace ov;

// Builds a pool point at (x, y); the diameter and hatching tests compare these coordinates.
cartesian_point* Point(double x, double y) {
  cartesian_point* p = new_cartesian_point();
  p->x = x;
  p->y = y;
  return p;
}

// Wraps a record in a select reference under the given code; nothing here checks that the code
// fits the record.
select_ref* Select(entity_code code, void* target) {
  select_ref* s = new_select_ref();
  s->code = code;
  s->target = target;
  return s;
}

class DraughtingElementsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Counts live blocks before and after installing a fresh configuration record, so with_conf_
    // is the level a test must return to once it has released all it built.
    start_ = st_live_count();
    set_current_conf(new_conf_record());
    with_conf_ = st_live_count();
  }
  void TearDown() override {
    // Unsets the current configuration before the pool is freed, so the configuration pointer is
    // cleared before the record it points to goes.
    set_current_conf(nullptr);
    st_free_all();
  }
  // Passes only if every block made during the test has been released, leaving just the
  // configuration record's blocks.
  void ExpectOnlyTheConfLeft() const { EXPECT_EQ(st_live_count(), with_conf_); }

  // A text occurrence built by build_text with the text "12" at (x, y); in the diameter test the
  // reaching curve ends on this position.
  static annotation_text_occurrence* Text(double x, double y) {
    annotation_text_occurrence* t = new_annotation_text_occurrence();
    text_values v;
    v.text = "12";
    v.x = x;
    v.y = y;
    build_text(t, v);
    return t;
  }
  // A callout curve holding a line between the two points, referenced under line::kCode.
  static callout_curve* Curve(double x1, double y1, double x2, double y2) {
    line* l = new_line();
    l->first_point = Point(x1, y1);
    l->second_point = Point(x2, y2);
    callout_curve* c = new_callout_curve();
    c->item = Select(line::kCode, l);
    return c;
  }
  // A callout (852) of the given items (kind, record), numbered from 1.
  static draughting_callout* Callout(const std::vector<std::pair<int, void*>>& items) {
    draughting_callout* c = new_draughting_callout();
    // Colour 4 lets the tests check that a built element list takes the callout's colour.
    c->head.colour = 4;
    c->contents.count = static_cast<int>(items.size());
    // The item pointers live in one pool array sized to items; each entry is a fresh element
    // select holding the pair's kind and record unchanged.
    c->contents.items =
        static_cast<draughting_callout_element**>(st_alloc(items.size() * sizeof(draughting_callout_element*)));
    for (std::size_t i = 0; i < items.size(); ++i) {
      draughting_callout_element* e = new_callout_element_select();
      e->kind = items[i].first;
      e->record = items[i].second;
      c->contents.items[i] = e;
    }
    return c;
  }
  // Text, two terminators, two curves: the usual dimension.
  static draughting_callout* Dimension() {
    return Callout({{844, Text(0, 0)},
                    {813, new_annotation_fill_area_occurrence()},
                    {813, new_annotation_fill_area_occurrence()},
                    {816, Curve(0, 0, 1, 1)},
                    {816, Curve(2, 2, 3, 3)}});
  }
  // Lists each select's code in order, so a whole output can be checked in one expectation.
  static std::vector<int> Codes(const geometric_set* set) {
    std::vector<int> codes;
    for (int i = 0; i < set->item_count; ++i) codes.push_back(set->items[i]->code);
    return codes;
  }

  std::size_t start_ = 0;
  std::size_t with_conf_ = 0;
};

TEST_F(DraughtingElementsTest, ElementListsOfADimension) {
  using Builder = int (*)(entity_code, void*, geometric_set*);
  // Every builder takes the callout code, the source and the set to fill, and returns 0 on
  // success; an empty expectation means the builder leaves the set empty for this dimension.
  struct Case {
    Builder build;
    std::vector<int> codes;
  } cases[] = {
      {dimension_elements, {866, 816, 816, 813, 813}},
      {two_curve_dimension_elements, {}},  // items 2 and 3 are terminators, 4 and 5 curves
      {two_curve_elements, {}},
      {single_curve_element, {}},
      {terminator_element, {866, 813}},
      {leader_elements, {866, 816, 816, 813, 813}},
      {note_elements, {866, 813, 813, 816, 816}},
      {text_and_item_elements, {866, 813}},
  };
  for (const Case& c : cases) {
    // A fresh dimension is built for each case, because the source is released at the end of each
    // case together with its output.
    draughting_callout* source = Dimension();
    geometric_set* out = new_geometric_set();
    ASSERT_EQ(c.build(852, source, out), 0);
    EXPECT_EQ(Codes(out), c.codes);
    EXPECT_EQ(out->head.colour, 4);
    EXPECT_EQ(libere_geometric_set(out), nullptr);
    EXPECT_EQ(libere_draughting_callout(source), nullptr);
  }
  geometric_set* out = new_geometric_set();
  // A null source under 870 and a polyline under 101 are both refused with -1; out can still be
  // released afterwards.
  EXPECT_EQ(dimension_elements(870, nullptr, out), -1);
  polyline* other = new_polyline();
  EXPECT_EQ(dimension_elements(101, other, out), -1);
  libere_polyline(other);
  libere_geometric_set(out);
  ExpectOnlyTheConfLeft();
}

TEST_F(DraughtingElementsTest, TerminatorsAreMarkedAndXaldeKeepsTheWholeDimension) {
  draughting_callout* source = Dimension();
  geometric_set* out = new_geometric_set();
  dimension_elements(852, source, out);
  // After the build, the first terminator's record header holds aux3 = 11, a mark written into the
  // source itself.
  EXPECT_EQ(static_cast<entity_header*>(source->contents.items[1]->record)->aux3, 11);
  // Rebuilding replaces what out held.
  current_conf()->xalde = 1;
  dimension_elements(852, source, out);
  ASSERT_EQ(Codes(out), std::vector<int>{852});
  EXPECT_EQ(out->items[0]->target, source);
  libere_geometric_set(out);
  libere_draughting_callout(source);
  ExpectOnlyTheConfLeft();
}

TEST_F(DraughtingElementsTest, DiameterTakesTheCurveThatReachesTheText) {
  // Runs once with coul_txt_cot off and once with it on.
  for (const int coul : {0, 1}) {
    current_conf()->coul_txt_cot = coul;
    callout_curve* far = Curve(5, 5, 9, 9);
    // Its end (0, 0) is the text position; the other two curves start at (5, 5) and (7, 7).
    callout_curve* reaching = Curve(1, 1, 0, 0);
    draughting_callout* source = Callout({{844, Text(0, 0)},
                                          {816, far},
                                          {816, Curve(7, 7, 8, 8)},
                                          {813, new_annotation_fill_area_occurrence()},
                                          {816, reaching}});
    geometric_set* out = new_geometric_set();
    ASSERT_EQ(diameter_dimension_elements(852, source, out), 0);
    if (coul == 1) {
      // With the setting on, only the reaching curve is kept, and the builder swaps it with the
      // first curve in the source, so item 4 now holds far.
      EXPECT_EQ(Codes(out), (std::vector<int>{866, 816, 813}));
      EXPECT_EQ(out->items[1]->target, reaching);
      EXPECT_EQ(source->contents.items[4]->record, far);  // exchanged in the source
    } else {
      // With it off, two curves are kept, the first being far, the source's first curve.
      EXPECT_EQ(Codes(out), (std::vector<int>{866, 816, 816, 813}));
      EXPECT_EQ(out->items[1]->target, far);
    }
    libere_geometric_set(out);
    libere_draughting_callout(source);
  }
  ExpectOnlyTheConfLeft();
}

TEST_F(DraughtingElementsTest, CalloutElementsOfAnAnnotation) {
  drawing_annotation* source = new_drawing_annotation();
  source->text = new_composite_text();
  // One callout curve and one extra item, a point under code 30, each in its own pool array.
  source->callout_curves.count = 1;
  source->callout_curves.items = static_cast<callout_curve**>(st_alloc(sizeof(callout_curve*)));
  source->callout_curves.items[0] = Curve(0, 0, 1, 0);
  source->items.count = 1;
  source->items.items = static_cast<select_ref**>(st_alloc(sizeof(select_ref*)));
  source->items.items[0] = Select(30, Point(1, 2));
  geometric_set* out = new_geometric_set();
  ASSERT_EQ(callout_elements(source, out), 0);
  EXPECT_EQ(Codes(out), (std::vector<int>{866, 816, 30}));
  // The item's select goes into the set as the same pointer.
  EXPECT_EQ(out->items[2], source->items.items[0]);
  libere_drawing_annotation(source);
  libere_geometric_set(out);
  ExpectOnlyTheConfLeft();
}

TEST_F(DraughtingElementsTest, HatchedArea) {
  polyline* boundary = new_polyline();
  boundary->head.aux3 = 35;
  boundary->point_count = 6;
  boundary->points = static_cast<cartesian_point**>(st_alloc(6 * sizeof(cartesian_point*)));
  // Six zigzag points with x = i and y = 0 for even i, 4 for odd: (0,0), (1,4), (2,0), (3,4),
  // (4,0), (5,4).
  for (int i = 0; i < 6; ++i) boundary->points[i] = Point(i, i % 2 == 0 ? 0.0 : 4.0);
  annotation_fill_area_occurrence* out = new_annotation_fill_area_occurrence();
  ASSERT_EQ(hatch_elements(boundary, out), 0);
  auto* style = static_cast<fill_area_style*>(out->styles.items[0]->styles.items[0]->record);
  EXPECT_STREQ(style->name, "5");
  auto* hatching = static_cast<fill_area_style_hatching*>(style->fill_styles.items[0]->record);
  EXPECT_EQ(hatching->hatch_line_angle, 0.7853981633974475);
  EXPECT_EQ(hatching->start_of_next_hatch_line->value->magnitude, 2.0);
  EXPECT_EQ(hatching->point_of_reference_hatch_line->x, 0.0);
  // The area item is a curve list under 847 whose first curve is the outline polyline.
  ASSERT_EQ(out->item->code, 847);
  auto* outline = static_cast<polyline*>(static_cast<curve_list*>(out->item->target)->curves.items[0]->target);
  ASSERT_EQ(outline->point_count, 6);
  // The outline takes the y = 0 points by rising x (0, 2, 4), then the y = 4 points by falling x
  // (5, 3, 1), going round the zigzag as one contour.
  const double order[] = {0, 2, 4, 5, 3, 1};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(outline->points[i]->x, order[i]);

  // A two-point boundary is refused with -1; the count is then set back to six so the polyline is
  // released with the points it holds.
  boundary->point_count = 2;
  EXPECT_EQ(hatch_elements(boundary, out), -1);
  boundary->point_count = 6;
  libere_annotation_fill_area_occurrence(out);
  libere_polyline(boundary);
  ExpectOnlyTheConfLeft();
}

}  // namespace
