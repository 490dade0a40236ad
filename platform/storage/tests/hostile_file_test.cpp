// Damaged and hostile files fail with a storage error: never a crash, a hang
// or an allocation larger than the file.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "../compound_file.h"
#include "cfb_view.h"
#include "platform/com_error.h"
#include "storage_test_support.h"

namespace ov::storage_test {
namespace {

// These are the only three codes a damaged file may produce. The random and truncation tests treat
// any other failure code as a test failure.
bool IsStorageError(HRESULT hr) {
  return hr == STG_E_INVALIDHEADER || hr == STG_E_DOCFILECORRUPT || hr == STG_E_READFAULT;
}

// A file with a small (mini stream) and a large stream, and a storage holding one.
std::vector<BYTE> SampleFile(const TempFolder& folder) {
  {
    // The inner scope releases the root after Commit and before the file is read back, so the
    // bytes read are those of the finished file.
    auto root = CreateFile(folder.Name("sample.stg"));
    PutStream(*root.get(), u"Small", Pattern(100, 1));
    PutStream(*root.get(), u"Large", Pattern(5000, 2));
    PutStream(*SubStorage(*root.get(), u"Sub", true).get(), u"Inner", Pattern(10, 3));
    Check(root->Commit(STGC_DEFAULT), "Commit");
  }
  return ReadBytes(folder.Path("sample.stg"));
}

// Opens the file and reads every stream in it; answers the first failure.
HRESULT OpenAndReadAll(const std::vector<BYTE>& bytes) {
  // cfb::ReadCompoundFile parses bytes in memory without the file functions. Its failures arrive
  // as ComError and are turned back into their HRESULT.
  try {
    cfb::ReadCompoundFile(bytes);
    return S_OK;
  } catch (const ComError& e) {
    return e.hr();
  }
}

class HostileFiles : public ::testing::Test {
 protected:
  // Builds a view over the sample, lets the damage change the view's bytes, writes them to
  // damaged.stg and opens that file through the file functions.
  HRESULT OpenDamaged(const std::function<void(CfbView&)>& damage) {
    CfbView view(sample);
    damage(view);
    WriteBytes(folder.Path("damaged.stg"), view.bytes());
    return OpenResult(folder.Name("damaged.stg"));
  }
  // Gives the file offset of a field within the named entry, found in the undamaged sample. This
  // stays valid for a damaged view because the damage changes values in place.
  std::size_t EntryField(const std::u16string& name, std::size_t field) { return sampleView.Find(name).offset + field; }
  std::uint32_t FirstSector(const std::u16string& name) { return sampleView.Find(name).start; }

  TempFolder folder;
  // sample is built from folder and sampleView from sample, so these three members must stay in
  // this order: members are initialised in declaration order.
  std::vector<BYTE> sample = SampleFile(folder);
  CfbView sampleView{sample};
};

TEST_F(HostileFiles, TheUndamagedSampleOpens) { EXPECT_EQ(OpenResult(folder.Name("sample.stg")), S_OK); }

TEST_F(HostileFiles, BadHeaders) {
  // Each case writes one value at a header offset, and width (2 or 4) chooses between Put16 and
  // Put32.
  const struct {
    const char* what;
    std::size_t at;
    std::uint32_t value;
    int width;
  } cases[] = {
      {"signature", 0, 0x11E0CFD0 ^ 1, 4},      {"byte order mark", 0x1C, 0xFEFF, 2},
      {"unknown major version", 0x1A, 5, 2},    {"version 3 with 4096-byte sectors", 0x1E, 12, 2},
      {"sector shift of 2^20", 0x1E, 20, 2},    {"mini sector shift", 0x20, 7, 2},
      {"mini stream cut-off", 0x38, 0x2000, 4},
  };
  for (const auto& c : cases) {
    HRESULT hr = OpenDamaged([&](CfbView& v) {
      c.width == 2 ? v.Put16(c.at, static_cast<std::uint16_t>(c.value)) : v.Put32(c.at, c.value);
    });
    EXPECT_EQ(hr, STG_E_INVALIDHEADER) << c.what;
  }
}

TEST_F(HostileFiles, DamagedAllocationTables) {
  // Sector numbers are taken from the undamaged sample before any damage, and the lambdas below
  // capture them by reference.
  const std::uint32_t large = FirstSector(u"Large");
  const std::uint32_t directory = sampleView.Get32(0x30);
  const std::uint32_t miniFat = sampleView.Get32(0x3C);
  const std::uint32_t small = FirstSector(u"Small");
  const struct {
    const char* what;
    std::function<void(CfbView&)> damage;
    HRESULT expected;
  } cases[] = {
      {"FAT sector count larger than the file", [](CfbView& v) { v.Put32(0x2C, 0x7FFFFFFF); }, STG_E_DOCFILECORRUPT},
      {"FAT sector past the end of the file", [](CfbView& v) { v.Put32(0x4C, 0x00100000); }, STG_E_READFAULT},
      {"FAT sector listed twice",
       [](CfbView& v) {
         // Raising the FAT count to two and copying the first DIFAT entry into the second makes
         // the header name the same FAT sector twice.
         v.Put32(0x2C, 2);
         v.Put32(0x50, v.Get32(0x4C));
       },
       STG_E_DOCFILECORRUPT},
      {"FAT sectors missing from the DIFAT", [](CfbView& v) { v.Put32(0x2C, 2); }, STG_E_DOCFILECORRUPT},
      {"directory chain loops", [&](CfbView& v) { v.Put32(v.FatEntryOffset(directory), directory); },
       STG_E_DOCFILECORRUPT},
      {"stream chain loops", [&](CfbView& v) { v.Put32(v.FatEntryOffset(large + 1), large); }, STG_E_DOCFILECORRUPT},
      {"stream chain runs past the file", [&](CfbView& v) { v.Put32(v.FatEntryOffset(large), 0x00FFFFFF); },
       STG_E_READFAULT},
      {"stream chain link is no sector", [&](CfbView& v) { v.Put32(v.FatEntryOffset(large), 0xFFFFFFFD); },
       STG_E_DOCFILECORRUPT},
      {"stream chain meets a free sector", [&](CfbView& v) { v.Put32(v.FatEntryOffset(large), 0xFFFFFFFF); },
       STG_E_DOCFILECORRUPT},
      {"stream chain shorter than the stream", [&](CfbView& v) { v.Put32(v.FatEntryOffset(large), 0xFFFFFFFE); },
       STG_E_DOCFILECORRUPT},
      {"stream chain runs into the directory", [&](CfbView& v) { v.Put32(v.FatEntryOffset(large), directory); },
       STG_E_DOCFILECORRUPT},
      {"mini chain loops", [&](CfbView& v) { v.Put32(v.SectorOffset(miniFat) + 4 * (small + 1), small); },
       STG_E_DOCFILECORRUPT},
      {"mini sector past the mini stream", [&](CfbView& v) { v.Put32(EntryField(u"Small", 0x74), 5000); },
       STG_E_DOCFILECORRUPT},
  };
  for (const auto& c : cases) EXPECT_EQ(OpenDamaged(c.damage), c.expected) << c.what;
}

TEST_F(HostileFiles, DamagedDirectories) {
  // Sid gives Sub's index in the directory, which serves below as a link value.
  const std::uint32_t sub = sampleView.Sid(u"Sub");
  const std::uint32_t large = FirstSector(u"Large");
  const struct {
    const char* what;
    std::function<void(CfbView&)> damage;
  } cases[] = {
      {"a child links back to the root", [&](CfbView& v) { v.Put32(EntryField(u"Inner", 0x44), 0); }},
      {"a storage is its own child", [&](CfbView& v) { v.Put32(EntryField(u"Sub", 0x4C), sub); }},
      {"a child links to its parent", [&](CfbView& v) { v.Put32(EntryField(u"Inner", 0x48), sub); }},
      {"a link past the directory", [&](CfbView& v) { v.Put32(EntryField(u"Large", 0x48), 500); }},
      {"a link to an unused entry", [&](CfbView& v) { v.Put32(EntryField(u"Inner", 0x44), 7); }},
      {"odd name length", [&](CfbView& v) { v.Put16(EntryField(u"Small", 0x40), 7); }},
      {"empty name", [&](CfbView& v) { v.Put16(EntryField(u"Small", 0x40), 0); }},
      {"name longer than 31 characters", [&](CfbView& v) { v.Put16(EntryField(u"Small", 0x40), 66); }},
      {"a zero inside the name", [&](CfbView& v) { v.Put16(EntryField(u"Small", 0x02), 0); }},
      {"root entry of another type", [&](CfbView& v) { v.bytes()[0x42 + v.entries()[0].offset] = 1; }},
      {"unknown entry type in a tree", [&](CfbView& v) { v.bytes()[EntryField(u"Small", 0x42)] = 3; }},
      {"two names differing in case only",
       [&](CfbView& v) {
         // Renaming Large to "SMALL" leaves two siblings whose names are equal when compared
         // ignoring case.
         for (int i = 0; i < 5; ++i) v.Put16(EntryField(u"Large", 2 * i), u"SMALL"[i]);
       }},
      {"stream size beyond the file", [&](CfbView& v) { v.Put32(EntryField(u"Large", 0x78), 0x7FFFFFFF); }},
      {"two streams share sectors",
       [&](CfbView& v) {
         // Small gets Large's start and a size of 5000, which is above the cut-off, so both
         // entries claim the same chain of regular sectors.
         v.Put32(EntryField(u"Small", 0x74), large);
         v.Put32(EntryField(u"Small", 0x78), 5000);
       }},
  };
  for (const auto& c : cases) EXPECT_EQ(OpenDamaged(c.damage), STG_E_DOCFILECORRUPT) << c.what;
}

TEST(HostileDifat, ALoopingDifatChainIsCorrupt) {
  auto root = stg::NewElement(u"Root Entry", STGTY_STORAGE);
  auto big = stg::NewElement(u"Big", STGTY_STREAM);
  // 8,000,000 bytes take 15,625 sectors, and at 128 links per FAT sector that needs 123 FAT
  // sectors. That is more than the header's 109 slots, so the writer adds one DIFAT sector.
  big->data.assign(8'000'000, 1);  // more FAT sectors than the header lists
  root->children.emplace(u"Big", big);
  std::vector<BYTE> bytes = cfb::WriteCompoundFile(*root);
  ASSERT_EQ(OpenAndReadAll(bytes), S_OK);
  auto get32 = [&](std::size_t at) { return CfbView::Get32From(bytes, at); };
  auto put32 = [&](std::size_t at, std::uint32_t value) { CfbView::Put32Into(bytes, at, value); };
  const std::uint32_t difat = get32(0x44);
  ASSERT_EQ(get32(0x48), 1u);
  // One FAT sector more than the header and the one DIFAT sector list, so the
  // chain has to go on, and it goes back to where it was.
  put32(0x2C, 109 + 127 + 1);
  put32(0x48, 2);
  // The DIFAT sector begins after the 512-byte header, and its last four bytes (offset 508) link
  // to the next DIFAT sector. They are set to point back at the same sector.
  put32((std::size_t{difat} + 1) * 512 + 508, difat);
  EXPECT_EQ(OpenAndReadAll(bytes), STG_E_DOCFILECORRUPT);
}

TEST_F(HostileFiles, TruncatedFilesFailCleanly) {
  // Sizes step by 128 below 1024 and by 512 after that. Below 512 bytes there is no whole header,
  // so only STG_E_INVALIDHEADER is accepted.
  for (std::size_t size = 0; size < sample.size(); size += size < 1024 ? 128 : 512) {
    std::vector<BYTE> cut(sample.begin(), sample.begin() + static_cast<std::ptrdiff_t>(size));
    HRESULT hr = OpenAndReadAll(cut);
    if (size < 512)
      EXPECT_EQ(hr, STG_E_INVALIDHEADER) << size;
    else
      EXPECT_TRUE(IsStorageError(hr)) << size << ": " << std::hex << hr;
  }
  // All of these sizes are shorter than the 512-byte header, including the empty file.
  for (std::size_t size : {0u, 1u, 7u, 8u, 511u}) {  // through the file functions too
    WriteBytes(folder.Path("cut.stg"), std::vector<BYTE>(sample.begin(), sample.begin() + size));
    EXPECT_EQ(OpenResult(folder.Name("cut.stg")), STG_E_INVALIDHEADER) << size;
  }
}

TEST_F(HostileFiles, StoragesNestedTooDeeplyAreRefused) {
  auto root = stg::NewElement(u"Root Entry", STGTY_STORAGE);
  stg::Element* level = root.get();
  // The writer accepts 200 nested storages, but the reader must refuse that depth as corruption.
  for (int depth = 0; depth < 200; ++depth) {
    auto next = stg::NewElement(u"L", STGTY_STORAGE);
    level->children.emplace(u"L", next);
    level = next.get();
  }
  EXPECT_EQ(OpenAndReadAll(cfb::WriteCompoundFile(*root)), STG_E_DOCFILECORRUPT);
}

// Random damage to the header, the directory and the tables: every outcome is
// a file read whole or a storage error, and none takes long.
TEST_F(HostileFiles, RandomDamageNeverCrashesOrHangs) {
  // A fixed seed makes the rounds repeatable, so a failure reported with its round number can be
  // reproduced.
  std::mt19937 random(20240611);
  // Damage lands in four 512-byte regions: the header and the first sectors of the directory, the
  // FAT (the header's first DIFAT entry) and the mini FAT.
  std::vector<std::size_t> regions = {0, sampleView.SectorOffset(sampleView.Get32(0x30)),
                                      sampleView.SectorOffset(sampleView.Get32(0x4C)),
                                      sampleView.SectorOffset(sampleView.Get32(0x3C))};
  int opened = 0;
  for (int round = 0; round < 2000; ++round) {
    std::vector<BYTE> bytes = sample;
    int flips = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < flips; ++i) {
      std::size_t at = regions[random() % regions.size()] + random() % 512;
      // One flip in four writes 0xFF, which tends to produce link values near the top of the range
      // rather than only random ones.
      bytes[at] = static_cast<BYTE>(random() % 4 == 0 ? 0xFF : random());
    }
    HRESULT hr = OpenAndReadAll(bytes);
    opened += hr == S_OK;
    EXPECT_TRUE(hr == S_OK || IsStorageError(hr)) << "round " << round << ": " << std::hex << hr;
  }
  EXPECT_GT(opened, 0) << "some damage is harmless (a changed class, a changed byte of data)";
}

}  // namespace
}  // namespace ov::storage_test
