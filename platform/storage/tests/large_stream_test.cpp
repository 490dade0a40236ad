// Large streams, whose bytes live in blocks of their own past a large page:
// written in odd pieces, with gaps, cuts and regrowth, they read back as a
// plain model of the same calls says and lie in the file's sectors as the
// format lays them out; a block handed on to the next stream leaves nothing
// of its old bytes behind; and the copies a transaction keeps of a stream
// stay apart when one of them changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "cfb_view.h"
#include "platform/com.h"
#include "storage_test_support.h"

namespace ov::storage_test {
namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

// A stream and a plain vector that every call changes alike.
class Modelled {
 public:
  explicit Modelled(IStream& stream) : stream_(stream) {}

  void Write(const std::vector<BYTE>& bytes) {
    ULONG written = 0;
    Check(stream_.Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written), "Write");
    ASSERT_EQ(written, bytes.size());
    if (at_ + bytes.size() > model_.size()) model_.resize(at_ + bytes.size());
    std::copy(bytes.begin(), bytes.end(), model_.begin() + static_cast<std::ptrdiff_t>(at_));
    at_ += bytes.size();
  }
  void Seek(std::size_t to) {
    Check(stream_.Seek({.QuadPart = static_cast<LONGLONG>(to)}, STREAM_SEEK_SET, nullptr), "Seek");
    at_ = to;
  }
  void SetSize(std::size_t size) {
    Check(stream_.SetSize({.QuadPart = size}), "SetSize");
    model_.resize(size);
  }
  const std::vector<BYTE>& model() const { return model_; }

 private:
  IStream& stream_;
  std::vector<BYTE> model_;
  std::size_t at_ = 0;
};

std::vector<BYTE> ReadAll(IStream& stream, std::size_t size) {
  std::vector<BYTE> bytes(size + 1);
  Check(stream.Seek({.QuadPart = 0}, STREAM_SEEK_SET, nullptr), "Seek");
  ULONG read = 0;
  Check(stream.Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read), "Read");
  bytes.resize(read);
  return bytes;
}

TEST(LargeStreams, OddPiecesReadBackAndLieInTheFileAsTheFormatSays) {
  TempFolder folder;
  const std::u16string path = folder.Name("big.stg");
  std::vector<BYTE> expected;
  {
    ComPtr<IStorage> root = CreateFile(path, kCreateDirect);
    ComPtr<IStream> stream;
    ASSERT_EQ(root->CreateStream(u"Big", kChildCreate, 0, 0, stream.Put()), S_OK);
    Modelled big(*stream.get());
    // Pieces that fit no sector, crossing a large page and growing past it twice.
    unsigned seed = 1;
    for (std::size_t piece : {7u, 4093u, 65537u, 1000003u, 511u, 1500007u, 999u, 900001u}) big.Write(Pattern(piece, seed++));
    big.Seek(big.model().size() + 1001);  // a gap, which reads as zeros
    big.Write(Pattern(333, seed++));
    big.Seek(2 * kMiB - 5);  // over the first large page's end
    big.Write(Pattern(10, seed++));
    big.SetSize(3 * kMiB - 17);     // a cut, whose bytes stay behind in the block...
    big.SetSize(3 * kMiB + 4099);   // ...and must not come back with the regrowth
    ASSERT_EQ(std::count(big.model().end() - 4116, big.model().end(), 0), 4116);
    EXPECT_EQ(ReadAll(*stream.get(), big.model().size()), big.model());
    expected = big.model();
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
  }
  CfbView view(ReadBytes(folder.Path("big.stg")));
  const CfbView::Entry& entry = view.Find(u"Big");
  ASSERT_EQ(entry.size, expected.size());
  const std::vector<std::uint32_t> chain = view.Chain(entry.start);
  ASSERT_EQ(chain.size(), (expected.size() + 511) / 512);
  std::vector<BYTE> fromSectors;
  for (std::size_t k = 0; k < chain.size(); ++k) {
    EXPECT_EQ(chain[k], chain[0] + k) << "a stream is written as one run of sectors";
    const auto at = view.bytes().begin() + static_cast<std::ptrdiff_t>(view.SectorOffset(chain[k]));
    fromSectors.insert(fromSectors.end(), at, at + 512);
  }
  EXPECT_TRUE(std::all_of(fromSectors.begin() + static_cast<std::ptrdiff_t>(expected.size()), fromSectors.end(),
                          [](BYTE b) { return b == 0; }))
      << "the last sector is padded with zeros";
  fromSectors.resize(expected.size());
  EXPECT_EQ(fromSectors, expected);
}

// The block of a released stream goes to the next large stream of the
// process with its old bytes in it: a gap and a regrowth must read as zeros.
TEST(LargeStreams, AReusedBlockKeepsNothingOfItsLastStream) {
  TempFolder folder;
  PutStream(*CreateFile(folder.Name("first.stg"), kCreateDirect).get(), u"Old", Pattern(3 * kMiB, 7));
  ComPtr<IStorage> root = CreateFile(folder.Name("second.stg"), kCreateDirect);
  ComPtr<IStream> stream;
  ASSERT_EQ(root->CreateStream(u"New", kChildCreate, 0, 0, stream.Put()), S_OK);
  Modelled next(*stream.get());
  next.Seek(2 * kMiB + 12345);
  next.Write(Pattern(10, 8));
  next.SetSize(2 * kMiB + 100);
  next.SetSize(3 * kMiB);
  EXPECT_EQ(ReadAll(*stream.get(), next.model().size()), next.model());
  EXPECT_EQ(std::count(next.model().begin(), next.model().end(), 0), static_cast<std::ptrdiff_t>(3 * kMiB))
      << "the cut took the ten bytes written: all zeros";
}

// A transacted storage keeps the state it committed and a working copy,
// sharing a stream's bytes until one changes; a copy to another storage
// shares them too.
TEST(LargeStreams, CopiesOfAStreamStayApartWhenOneChanges) {
  TempFolder folder;
  const std::vector<BYTE> committed = Pattern(3 * kMiB + 5, 9);
  ComPtr<IStorage> root = CreateFile(folder.Name("doc.stg"));
  PutStream(*root.get(), u"Big", committed);
  ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
  ComPtr<IStorage> copy = CreateFile(folder.Name("copy.stg"));
  ASSERT_EQ(root->CopyTo(0, nullptr, nullptr, copy.get()), S_OK);

  std::vector<BYTE> changed = committed;
  {
    ComPtr<IStream> stream;
    ASSERT_EQ(root->OpenStream(u"Big", nullptr, kChild, 0, stream.Put()), S_OK);
    Modelled big(*stream.get());
    big.Write(committed);
    big.Seek(kMiB);
    big.Write({0xAB, 0xCD, 0xEF});
    changed = big.model();
  }
  EXPECT_EQ(GetStream(*root.get(), u"Big"), changed);
  EXPECT_EQ(GetStream(*copy.get(), u"Big"), committed);
  ASSERT_EQ(root->Revert(), S_OK);
  EXPECT_EQ(GetStream(*root.get(), u"Big"), committed) << "the committed state did not change with the working copy";
  PutStream(*root.get(), u"Big", changed);
  ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
  EXPECT_EQ(GetStream(*OpenFile(folder.Name("doc.stg")).get(), u"Big"), changed);
  EXPECT_EQ(GetStream(*copy.get(), u"Big"), committed);
}

}  // namespace
}  // namespace ov::storage_test
