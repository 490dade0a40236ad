// The IStream contract, checked on both stream kinds: the stream of a
// compound file and the stream over global memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "platform/com.h"
#include "storage_test_support.h"

namespace ov::storage_test {
namespace {

// Makes an empty, writable stream of one kind (and keeps what it lives in).
struct StreamKind {
  // Used for the test names and by PrintTo.
  const char* name;
  // Fills keep with whatever the stream depends on, so the stream's container outlives it for the
  // whole test.
  std::function<ComPtr<IStream>(std::shared_ptr<void>& keep)> make;
};

void PrintTo(const StreamKind& kind, std::ostream* out) { *out << kind.name; }

// The folder is declared before root, so when the last reference to File goes, root is released
// before the folder is removed. The stream lies in a transacted file, the CreateFile default.
ComPtr<IStream> StorageStream(std::shared_ptr<void>& keep) {
  struct File {
    TempFolder folder;
    ComPtr<IStorage> root;
  };
  auto file = std::make_shared<File>();
  file->root = CreateFile(file->folder.Name("doc.stg"));
  ComPtr<IStream> stream;
  Check(file->root->CreateStream(u"Stream", kChildCreate, 0, 0, stream.Put()), "CreateStream");
  // The shared_ptr<void> still runs ~File when the last copy goes, because it keeps the deleter of
  // the shared_ptr<File> it was made from.
  keep = file;
  return stream;
}

// With a null handle and TRUE, the stream allocates its own memory and frees it on release, so
// keep stays empty.
ComPtr<IStream> MemoryStream(std::shared_ptr<void>&) {
  ComPtr<IStream> stream;
  Check(CreateStreamOnHGlobal(nullptr, TRUE, stream.Put()), "CreateStreamOnHGlobal");
  return stream;
}

class Streams : public ::testing::TestWithParam<StreamKind> {
 protected:
  void SetUp() override { stream = GetParam().make(keep); }

  void Write(const std::vector<BYTE>& bytes) {
    ULONG written = 0;
    ASSERT_EQ(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written), S_OK);
    ASSERT_EQ(written, bytes.size());
  }
  std::uint64_t SeekTo(std::int64_t move, DWORD origin, HRESULT expected = S_OK) {
    ULARGE_INTEGER at{};
    EXPECT_EQ(stream->Seek({.QuadPart = move}, origin, &at), expected);
    return at.QuadPart;
  }
  // Reads from the current position in one call of at most 65536 bytes, which covers every stream
  // these tests read this way.
  std::vector<BYTE> ReadAll(IStream& from) {
    std::vector<BYTE> bytes(1 << 16);
    ULONG read = 0;
    EXPECT_EQ(from.Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read), S_OK);
    bytes.resize(read);
    return bytes;
  }
  std::uint64_t Size() {
    STATSTG stat{};
    EXPECT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    return stat.cbSize.QuadPart;
  }

  // keep is declared before stream, so stream is released first, before the storage and folder it
  // lies in.
  std::shared_ptr<void> keep;
  ComPtr<IStream> stream;
};

// After a 5000-byte write, a 64-byte read at 4990 gets only the last 10 bytes. The next read gets
// 0 bytes with S_OK, not an error. A null buffer is refused.
TEST_P(Streams, WritesGrowTheStreamAndReadsStopAtItsEnd) {
  Write(Pattern(5000, 1));
  EXPECT_EQ(Size(), 5000u);
  SeekTo(4990, STREAM_SEEK_SET);
  BYTE buffer[64];
  ULONG read = 0;
  ASSERT_EQ(stream->Read(buffer, sizeof buffer, &read), S_OK);
  EXPECT_EQ(read, 10u);
  ASSERT_EQ(stream->Read(buffer, sizeof buffer, &read), S_OK);
  EXPECT_EQ(read, 0u) << "at the end";
  EXPECT_EQ(stream->Read(nullptr, 1, &read), STG_E_INVALIDPOINTER);
}

// Each seek is followed by a seek of 0 from the current position. This shows that a failed seek
// leaves the position unchanged: -101 from the end of 100 bytes would reach -1, so the position
// stays at 99. A seek to 150 past the end is allowed and does not grow the stream. An origin of 3
// matches no origin and is refused.
TEST_P(Streams, SeeksFromEveryOrigin) {
  Write(Pattern(100, 1));
  const struct {
    std::int64_t move;
    DWORD origin;
    HRESULT result;
    std::uint64_t position;  // after the seek
  } cases[] = {
      {10, STREAM_SEEK_SET, S_OK, 10},    {5, STREAM_SEEK_CUR, S_OK, 15},
      {-15, STREAM_SEEK_CUR, S_OK, 0},    {-1, STREAM_SEEK_CUR, STG_E_INVALIDFUNCTION, 0},
      {-1, STREAM_SEEK_END, S_OK, 99},    {-101, STREAM_SEEK_END, STG_E_INVALIDFUNCTION, 99},
      {50, STREAM_SEEK_END, S_OK, 150},   {-1, STREAM_SEEK_SET, STG_E_INVALIDFUNCTION, 150},
      {0, 3, STG_E_INVALIDFUNCTION, 150},
  };
  for (const auto& c : cases) {
    SeekTo(c.move, c.origin, c.result);
    EXPECT_EQ(SeekTo(0, STREAM_SEEK_CUR), c.position) << c.move << " from origin " << c.origin;
  }
  // This write lands at 150, after the seeks above, so bytes 100 to 149 become zeros.
  Write({7});
  EXPECT_EQ(Size(), 151u) << "writing past the end fills the gap with zeros";
  SeekTo(100, STREAM_SEEK_SET);
  std::vector<BYTE> tail = ReadAll(*stream.get());
  ASSERT_EQ(tail.size(), 51u);
  EXPECT_EQ(tail.back(), 7);
  EXPECT_EQ(std::count(tail.begin(), tail.end() - 1, 0), 50);
}

// Shrinking to 100 and growing to 5000 must not bring back the old bytes 100 to 5999.
TEST_P(Streams, SetSizeTruncatesAndExtendsWithZeros) {
  Write(Pattern(6000, 1));
  ASSERT_EQ(stream->SetSize({.QuadPart = 100}), S_OK);
  ASSERT_EQ(stream->SetSize({.QuadPart = 5000}), S_OK);
  SeekTo(0, STREAM_SEEK_SET);
  std::vector<BYTE> expected = Pattern(100, 1);
  expected.resize(5000, 0);
  EXPECT_EQ(ReadAll(*stream.get()), expected);
}

// The clone starts at 10 and writes "more" at 10 to 13, giving size 14, while the original stays
// at 10.
TEST_P(Streams, ClonesShareTheBytesButNotThePosition) {
  Write(Pattern(10, 1));
  ComPtr<IStream> clone;
  ASSERT_EQ(stream->Clone(clone.Put()), S_OK);
  ULARGE_INTEGER at{};
  ASSERT_EQ(clone->Seek({.QuadPart = 0}, STREAM_SEEK_CUR, &at), S_OK);
  EXPECT_EQ(at.QuadPart, 10u) << "a clone starts at its original's position";
  ASSERT_EQ(clone->Write("more", 4, nullptr), S_OK);
  EXPECT_EQ(SeekTo(0, STREAM_SEEK_CUR), 10u);
  EXPECT_EQ(Size(), 14u);
  SeekTo(0, STREAM_SEEK_SET);
  stream.Reset();
  ASSERT_EQ(clone->Seek({.QuadPart = 0}, STREAM_SEEK_SET, nullptr), S_OK);
  EXPECT_EQ(ReadAll(*clone.get()).size(), 14u) << "the clone outlives its original";
}

// Copies 90000 bytes from 1000, ending at 91000. Asking for ~0ull then copies only the 100000 -
// 91000 = 9000 bytes that remain, so the target holds bytes 1000 to 99999.
TEST_P(Streams, CopyToCopiesFromThePositionAndAdvancesIt) {
  Write(Pattern(100000, 3));
  SeekTo(1000, STREAM_SEEK_SET);
  ComPtr<IStream> target;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, target.Put()), S_OK);
  ULARGE_INTEGER read{}, written{};
  ASSERT_EQ(stream->CopyTo(target.get(), {.QuadPart = 90000}, &read, &written), S_OK);
  EXPECT_EQ(read.QuadPart, 90000u);
  EXPECT_EQ(written.QuadPart, 90000u);
  EXPECT_EQ(SeekTo(0, STREAM_SEEK_CUR), 91000u);
  ASSERT_EQ(stream->CopyTo(target.get(), {.QuadPart = ~0ull}, &read, &written), S_OK);
  EXPECT_EQ(read.QuadPart, 9000u) << "the rest";
  std::vector<BYTE> all = Pattern(100000, 3);
  ASSERT_EQ(target->Seek({.QuadPart = 0}, STREAM_SEEK_SET, nullptr), S_OK);
  std::vector<BYTE> copied(99000);
  ULONG got = 0;
  ASSERT_EQ(target->Read(copied.data(), 99000, &got), S_OK);
  EXPECT_TRUE(std::equal(copied.begin(), copied.end(), all.begin() + 1000));
  EXPECT_EQ(stream->CopyTo(nullptr, {.QuadPart = 1}, nullptr, nullptr), STG_E_INVALIDPOINTER);
}

TEST_P(Streams, RegionLocksAreNotOffered) {
  EXPECT_EQ(stream->LockRegion({.QuadPart = 0}, {.QuadPart = 1}, 1), STG_E_INVALIDFUNCTION);
  EXPECT_EQ(stream->UnlockRegion({.QuadPart = 0}, {.QuadPart = 1}, 1), STG_E_INVALIDFUNCTION);
  EXPECT_EQ(stream->Commit(STGC_DEFAULT), S_OK);
  EXPECT_EQ(stream->Revert(), S_OK);
}

// Data1, Data2 and Data3 are stored little-endian and Data4 as is, so 01020304 becomes 04 03 02
// 01. Seeking 15 back from the end of these 16 bytes leaves too few bytes for a class identifier.
TEST_P(Streams, ClassIdentifiersAreSixteenLittleEndianBytes) {
  const CLSID clsid = MakeGuid("01020304-0506-0708-090A-0B0C0D0E0F10");
  ASSERT_EQ(WriteClassStm(stream.get(), clsid), S_OK);
  SeekTo(0, STREAM_SEEK_SET);
  EXPECT_EQ(ReadAll(*stream.get()), (std::vector<BYTE>{4, 3, 2, 1, 6, 5, 8, 7, 9, 10, 11, 12, 13, 14, 15, 16}));
  SeekTo(0, STREAM_SEEK_SET);
  CLSID back{};
  ASSERT_EQ(ReadClassStm(stream.get(), &back), S_OK);
  EXPECT_EQ(back, clsid);
  SeekTo(-15, STREAM_SEEK_END);
  EXPECT_EQ(ReadClassStm(stream.get(), &back), STG_E_READFAULT) << "15 bytes left";
  EXPECT_EQ(ReadClassStm(nullptr, &back), E_INVALIDARG);
}

// The name generator gives the instances the suffixes Storage and Memory.
INSTANTIATE_TEST_SUITE_P(BothKinds, Streams,
                         ::testing::Values(StreamKind{"Storage", StorageStream}, StreamKind{"Memory", MemoryStream}),
                         [](const auto& param) { return std::string(param.param.name); });

// STATFLAG_DEFAULT returns a name the caller must free. grfMode is the mode passed to
// CreateStream.
TEST(StorageStream, StatNamesTheStreamAndItsMode) {
  std::shared_ptr<void> keep;
  ComPtr<IStream> stream = StorageStream(keep);
  STATSTG stat{};
  ASSERT_EQ(stream->Stat(&stat, STATFLAG_DEFAULT), S_OK);
  EXPECT_EQ(std::u16string(stat.pwcsName), u"Stream");
  CoTaskMemFree(stat.pwcsName);
  EXPECT_EQ(stat.type, STGTY_STREAM);
  EXPECT_EQ(stat.grfMode, kChildCreate);
}

// 0x80000001 is one past 2 GiB. A seek to 0x7FFFFFFF succeeds, but two bytes written there would
// end at 0x80000001, and a position of 4 GiB is refused outright.
TEST(StorageStream, SizesStopAtTwoGigabytes) {
  std::shared_ptr<void> keep;
  ComPtr<IStream> stream = StorageStream(keep);
  EXPECT_EQ(stream->SetSize({.QuadPart = 0x80000001}), STG_E_MEDIUMFULL);
  ASSERT_EQ(stream->Seek({.QuadPart = 0x7FFFFFFF}, STREAM_SEEK_SET, nullptr), S_OK);
  EXPECT_EQ(stream->Write("ab", 2, nullptr), STG_E_MEDIUMFULL);
  EXPECT_EQ(stream->Seek({.QuadPart = 0x100000000}, STREAM_SEEK_SET, nullptr), STG_E_INVALIDFUNCTION);
}

// Large streams read from a file share the file's buffer until changed: a
// change must reach that stream alone, a rewrite must keep the others whole,
// and a revert must bring the bytes read back.
TEST(StorageStream, LargeStreamsReadFromAFileChangeOnlyTheirOwnBytes) {
  TempFolder folder;
  const std::u16string path = folder.Name("large.stg");
  // Both sizes are at least the format's 4096-byte mini stream cut-off, so both lie in regular
  // sectors.
  const std::vector<BYTE> first = Pattern(9000, 1), second = Pattern(20000, 2);
  {
    ComPtr<IStorage> root = CreateFile(path, kCreateDirect);
    PutStream(*root.get(), u"First", first);
    PutStream(*root.get(), u"Second", second);
  }
  const BYTE changed[] = {0xAB, 0xCD};
  std::vector<BYTE> expected = first;
  std::copy(std::begin(changed), std::end(changed), expected.begin() + 4000);
  // The first pass is transacted and reverts its change. The second is direct and commits it, so
  // the file ends up holding the change.
  for (DWORD mode : {STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_TRANSACTED, STGM_READWRITE | STGM_SHARE_EXCLUSIVE}) {
    ComPtr<IStorage> root = OpenFile(path, mode);
    ComPtr<IStream> stream;
    ASSERT_EQ(root->OpenStream(u"First", nullptr, kChild, 0, stream.Put()), S_OK);
    ASSERT_EQ(stream->Seek({.QuadPart = 4000}, STREAM_SEEK_SET, nullptr), S_OK);
    ASSERT_EQ(stream->Write(changed, sizeof changed, nullptr), S_OK);
    // Children are opened share-exclusive, so the stream is released before GetStream opens it
    // again.
    stream.Reset();
    EXPECT_EQ(GetStream(*root.get(), u"First"), expected);
    EXPECT_EQ(GetStream(*root.get(), u"Second"), second);
    if (mode & STGM_TRANSACTED) {
      ASSERT_EQ(root->Revert(), S_OK);
      EXPECT_EQ(GetStream(*root.get(), u"First"), first);
    } else {
      ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
  }
  ComPtr<IStorage> root = OpenFile(path);
  EXPECT_EQ(GetStream(*root.get(), u"First"), expected);
  EXPECT_EQ(GetStream(*root.get(), u"Second"), second);
}

// A large stream stays in its file until read: small reads and a large one
// give its bytes, and a file cut short under the open storage fails the read
// rather than the process.
TEST(StorageStream, LargeStreamsAreReadFromTheOpenFile) {
  TempFolder folder;
  const std::u16string path = folder.Name("large.stg");
  const std::vector<BYTE> bytes = Pattern(300000, 3);
  // The temporary storage is released at the end of this statement, so the file is complete before
  // OpenFile.
  PutStream(*CreateFile(path, kCreateDirect).get(), u"Big", bytes);
  ComPtr<IStorage> root = OpenFile(path);
  ComPtr<IStream> stream;
  ASSERT_EQ(root->OpenStream(u"Big", nullptr, kChildRead, 0, stream.Put()), S_OK);
  std::vector<BYTE> got(bytes.size());
  ULONG read = 0;
  ASSERT_EQ(stream->Read(got.data(), 100, &read), S_OK);
  ASSERT_EQ(read, 100u);
  // Asks for 300000 bytes from position 100, but only the 299900 that remain come back.
  ASSERT_EQ(stream->Read(got.data() + 100, static_cast<ULONG>(got.size()), &read), S_OK);
  ASSERT_EQ(read, got.size() - 100);
  EXPECT_EQ(got, bytes);

  // Cuts the file to 4096 bytes under the open storage. The read must then fail with 0 bytes read.
  std::filesystem::resize_file(folder.Path("large.stg"), 4096);
  ASSERT_EQ(stream->Seek({.QuadPart = 0}, STREAM_SEEK_SET, nullptr), S_OK);
  EXPECT_EQ(stream->Read(got.data(), static_cast<ULONG>(got.size()), &read), STG_E_READFAULT);
  EXPECT_EQ(read, 0u);
}

}  // namespace
}  // namespace ov::storage_test
