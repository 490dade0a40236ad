// Solids, skins, type-35 records and DITTOs converted from written models.
#include <vector>

#include "catia/conversion.h"
#include "catia/inventory.h"
#include "conversion_test_support.h"

namespace ov::catia {
namespace {

using namespace catia_testing;

// The ditto tests expect axis1.y 1, axis2.x -1, axis3.z 1 and an origin z of 30 from these twelve
// values, which fits reading the first nine three at a time as the three axes and the last three
// as the origin.
constexpr double kMatrix[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 10, 20, 30};

// Builds a face on a plane frame at the origin, bounded by one loop of one arc whose first list
// runs from 0 to 1 while the second stays at 0; each call writes new records, so two calls give
// two faces with different numbers.
Handle PlaneFace(ModelWriter& w) {
  const Handle plane = AddPlaneFrame(w, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  SplineSpec s;
  SplineArc arc;
  arc.c[0] = {0.0, 1.0};
  arc.c[1] = {0.0, 0.0};
  s.arcs = {arc};
  return AddBoundedFace(w, {AddBoundaryArc(w, plane, s)}, {1});
}

// Copies count face numbers for comparison; a null array gives an empty vector, so a conversion
// that left faces unset fails the expectation instead of reading through null.
std::vector<int> List(const int* faces, int count) { return faces ? std::vector<int>(faces, faces + count) : std::vector<int>{}; }

// Each converter answers the number of faces it lists; the two zero answers for solids differ only
// in the warning they leave in the report.
TEST_F(ConversionTest, SolidsAndSkinsListTheirFaces) {
  ModelWriter w;
  const Handle a = PlaneFace(w), b = PlaneFace(w);
  const Handle solid = AddSolid(w, {a, b});
  const Handle hollow = AddSolid(w, {});
  // A type-16 record holding only a reference to the solid and a zero word; the solid converter
  // answers 0 for it with the mock-up warning instead of listing faces.
  const Handle mock_up = w.Add(16);
  w.at(mock_up).inline_words = {Ref(solid), Literal(0)};
  const Handle skin = AddSkin(w, {b, a});
  Load(w);
  int* faces = nullptr;
  entity_header head;
  // With 1 as the last argument the first is an entity number; with 0, as in the inventory test,
  // it is an index into the inventory. The faces come back in the order the solid lists them.
  ASSERT_EQ(convert_catia_solid(w.NumberOf(solid), &faces, &head, 1), 2);
  EXPECT_EQ(List(faces, 2), (std::vector<int>{w.NumberOf(a), w.NumberOf(b)}));
  EXPECT_EQ(head.source_number, w.NumberOf(solid));
  EXPECT_EQ(convert_catia_solid(w.NumberOf(hollow), &faces, &head, 1), 0);
  EXPECT_NE(Report().find("WARNING : No face found in solid number " + std::to_string(w.NumberOf(hollow))),
            std::string::npos);
  EXPECT_EQ(convert_catia_solid(w.NumberOf(mock_up), &faces, &head, 1), 0);
  EXPECT_NE(Report().find("WARNING : No body found in solid number " + std::to_string(w.NumberOf(mock_up)) +
                          " ( may be a Mok-Up Solid )"),
            std::string::npos);
  // The skin keeps its own order, b then a, not the order in which the faces were written.
  ASSERT_EQ(convert_catia_skin(w.NumberOf(skin), &faces, 1), 2);
  EXPECT_EQ(List(faces, 2), (std::vector<int>{w.NumberOf(b), w.NumberOf(a)}));
}

TEST_F(ConversionTest, SkinDMapsTheFacesOfItsShownBodies) {
  ModelWriter w;
  const Handle a = PlaneFace(w), b = PlaneFace(w), c = PlaneFace(w);
  // AddSkinD writes one body per group, and the skin's inline words hold the body handles in group
  // order, which is how the next lines reach each body.
  const Handle skin = AddSkinD(w, {{a, b}, {c}});
  // The first body understates its faces: the map still holds both.
  const Handle first_body = w.at(skin).inline_words[0].handle;
  w.at(first_body).short_attribute = 1;
  const Handle hidden = w.at(skin).inline_words[1].handle;
  // The second body gets status 0x40; only two items come out of the conversion, so its face c
  // never reaches the map.
  w.at(hidden).status = 0x40;
  const Handle empty = AddSkinD(w, {});
  Load(w);
  auto* map = new_representation_map();
  // A converted skin-D answers 0; an empty one answers -2 and a record of another type -1.
  ASSERT_EQ(convert_catia_skin_d(w.NumberOf(skin), map, 1), 0);
  EXPECT_EQ(map->kind, 262);
  ASSERT_EQ(map->item_count, 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(map->items[i]->code, 222);
    // Items follow the first body's faces in order, a then b.
    EXPECT_EQ(static_cast<curve_bounded_surface*>(map->items[i]->target)->head.source_number, w.NumberOf(i ? b : a));
  }
  auto* none = new_representation_map();
  EXPECT_EQ(convert_catia_skin_d(w.NumberOf(empty), none, 1), -2);
}

// Inventory entries 0, 1 and 2 are the point, face and solid; every converter given index 0 with a
// last argument of 0 refuses the point, writes its own type message and leaves its output unset.
TEST_F(ConversionTest, InventoryItemsOfTheWrongTypeAreRefused) {
  ModelWriter w;
  const Handle face = PlaneFace(w);
  const Handle solid = AddSolid(w, {face});
  const Handle point = AddPoint(w, 1, 2, 3);
  Load(w);
  ASSERT_NE(new_inventory(), nullptr);
  inventory_add(1, w.NumberOf(point));
  inventory_add(6, w.NumberOf(face));
  inventory_add(17, w.NumberOf(solid));
  auto* f = new_curve_bounded_surface();
  convert_catia_face(0, f, 0);
  EXPECT_EQ(f->basis_surface, nullptr);
  int* faces = nullptr;
  entity_header head;
  EXPECT_EQ(convert_catia_solid(0, &faces, &head, 0), 0);
  // The skin converter answers 1 on this refusal, while the solid converter answers 0.
  EXPECT_EQ(convert_catia_skin(0, &faces, 0), 1);
  auto* map = new_representation_map();
  EXPECT_EQ(convert_catia_skin_d(0, map, 0), -1);
  const std::string n = std::to_string(w.NumberOf(point));
  const std::string report = Report();
  EXPECT_NE(report.find("\nError entitie " + n + " Not Type 6 \n"), std::string::npos);
  EXPECT_NE(report.find("\nERROR Entitie  " + n + " Not Solid ( Type 17 ) but type 1"), std::string::npos);
  EXPECT_NE(report.find("\nErreur de type skin sur l'entite " + n + " \n"), std::string::npos);
  EXPECT_NE(report.find("\nErreur de type skinD sur l'entite " + n + " \n"), std::string::npos);

  // The right items convert; an index outside the inventory converts nothing.
  convert_catia_face(1, f, 0);
  EXPECT_NE(f->basis_surface, nullptr);
  EXPECT_EQ(convert_catia_solid(2, &faces, &head, 0), 1);
  auto* p = new_cartesian_point();
  // Index 7 lies past the three entries, so the point keeps its source number of -1.
  convert_catia_point(7, p, 0);
  EXPECT_EQ(p->head.source_number, -1);
  free_inventory();
}

// Writes a structural record 128 as the detail, two points at x 1 and 2 owned by it, each with a
// section 3 of three reals, and a ditto of that detail under kMatrix on layer 4.
struct DittoModel {
  DittoModel() {
    detail = w.AddStructural(128);
    for (double x : {1.0, 2.0}) {
      const Handle p = w.Add(1, 0, detail);
      w.at(p).sections = {SectionData{3, w.NewContent().Real(x).Real(0).Real(0).bytes()}};
    }
    ditto = AddDittoOf(w, detail, kMatrix);
    w.at(ditto).layer = 4;
  }
  ModelWriter w;
  Handle detail, ditto;
};

TEST_F(ConversionTest, DittosMapTheirDetailUnderTheirTransformation) {
  DittoModel m;
  Load(m.w);
  // With filaire 1 the representation map stays empty with null items, while 0 converts the
  // detail's two points in their written order; the transformation and the map's head come out the
  // same either way.
  for (int filaire : {0, 1}) {
    current_conf()->filaire = filaire;
    auto* item = new_mapped_item();
    ASSERT_EQ(convert_catia_ditto(m.w.NumberOf(m.ditto), item, 1), 0);
    EXPECT_EQ(item->head.layer, 4);
    EXPECT_EQ(item->extra, 1);
    ASSERT_EQ(item->mapping_target->kind, 22);
    auto* op = static_cast<transformation_operator_3d*>(item->mapping_target->transform_operator);
    EXPECT_EQ(op->axis1->y, 1.0);
    EXPECT_EQ(op->axis2->x, -1.0);
    EXPECT_EQ(op->axis3->z, 1.0);
    EXPECT_EQ(op->local_origin->z, 30.0);
    representation_map* map = item->mapping_source;
    EXPECT_STREQ(map->head.label, "DETAIL");
    EXPECT_EQ(map->kind, 262);
    EXPECT_EQ(map->head.source_number, m.w.NumberOf(m.detail));
    if (filaire) {
      EXPECT_EQ(map->item_count, 0);
      EXPECT_EQ(map->items, nullptr);
    } else {
      ASSERT_EQ(map->item_count, 2);
      EXPECT_EQ(map->items[1]->code, 30);
      EXPECT_EQ(static_cast<cartesian_point*>(map->items[1]->target)->x, 2.0);
    }
  }
}

// The ditto points at the main ring, which holds the ditto itself; the map gets the point as its
// one item, so the ditto is not converted again inside its own detail.
TEST_F(ConversionTest, ADittoOfItsOwnDetailIsNotFollowedAgain) {
  ModelWriter w;
  const Handle point = AddPoint(w, 1, 2, 3);
  const Handle ditto = AddDittoOf(w, w.main_ring(), kMatrix);
  Load(w);
  auto* item = new_mapped_item();
  ASSERT_EQ(convert_catia_ditto(w.NumberOf(ditto), item, 1), 0);
  const representation_map* map = item->mapping_source;
  ASSERT_EQ(map->item_count, 1);
  EXPECT_EQ(map->items[0]->code, 30);
  EXPECT_EQ(static_cast<cartesian_point*>(map->items[0]->target)->head.source_number, w.NumberOf(point));
}

}  // namespace
}  // namespace ov::catia
