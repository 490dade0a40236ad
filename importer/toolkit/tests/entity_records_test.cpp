// The neutral records: the defaults each constructor gives, the header
// operations, a constructor whose block is refused, and the debug tag that
// stops a record released as another kind.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "testing/ui_script.h"
#include "toolkit/entity_release.h"
#include "toolkit/fatal_report.h"
#include "toolkit/pool.h"
#include "toolkit_test_support.h"

namespace {

using ov::toolkit_test::CapturedMessages;

// Runs st_free_all after each test, so blocks that a failing case leaves in the pool do not carry
// into the live counts of the next test.
class EntityRecordsTest : public ::testing::Test {
 protected:
  void TearDown() override { ov::st_free_all(); }
};

// Holds the default header that every constructor must give. All fields are zero except line_font,
// which is 1, and source_number, which is -1. The label is empty, so only its first byte is
// checked.
bool IsDefaultHeader(const ov::entity_header& h) {
  return h.aux1 == 0 && h.aux2 == 0 && h.aux3 == 0 && h.line_font == 1 && h.colour == 0 && h.layer == 0 &&
         h.line_weight == 0 && h.blank == 0 && h.aux4 == 0 && h.aux5 == 0 && h.aux6 == 0 && h.label[0] == '\0' &&
         h.use_count == 0 && h.source_number == -1;
}

// Pool blocks are handed out again without clearing (other pools than ours
// do not zero them), so each case first dirties the block its record will get.
template <class T>
T* FreshOverGarbage(T* (*make)()) {
  // Takes a block of the record's exact size, fills it with a non-zero pattern and returns it. The
  // pool can then hand that same dirty block to make(), so a constructor that skips any field
  // fails. This relies on the pool reusing a freed block for a request of the same size.
  void* dirty = ov::st_alloc(sizeof(T));
  std::memset(dirty, 0xA5, sizeof(T));
  ov::st_free(dirty);
  // The header is checked here for every record built this way, so each defaults case only needs
  // to test its own fields.
  T* record = make();
  EXPECT_TRUE(IsDefaultHeader(record->head));
  return record;
}

// Pairs a constructor's name, used in failure messages, with a check. The check builds the record
// over a dirtied block and returns whether its own fields have their defaults.
struct DefaultsCase {
  const char* name;
  bool (*check)();
};

// Stringises the name and pastes new_##name, so each entry calls the constructor of the same name.
// The lambda captures nothing, so it converts to the check function pointer. The variadic tail
// lets a check expression contain commas. The records are never released here; TearDown frees
// them.
#define OV_CASE(name, ...) \
  DefaultsCase { #name, [] { const auto* r = FreshOverGarbage(&ov::new_##name); return __VA_ARGS__; } }

// Defaults that are not zero or null are checked exactly. Examples are scale 1.0, curve_form 5,
// surface_form 10, -1 for closed and self_intersect, 1 for sense and transition, parameter ranges
// of 0 to 1, and kind 162 for boundary_curve. The trimmed_curve case also checks that the header
// nested in its first trim has the defaults.
const DefaultsCase kDefaults[] = {
    OV_CASE(direction, r->x == 0.0 && r->y == 0.0 && r->z == 0.0),
    OV_CASE(vector, r->orientation == nullptr && r->magnitude == 0.0),
    OV_CASE(placement_select, r->kind == 0 && r->placement == nullptr && r->point == nullptr),
    OV_CASE(axis2_placement_3d, r->location == nullptr && r->ref_direction == nullptr && r->axis == nullptr),
    OV_CASE(transformation_operator_2d, r->scale == 1.0 && r->axis1 == nullptr && r->local_origin == nullptr),
    OV_CASE(transformation_operator_3d, r->scale == 1.0 && r->axis3 == nullptr),
    OV_CASE(item_transform, r->kind == 0 && r->transform_operator == nullptr && r->scale == 1.0),
    OV_CASE(cartesian_point, r->dimension == 3 && r->x == 0.0 && r->y == 0.0 && r->z == 0.0),
    OV_CASE(point_on_surface, r->basis_surface == nullptr && r->u == 0.0 && r->v == 0.0),
    OV_CASE(representation_context, r->context_identifier == nullptr && r->context_type == nullptr && r->dimension == 0),
    OV_CASE(definitional_representation, r->item_count == 0 && r->items == nullptr && r->context == nullptr),
    OV_CASE(circle, r->position == nullptr && r->radius == 0.0),
    OV_CASE(conic, r->code == 0 && r->subtype == nullptr && r->position == nullptr),
    OV_CASE(bezier_curve, r->curve_form == 5 && r->closed == -1 && r->self_intersect == -1 && r->control_points == nullptr),
    OV_CASE(bspline_curve_with_knots, r->curve_form == 5 && r->knot_spec == 1 && r->knots == nullptr),
    OV_CASE(nurbs_curve, r->knot_spec == 1 && r->closed == -1 && r->weights == nullptr),
    OV_CASE(rational_bspline_curve, r->self_intersect == -1 && r->weights == nullptr),
    OV_CASE(bspline_curve, r->kind == 0 && r->extra2 == 0 && r->control_point_count == 0 && r->curve_form == 5 &&
                               r->closed == -1 && r->self_intersect == -1),
    OV_CASE(trimmed_curve, r->trim1[0].kind == 0 && r->trim1[1].kind == 0 && r->trim2[0].kind == 0 &&
                               r->trim2[1].kind == 0 && r->sense == 1 && r->master_representation == 2 &&
                               IsDefaultHeader(r->trim1[0].head)),
    OV_CASE(trimming_select, r->kind == 0 && r->point == nullptr),
    OV_CASE(polynomial_curve, r->dimension == 3 && r->segment_count == 0 && r->extra3 == 0.0),
    OV_CASE(polynomial_segment, r->t_start == 0.0 && r->t_end == 0.0 && r->x == nullptr),
    OV_CASE(composite_curve, r->ownership_mode == 0 && r->segment_count == 0 && r->self_intersect == -1),
    OV_CASE(composite_curve_segment, r->transition == 1 && r->same_sense == 1 && r->parent_curve == nullptr),
    OV_CASE(reparametrised_segment, r->transition == 1 && r->same_sense == 1 && r->param_length == 0.0),
    OV_CASE(boundary_curve, r->self_intersect == -1 && r->kind == 162 && r->outer == nullptr),
    OV_CASE(outer_boundary_curve, r->self_intersect == -1 && r->segments == nullptr),
    OV_CASE(offset_curve_3d, r->distance == 0.0 && r->self_intersect == -1 && r->ref_direction == nullptr),
    OV_CASE(surface_curve, r->kind == 0 && r->associated_count == 0 && r->master_representation == 0),
    OV_CASE(seam_curve, r->master_representation == 0 && r->associated_geometry == nullptr),
    OV_CASE(plane, r->kind == 0 && r->position == nullptr),
    OV_CASE(toroidal_surface, r->major_radius == 0.0 && r->minor_radius == 0.0),
    OV_CASE(swept_surface, r->kind == 0 && r->subtype == nullptr && r->swept_curve == nullptr),
    OV_CASE(two_curve_surface, r->extra == 0 && r->range1[0] == 0.0 && r->range1[1] == 1.0 && r->range2[1] == 1.0 &&
                                   r->range3[0] == 0.0 && r->range3[1] == 1.0),
    OV_CASE(rectangular_trimmed_surface, r->u1 == 0.0 && r->u2 == 1.0 && r->v1 == 0.0 && r->v2 == 1.0 &&
                                             r->u_sense == 1 && r->v_sense == 1),
    OV_CASE(curve_bounded_surface, r->boundary_count == 0 && r->implicit_outer == 1),
    OV_CASE(surface_patch, r->u_transition == 1 && r->v_transition == 1 && r->u_sense == 1 && r->v_sense == 1),
    OV_CASE(bezier_surface, r->surface_form == 10 && r->u_closed == -1 && r->v_closed == -1 && r->self_intersect == -1),
    OV_CASE(bspline_surface_with_knots, r->surface_form == 10 && r->knot_spec == 1 && r->u_knots == nullptr),
    OV_CASE(nurbs_surface, r->knot_spec == 1 && r->self_intersect == -1 && r->weights == nullptr),
    OV_CASE(bspline_surface, r->kind == 0 && r->extra2 == 0 && r->extra3 == 0 && r->surface_form == 10 &&
                                 r->u_closed == -1 && r->v_closed == -1 && r->self_intersect == -1),
    OV_CASE(offset_surface, r->distance == 0.0 && r->self_intersect == -1),
    OV_CASE(patch_grid_surface, r->dimension == 3 && r->u_count == 0 && r->u_end == 0.0 && r->v_end == 0.0),
    OV_CASE(polynomial_patch, r->first_count == 0 && r->x == nullptr && r->u_end == 0.0),
    OV_CASE(geometric_set, r->item_count == 0 && r->items == nullptr),
    OV_CASE(mapped_item, r->mapping_source == nullptr && r->mapping_target == nullptr && r->extra == 0),
    OV_CASE(representation_map, r->kind == 0 && r->subtype == nullptr && r->item_count == 0 && r->extra2 == 0),
};
#undef OV_CASE

TEST_F(EntityRecordsTest, EachConstructorGivesItsDefaultsOverAReusedBlock) {
  // The case name is streamed with each failure, so one loop still tells which constructor broke.
  for (const DefaultsCase& c : kDefaults) EXPECT_TRUE(c.check()) << c.name;
}

TEST_F(EntityRecordsTest, SelectsFreshOrBareAreEmptyWithTheHeaderDefaults) {
  // Both select constructors must have the same type for the braced list to deduce one
  // function-pointer type. Each must give code 0, no target and the default header.
  for (auto make : {&ov::new_select_ref, &ov::new_select_ref_bare}) {
    const ov::select_ref* s = FreshOverGarbage(make);
    EXPECT_EQ(s->code, 0);
    EXPECT_EQ(s->target, nullptr);
  }
}

// Sets every header field to a value that differs from its default, including blank and a
// non-empty label. The operations below can then be told apart field by field.
ov::entity_header SampleHeader() {
  ov::entity_header h;
  h.aux1 = 1, h.aux2 = 2, h.aux3 = 3, h.line_font = 4, h.colour = 5, h.layer = 6, h.line_weight = 7;
  h.blank = 1, h.aux4 = 8, h.aux5 = 9, h.aux6 = 10, h.use_count = 11, h.source_number = 12;
  std::strcpy(h.label, "PT12");
  return h;
}

TEST_F(EntityRecordsTest, InitResetsEveryHeaderField) {
  ov::entity_header h = SampleHeader();
  // Even use_count and the label must go back to their defaults.
  ov::init_entity_header(&h);
  EXPECT_TRUE(IsDefaultHeader(h));
}

// The destination's use_count of 3 must survive the copy while every other field takes the
// source's value.
TEST_F(EntityRecordsTest, CopyTakesEveryFieldButTheDestinationsUseCount) {
  const ov::entity_header source = SampleHeader();
  ov::entity_header destination;
  destination.use_count = 3;
  ov::copy_entity_header(&destination, &source);
  ov::entity_header expected = source;
  expected.use_count = 3;
  // Compares raw bytes, so a field or label byte left behind by the copy fails the test.
  EXPECT_EQ(std::memcmp(&destination, &expected, sizeof expected), 0);
}

// Only colour 5 and layer 6 may arrive. The rest of the destination must stay equal, byte for
// byte, to a default-constructed header.
TEST_F(EntityRecordsTest, CopyColourLayerTakesThoseTwoAlone) {
  const ov::entity_header source = SampleHeader();
  ov::entity_header destination;
  ov::copy_colour_layer(&destination, &source);
  ov::entity_header expected;
  expected.colour = 5, expected.layer = 6;
  EXPECT_EQ(std::memcmp(&destination, &expected, sizeof expected), 0);
}

// A default-constructed header has an empty label, so it counts as unnamed. It takes colour,
// layer, line weight and label, but keeps its default font 1 and source number -1.
TEST_F(EntityRecordsTest, InheritFillsAnUnnamedHeaderAndLeavesANamedOneAlone) {
  const ov::entity_header source = SampleHeader();
  ov::entity_header unnamed;
  ov::inherit_attributes(&unnamed, &source);
  EXPECT_EQ(unnamed.colour, 5);
  EXPECT_EQ(unnamed.layer, 6);
  EXPECT_EQ(unnamed.line_weight, 7);
  EXPECT_STREQ(unnamed.label, "PT12");
  EXPECT_EQ(unnamed.line_font, 1) << "the font is not inherited";
  EXPECT_EQ(unnamed.source_number, -1);

  // Once the label is non-empty, inherit_attributes must change no byte at all.
  ov::entity_header named;
  std::strcpy(named.label, "OWN");
  const ov::entity_header before = named;
  ov::inherit_attributes(&named, &source);
  EXPECT_EQ(std::memcmp(&named, &before, sizeof before), 0);
}

// record_kind reads the int that follows the header whatever the record's type. Three unrelated
// types share that layout here. The value -3 shows that the result is neither checked nor clamped.
TEST_F(EntityRecordsTest, RecordKindReadsTheFieldAfterTheHeader) {
  ov::swept_surface* swept = ov::new_swept_surface();
  swept->kind = 212;
  ov::representation_map* map = ov::new_representation_map();
  map->kind = 262;
  ov::plane* p = ov::new_plane();
  p->kind = -3;
  EXPECT_EQ(ov::record_kind(swept), 212);
  EXPECT_EQ(ov::record_kind(map), 262);
  EXPECT_EQ(ov::record_kind(p), -3);
}

TEST_F(EntityRecordsTest, ARefusedBlockRaisesTheMemoryErrorInsteadOfAnsweringNull) {
  // Answers the message box the memory error shows with IDOK in advance, so the test does not
  // block waiting for input.
  ov::testing::UiScript ui;
  ui.Answer(IDOK, "Interface VEXA");
  CapturedMessages messages;
  // The first error code is cleared before and after this test, so earlier or later tests neither
  // hide nor inherit this -1.
  ov::reset_first_error_code();
  const std::size_t before = ov::st_live_count();
  // kPoolMaxRequest + 1 is the smallest size the pool refuses. The block must fail by throwing
  // toolkit_memory_error, not by returning null to the caller.
  EXPECT_THROW(ov::entity_block(ov::kPoolMaxRequest + 1, ov::circle::kCode), ov::toolkit_memory_error);
  EXPECT_EQ(ov::first_error_code(), -1) << "reported as the toolkit's memory error";
  EXPECT_NE(messages.Text().find("ERREUR Memoire lors des allocations."), std::string::npos);
  // A refused request must leave no partial block live.
  EXPECT_EQ(ov::st_live_count(), before);
  ov::reset_first_error_code();
}

#ifndef NDEBUG
// The kind tag is checked only when NDEBUG is not defined, so this test exists only in those
// builds.
TEST_F(EntityRecordsTest, ReleasingARecordAsAnotherKindStopsInDebugBuilds) {
  // The threadsafe style re-executes the test binary for each death check, instead of forking a
  // process that may hold other threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A circle passed straight to the line release must stop on its tag.
  EXPECT_DEATH(
      {
        ov::circle* c = ov::new_circle();
        ov::libere_line(reinterpret_cast<ov::line*>(c));
      },
      "released as another kind");
  // The select's code 100 sends the dispatcher to the line release while the target is a circle,
  // so the tag check must fire through dispatch as well.
  EXPECT_DEATH(
      {
        ov::select_ref* s = ov::new_select_ref();
        s->code = 100;  // says line, holds a circle
        s->target = ov::new_circle();
        ov::libere_curve_entity(s);
      },
      "released as another kind");
}
#endif

}  // namespace
