// The inventory of a written model: items, links, filters and reports.
#include "catia/inventory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "catia/model_list.h"
#include "catia/model_load.h"
#include "catia/progress.h"
#include "inventory_state.h"
#include "catia_test_support.h"
#include "catia_testing/container_writer.h"
#include "catia_testing/entity_builders.h"
#include "catia_testing/model_writer.h"
#include "testing/ui_script.h"
#include "toolkit/conf_record.h"
#include "toolkit/pool.h"
#include "toolkit/report_files.h"
#include "toolkit/vx_format.h"

namespace ov::catia {
namespace {

using namespace catia_testing;

// A solid of two faces, a volume of one, a shown and a blank skin of one each,
// two free faces (one on a plane), two surfaces, and entities of detail 1
// (the unit record's) and of detail 2 (a further detail record), a surface
// among them.
struct SampleModel {
  // Builds the sample of the comment above through the writer, so entity numbers come from it and
  // reach the inventory only through N.
  SampleModel() {
    s1 = AddSurface(w);
    s2 = AddSurface(w);
    w.at(s2).detail = 2;  // entered before the walk, still a member of detail 2
    // All five faces lie on s1, which is why Golden gives s1 a use count of 1.
    for (Handle& f : faces) f = AddFace(w, s1, 1);
    plane = AddPlane(w);
    plane_face = AddFace(w, plane, 1);
    solid = AddSolid(w, {faces[0], faces[1]});
    volume = w.Add(7);
    // The volume is built by hand: type 7 with inline words naming faces[2] and then a literal 0.
    w.at(volume).inline_words = {Ref(faces[2]), Literal(0)};
    skin = AddSkin(w, {faces[3]});
    blank_skin = AddSkin(w, {faces[4]});
    // Status 0x40 makes this skin blank: its item gets blank_flag 1, no children, and its face
    // keeps a use count of 0.
    w.at(blank_skin).status = 0x40;
    point = AddPoint(w, 1, 2, 3);
    w.at(point).detail = 1;
    const double from[3] = {0, 0, 0}, to[3] = {1, 0, 0};
    line = AddLine(w, from, to);
    w.at(line).detail = 2;
    // The edge sits on layer 3 in detail 2, so a layer filter of -3 drops it.
    edge = AddEdge(w, {line});
    w.at(edge).detail = 2;
    w.at(edge).layer = 3;
    detail2 = w.AddDetail(2);
  }
  ModelWriter w;
  Handle s1, s2, faces[5], plane, plane_face, solid, volume, skin, blank_skin, point, line, edge, detail2;
};

// One inventory item as expected: its type, the writer handle of its entity, its use count and its
// child item indices.
struct Expected {
  int type;
  Handle handle;
  int use_count;
  std::vector<int> children;
};

class InventoryTest : public ::testing::Test {
 protected:
  // Each test starts from a fresh configuration with defaults, since the filters and options are
  // read from current_conf.
  void SetUp() override {
    set_current_conf(new_conf_record());
    conf_defaults();
  }
  // Also clears cancel_flag, so an abort in one test does not stop the next test's inventory.
  void TearDown() override {
    close_progress_dialog();
    cancel_flag = 0;
    free_inventory();
    free_model();
    free_conf_record();
    st_free_all();
  }
  // Writes a one-entry container, scans and loads it as model 1, and requires an empty inventory
  // to be created.
  void Load() {
    const std::string path = dir_.Write("inventory.model", WriteContainer({s_.w.Entry("INVENTORY")}));
    int count = 0, error = 0, model = 1;
    gimnum_scan(path.c_str(), &count, &error);
    gimrea_load(&model, path.c_str(), 0, 0, 0, &error);
    ASSERT_EQ(error, 0);
    ASSERT_NE(new_inventory(), nullptr);
  }
  int N(Handle h) const { return s_.w.NumberOf(h); }
  // Items in the order build_inventory and link_ditto_details leave them; children are item
  // indices. For example the solid, item 11, has {4, 5}, the items of faces[0] and faces[1], and
  // detail 2, item 1, has {3, 16, 17}, that is s2, the line and the edge.
  std::vector<Expected> Golden() const {
    const auto& s = s_;
    return {{1002, s.w.unit_record(), 0, {1, 15}},
            {30, s.detail2, 1, {3, 16, 17}},
            {5, s.s1, 1, {}},
            {5, s.s2, 1, {}},
            {6, s.faces[0], 1, {}},
            {6, s.faces[1], 1, {}},
            {6, s.faces[2], 1, {}},
            {6, s.faces[3], 1, {}},
            {6, s.faces[4], 0, {}},
            {4, s.plane, 0, {}},
            {6, s.plane_face, 0, {}},
            {17, s.solid, 0, {4, 5}},
            {7, s.volume, 0, {6}},
            {13, s.skin, 0, {7}},
            {13, s.blank_skin, 0, {}},
            {1, s.point, 1, {}},
            {2, s.line, 1, {}},
            {12, s.edge, 1, {}}};
  }
  // The count is asserted first so the loop never reads past the items.
  void ExpectItems(const std::vector<Expected>& golden) {
    const inventory* inv = current_inventory();
    ASSERT_EQ(inv->count, golden.size());
    for (std::size_t i = 0; i < golden.size(); ++i) {
      const inventory_item& item = inv->items[i];
      SCOPED_TRACE("item " + std::to_string(i));
      EXPECT_EQ(item.type, golden[i].type);
      EXPECT_EQ(item.entity_number, N(golden[i].handle));
      EXPECT_EQ(item.use_count, golden[i].use_count);
      EXPECT_EQ(std::vector<int>(item.child_list, item.child_list + item.child_count), golden[i].children);
    }
  }
  SampleModel s_;
  catia_test::TempDir dir_;
};

TEST_F(InventoryTest, GoldenInventoryOfAWrittenModel) {
  Load();
  ov::testing::UiScript ui;
  // Eighteen entities, one per golden item.
  EXPECT_EQ(count_model_entities(), 18);
  EXPECT_EQ(build_inventory(), 0);
  link_ditto_details();
  ExpectItems(Golden());
  EXPECT_EQ(current_inventory()->items[14].blank_flag, 1);
  EXPECT_EQ(current_inventory()->items[13].blank_flag, 0);
  EXPECT_EQ(current_inventory()->items[1].detail_number, 2);
  // Lookup by entity number gives the item index, and -1 for a number no item has.
  EXPECT_EQ(inventory_find(N(s_.skin)), 13);
  EXPECT_EQ(inventory_find(12345), -1);
  EXPECT_THAT(ui.Transcript(), ::testing::Contains("\"Catia ->SolidWorks\": progress 400 25 [0..25]"));
}

TEST_F(InventoryTest, GoldenReports) {
  Load();
  ov::testing::UiScript ui;
  build_inventory();
  link_ditto_details();
  const std::string path = dir_.Path("dependance.rap");
  write_dependency_report(path);
  // A heading, then one line per golden item with entity number, type and use count; the file is
  // read in binary so line endings are compared as written.
  std::string expected = "\nINDEX  TYPE  NB_P  NB_F  PERES\t\tFILS";
  for (const Expected& e : Golden()) expected += vx_format("\n%5d  %4d  %4d  ", N(e.handle), e.type, e.use_count);
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), expected);

  // The report is set back to null before the file is closed, so nothing later writes to a closed
  // file.
  std::FILE* report = std::tmpfile();
  set_reader_report(report);
  write_entity_list();
  set_reader_report(nullptr);
  std::rewind(report);
  std::string list;
  for (int c; (c = std::fgetc(report)) != EOF;) list.push_back(static_cast<char>(c));
  std::fclose(report);
  EXPECT_EQ(list,
            "\nLIST OF ENTITIES IN CATIA FILE Version 2.6\n"
            "     1 entitie(s)                     POINT ( Type CATIA =  1 ) \n"
            "     1 entitie(s)                      LINE ( Type CATIA =  2 ) \n"
            "     1 entitie(s)                     PLANE ( Type CATIA =  4 ) \n"
            "     2 entitie(s)                   SURFACE ( Type CATIA =  5 ) \n"
            "     6 entitie(s)                      FACE ( Type CATIA =  6 ) \n"
            "     1 entitie(s)                    VOLUME ( Type CATIA =  7 ) \n"
            "     2 entitie(s)                      SKIN ( Type CATIA = 13 ) \n"
            "     1 entitie(s)                     SOLID ( Type CATIA = 17 ) \n"
            "     1 entitie(s)           COMPOSITE CURVE ( Type CATIA = 24 ) \n"
            "     1 entitie(s)                           ( Type CATIA = 30 ) \n"
            "     1 entitie(s)                           ( Type CATIA = 1002 ) \n");
}

// The options are set before Load and build_inventory so they apply; with no detail links made,
// only the solid keeps children, and faces[2], faces[3] and the detail members have a use count of
// 0.
TEST_F(InventoryTest, SkinsAndVolumesKeepTheirFacesWhenAsked) {
  current_conf()->catia_skin = 1;
  current_conf()->catia_volume = 1;
  Load();
  ov::testing::UiScript ui;
  build_inventory();
  auto golden = Golden();
  for (auto& e : golden) e.children = {};  // before the detail links
  golden[11].children = {4, 5};
  golden[6].use_count = golden[7].use_count = 0;
  for (const int i : {1, 3, 15, 16, 17}) golden[static_cast<std::size_t>(i)].use_count = 0;
  ExpectItems(golden);
}

// Faces listed out of item order, and one twice: the owner takes each once,
// in item order, and each face counts the owner once.
TEST_F(InventoryTest, AnOwnerTakesEachListedFaceOnceInItemOrder) {
  // The second solid lists faces[1], faces[0] and faces[1] again; its children come out as {4, 5},
  // and each face counts both solids, hence 2.
  const Handle second = AddSolid(s_.w, {s_.faces[1], s_.faces[0], s_.faces[1]});
  Load();
  ov::testing::UiScript ui;
  build_inventory();
  const inventory* inv = current_inventory();
  const int owner = inventory_find(N(second));
  ASSERT_GE(owner, 0);
  const inventory_item& item = inv->items[owner];
  EXPECT_EQ(std::vector<int>(item.child_list, item.child_list + item.child_count), (std::vector<int>{4, 5}));
  EXPECT_EQ(inv->items[4].use_count, 2);
  EXPECT_EQ(inv->items[5].use_count, 2);
}

TEST_F(InventoryTest, LayerFilterDropsEntities) {
  // Static because the configuration keeps only a pointer; -3 drops layer 3, so the edge is left
  // out and 17 items remain.
  static std::int32_t entries[] = {-3};
  current_conf()->layer_filter = {1, entries};
  Load();
  ov::testing::UiScript ui;
  build_inventory();
  EXPECT_EQ(current_inventory()->count, 17u);
  EXPECT_EQ(inventory_find(N(s_.edge)), -1);
  current_conf()->layer_filter = {0, nullptr};
}

TEST_F(InventoryTest, AbortStopsTheInventory) {
  Load();
  ov::testing::UiScript ui;
  // Cancel is pressed after two pumps of the progress dialog, so build_inventory returns 1 with
  // fewer than all 18 items.
  ui.Answer(DialogAnswer("Catia ->SolidWorks").AfterPumps(2).Press(IDCANCEL));
  EXPECT_EQ(build_inventory(), 1);
  EXPECT_LT(current_inventory()->count, 18u);
}

TEST_F(InventoryTest, ItemsGrowBeyondTheirCount) {
  Load();
  // A hundred items of one number all count, but lookup gives the first, index 0.
  for (int i = 0; i < 100; ++i) inventory_add(6, N(s_.faces[0]));
  EXPECT_EQ(current_inventory()->count, 100u);
  EXPECT_EQ(inventory_find(N(s_.faces[0])), 0);  // the first item of the number
}

// The first item of each number, whatever the numbers (negative, zero,
// spread wide or packed so that many share a slot) and however far the
// table grows past the room reserved, checked against an ordered map.
TEST(FirstItemsTest, KeepsEachNumbersFirstItemThroughGrowth) {
  struct {
    const char* name;
    std::size_t reserved;
    std::vector<int> numbers;  // in item order
  } cases[] = {
      {"nothing reserved", 0, {5, -5, 0, 5, 1 << 30, -(1 << 30), 0, 7}},
      {"repeats of one number", 4, std::vector<int>(100, 42)},
      {"more than reserved", 8, {}},
      {"a multiple of the table's size apart", 16, {}},
  };
  // 3000 distinct numbers in -2000..2000: 4001 is prime, 7919 is not a multiple of it, and i stays
  // below 4001.
  for (int i = 0; i < 3000; ++i) cases[2].numbers.push_back(i * 7919 % 4001 - 2000);
  // 250 numbers 65536 apart, each added twice, so the second of each pair must not replace the
  // first.
  for (int i = 0; i < 500; ++i) cases[3].numbers.push_back((i % 250) << 16);
  for (const auto& c : cases) {
    detail::FirstItems items;
    items.Reserve(c.reserved);
    std::map<int, int> oracle;
    for (std::size_t at = 0; at < c.numbers.size(); ++at) {
      items.Emplace(c.numbers[at], static_cast<int>(at));
      // map::emplace keeps the first value of a key, just as Find must keep each number's first
      // item.
      oracle.emplace(c.numbers[at], static_cast<int>(at));
    }
    ASSERT_FALSE(oracle.empty()) << c.name;
    for (const auto& [number, first] : oracle) EXPECT_EQ(items.Find(number), first) << c.name << " " << number;
    // Numbers outside every case's range, skipped when a case happens to hold one.
    for (const int absent : {-2001, 4001, 1 << 29, 3 << 16}) {
      if (oracle.contains(absent)) continue;
      EXPECT_EQ(items.Find(absent), -1) << c.name << " " << absent;
    }
  }
  EXPECT_EQ(detail::FirstItems{}.Find(0), -1);
}

TEST(InventoryFilters, LayerListsAndVisibility) {
  set_current_conf(new_conf_record());
  conf_defaults();
  std::int32_t negatives[] = {-3, -5}, mixed[] = {3, -5};
  const struct {
    int_list list;
    std::vector<int> kept;
  } cases[] = {{{0, nullptr}, {1, 2, 3, 4, 5, 6}}, {{2, negatives}, {1, 2, 4, 6}}, {{2, mixed}, {3}}};
  for (const auto& k : cases) {
    current_conf()->layer_filter = k.list;
    std::vector<int> kept;
    for (int layer = 1; layer <= 6; ++layer)
      if (layer_filter_keeps(layer)) kept.push_back(layer);
    EXPECT_EQ(kept, k.kept);
  }
  current_conf()->layer_filter = {0, nullptr};
  // Visibility -1 rejects 1 and accepts 0; visibility 1 accepts 1.
  current_conf()->visibility = -1;
  EXPECT_FALSE(visibility_keeps(1));
  EXPECT_TRUE(visibility_keeps(0));
  current_conf()->visibility = 1;
  EXPECT_TRUE(visibility_keeps(1));
  free_conf_record();
  st_free_all();
}

}  // namespace
}  // namespace ov::catia
