// The colour and pair tables: their entries' defaults and their release.
#include <gtest/gtest.h>

#include "toolkit/pool.h"
#include "toolkit/tables.h"

namespace {

class TablesTest : public ::testing::Test {
 protected:
  // The table pointers are cleared before st_free_all releases the pool, so no test hands the next
  // one a global that points into released memory.
  void TearDown() override {
    ov::colour_table = nullptr;
    ov::pair_table = nullptr;
    ov::st_free_all();
  }
};

TEST_F(TablesTest, ColourEntriesStartUnsetAndGoBackWithTheTable) {
  // colour_table_new stores the new table in the global and returns that same pointer.
  ASSERT_EQ(ov::colour_table_new(3), ov::colour_table);
  ASSERT_NE(ov::colour_table, nullptr);
  EXPECT_EQ(ov::colour_table->count, 3);
  for (int i = 0; i < 3; ++i) {
    const ov::colour_entry& entry = ov::colour_table->entries[i];
    EXPECT_EQ(entry.number, 0);
    EXPECT_EQ(entry.flag, 0);
    EXPECT_EQ(entry.red, -1.0);
    EXPECT_EQ(entry.green, -1.0);
    EXPECT_EQ(entry.blue, -1.0);
  }
  ov::colour_table_free();
  EXPECT_EQ(ov::colour_table, nullptr);
  // Freeing the table leaves no live pool block, and the second call, on a null table, must do
  // nothing harmful.
  EXPECT_EQ(ov::st_live_count(), 0u);
  ov::colour_table_free();
}

TEST_F(TablesTest, PairEntriesStartAtZeroAndEmptyTablesHoldNoArray) {
  ASSERT_NE(ov::pair_table_new(4), nullptr);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(ov::pair_table->entries[i].first, 0);
    EXPECT_EQ(ov::pair_table->entries[i].second, 0);
  }
  ov::pair_table_free();
  ASSERT_NE(ov::pair_table_new(0), nullptr);
  EXPECT_EQ(ov::pair_table->entries, nullptr);
  ASSERT_NE(ov::colour_table_new(0), nullptr);
  EXPECT_EQ(ov::colour_table->entries, nullptr);
  // A count of zero still gives a table, with a null entry array; each such table is one live
  // block, so two here.
  EXPECT_EQ(ov::st_live_count(), 2u);
  ov::pair_table_free();
  ov::colour_table_free();
  EXPECT_EQ(ov::st_live_count(), 0u);
  // A negative count makes no table.
  EXPECT_EQ(ov::colour_table_new(-1), nullptr);
}

}  // namespace
