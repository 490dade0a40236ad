// Documents larger than memory should hold: a large stream of a document on
// disk is not kept in memory whole while it is written or read, and the
// document still comes out byte for byte as the format lays it out, replaces
// the previous version only on Commit, and keeps the versions apart that a
// transaction or a copy holds.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "../compound_file.h"
#include "../element_tree.h"
#include "platform/com.h"
#include "storage_test_support.h"

namespace ov::storage_test {
namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;
constexpr std::size_t kPiece = 64 * 1024;

// The resident set of this process, in bytes.
std::size_t Resident() {
  std::ifstream statm("/proc/self/statm");
  std::size_t size = 0, resident = 0;
  statm >> size >> resident;
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// The bytes of piece k of a large stream (a byte out of place shows), made
// in place: memory the test lets go stays resident a while under the
// sanitizers, and would be counted as the stream's.
void FillPiece(std::vector<BYTE>& piece, std::size_t k) {
  piece.resize(kPiece);
  for (std::size_t i = 0; i < kPiece; ++i) piece[i] = static_cast<BYTE>((i * 31 + k * 7 + (i >> 8)) & 0xFF);
}

std::vector<BYTE> PieceOf(std::size_t k) {
  std::vector<BYTE> piece;
  FillPiece(piece, k);
  return piece;
}

void WritePieces(IStream& stream, std::size_t pieces) {
  std::vector<BYTE> piece;
  for (std::size_t k = 0; k < pieces; ++k) {
    FillPiece(piece, k);
    ULONG written = 0;
    Check(stream.Write(piece.data(), static_cast<ULONG>(piece.size()), &written), "Write");
    ASSERT_EQ(written, piece.size());
  }
}

// Reads the stream from its start in pieces of step bytes and compares them
// with the pieces written; true when all match and the stream ends there.
bool ReadsBackInSteps(IStream& stream, std::size_t pieces, std::size_t step) {
  Check(stream.Seek({.QuadPart = 0}, STREAM_SEEK_SET, nullptr), "Seek");
  std::vector<BYTE> got(kPiece), expected;
  for (std::size_t k = 0; k < pieces; ++k) {
    for (std::size_t at = 0; at < kPiece; at += step) {
      const auto n = static_cast<ULONG>(std::min(step, kPiece - at));
      ULONG read = 0;
      Check(stream.Read(got.data() + at, n, &read), "Read");
      if (read != n) return false;
    }
    FillPiece(expected, k);
    if (got != expected) return false;
  }
  BYTE more = 0;
  ULONG read = 0;
  Check(stream.Read(&more, 1, &read), "Read");
  return read == 0;
}

ComPtr<IStream> NewStream(IStorage& storage, const OLECHAR* name) {
  ComPtr<IStream> stream;
  Check(storage.CreateStream(name, kChildCreate, 0, 0, stream.Put()), "CreateStream");
  return stream;
}

ComPtr<IStream> ExistingStream(IStorage& storage, const OLECHAR* name, DWORD mode = kChild) {
  ComPtr<IStream> stream;
  Check(storage.OpenStream(name, nullptr, mode, 0, stream.Put()), "OpenStream");
  return stream;
}

TEST(SpilledStreams, AStreamBeingWrittenIsNotHeldInMemoryWhole) {
  TempFolder folder;
  constexpr std::size_t kPieces = 48 * kMiB / kPiece;
  ComPtr<IStorage> root = CreateFile(folder.Name("doc.stg"));
  ComPtr<IStream> stream = NewStream(*root.get(), u"Contents");
  const std::size_t before = Resident();
  WritePieces(*stream.get(), kPieces);
  const std::size_t grown = Resident() - std::min(Resident(), before);
  EXPECT_LT(grown, 16 * kMiB) << "48 MiB written";
  EXPECT_TRUE(ReadsBackInSteps(*stream.get(), kPieces, kPiece));
  stream.Reset();
  ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
  root.Reset();
  EXPECT_TRUE(ReadsBackInSteps(*ExistingStream(*OpenFile(folder.Name("doc.stg")).get(), u"Contents", kChildRead).get(),
                               kPieces, kPiece));
  EXPECT_EQ(folder.Files(), std::vector<std::string>{"doc.stg"}) << "nothing left beside the document";
}

TEST(SpilledStreams, AStreamReadInSmallPiecesIsNotHeldInMemoryWhole) {
  TempFolder folder;
  constexpr std::size_t kPieces = 48 * kMiB / kPiece;
  {
    ComPtr<IStorage> root = CreateFile(folder.Name("doc.stg"), kCreateDirect);
    WritePieces(*NewStream(*root.get(), u"Contents").get(), kPieces);
  }
  ComPtr<IStorage> root = OpenFile(folder.Name("doc.stg"));
  ComPtr<IStream> stream = ExistingStream(*root.get(), u"Contents", kChildRead);
  const std::size_t before = Resident();
  EXPECT_TRUE(ReadsBackInSteps(*stream.get(), kPieces, 4000));
  const std::size_t grown = Resident() - std::min(Resident(), before);
  EXPECT_LT(grown, 16 * kMiB) << "48 MiB read, 4,000 bytes at a time";
}

// The file made from a stream kept beside the document is the one the
// writer makes from the same bytes in memory.
TEST(SpilledStreams, TheDocumentIsByteForByteTheOneMadeInMemory) {
  TempFolder folder;
  const std::vector<BYTE> small = Pattern(3000, 5);
  // Sizes about a sector's end and the point where a stream leaves memory.
  for (std::size_t size : {3 * kMiB + 1, 3 * kMiB + 512, 5 * kMiB - 511}) {
    const std::vector<BYTE> large = Pattern(size, static_cast<unsigned>(size));
    {
      ComPtr<IStorage> root = CreateFile(folder.Name("doc.stg"));
      ComPtr<IStream> stream = NewStream(*root.get(), u"Contents");
      for (std::size_t at = 0; at < size; at += 100'003) {
        const auto n = static_cast<ULONG>(std::min<std::size_t>(100'003, size - at));
        Check(stream->Write(large.data() + at, n, nullptr), "Write");
      }
      PutStream(*root.get(), u"Small", small);
      stream.Reset();
      ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    stg::ElementPtr tree = stg::NewElement(u"Root Entry", STGTY_STORAGE);
    for (auto [name, bytes] : {std::pair{u"Contents", &large}, std::pair{u"Small", &small}}) {
      stg::ElementPtr element = stg::NewElement(name, STGTY_STREAM);
      element->data = *bytes;
      tree->children.emplace(name, element);
    }
    EXPECT_EQ(ReadBytes(folder.Path("doc.stg")), cfb::WriteCompoundFile(*tree)) << size << " bytes";
  }
}

// The previous document stays until Commit; a stream changed after a Commit
// (whose file it lay in) changes in the next version only, and a version
// released without Commit leaves the last one and nothing else.
TEST(SpilledStreams, TheDocumentOnDiskChangesOnlyOnCommit) {
  TempFolder folder;
  const std::u16string path = folder.Name("doc.stg");
  PutStream(*CreateFile(path).get(), u"Old", Pattern(10, 1));
  const std::vector<BYTE> old = ReadBytes(folder.Path("doc.stg"));

  ComPtr<IStorage> root = CreateFile(path);
  ComPtr<IStream> stream = NewStream(*root.get(), u"Contents");
  WritePieces(*stream.get(), 40);  // 2.5 MiB
  EXPECT_EQ(ReadBytes(folder.Path("doc.stg")), old) << "a crash now keeps the previous document";
  ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
  const std::vector<BYTE> first = ReadBytes(folder.Path("doc.stg"));
  EXPECT_TRUE(ReadsBackInSteps(*ExistingStream(*OpenFile(path).get(), u"Contents", kChildRead).get(), 40, kPiece));

  // Over the committed bytes, and on past them.
  Check(stream->Seek({.QuadPart = 5}, STREAM_SEEK_SET, nullptr), "Seek");
  const std::vector<BYTE> overwrite = Pattern(3 * kMiB, 77);
  Check(stream->Write(overwrite.data(), static_cast<ULONG>(overwrite.size()), nullptr), "Write");
  EXPECT_EQ(ReadBytes(folder.Path("doc.stg")), first) << "the committed version is left as it was";
  ASSERT_EQ(root->Revert(), S_OK);
  stream = ExistingStream(*root.get(), u"Contents");
  EXPECT_TRUE(ReadsBackInSteps(*stream.get(), 40, 1000)) << "Revert brings back the committed bytes";

  Check(stream->Write(overwrite.data(), static_cast<ULONG>(overwrite.size()), nullptr), "Write");
  stream.Reset();
  root.Reset();  // without Commit
  EXPECT_EQ(ReadBytes(folder.Path("doc.stg")), first);
  EXPECT_EQ(folder.Files(), std::vector<std::string>{"doc.stg"}) << "nothing left beside the document";
}

// A copy of a stream kept beside its document, into another document and
// within its own transaction, stays apart from the stream as it changes.
TEST(SpilledStreams, CopiesStayApartFromTheStreamTheyCameFrom) {
  TempFolder folder;
  ComPtr<IStorage> root = CreateFile(folder.Name("doc.stg"));
  ComPtr<IStream> stream = NewStream(*root.get(), u"Contents");
  WritePieces(*stream.get(), 40);
  ComPtr<IStorage> copy = CreateFile(folder.Name("copy.stg"), kCreateDirect);
  ASSERT_EQ(root->CopyTo(0, nullptr, nullptr, copy.get()), S_OK);
  ComPtr<IStorage> sub = SubStorage(*root.get(), u"Sub", true);
  ASSERT_EQ(root->MoveElementTo(u"Contents", sub.get(), u"Moved", STGMOVE_COPY), S_OK);

  Check(stream->SetSize({.QuadPart = kMiB / 2}), "SetSize");
  Check(stream->Seek({.QuadPart = 0}, STREAM_SEEK_END, nullptr), "Seek");
  WritePieces(*stream.get(), 3);

  EXPECT_TRUE(ReadsBackInSteps(*ExistingStream(*copy.get(), u"Contents").get(), 40, kPiece));
  EXPECT_TRUE(ReadsBackInSteps(*ExistingStream(*sub.get(), u"Moved").get(), 40, 4000));
  copy.Reset();
  EXPECT_TRUE(ReadsBackInSteps(*ExistingStream(*OpenFile(folder.Name("copy.stg")).get(), u"Contents", kChildRead).get(),
                               40, kPiece));
  stream.Reset();
  std::vector<BYTE> expected = GetStream(*root.get(), u"Contents");
  ASSERT_EQ(expected.size(), kMiB / 2 + 3 * kPiece);
  EXPECT_TRUE(std::equal(expected.end() - kPiece, expected.end(), PieceOf(2).begin()));
}

}  // namespace
}  // namespace ov::storage_test
