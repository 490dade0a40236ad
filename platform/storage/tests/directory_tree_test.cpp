// The children of every storage are written as a valid red-black tree in the
// format's name order: readers that search or walk the tree rely on both.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "cfb_view.h"
#include "storage_test_support.h"

namespace ov::storage_test {
namespace {

constexpr BYTE kRed = 0;
constexpr BYTE kBlack = 1;

// The format's order for ASCII names, written out independently of the library.
bool NameBefore(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return a.size() < b.size();
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto x = std::toupper(static_cast<int>(a[i])), y = std::toupper(static_cast<int>(b[i]));
    if (x != y) return x < y;
  }
  return false;
}

struct TreeCheck {
  const CfbView& view;
  std::vector<std::u16string> inOrder;
  std::string fault;

  // Black nodes on every path from sid down to an empty link, or -1 after a fault.
  int BlackHeight(std::uint32_t sid, bool parentRed) {
    if (sid == CfbView::kNone) return 0;
    const CfbView::Entry& e = view.entries().at(sid);
    if (e.color != kRed && e.color != kBlack) fault = "colour of entry " + std::to_string(sid);
    bool red = e.color == kRed;
    if (red && parentRed) fault = "red entry " + std::to_string(sid) + " under a red parent";
    int left = BlackHeight(e.left, red);
    inOrder.push_back(e.name);
    int right = BlackHeight(e.right, red);
    if (left != right) fault = "black heights differ under entry " + std::to_string(sid);
    return left + (red ? 0 : 1);
  }
};

// count streams in one storage, the file read back by the independent view.
void CheckTreeOf(std::size_t count) {
  SCOPED_TRACE("children: " + std::to_string(count));
  TempFolder folder;
  std::vector<std::u16string> names;
  {
    auto root = CreateFile(folder.Name("tree.stg"));
    // Names of mixed length and case, created out of order.
    for (std::size_t i = 0; i < count; ++i) {
      std::size_t k = (i * 7919) % count;
      std::string name = (k % 3 ? "n" : "Name") + std::to_string(k);
      names.push_back(Utf8ToUtf16(name));
      PutStream(*root.get(), names.back(), {});
    }
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
  }
  CfbView view(ReadBytes(folder.Path("tree.stg")));
  const CfbView::Entry& root = view.entries()[0];
  ASSERT_NE(root.child, CfbView::kNone);
  EXPECT_EQ(view.entries()[root.child].color, kBlack) << "the tree's root is black";
  TreeCheck check{view, {}, {}};
  check.BlackHeight(root.child, false);
  EXPECT_EQ(check.fault, "");
  std::sort(names.begin(), names.end(), NameBefore);
  EXPECT_EQ(check.inOrder, names) << "an in-order walk lists the names in the format's order";
}

TEST(DirectoryTree, EveryStorageIsAValidRedBlackTreeInNameOrder) {
  for (std::size_t count : {1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 31, 32, 33, 100, 255, 256, 1000}) CheckTreeOf(count);
}

TEST(DirectoryTree, NestedStoragesHaveTreesOfTheirOwn) {
  TempFolder folder;
  {
    auto root = CreateFile(folder.Name("tree.stg"));
    auto sub = SubStorage(*root.get(), u"Sub", true);
    for (const char16_t* name : {u"e", u"d", u"c", u"b", u"a"}) PutStream(*sub.get(), name, {});
    PutStream(*root.get(), u"Top", {});
    sub.Reset();
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
  }
  CfbView view(ReadBytes(folder.Path("tree.stg")));
  const CfbView::Entry& sub = view.Find(u"Sub");
  TreeCheck check{view, {}, {}};
  check.BlackHeight(sub.child, false);
  EXPECT_EQ(check.fault, "");
  EXPECT_EQ(check.inOrder, (std::vector<std::u16string>{u"a", u"b", u"c", u"d", u"e"}));
}

}  // namespace
}  // namespace ov::storage_test
