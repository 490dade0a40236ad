// What is written comes back: streams of every size class, storages, class
// identifiers, state bits and the order of elements.
#include <gtest/gtest.h>

#include <functional>

#include "../compound_file.h"
#include "cfb_view.h"
#include "platform/com.h"
#include "storage_test_support.h"

namespace ov::storage_test {
namespace {

// These two class identifiers are used only to be written and compared when read back.
constexpr CLSID kPartClass = MakeGuid("1A2B3C4D-5E6F-4071-8293-A4B5C6D7E8F9");
constexpr CLSID kSubClass = MakeGuid("0F0E0D0C-0B0A-0908-0706-050403020100");

class RoundTrip : public ::testing::Test {
 protected:
  TempFolder folder;
  // path is built from folder, so folder must be declared before it.
  std::u16string path = folder.Name("part.stg");
};

// Sizes on both sides of the 4096-byte cut-off and of the 64- and 512-byte units.
const std::size_t kSizes[] = {0, 1, 63, 64, 65, 511, 512, 513, 4095, 4096, 4097, 70000};

// Gives names like "s0" and "s4096", one stream per size.
std::u16string SizeName(std::size_t size) { return Utf8ToUtf16("s" + std::to_string(size)); }

// The mini stream holds each small stream in whole 64-byte mini sectors.
std::uint64_t MiniStreamSize(const std::vector<std::size_t>& sizes) {
  std::uint64_t total = 0;
  for (std::size_t size : sizes)
    if (size < 4096) total += (size + 63) / 64 * 64;
  return total;
}

TEST_F(RoundTrip, StreamsOnBothSidesOfTheMiniStreamCutoff) {
  {
    auto root = CreateFile(path);
    for (std::size_t size : kSizes) PutStream(*root.get(), SizeName(size), Pattern(size, static_cast<unsigned>(size)));
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
  }
  auto root = OpenFile(path);
  for (std::size_t size : kSizes)
    EXPECT_EQ(GetStream(*root.get(), SizeName(size)), Pattern(size, static_cast<unsigned>(size))) << size;

  CfbView view(ReadBytes(folder.Path("part.stg")));
  EXPECT_EQ(view.bytes().size() % 512, 0u);
  EXPECT_EQ(view.Get32(0x1A) & 0xFFFF, 3u) << "major version";
  // The root entry's size is the size of the mini stream, 6016 bytes for these sizes.
  EXPECT_EQ(view.entries()[0].size, MiniStreamSize({std::begin(kSizes), std::end(kSizes)}));
  for (std::size_t size : kSizes) {
    const CfbView::Entry& entry = view.Find(SizeName(size));
    EXPECT_EQ(entry.size, size);
    if (size >= 4096) {
      // Regular streams take whole 512-byte sectors: 4096 takes 8, 4097 takes 9 and 70000 takes
      // 137.
      EXPECT_EQ(view.Chain(entry.start).size(), (size + 511) / 512) << size;
    }
    if (size == 0) {
      // An empty stream owns no sectors, so its start is the end-of-chain value.
      EXPECT_EQ(entry.start, CfbView::kEnd);
    }
  }
}

TEST_F(RoundTrip, StreamsMoveBetweenMiniAndRegularSectorsAsTheirSizeChanges) {
  {
    auto root = CreateFile(path);
    // Grows will go from 100 to 5000 bytes, leaving the mini stream, and Shrinks from 10000 to 10,
    // entering it.
    PutStream(*root.get(), u"Grows", Pattern(100, 1));
    PutStream(*root.get(), u"Shrinks", Pattern(10000, 2));
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
  }
  {
    auto root = OpenFile(path, STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE | STGM_READWRITE);
    PutStream(*root.get(), u"Grows", Pattern(5000, 3));
    ComPtr<IStream> shrinks;
    ASSERT_EQ(root->OpenStream(u"Shrinks", nullptr, kChild, 0, shrinks.Put()), S_OK);
    ASSERT_EQ(shrinks->SetSize({.QuadPart = 10}), S_OK);
    shrinks.Reset();
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
  }
  auto root = OpenFile(path);
  EXPECT_EQ(GetStream(*root.get(), u"Grows"), Pattern(5000, 3));
  std::vector<BYTE> tenBytes = Pattern(10000, 2);
  tenBytes.resize(10);
  EXPECT_EQ(GetStream(*root.get(), u"Shrinks"), tenBytes);
  // After the changes the mini stream holds only Shrinks' 10 bytes, rounded up to one 64-byte mini
  // sector.
  EXPECT_EQ(CfbView(ReadBytes(folder.Path("part.stg"))).entries()[0].size, 64u) << "only Shrinks is small now";
}

TEST_F(RoundTrip, StoragesClassIdsStateBitsAndTimesSurvive) {
  const FILETIME created{0x11111111, 0x01D00000}, modified{0x22222222, 0x01D00001};
  {
    auto root = CreateFile(path);
    ASSERT_EQ(WriteClassStg(root.get(), kPartClass), S_OK);
    auto sub = SubStorage(*root.get(), u"Parts", true);
    ASSERT_EQ(sub->SetClass(kSubClass), S_OK);
    ASSERT_EQ(sub->SetStateBits(0xA5, 0xFF), S_OK);
    // SetStateBits changes only the bits under the mask. The second call sets 0x100 within 0xF00
    // and keeps the earlier 0xA5, giving 0x1A5.
    ASSERT_EQ(sub->SetStateBits(0x0100, 0x0F00), S_OK);
    auto inner = SubStorage(*sub.get(), u"Inner", true);
    PutStream(*inner.get(), u"Contents", Pattern(300, 5));
    inner.Reset();
    // Element times are set through the parent by name. The sub-storage is released before Commit.
    ASSERT_EQ(root->SetElementTimes(u"Parts", &created, nullptr, &modified), S_OK);
    sub.Reset();
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
  }
  auto root = OpenFile(path);
  CLSID clsid{};
  ASSERT_EQ(ReadClassStg(root.get(), &clsid), S_OK);
  EXPECT_EQ(clsid, kPartClass);
  auto sub = SubStorage(*root.get(), u"Parts", false);
  STATSTG stat{};
  ASSERT_EQ(sub->Stat(&stat, STATFLAG_NONAME), S_OK);
  EXPECT_EQ(stat.clsid, kSubClass);
  EXPECT_EQ(stat.grfStateBits, 0x1A5u);
  EXPECT_EQ(stat.ctime.dwLowDateTime, created.dwLowDateTime);
  EXPECT_EQ(stat.mtime.dwHighDateTime, modified.dwHighDateTime);
  auto inner = SubStorage(*sub.get(), u"Inner", false);
  EXPECT_EQ(GetStream(*inner.get(), u"Contents"), Pattern(300, 5));
  ComPtr<IStream> contents;
  ASSERT_EQ(inner->OpenStream(u"Contents", nullptr, kChildRead, 0, contents.Put()), S_OK);
  ASSERT_EQ(contents->Stat(&stat, STATFLAG_NONAME), S_OK);
  // The class is compared with GUID_NULL because streams carry no class.
  EXPECT_EQ(stat.clsid, GUID_NULL) << "streams carry no class";
}

TEST_F(RoundTrip, ElementsEnumerateShorterNamesFirstThenIgnoringCase) {
  const std::vector<std::u16string> created = {u"b", u"Contents", u"A", u"aa", u"Z", u"\x05Summary", u"ab", u"C"};
  // Length decides first: A, b, C and Z have one character and aa and ab two. "\x05Summary" and
  // "Contents" both have 8, and the control character 5 sorts before C whatever the case.
  const std::vector<std::u16string> expected = {u"A", u"b", u"C", u"Z", u"aa", u"ab", u"\x05Summary", u"Contents"};
  {
    auto root = CreateFile(path);
    for (const auto& name : created) PutStream(*root.get(), name, Pattern(name.size(), 1));
    EXPECT_EQ(ElementNames(*root.get()), expected) << "in the open storage";
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
  }
  auto root = OpenFile(path);
  EXPECT_EQ(ElementNames(*root.get()), expected) << "read back";
}

TEST_F(RoundTrip, EnumeratorReportsTypeSizeAndClass) {
  auto root = CreateFile(path);
  PutStream(*root.get(), u"Data", Pattern(5000, 1));
  auto sub = SubStorage(*root.get(), u"Sub", true);
  ASSERT_EQ(sub->SetClass(kSubClass), S_OK);
  sub.Reset();
  ComPtr<IEnumSTATSTG> elements;
  // Sub sorts before Data because its name is shorter, not because it was created first.
  ASSERT_EQ(root->EnumElements(0, nullptr, 0, elements.Put()), S_OK);
  STATSTG stats[3]{};
  ULONG fetched = 0;
  // Three elements are asked for but only two exist, so Next answers S_FALSE with a count of 2.
  EXPECT_EQ(elements->Next(3, stats, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 2u);
  EXPECT_EQ(std::u16string(stats[0].pwcsName), u"Sub");
  EXPECT_EQ(stats[0].type, STGTY_STORAGE);
  EXPECT_EQ(stats[0].clsid, kSubClass);
  EXPECT_EQ(std::u16string(stats[1].pwcsName), u"Data");
  EXPECT_EQ(stats[1].type, STGTY_STREAM);
  EXPECT_EQ(stats[1].cbSize.QuadPart, 5000u);
  // The enumerator hands over each name, and the caller frees it with CoTaskMemFree.
  for (ULONG i = 0; i < fetched; ++i) CoTaskMemFree(stats[i].pwcsName);

  ComPtr<IEnumSTATSTG> clone;
  ASSERT_EQ(elements->Reset(), S_OK);
  ASSERT_EQ(elements->Skip(1), S_OK);
  ASSERT_EQ(elements->Clone(clone.Put()), S_OK);
  ASSERT_EQ(clone->Next(1, stats, nullptr), S_OK);
  EXPECT_EQ(std::u16string(stats[0].pwcsName), u"Data") << "a clone starts where its original is";
  CoTaskMemFree(stats[0].pwcsName);
  // Skipping past the end answers S_FALSE. Asking for more than one element with a null count is
  // refused.
  EXPECT_EQ(clone->Skip(1), S_FALSE);
  EXPECT_EQ(clone->Next(2, stats, nullptr), STG_E_INVALIDPARAMETER) << "more than one needs a count";
}

TEST_F(RoundTrip, NamesAreFoundWhateverTheirLetterCase) {
  auto root = CreateFile(path);
  PutStream(*root.get(), u"Contents", Pattern(10, 1));
  EXPECT_EQ(GetStream(*root.get(), u"CONTENTS"), Pattern(10, 1));
  ComPtr<IStream> stream;
  // Without the create flag, a name that exists under any letter case is refused. With the flag,
  // the old element is replaced.
  EXPECT_EQ(root->CreateStream(u"contents", kChild, 0, 0, stream.Put()), STG_E_FILEALREADYEXISTS);
  STATSTG stat{};
  ASSERT_EQ(root->CreateStream(u"contents", kChildCreate, 0, 0, stream.Put()), S_OK);
  ASSERT_EQ(stream->Stat(&stat, STATFLAG_DEFAULT), S_OK);
  EXPECT_EQ(std::u16string(stat.pwcsName), u"contents") << "the new element takes the new spelling";
  CoTaskMemFree(stat.pwcsName);
}

TEST_F(RoundTrip, AThousandStreamsKeepAShallowDirectory) {
  {
    auto root = CreateFile(path);
    for (int i = 0; i < 1000; ++i)
      PutStream(*root.get(), Utf8ToUtf16("Stream " + std::to_string(i)), Pattern(8 + i % 40, static_cast<unsigned>(i)));
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
  }
  auto root = OpenFile(path);
  EXPECT_EQ(ElementNames(*root.get()).size(), 1000u);
  for (int i : {0, 1, 499, 999})
    EXPECT_EQ(GetStream(*root.get(), Utf8ToUtf16("Stream " + std::to_string(i))),
              Pattern(8 + i % 40, static_cast<unsigned>(i)));

  CfbView view(ReadBytes(folder.Path("part.stg")));
  // The longest path from the root entry's child down the tree.
  std::function<int(std::uint32_t)> depth = [&](std::uint32_t sid) -> int {
    if (sid == CfbView::kNone) return 0;
    const CfbView::Entry& e = view.entries().at(sid);
    return 1 + std::max(depth(e.left), depth(e.right));
  };
  // A balanced tree of 1000 entries is 10 levels deep, so a deeper tree would mean the directory
  // had degenerated towards a list.
  EXPECT_LE(depth(view.entries()[0].child), 10);
}

TEST_F(RoundTrip, LargeFilesListFatSectorsBeyondTheHeader) {
  // 7,500,000 bytes take 14,649 sectors, and at 128 links per FAT sector that needs 115 FAT
  // sectors, six more than the header can list.
  const std::vector<BYTE> big = Pattern(7'500'000, 9);  // more than 109 FAT sectors
  {
    auto root = CreateFile(path);
    PutStream(*root.get(), u"Big", big);
    PutStream(*root.get(), u"Small", Pattern(20, 1));
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
  }
  std::vector<BYTE> file = ReadBytes(folder.Path("part.stg"));
  EXPECT_GT(CfbView::Get32From(file, 0x2C), 109u) << "FAT sectors";
  EXPECT_GE(CfbView::Get32From(file, 0x48), 1u) << "DIFAT sectors";
  auto root = OpenFile(path);
  EXPECT_EQ(GetStream(*root.get(), u"Big"), big);
  EXPECT_EQ(GetStream(*root.get(), u"Small"), Pattern(20, 1));
}

TEST_F(RoundTrip, ReadsVersion4Files) {
  auto tree = stg::NewElement(u"Root Entry", STGTY_STORAGE);
  tree->clsid = kPartClass;
  auto add = [](stg::Element& parent, std::u16string name, std::size_t size) {
    auto stream = stg::NewElement(name, STGTY_STREAM);
    stream->data = Pattern(size, static_cast<unsigned>(size));
    parent.children.emplace(std::move(name), stream);
  };
  add(*tree, u"Small", 100);
  add(*tree, u"Large", 9000);
  auto sub = stg::NewElement(u"Sub", STGTY_STORAGE);
  tree->children.emplace(u"Sub", sub);
  add(*sub, u"Inner", 5000);
  // The second argument asks the writer for major version 4, which byte 0x1E shows as a sector
  // shift of 12. The files are then read through the ordinary file functions.
  std::vector<BYTE> bytes = cfb::WriteCompoundFile(*tree, 4);
  ASSERT_EQ(bytes[0x1E], 12) << "4096-byte sectors";
  WriteBytes(folder.Path("part.stg"), bytes);

  auto root = OpenFile(path);
  CLSID clsid{};
  ASSERT_EQ(ReadClassStg(root.get(), &clsid), S_OK);
  EXPECT_EQ(clsid, kPartClass);
  // Each stream's pattern seed equals its size, as add sets it.
  EXPECT_EQ(GetStream(*root.get(), u"Small"), Pattern(100, 100));
  EXPECT_EQ(GetStream(*root.get(), u"Large"), Pattern(9000, 9000));
  EXPECT_EQ(GetStream(*SubStorage(*root.get(), u"Sub", false).get(), u"Inner"), Pattern(5000, 5000));
}

}  // namespace
}  // namespace ov::storage_test
