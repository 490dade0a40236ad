// Presentation, draughting and topology records: their defaults, what each
// select record releases for each kind and says for the others, and whole
// drawing and solid graphs that leave nothing behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "entity_graphs.h"
#include "toolkit_test_support.h"

namespace {

using namespace ov;
using namespace ov::toolkit_test;

class DraughtingReleaseTest : public ::testing::Test {
 protected:
  // Frees the whole pool after each test, so each test starts with no live block; the carrier
  // test's count of 0 relies on this.
  void TearDown() override { st_free_all(); }
};

// Fills a format with one %d with the code; the 160-byte buffer truncates anything longer.
std::string Formatted(const char* format, int code) {
  char text[160];
  std::snprintf(text, sizeof text, format, code);
  return text;
}

TEST_F(DraughtingReleaseTest, ConstructorsGiveTheDrawingDefaults) {
  // Nothing built here is released by hand, since TearDown frees the pool.
  const colour_rgb* white = new_colour_rgb();
  EXPECT_EQ(white->red, 1.0);
  EXPECT_EQ(white->green, 1.0);
  EXPECT_EQ(white->blue, 1.0);
  // The default hatch angle is pi/4, and the test expects the written constant and the quotient of
  // the shorter pi literal to be the same double.
  EXPECT_EQ(new_fill_area_style_hatching()->hatch_line_angle, 0.7853981633974475);
  EXPECT_EQ(new_fill_area_style_hatching()->hatch_line_angle, 3.14159265358979 / 4);
  const curve_style_font_pattern* pattern = new_curve_style_font_pattern();
  EXPECT_EQ(pattern->visible_segment_length, 1.0);
  EXPECT_EQ(pattern->invisible_segment_length, 0.0);
  EXPECT_EQ(new_curve_style()->width, 1.0);
  EXPECT_EQ(new_fill_area_style_tiles()->tiling_scale, 1.0);
  const symbol_target* target = new_symbol_target();
  EXPECT_EQ(target->x_scale, 1.0);
  EXPECT_EQ(target->y_scale, 1.0);
  EXPECT_EQ(target->placement, nullptr);
  EXPECT_EQ(new_pre_defined_symbol()->name, nullptr);
  EXPECT_EQ(new_font_select()->kind, 0);
  EXPECT_EQ(new_callout_element_select()->record, nullptr);
}

TEST_F(DraughtingReleaseTest, ACarrierComesWithItsCalloutAndAnEmptyContentsListAndGoesWithIt) {
  // The carrier and its callout are made together by one constructor.
  radius_callout_carrier* carrier = new_radius_callout_with_carrier();
  ASSERT_NE(carrier->callout, nullptr);
  EXPECT_EQ(carrier->callout->contents.count, 0);
  EXPECT_EQ(carrier->callout->contents.items, nullptr);
  EXPECT_EQ(carrier->callout->head.source_number, -1) << "the callout's header is initialised";
  EXPECT_EQ(carrier->callout->head.line_font, 1);
  // Releasing the carrier releases its callout too: the pool was empty before, and no live block
  // remains.
  EXPECT_EQ(libere_radius_callout_carrier(carrier), nullptr);
  EXPECT_EQ(st_live_count(), 0u);
}

// --- select records ---------------------------------------------------------------

// Makes a select record of the kind, holding the bare record of that kind,
// and releases it.
using SelectRun = void (*)(int kind);

// Generic run for a select type S and its release function; the stored record is a bare record of
// the same kind, so an accepted kind must free both.
template <class S, S* (*Release)(S*)>
void RunSelect(int kind) {
  S* s = make_record<S>();
  s->kind = kind;
  s->record = BareRecord(kind);
  EXPECT_EQ(Release(s), nullptr);
}

// One table row: the release run for a select type, the kinds it must release silently and the
// kinds it must refuse.
struct SelectCase {
  const char* name;
  SelectRun run;
  std::vector<int> accepted;
  std::vector<int> refused;  // reported when there is a message, else passed over
  const char* message;       // null: none
};

// Expands to RunSelect instantiated for the type and its libere_ function, so each row needs only
// the type name.
#define OV_RUN(type) &RunSelect<type, &libere_##type>
// Expected refusal line, with two spaces before %d, the family in brackets and a trailing newline;
// the refused kind is filled in later.
#define OV_MESSAGE(family) "ERREUR liberation non prevue pour  %d dans [" family "]\n"

// Every row refuses 0. The first twelve rows report refusals and the last ten must stay silent.
// Bracketed families do not always match the row name (edge, loop, face, text ou character). Some
// codes switch sides between rows: 825 is accepted by the symbol style select and refused by the
// character style select, and 827 the other way round.
const SelectCase kSelects[] = {
    {"defined symbol select", OV_RUN(defined_symbol_select), {801, 802, 803, 804, 808}, {0, 805, 821},
     OV_MESSAGE("defined symbol select")},
    {"symbol style select", OV_RUN(symbol_style_select), {825}, {0, 827}, OV_MESSAGE("symbol style select")},
    {"character style select", OV_RUN(character_style_select), {827}, {0, 825},
     OV_MESSAGE("character style select")},
    {"curve style font select", OV_RUN(curve_style_font_select), {807, 829}, {0, 806},
     OV_MESSAGE("curve style font select")},
    {"fill style select", OV_RUN(fill_style_select), {835, 838, 839}, {0, 836}, OV_MESSAGE("fill style select")},
    {"presentation style select", OV_RUN(presentation_style_select), {832, 833, 834, 841, 867, 868}, {0, 835},
     OV_MESSAGE("presentation style select")},
    {"draughting callout element", OV_RUN(draughting_callout_element),
     {811, 812, 813, 816, 817, 818, 844, 845, 848, 849}, {0, 846}, OV_MESSAGE("draughting callout element")},
    {"text or character", OV_RUN(text_or_character), {844, 864, 866}, {0, 865}, OV_MESSAGE("text ou character")},
    {"drawing replica", OV_RUN(drawing_replica), {813, 816, 846, 852, 853, 854, 855, 856, 857, 866, 870},
     {0, 869}, OV_MESSAGE("drawing replica")},
    {"edge select", OV_RUN(edge_select), {310, 311}, {0, 313}, OV_MESSAGE("edge")},
    {"loop select", OV_RUN(loop_select), {320, 321, 322}, {0, 323}, OV_MESSAGE("loop")},
    {"face select", OV_RUN(face_select), {332, 333, 334, 335}, {0, 336}, OV_MESSAGE("face")},
    {"shell select", OV_RUN(shell_select), {340, 341, 342, 344}, {0, 343}, nullptr},
    {"boolean operand select", OV_RUN(boolean_operand_select), {392, 393, 871, 872, 873, 874, 875, 876, 877, 878, 879},
     {0, 391}, nullptr},
    {"solid model select", OV_RUN(solid_model_select), {392, 393, 878}, {0, 879}, nullptr},
    {"constructive select", OV_RUN(constructive_select), {871, 872, 873, 874, 875, 876, 879}, {0, 877, 878}, nullptr},
    {"primitive select", OV_RUN(primitive_select), {871, 872, 873, 874, 875, 876}, {0, 879}, nullptr},
    {"topological item select", OV_RUN(topological_item_select), {300, 312, 313, 323, 330, 336, 340, 341, 346, 362},
     {0, 310}, nullptr},
    {"annotation occurrence select", OV_RUN(annotation_occurrence_select), {811, 812, 813}, {0, 844}, nullptr},
    {"manifold solid brep", OV_RUN(manifold_solid_brep), {390, 391}, {0, 392}, nullptr},
    {"text style select", OV_RUN(text_style_select), {867, 868}, {0, 841}, nullptr},
    {"text font select", OV_RUN(text_font_select), {862}, {0, 861}, nullptr},
};

#undef OV_RUN

TEST_F(DraughtingReleaseTest, SelectRecordsReleaseTheirKindsAndReportEveryOtherKindZeroIncluded) {
  for (const SelectCase& c : kSelects) {
    for (int kind : c.accepted) {
      CapturedMessages messages;
      // For an accepted kind, the select and the bare record it holds must both be gone, with
      // nothing printed.
      c.run(kind);
      EXPECT_EQ(st_live_count(), 0u) << c.name << " kind " << kind;
      EXPECT_EQ(messages.Text(), "") << c.name << " kind " << kind;
      // Clears the pool so the next kind is counted from zero.
      st_free_all();
    }
    for (int kind : c.refused) {
      CapturedMessages messages;
      // A bare record of the refused kind is built only to count its blocks and is then freed;
      // probe is not read after the pool is cleared.
      void* probe = BareRecord(kind);
      const std::size_t record_blocks = st_live_count();
      st_free_all();
      (void)probe;
      c.run(kind);
      // The run builds that record again inside a select; exactly record_blocks left after release
      // means the select went and the record stayed.
      EXPECT_EQ(st_live_count(), record_blocks) << c.name << " must leave the record of kind " << kind;
      // Rows with a message must print exactly that line with this kind; rows without one must
      // print nothing.
      EXPECT_EQ(messages.Text(), c.message == nullptr ? "" : Formatted(c.message, kind)) << c.name;
      st_free_all();
    }
  }
}

TEST_F(DraughtingReleaseTest, AnEdgeSelectAlwaysReleasesItsTwoVertices) {
  // Kind 311 holds an oriented edge; the refused 313 holds no record.
  for (int kind : {311, 313}) {
    CapturedMessages messages;
    edge_select* s = new_edge_select();
    s->kind = kind;
    if (kind == 311) s->record = new_oriented_edge();
    // The start vertex has a point select and the end is bare; both go for either kind, so the
    // count reaches 0 even when 313 is reported.
    s->start = new_vertex_point();
    s->start->point = SelectOf(Point());
    s->end = new_vertex_point();
    EXPECT_EQ(libere_edge_select(s), nullptr);
    EXPECT_EQ(st_live_count(), 0u) << kind;
    EXPECT_EQ(messages.Text(), kind == 311 ? "" : "ERREUR liberation non prevue pour  313 dans [edge]\n");
  }
}

TEST_F(DraughtingReleaseTest, TheColourSelectFreesItsTextWhateverItsKind) {
  // Kinds 0, 805 and 822 hold bare records of those codes, and 900 holds none; each must end with
  // no live block and no message, so the text and any record go with the select.
  for (int kind : {0, 805, 822, 900}) {
    CapturedMessages messages;
    colour_select* s = new_colour_select();
    s->kind = kind;
    s->record = kind == 900 ? nullptr : BareRecord(kind);
    s->text = PoolText("ROUGE");
    EXPECT_EQ(libere_colour_select(s), nullptr);
    EXPECT_EQ(st_live_count(), 0u) << kind;
    EXPECT_EQ(messages.Text(), "");
  }
}

TEST_F(DraughtingReleaseTest, ANameSelectOfAnotherKindFreesItsTextAndLeavesItsRecord) {
  curve_font_name_select* other = new_curve_font_name_select();
  // Under kind 805 the release frees the select and its text but leaves the curve font, the single
  // block counted next, which is then released on its own.
  other->kind = 805;
  pre_defined_curve_font* untouched = new_pre_defined_curve_font();
  other->record = untouched;
  other->text = PoolText("CONTINU");
  EXPECT_EQ(libere_curve_font_name_select(other), nullptr);
  EXPECT_EQ(st_live_count(), 1u);
  EXPECT_EQ(libere_pre_defined_curve_font(untouched), nullptr);

  curve_font_name_select* chosen = new_curve_font_name_select();
  // Under kind 806 the record is released too, together with the name text set on it.
  chosen->kind = 806;
  chosen->record = new_pre_defined_curve_font();
  static_cast<pre_defined_curve_font*>(chosen->record)->name = PoolText("TIRETE");
  EXPECT_EQ(libere_curve_font_name_select(chosen), nullptr);
  EXPECT_EQ(st_live_count(), 0u);

  symbol_name_select* symbol = new_symbol_name_select();
  symbol->kind = 2;  // the third pre-defined symbol
  symbol->record = new_pre_defined_geometrical_tolerance_symbol();
  EXPECT_EQ(libere_symbol_name_select(symbol), nullptr);
  EXPECT_EQ(st_live_count(), 0u);
}

TEST_F(DraughtingReleaseTest, AnAnnotationSelectOfAnotherKindReleasesItsOwnStylesAndItem) {
  // Under kind 1 the select's own styles list and line item must still be released, leaving
  // nothing.
  annotation_select* s = new_annotation_select();
  s->kind = 1;
  s->styles.count = 1;
  s->styles.items = PoolArray<presentation_style_assignment*>(1);
  s->styles.items[0] = new_presentation_style_assignment();
  s->item = LineSelect();
  EXPECT_EQ(libere_annotation_select(s), nullptr);
  EXPECT_EQ(st_live_count(), 0u);
}

// --- whole graphs ----------------------------------------------------------------------

template <class S>
S* Choose(int kind, void* record) {
  // Makes a select of type S holding record under kind; nothing checks that they match.
  S* s = make_record<S>();
  s->kind = kind;
  s->record = record;
  return s;
}

template <class T>
void FillList(record_list<T>& list, std::initializer_list<T*> items) {
  // The count and a pool array come from the braced list, filled in its order.
  list.count = static_cast<int>(items.size());
  list.items = PoolArray<T*>(list.count);
  int i = 0;
  for (T* item : items) list.items[i++] = item;
}

// A vertex whose point is a bare cartesian point under a select.
vertex_point* Vertex() {
  vertex_point* v = new_vertex_point();
  v->point = SelectOf(Point());
  return v;
}

// An edge curve with two vertices and a line as geometry, chosen under 310 as the oriented edge's
// element.
oriented_edge* OrientedEdge() {
  edge_curve* curve = new_edge_curve();
  curve->start = Vertex();
  curve->end = Vertex();
  curve->edge_geometry = LineSelect();
  oriented_edge* e = new_oriented_edge();
  e->edge_element = Choose<edge_select>(310, curve);
  return e;
}

// A face under 334: an advanced face on a plane with one bound, whose loop is an edge loop of two
// oriented edges (321) and whose outer bound holds a vertex loop (320).
face_select* Face() {
  edge_loop* loop = new_edge_loop();
  FillList(loop->edges, {OrientedEdge(), OrientedEdge()});
  face_bound* bound = new_face_bound();
  bound->bound = Choose<loop_select>(321, loop);
  bound->outer_bound = new_loop_holder();
  vertex_loop* vertex = new_vertex_loop();
  vertex->vertex = Vertex();
  bound->outer_bound->loop = Choose<loop_select>(320, vertex);
  advanced_face* face = new_advanced_face();
  FillList(face->bounds, {bound});
  face->face_geometry = PlaneSelect();
  return Choose<face_select>(334, face);
}

// Two faces, so each shell brings four oriented edges and two vertex loops.
closed_shell* Shell() {
  closed_shell* shell = new_closed_shell();
  FillList(shell->faces, {Face(), Face()});
  return shell;
}

// One curve style under 834, with name text, an RGB colour under 822 and a font entry of kind 830
// whose font is a name select under 807.
presentation_style_assignment* Styles() {
  curve_style* style = new_curve_style();
  style->name = PoolText("trait");
  style->colour = new_colour_select();
  style->colour->kind = 822;
  style->colour->record = new_colour_rgb();
  style->font = new_curve_font_entry();
  style->font->kind = 830;
  style->font->font = Choose<curve_style_font_select>(807, new_curve_font_name_select());
  presentation_style_assignment* a = new_presentation_style_assignment();
  FillList(a->styles, {Choose<presentation_style_select>(834, style)});
  return a;
}

// A text literal under 864 with text, alignment, a 3D placement and a font under 862 that carries
// its own text.
text_or_character* Literal() {
  text_literal* literal = new_text_literal();
  literal->literal = PoolText("COTE 12");
  literal->alignment = PoolText("centre");
  literal->placement = SelectOf(Axis3d());
  font_select* font = new_font_select();
  font->text = PoolText("ISO");
  literal->font = Choose<text_font_select>(862, font);
  return Choose<text_or_character>(864, literal);
}

// A builder returning an untyped root, paired with a matching release, so one table can mix record
// types.
struct GraphCase {
  const char* name;
  void* (*build)();
  void* (*release)(void*);
};

// Casts back to T and returns what T's release returns.
template <class T, T* (*Release)(T*)>
void* Erased(void* record) {
  return Release(static_cast<T*>(record));
}

const GraphCase kGraphs[] = {
    {"manifold solid brep with voids",
     [] {
       brep_with_voids* voids = new_brep_with_voids();
       voids->outer = Shell();
       oriented_closed_shell* hole = new_oriented_closed_shell();
       hole->shell = Shell();
       FillList(voids->voids, {hole});
       // The brep under 390 holds the voids record and its own outer shell as well: three shells
       // in all, two of them inside the voids record.
       manifold_solid_brep* brep = new_manifold_solid_brep();
       brep->kind = 390;
       brep->record = voids;
       brep->outer = Shell();
       return static_cast<void*>(brep);
     },
     &Erased<manifold_solid_brep, libere_manifold_solid_brep>},
    {"csg solid",
     [] {
       boolean_result* result = new_boolean_result();
       sphere* ball = new_sphere();
       ball->centre = SelectOf(Point());
       result->first_operand = Choose<boolean_operand_select>(871, ball);
       torus* ring = new_torus();
       ring->position = new_axis1_placement();
       ring->position->axis = Direction();
       result->second_operand = Choose<boolean_operand_select>(874, ring);
       csg_solid* solid = new_csg_solid();
       solid->tree_root = Choose<constructive_select>(879, result);
       return static_cast<void*>(solid);
     },
     &Erased<csg_solid, libere_csg_solid>},
    {"wire shell and path",
     [] {
       path* p = new_path();
       // An edge select under 311 with its own start vertex; the end stays unset.
       edge_select* e = Choose<edge_select>(311, OrientedEdge());
       e->start = Vertex();
       FillList(p->edges, {e});
       topological_item_list* items = new_topological_item_list();
       wire_shell* wire = new_wire_shell();
       poly_loop* poly = new_poly_loop();
       FillList(poly->polygon, {Point(), Point(), Point()});
       FillList(wire->loops, {Choose<loop_select>(322, poly)});
       FillList(items->items, {Choose<topological_item_select>(313, p), Choose<topological_item_select>(341, wire)});
       return static_cast<void*>(items);
     },
     &Erased<topological_item_list, libere_topological_item_list>},
    {"drawing annotation",
     [] {
       drawing_annotation* d = new_drawing_annotation();
       d->text = new_composite_text();
       FillList(d->text->collected_texts, {Literal()});
       callout_curve* leader = new_callout_curve();
       FillList(leader->styles, {Styles()});
       leader->item = SelectOf(Circle());
       leader->occurrence = Choose<annotation_occurrence_select>(811, new_annotation_occurrence());
       FillList(d->callout_curves, {leader});
       angular_dimension* angle = new_angular_dimension();
       angle->point = Point();
       annotation_symbol_occurrence* symbol = new_annotation_symbol_occurrence();
       symbol->point = Point();
       FillList(angle->contents, {Choose<draughting_callout_element>(844, new_annotation_text_occurrence())});
       // Three items: the angular dimension under 854, the symbol occurrence under 846 and a line.
       FillList(d->items, {Select(854, angle), Select(846, symbol), LineSelect()});
       return static_cast<void*>(d);
     },
     &Erased<drawing_annotation, libere_drawing_annotation>},
    {"hatching and tiles",
     [] {
       fill_area_style_hatching* hatching = new_fill_area_style_hatching();
       hatching->hatch_line_appearance = new_curve_style();
       hatching->start_of_next_hatch_line = new_vector_record();
       hatching->start_of_next_hatch_line->value = Vector();
       hatching->pattern_start = Point();
       fill_area_style_tiles* tiles = new_fill_area_style_tiles();
       tiles->pattern = new_tiling_pattern();
       tiles->pattern->first = new_vector_record();
       FillList(tiles->tiles, {Choose<hatch_or_tile_select>(836, new_tile_symbol())});
       fill_area_style* style = new_fill_area_style();
       style->name = PoolText("hachures");
       FillList(style->fill_styles,
                {Choose<fill_style_select>(835, hatching), Choose<fill_style_select>(838, tiles)});
       return static_cast<void*>(style);
     },
     &Erased<fill_area_style, libere_fill_area_style>},
    {"defined symbol",
     [] {
       defined_symbol* d = new_defined_symbol();
       symbol_name_select* name = new_symbol_name_select();
       name->text = PoolText("FLECHE");
       name->kind = 9;
       d->definition = Choose<defined_symbol_select>(808, name);
       d->target = new_symbol_target();
       d->target->placement = SelectOf(Axis3d());
       return static_cast<void*>(d);
     },
     &Erased<defined_symbol, libere_defined_symbol>},
};

// Each graph must allocate, release to null, leave no live block and print nothing; the pool is
// cleared after each graph so a failed one does not weigh on the next.
TEST_F(DraughtingReleaseTest, WholeDrawingAndSolidGraphsLeaveNoBlockBehind) {
  for (const GraphCase& g : kGraphs) {
    CapturedMessages messages;
    void* record = g.build();
    ASSERT_GT(st_live_count(), 0u);
    EXPECT_EQ(g.release(record), nullptr) << g.name;
    EXPECT_EQ(st_live_count(), 0u) << g.name;
    EXPECT_EQ(messages.Text(), "") << g.name;
    st_free_all();
  }
}

}  // namespace
