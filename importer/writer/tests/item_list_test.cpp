#include "writer/item_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace ov {
namespace {

struct Item {
  virtual ~Item() = default;
  int value = 0;
};

// Records the order in which items are destroyed.
struct TracedItem : Item {
  TracedItem(int v, std::vector<int>* log) : log_(log) { value = v; }
  ~TracedItem() override { log_->push_back(value); }
  std::vector<int>* log_;
};

std::vector<int> Values(const ItemList<Item>& list) {
  std::vector<int> values;
  list.ForEach([&](Item* item) { values.push_back(item->value); });
  return values;
}

TEST(ItemListTest, PushFrontAndPushBackKeepTheirOrder) {
  Item a, b, c, d;
  a.value = 1;
  b.value = 2;
  c.value = 3;
  d.value = 4;
  ItemList<Item> list;
  EXPECT_TRUE(list.empty());
  list.PushBack(&b);  // on an empty list it becomes the head
  ASSERT_NE(list.head(), nullptr);
  EXPECT_EQ(list.head()->item, &b);
  list.PushFront(&a);
  list.PushBack(&c);
  list.PushBack(&d);
  EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3, 4}));
  list.Clear();  // the items are the test's: Clear leaves them alone
  EXPECT_TRUE(list.empty());
  list.PushBack(&c);
  EXPECT_EQ(Values(list), std::vector<int>{3});
}

TEST(ItemListTest, DeleteAllDestroysItemsHeadToTail) {
  std::vector<int> log;
  ItemList<Item> list;
  list.DeleteAll();  // nothing to do on an empty list
  list.PushBack(new TracedItem(2, &log));
  list.PushFront(new TracedItem(1, &log));
  list.PushBack(new TracedItem(3, &log));
  list.DeleteAll();
  EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(list.empty());
}

TEST(ItemListTest, LongListsAreFreedWithoutRecursion) {
  ItemList<Item> list;
  for (int i = 0; i < 200000; ++i) list.PushBack(new Item);
  list.DeleteAll();
  EXPECT_TRUE(list.empty());
}

}  // namespace
}  // namespace ov
