// Releasing neutral records: the dispatchers' codes and messages, the
// use-count rule, what composite and trimmed curves own, and, for a populated
// record of every family, that nothing it made is left in the pool.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "entity_graphs.h"
#include "toolkit_test_support.h"

namespace {

using namespace ov;
using namespace ov::toolkit_test;

// Every test ends with st_free_all, so the next test starts from an empty pool; several tests
// below expect a live count of 0.
class EntityReleaseTest : public ::testing::Test {
 protected:
  void TearDown() override { st_free_all(); }
};

// Expands a dispatcher's message format with the code. The buffer of 160 characters holds every
// format in the table once its number is filled in.
std::string Formatted(const char* format, int code) {
  char text[160];
  std::snprintf(text, sizeof text, format, code);
  return text;
}

// For a code that has no bare record this can give null; the refused loop falls back to a point
// target in that case.
void* BareTarget(entity_code code) { return BareRecord(code); }

using Dispatcher = select_ref* (*)(select_ref*);

// One dispatcher's contract. Accepted codes free the select and its whole target with no output.
// Refused codes free the select alone and print the formatted message. Silent codes free the
// select alone and print nothing.
struct FamilyCase {
  const char* name;
  Dispatcher release;
  const char* message;
  std::vector<entity_code> accepted;
  std::vector<entity_code> refused;
  std::vector<entity_code> silent;
};

// Expands inclusive pairs, so {100, 101} gives 100 and 101, and {130, 130} gives only 130.
std::vector<entity_code> Codes(std::initializer_list<std::pair<int, int>> ranges) {
  std::vector<entity_code> codes;
  for (auto [first, last] : ranges)
    for (int c = first; c <= last; ++c) codes.push_back(c);
  return codes;
}

// 28 codes in all, shared by the curve dispatcher and both wide families.
const std::vector<entity_code> kCurveCodes =
    Codes({{100, 101}, {111, 114}, {121, 127}, {130, 130}, {140, 140}, {150, 151}, {160, 163}, {170, 171},
           {180, 181}, {190, 192}});
// 24 codes in all, from 201 to 251.
const std::vector<entity_code> kSurfaceCodes =
    Codes({{201, 205}, {210, 213}, {220, 223}, {230, 236}, {240, 240}, {245, 245}, {250, 251}});

// Concatenates in order and keeps duplicates.
std::vector<entity_code> Join(std::initializer_list<std::vector<entity_code>> parts) {
  std::vector<entity_code> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The message formats differ in their spacing around %d and before the newline, and each is
// compared exactly. Some codes sit in more than one family. Code 120 is refused by curve_entity
// but accepted by geometric_set_select and representation_item. Code -1 is refused by
// curve_entity, surface_entity and representation_item, yet geometric_set_select passes over it in
// silence.
const FamilyCase kFamilies[] = {
    {"vector_or_direction", libere_vector_or_direction,
     "ERREUR liberation non prevue pour  %d dans [ vector_or_direction ]\n", {1, 2}, {30, 13}, {0}},
    {"point", libere_point, "ERREUR liberation non prevue pour  %d dans [ point ]\n", Codes({{30, 35}}), {1, 100},
     {0}},
    {"axis2_placement", libere_axis2_placement,
     "ERREUR liberation non prevue pour  %d  dans [axis2_placement] \n", {12, 13}, {11, 10}, {0}},
    {"pcurve_or_surface", libere_pcurve_or_surface,
     "ERREUR liberation non prevue pour  %d dans [pcurve or surface ]\n", {140, 237}, {201, 120}, {0}},
    {"curve_on_surface", libere_curve_on_surface, "ERREUR liberation non prevue pour  %d dans [curve on surface]\n",
     {140, 161, 190}, {100, 191}, {0}},
    {"curve_entity", libere_curve_entity, "ERREUR liberation non prevue pour  %d dans [curve entity]\n", kCurveCodes,
     {120, 201, -1}, {0}},
    {"surface_entity", libere_surface_entity, "ERREUR liberation non prevue pour  %d dans [surface entity]\n",
     kSurfaceCodes, {237, -1, 100}, {0, -2}},
    {"bounded_surface_entity", libere_bounded_surface_entity,
     "ERREUR liberation non prevue pour  %d dans [bounded surface entity] \n", Codes({{220, 223}, {230, 235}}),
     {236, 201}, {0}},
    {"geometric_set_select", libere_geometric_set_select,
     "ERREUR liberation non prevue pour  %d dans [geometric set select entity]\n",
     Join({Codes({{30, 35}}), kCurveCodes, {120, 237, 260, 261, 262}, Codes({{201, 205}, {210, 213}, {220, 223}}),
           Codes({{230, 236}}), {240, 245, 250, 800, 813, 816, 846}, Codes({{852, 857}}),
           {864, 866, 869, 870, 888, 890, 891, 892, 893}}),
     {1, 13, 251, 726, 811, 889}, {0, -1, -2}},
    {"representation_item", libere_representation_item,
     "ERREUR liberation non prevue pour  %d dans [representation item entity]\n",
     Join({{1, 2, 10, 11, 12, 13, 120, 726}, Codes({{30, 35}}), kCurveCodes,
           Codes({{201, 205}, {210, 213}, {220, 223}, {230, 236}}), {240, 250, 344, 392, 811, 821, 847, 864, 866}}),
     {237, 245, 251, 260, 813, -1}, {0}},
};

TEST_F(EntityReleaseTest, DispatchersReleaseAcceptedCodesReportOthersAndAlwaysFreeTheSelect) {
  for (const FamilyCase& f : kFamilies) {
    for (entity_code code : f.accepted) {
      CapturedMessages messages;
      // The count is taken before the target and select are built, so returning to it proves that
      // both were freed.
      const std::size_t before = st_live_count();
      select_ref* s = Select(code, BareTarget(code));
      // Checks that BareRecord made a record for every accepted code before release is tried.
      ASSERT_NE(s->target, nullptr) << f.name << " " << code;
      EXPECT_EQ(f.release(s), nullptr);
      EXPECT_EQ(st_live_count(), before) << f.name << " leaves blocks of code " << code;
      EXPECT_EQ(messages.Text(), "") << f.name << " " << code;
    }
    // The count is taken after the target is built but before the select, so returning to it
    // proves that the select alone was freed and the target stays live. TearDown frees the target.
    for (entity_code code : f.refused) {
      CapturedMessages messages;
      void* target = BareTarget(code);
      // Codes such as -1 or 120 may have no bare record, so a point (code 30) stands as the
      // target.
      if (target == nullptr) target = BareTarget(30);
      const std::size_t before = st_live_count();
      EXPECT_EQ(f.release(Select(code, target)), nullptr);
      EXPECT_EQ(st_live_count(), before) << f.name << " must free the select alone for " << code;
      EXPECT_EQ(messages.Text(), Formatted(f.message, code)) << f.name;
    }
    // Silent codes get the same select-only check, but any output at all fails.
    for (entity_code code : f.silent) {
      CapturedMessages messages;
      void* target = BareTarget(30);
      const std::size_t before = st_live_count();
      EXPECT_EQ(f.release(Select(code, target)), nullptr);
      EXPECT_EQ(st_live_count(), before) << f.name << " frees the select alone for " << code;
      EXPECT_EQ(messages.Text(), "") << f.name << " " << code;
    }
  }
}

// The count is taken after the basis and the trimmed curve exist. The new select adds one block,
// then the select and the trimmed curve's block are freed, so the net change is -1.
TEST_F(EntityReleaseTest, ShallowCurveReleaseFreesTheTargetBlockButNothingItOwns) {
  CapturedMessages messages;
  select_ref* basis = LineSelect();
  trimmed_curve* t = new_trimmed_curve();
  t->basis_curve = basis;
  const std::size_t before = st_live_count();
  EXPECT_EQ(libere_curve_entity_shallow(Select(130, t)), nullptr);
  EXPECT_EQ(st_live_count(), before - 1) << "the trimmed curve's block only (the select was made after)";
  // The basis select must still be whole after the shallow release, so the full dispatcher can
  // free it with no message.
  EXPECT_EQ(libere_curve_entity(basis), nullptr) << "the basis curve is still whole";

  // The shallow release refuses 201 under its own label "[libere curve entity]", which differs
  // from the full dispatcher's "[curve entity]". The count is taken after the select, so one freed
  // block means the plane stays live.
  select_ref* refused = Select(201, Plane());
  const std::size_t with_plane = st_live_count();
  EXPECT_EQ(libere_curve_entity_shallow(refused), nullptr);
  EXPECT_EQ(st_live_count(), with_plane - 1);
  EXPECT_EQ(messages.Text(), "ERREUR liberation non prevue pour  201 dans [libere curve entity]\n");
}

// A release with a positive use count only decrements the count and returns the record. Only at
// count 0 is the graph freed and null returned. Here 2 → 1 → 0 takes two calls with nothing freed,
// and the third frees the five blocks.
TEST_F(EntityReleaseTest, UseCountsTwoThenOneThenZeroThenFreed) {
  line* l = Line();
  l->head.use_count = 2;
  const std::size_t live = st_live_count();
  EXPECT_EQ(libere_line(l), l);
  EXPECT_EQ(l->head.use_count, 1);
  EXPECT_EQ(libere_line(l), l);
  EXPECT_EQ(l->head.use_count, 0);
  EXPECT_EQ(st_live_count(), live);
  EXPECT_EQ(libere_line(l), nullptr);
  EXPECT_EQ(st_live_count(), live - 5) << "the line, two points, the vector and its direction";

  // A select follows the same rule at its own level: count 1 drops to 0 and the select is
  // returned; the next call frees it.
  select_ref* s = LineSelect();
  s->head.use_count = 1;
  EXPECT_EQ(libere_curve_entity(s), s);
  EXPECT_EQ(s->head.use_count, 0);
  EXPECT_EQ(libere_curve_entity(s), nullptr);
}

// Raising the shared point's count to 1 makes the line's release decrement it rather than free it.
// The point then needs its own release before the pool is empty.
TEST_F(EntityReleaseTest, ASharedPointSurvivesTheFirstOwnersRelease) {
  line* l = Line();
  cartesian_point* shared = l->first_point;
  shared->head.use_count = 1;
  EXPECT_EQ(libere_line(l), nullptr);
  EXPECT_EQ(shared->head.use_count, 0);
  EXPECT_EQ(libere_cartesian_point(shared), nullptr);
  EXPECT_EQ(st_live_count(), 0u);
}

// The representation item dispatcher frees a select whose count is -1 as if the count were 0. The
// curve dispatcher instead decrements -1 to -2 and keeps the select; TearDown frees it.
TEST_F(EntityReleaseTest, OnlyTheRepresentationItemReleasesANegativeCountLikeZero) {
  const std::size_t before = st_live_count();
  select_ref* item = LineSelect();
  item->head.use_count = -1;
  EXPECT_EQ(libere_representation_item(item), nullptr);
  EXPECT_EQ(st_live_count(), before);

  select_ref* curve = LineSelect();
  curve->head.use_count = -1;
  EXPECT_EQ(libere_curve_entity(curve), curve);
  EXPECT_EQ(curve->head.use_count, -2);
}

// Only trims whose kind is kPoint have their point freed. trim2[0] is a parameter trim yet holds a
// pointer, and that point must stay live; it is the one block left afterwards.
TEST_F(EntityReleaseTest, ATrimmedCurveReleasesItsBasisAndExactlyItsTwoPointTrims) {
  trimmed_curve* t = new_trimmed_curve();
  t->basis_curve = SelectOf(Circle());
  t->trim1[0].kind = trimming_select::kPoint;
  t->trim1[0].point = Point();
  t->trim1[1].kind = trimming_select::kParameter;
  t->trim1[1].parameter = 0.5;
  t->trim2[0].kind = trimming_select::kParameter;
  t->trim2[0].parameter = 1.5;
  t->trim2[1].kind = trimming_select::kPoint;
  t->trim2[1].point = Point();
  cartesian_point* not_owned = Point();  // an empty block's pointer is not the curve's
  t->trim2[0].point = not_owned;
  EXPECT_EQ(libere_trimmed_curve(t), nullptr);
  EXPECT_EQ(st_live_count(), 1u);
  EXPECT_EQ(libere_cartesian_point(not_owned), nullptr);
  EXPECT_EQ(st_live_count(), 0u);
}

// A composite of three segments: a line, a trimmed curve of a nested
// composite, and a circle.
composite_curve* NestedComposite(int mode) {
  composite_curve* inner = new_composite_curve();
  FillSegments(inner, 2);
  trimmed_curve* trimmed = new_trimmed_curve();
  trimmed->basis_curve = SelectOf(inner);
  trimmed->trim1[0].kind = trimming_select::kPoint;
  trimmed->trim1[0].point = Point();
  composite_curve* outer = new_composite_curve();
  outer->ownership_mode = mode;
  outer->segment_count = 3;
  outer->segments = PoolArray<composite_curve_segment*>(3);
  outer->segments[0] = Segment(LineSelect());
  outer->segments[1] = Segment(SelectOf(trimmed));
  outer->segments[2] = Segment(SelectOf(Circle()));
  return outer;
}

// Mode 0 must free everything reachable, down to the inner composite's segments and the trim
// point.
TEST_F(EntityReleaseTest, ANestedCompositeInModeZeroFreesItsWholeGraph) {
  EXPECT_EQ(libere_composite_curve(NestedComposite(0)), nullptr);
  EXPECT_EQ(st_live_count(), 0u);
}

// Mode 1 frees five blocks: the three segments, their array and the record. The parent-curve
// selects are collected first, because the segments holding them are freed.
TEST_F(EntityReleaseTest, ModeOneFreesTheSegmentsButLeavesTheirCurveSelects) {
  composite_curve* c = NestedComposite(1);
  std::vector<select_ref*> curves;
  for (int i = 0; i < c->segment_count; ++i) curves.push_back(c->segments[i]->parent_curve);
  const std::size_t live = st_live_count();
  EXPECT_EQ(libere_composite_curve(c), nullptr);
  EXPECT_EQ(st_live_count(), live - 5) << "three segments, their array and the record";
  for (select_ref* s : curves) EXPECT_EQ(libere_curve_entity(s), nullptr);
  EXPECT_EQ(st_live_count(), 0u) << "the curves were whole";
}

// Mode 2 also frees the three selects, eight blocks in all. The targets are read out first so each
// can be freed by its own release.
TEST_F(EntityReleaseTest, ModeTwoAlsoFreesTheCurveSelectsButNotTheCurves) {
  composite_curve* c = NestedComposite(2);
  line* first = static_cast<line*>(c->segments[0]->parent_curve->target);
  auto* second = static_cast<trimmed_curve*>(c->segments[1]->parent_curve->target);
  circle* third = static_cast<circle*>(c->segments[2]->parent_curve->target);
  const std::size_t live = st_live_count();
  EXPECT_EQ(libere_composite_curve(c), nullptr);
  EXPECT_EQ(st_live_count(), live - 8) << "three selects, three segments, the array and the record";
  EXPECT_EQ(libere_line(first), nullptr);
  EXPECT_EQ(libere_trimmed_curve(second), nullptr);
  EXPECT_EQ(libere_circle(third), nullptr);
  EXPECT_EQ(st_live_count(), 0u);
}

// Any other mode frees nothing, not even the composite record itself.
TEST_F(EntityReleaseTest, AnUnknownOwnershipModeReleasesNothing) {
  composite_curve* c = NestedComposite(7);
  const std::size_t live = st_live_count();
  EXPECT_EQ(libere_composite_curve(c), nullptr);
  EXPECT_EQ(st_live_count(), live);
}

// release builds a record with the given kind, fills it, and expects release to return null.
// refused is a kind its release does not know; message is the format it prints.
struct KindCase {
  const char* name;
  std::function<void(int kind)> release;  // builds a record of that kind and releases it
  int refused;
  const char* message;
};

TEST_F(EntityReleaseTest, KindRecordsReportAnUnknownKindAndStillReleaseTheirOtherFields) {
  const KindCase cases[] = {
      {"placement",
       [](int kind) {
         placement_select* p = new_placement_select();
         p->kind = kind;
         p->placement = Axis3d();
         p->point = Point();
         EXPECT_EQ(libere_placement(p), nullptr);
       },
       14, "ERREUR liberation non prevue pour  %d dans [placement]\n"},
      {"conic",
       [](int kind) {
         conic* c = new_conic();
         c->code = kind;
         c->subtype = Circle();
         c->position = SelectOf(Axis3d());
         EXPECT_EQ(libere_conic(c), nullptr);
       },
       115, "ERREUR liberation non prevue pour  %d dans [conic]\n"},
      {"sweep surface",
       [](int kind) {
         swept_surface* s = new_swept_surface();
         s->kind = kind;
         auto* revolution = new_surface_of_revolution();
         revolution->swept_curve = LineSelect();
         revolution->axis_position = new_axis1_placement();
         revolution->axis_position->location = Point();
         s->subtype = revolution;
         s->swept_curve = LineSelect();
         EXPECT_EQ(libere_sweep_surface(s), nullptr);
       },
       213, "ERREUR liberation non prevue pour  %d dans [sweep surface]\n"},
  };
  // These kinds are accepted, in the same order as cases, and must leave an empty pool with no
  // output.
  const int accepted[] = {13, 111, 212};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const KindCase& c = cases[i];
    {
      CapturedMessages messages;
      c.release(accepted[i]);
      EXPECT_EQ(st_live_count(), 0u) << c.name;
      EXPECT_EQ(messages.Text(), "") << c.name;
    }
    {
      CapturedMessages messages;
      // An unknown kind must print its message. The only check on the record is that some block
      // stays live, so the pool is then cleared for the next case.
      c.release(c.refused);
      EXPECT_EQ(messages.Text(), Formatted(c.message, c.refused)) << c.name;
      EXPECT_GT(st_live_count(), 0u) << c.name << ": the subtype is left alone";
      st_free_all();
    }
  }
}

// --- every family, populated ---------------------------------------------------

template <class T>
select_ref* Populated(T* record) {
  return SelectOf(record);
}

// Four control points, two knots with their multiplicities, and four weights. Each array is sized
// to its count, so a release that walks the counts frees exactly these blocks.
nurbs_curve* Nurbs() {
  auto* c = SplineCurve<nurbs_curve>(4);
  c->knot_count = 2;
  c->multiplicities = PoolArray<int>(2);
  c->knots = PoolArray<double>(2);
  c->weights = PoolArray<double>(4);
  return c;
}

// A 3 by 2 control grid with a weight grid of the same shape, and two knots per direction.
nurbs_surface* NurbsSurface() {
  auto* s = SplineSurface<nurbs_surface>(3, 2);
  s->u_multiplicities = PoolArray<int>(2);
  s->v_multiplicities = PoolArray<int>(2);
  s->u_knots = PoolArray<double>(2);
  s->v_knots = PoolArray<double>(2);
  s->weights = ValueGrid(3, 2);
  return s;
}

// Three coefficient grids of 2 by 3, matching first_count and second_count.
polynomial_patch* Patch() {
  polynomial_patch* p = new_polynomial_patch();
  p->first_count = 2;
  p->second_count = 3;
  p->x = ValueGrid(2, 3);
  p->y = ValueGrid(2, 3);
  p->z = ValueGrid(2, 3);
  return p;
}

surface_patch* SurfacePatch() {
  surface_patch* p = new_surface_patch();
  p->parent_surface = SelectOf(SplineSurface<bezier_surface>(2, 2));
  return p;
}

// Gives a surface-curve-like record a 3D line and two associated geometries: a pcurve over a
// plane, and a plane select wrapped once more in a select of code 237. Release must therefore
// unwrap nested selects.
template <class Curve>
Curve* WithGeometry(Curve* c) {
  c->curve_3d = LineSelect();
  c->associated_count = 2;
  c->associated_geometry = PoolArray<select_ref*>(2);
  pcurve* p = new_pcurve();
  p->basis_surface = PlaneSelect();
  p->reference_to_curve = Definitional();
  c->associated_geometry[0] = SelectOf(p);
  c->associated_geometry[1] = Select(237, PlaneSelect());
  return c;
}

// Kind 163 with two segments plus an outer boundary of one segment, so the outer record is
// released as well as the segments.
boundary_curve* OuterBoundary() {
  boundary_curve* b = new_boundary_curve();
  b->kind = 163;
  FillSegments(b, 2);
  b->outer = new_outer_boundary_curve();
  FillSegments(b->outer, 1);
  return b;
}

// The second item has code -2's sibling, code -1, and no target; the graph test expects it to be
// freed without a message.
representation_map* DetailMap() {
  representation_map* m = new_representation_map();
  m->kind = 262;
  m->item_count = 2;
  m->items = PoolArray<select_ref*>(2);
  m->items[0] = LineSelect();
  m->items[1] = Select(-1, nullptr);
  return m;
}

struct GraphCase {
  const char* name;
  select_ref* (*build)();
};

// Each builder starts from an empty pool. The release that follows must account for every block
// the builder made.
const GraphCase kGraphs[] = {
    {"vector", [] { return Populated(Vector()); }},
    {"placement", [] {
       placement_select* p = new_placement_select();
       p->kind = 13;
       p->placement = Axis3d();
       p->point = Point();
       return Populated(p);
     }},
    {"axis1", [] {
       axis1_placement* a = new_axis1_placement();
       a->location = Point();
       a->axis = Direction();
       return Populated(a);
     }},
    {"point on curve", [] {
       point_on_curve* p = new_point_on_curve();
       p->basis_curve = LineSelect();
       return Populated(p);
     }},
    {"point on surface", [] {
       point_on_surface* p = new_point_on_surface();
       p->basis_surface = PlaneSelect();
       return Populated(p);
     }},
    {"evaluated degenerate pcurve", [] {
       evaluated_degenerate_pcurve* p = new_evaluated_degenerate_pcurve();
       p->basis_surface = PlaneSelect();
       p->reference_to_curve = Definitional();
       p->equivalent_point = Point();
       return Populated(p);
     }},
    {"point replica", [] {
       point_replica* p = new_point_replica();
       p->parent_point = SelectOf(Point());
       p->transformation = ItemTransform3d();
       return Populated(p);
     }},
    {"item list", [] {
       item_list* l = new_item_list();
       l->item_count = 2;
       l->items = PoolArray<select_ref*>(2);
       l->items[0] = Select(120, LineSelect());
       l->items[1] = SelectOf(Vector());
       return Populated(l);
     }},
    {"polyline", [] {
       polyline* p = new_polyline();
       p->point_count = 3;
       p->points = Points(3);
       return Populated(p);
     }},
    {"ellipse", [] {
       ellipse* e = new_ellipse();
       axis2_placement_2d* a = new_axis2_placement_2d();
       a->location = Point();
       a->ref_direction = Direction();
       e->position = SelectOf(a);
       return Populated(e);
     }},
    {"quasi uniform curve", [] { return Populated(SplineCurve<quasi_uniform_curve>(3)); }},
    {"rational curve", [] {
       auto* c = SplineCurve<rational_bspline_curve>(3);
       c->weights = PoolArray<double>(3);
       return Populated(c);
     }},
    {"nurbs curve", [] { return Populated(Nurbs()); }},
    {"bspline curve carrying a nurbs", [] {
       bspline_curve* b = new_bspline_curve();
       b->kind = 126;
       b->subtype = Nurbs();
       return Populated(b);
     }},
    {"bspline curve with its own points", [] {
       bspline_curve* b = new_bspline_curve();
       b->kind = 5;
       b->control_point_count = 2;
       b->control_points = Points(2);
       return Populated(b);
     }},
    {"curve replica", [] {
       curve_replica* c = new_curve_replica();
       c->parent_curve = LineSelect();
       c->transformation = ItemTransform3d();
       c->transformation->kind = item_transform::kOperator2d;
       transformation_operator_2d* op = new_transformation_operator_2d();
       op->axis1 = Direction();
       op->local_origin = Point();
       // ItemTransform3d supplies a 3D operator, but the kind is switched to 2D. The 3D operator
       // is freed and replaced so that no orphan block stays live.
       libere_transformation_operator_3d(static_cast<transformation_operator_3d*>(c->transformation->transform_operator));
       c->transformation->transform_operator = op;
       return Populated(c);
     }},
    {"polynomial curve", [] {
       polynomial_curve* c = new_polynomial_curve();
       c->segment_count = 2;
       c->segments = PoolArray<polynomial_segment*>(2);
       for (int i = 0; i < 2; ++i) {
         c->segments[i] = new_polynomial_segment();
         c->segments[i]->coefficient_count = 4;
         c->segments[i]->x = PoolArray<double>(4);
         c->segments[i]->y = PoolArray<double>(4);
         c->segments[i]->z = PoolArray<double>(4);
       }
       return Populated(c);
     }},
    {"composite on surface", [] {
       composite_curve_on_surface* c = new_composite_curve_on_surface();
       FillSegments(c, 2);
       return Populated(c);
     }},
    {"boundary with outer", [] { return Populated(OuterBoundary()); }},
    {"reparametrised segment", [] {
       reparametrised_segment* s = new_reparametrised_segment();
       s->parent_curve = LineSelect();
       return Populated(s);
     }},
    {"offset curve 3d", [] {
       offset_curve_3d* c = new_offset_curve_3d();
       c->basis_curve = LineSelect();
       c->ref_direction = Direction();
       return Populated(c);
     }},
    {"surface curve with its own geometry", [] { return Populated(WithGeometry(new_surface_curve())); }},
    {"surface curve carrying a seam", [] {
       surface_curve* c = new_surface_curve();
       c->kind = 192;
       c->subtype = WithGeometry(new_seam_curve());
       return Populated(c);
     }},
    {"intersection curve", [] { return Populated(WithGeometry(new_intersection_curve())); }},
    {"conical surface", [] {
       conical_surface* s = new_conical_surface();
       s->position = Axis3d();
       return Populated(s);
     }},
    {"swept surface carrying an extrusion", [] {
       swept_surface* s = new_swept_surface();
       s->kind = 211;
       linear_extrusion* e = new_linear_extrusion();
       e->swept_curve = LineSelect();
       e->extrusion = Vector();
       s->subtype = e;
       s->swept_curve = LineSelect();
       return Populated(s);
     }},
    {"two curve surface", [] {
       two_curve_surface* s = new_two_curve_surface();
       s->first_curve = LineSelect();
       s->second_curve = SelectOf(Circle());
       return Populated(s);
     }},
    {"rectangular composite", [] {
       rectangular_composite_surface* s = new_rectangular_composite_surface();
       s->u_count = 2;
       s->v_count = 3;
       s->patches = Grid(2, 3, &SurfacePatch);
       return Populated(s);
     }},
    {"rectangular trimmed", [] {
       rectangular_trimmed_surface* s = new_rectangular_trimmed_surface();
       s->basis_surface = PlaneSelect();
       return Populated(s);
     }},
    {"curve bounded", [] {
       curve_bounded_surface* s = new_curve_bounded_surface();
       s->basis_surface = PlaneSelect();
       s->boundary_count = 2;
       s->boundaries = PoolArray<boundary_curve*>(2);
       s->boundaries[0] = OuterBoundary();
       s->boundaries[1] = new_boundary_curve();
       FillSegments(s->boundaries[1], 1);
       return Populated(s);
     }},
    {"rational surface", [] {
       auto* s = SplineSurface<rational_bspline_surface>(2, 3);
       s->weights = ValueGrid(2, 3);
       return Populated(s);
     }},
    {"nurbs surface", [] { return Populated(NurbsSurface()); }},
    {"bspline surface carrying a nurbs", [] {
       bspline_surface* s = new_bspline_surface();
       s->kind = 236;
       s->subtype = NurbsSurface();
       return Populated(s);
     }},
    {"bspline surface with its own grid", [] {
       bspline_surface* s = new_bspline_surface();
       s->u_count = 2;
       s->v_count = 2;
       s->control_points = Grid(2, 2, &Point);
       return Populated(s);
     }},
    {"offset surface", [] {
       offset_surface* s = new_offset_surface();
       s->basis_surface = PlaneSelect();
       return Populated(s);
     }},
    {"patch grid", [] {
       patch_grid_surface* s = new_patch_grid_surface();
       s->u_count = 3;
       s->v_count = 2;
       s->patches = Grid(3, 2, &Patch);
       return Populated(s);
     }},
    {"surface replica", [] {
       surface_replica* s = new_surface_replica();
       s->parent_surface = PlaneSelect();
       s->transformation = Operator3d();
       return Populated(s);
     }},
    {"surface alternatives", [] {
       surface_alternatives* s = new_surface_alternatives();
       s->analytic = PlaneSelect();
       s->original = SelectOf(NurbsSurface());
       return Populated(s);
     }},
    {"geometric set", [] {
       geometric_set* g = new_geometric_set();
       g->item_count = 3;
       g->items = PoolArray<select_ref*>(3);
       // A 237 select wrapping a plane select, and a -2 select with no target, which
       // geometric_set_select passes over in silence.
       g->items[0] = Select(237, PlaneSelect());
       g->items[1] = Select(-2, nullptr);
       g->items[2] = SelectOf(Point());
       return Populated(g);
     }},
    {"mapped item of a detail", [] {
       mapped_item* m = new_mapped_item();
       m->mapping_source = DetailMap();
       m->mapping_target = ItemTransform3d();
       return Populated(m);
     }},
    {"map carrying a mapped item", [] {
       representation_map* outer = new_representation_map();
       outer->kind = 261;
       mapped_item* m = new_mapped_item();
       m->mapping_source = DetailMap();
       outer->subtype = m;
       return Populated(outer);
     }},
};

// Through the wide family that takes the code.
select_ref* WideRelease(select_ref* s) {
  switch (s->code) {
    case 2:
    case 10:
    case 11:
    case 726: return libere_representation_item(s);
    case 251: return libere_surface_entity(s);
    default: return libere_geometric_set_select(s);
  }
}

TEST_F(EntityReleaseTest, APopulatedRecordOfEveryFamilyLeavesNoBlockBehind) {
  for (const GraphCase& g : kGraphs) {
    CapturedMessages messages;
    select_ref* s = g.build();
    // Guards against a builder that made nothing, which would let the empty-pool check pass
    // trivially.
    ASSERT_GT(st_live_count(), 0u);
    EXPECT_EQ(WideRelease(s), nullptr) << g.name;
    EXPECT_EQ(st_live_count(), 0u) << g.name;
    EXPECT_EQ(messages.Text(), "") << g.name;
    // Clears anything a failing graph left, so the next graph again starts from an empty pool.
    st_free_all();
  }
}

}  // namespace
