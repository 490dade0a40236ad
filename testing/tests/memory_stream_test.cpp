/*
 * Checks the in-memory IStream test double. Seeking past the end and then writing zero-fills the
 * gap, and a read at the end comes back short with S_OK. Its fault controls (a per-read cap, a
 * call budget and a byte budget) shorten or fail transfers as set. The members beyond reading,
 * writing, seeking, sizing and status answer E_NOTIMPL.
 */
#include <gtest/gtest.h>

#include <array>

#include "testing/memory_stream.h"

namespace {

using ov::testing::MemoryStream;

// The codes the stream is expected to return for a spent byte budget, a refused seek and a null
// out-pointer, compared by value.
constexpr HRESULT kMediumFull = MakeHResult(0x80030070);
constexpr HRESULT kInvalidFunction = MakeHResult(0x80030001);
constexpr HRESULT kInvalidPointer = MakeHResult(0x80030009);

LARGE_INTEGER Offset(LONGLONG value) {
  LARGE_INTEGER offset;
  offset.QuadPart = value;
  return offset;
}

class MemoryStreamTest : public ::testing::Test {
 protected:
  ov::ComPtr<ov::ComObject<MemoryStream>> stream = ov::ComObject<MemoryStream>::Create();
  // Starts at an odd value, so a failed call that resets it to zero is seen to have written it.
  ULONG moved = 12345;

  HRESULT Write(std::initializer_list<BYTE> bytes) {
    const std::vector<BYTE> data(bytes);
    return stream->Write(data.data(), static_cast<ULONG>(data.size()), &moved);
  }
  HRESULT Read(ULONG count, std::vector<BYTE>& out) {
    // The buffer is prefilled with 0xEE and then cut to the count the stream reports, so out holds
    // exactly the bytes handed back.
    out.assign(count, 0xEE);
    const HRESULT hr = stream->Read(out.data(), count, &moved);
    out.resize(moved);
    return hr;
  }
};

TEST_F(MemoryStreamTest, ReadsBackWhatWasWrittenWhereverItSeeks) {
  ASSERT_EQ(Write({1, 2, 3, 4}), S_OK);
  ULARGE_INTEGER where{};
  ASSERT_EQ(stream->Seek(Offset(6), STREAM_SEEK_SET, &where), S_OK);  // past the end
  EXPECT_EQ(where.QuadPart, 6u);
  ASSERT_EQ(Write({9}), S_OK);
  EXPECT_EQ(stream->bytes(), (std::vector<BYTE>{1, 2, 3, 4, 0, 0, 9}));  // the gap is zero-filled

  // The stream is now 7 bytes long, so 7 - 5 = 2. Reading 3 from there yields indexes 2, 3 and 4
  // and leaves the position at 5, and one step back gives 4.
  ASSERT_EQ(stream->Seek(Offset(-5), STREAM_SEEK_END, &where), S_OK);
  EXPECT_EQ(where.QuadPart, 2u);
  std::vector<BYTE> got;
  EXPECT_EQ(Read(3, got), S_OK);
  EXPECT_EQ(got, (std::vector<BYTE>{3, 4, 0}));
  ASSERT_EQ(stream->Seek(Offset(-1), STREAM_SEEK_CUR, nullptr), S_OK);
  EXPECT_EQ(stream->position(), 4u);

  // Before the start is refused and the position stays.
  EXPECT_EQ(stream->Seek(Offset(-5), STREAM_SEEK_CUR, &where), kInvalidFunction);
  // An origin outside the three seek kinds, and an end-relative offset far before the start, are
  // refused the same way.
  EXPECT_EQ(stream->Seek(Offset(0), 7, &where), kInvalidFunction);
  EXPECT_EQ(stream->Seek(Offset(INT64_MIN), STREAM_SEEK_END, nullptr), kInvalidFunction);
  EXPECT_EQ(stream->position(), 4u);
}

TEST_F(MemoryStreamTest, ReadingAtTheEndIsShortButSucceeds) {
  ASSERT_EQ(Write({1, 2, 3}), S_OK);
  stream->Rewind();
  std::vector<BYTE> got;
  EXPECT_EQ(Read(8, got), S_OK);
  EXPECT_EQ(got.size(), 3u);
  EXPECT_EQ(Read(8, got), S_OK);
  EXPECT_TRUE(got.empty());
}

TEST_F(MemoryStreamTest, LimitedReadsHandOutFewerBytesWithSuccess) {
  stream = ov::ComObject<MemoryStream>::Create(std::vector<BYTE>{1, 0, 0, 0, 7});
  // Each read is capped at 3 bytes, so asking for 4 twice returns 3 bytes and then the remaining
  // 2.
  stream->LimitReads(3);
  std::vector<BYTE> got;
  EXPECT_EQ(Read(4, got), S_OK);
  EXPECT_EQ(got, (std::vector<BYTE>{1, 0, 0}));
  EXPECT_EQ(Read(4, got), S_OK);
  EXPECT_EQ(got, (std::vector<BYTE>{0, 7}));
}

TEST_F(MemoryStreamTest, FailsTheCallsAfterTheAllowedOnes) {
  stream->FailAfterCalls(2, E_ACCESSDENIED);
  EXPECT_EQ(Write({1, 2}), S_OK);
  EXPECT_EQ(Write({3}), S_OK);
  EXPECT_EQ(Write({4}), E_ACCESSDENIED);
  EXPECT_EQ(moved, 0u);
  stream->Rewind();
  std::vector<BYTE> got;
  EXPECT_EQ(Read(1, got), E_ACCESSDENIED);
  EXPECT_EQ(stream->bytes(), (std::vector<BYTE>{1, 2, 3}));
  // Three writes and one read: the failed calls count toward the total too.
  EXPECT_EQ(stream->transferCalls(), 4u);
  stream->ClearFaults();
  EXPECT_EQ(Read(3, got), S_OK);
}

TEST_F(MemoryStreamTest, FailsTheTransferThatOverrunsTheByteBudget) {
  stream->FailAfterBytes(5, kMediumFull);
  EXPECT_EQ(Write({1, 2, 3, 4}), S_OK);
  // Four bytes of the budget of five are spent, so only the 5 fits from this write.
  EXPECT_EQ(Write({5, 6, 7, 8}), kMediumFull);
  EXPECT_EQ(moved, 1u);  // what fitted was moved, as a full disk does
  // A zero-byte write moves nothing, so it does not trip the spent budget.
  EXPECT_EQ(stream->Write(nullptr, 0, &moved), S_OK);
  EXPECT_EQ(Write({9}), kMediumFull);
  EXPECT_EQ(stream->bytes(), (std::vector<BYTE>{1, 2, 3, 4, 5}));
}

TEST_F(MemoryStreamTest, SizeAndStatusAndTheUnsupportedRest) {
  ASSERT_EQ(Write({1, 2, 3, 4}), S_OK);
  ULARGE_INTEGER size{};
  size.QuadPart = 2;
  ASSERT_EQ(stream->SetSize(size), S_OK);
  STATSTG stat{};
  ASSERT_EQ(stream->Stat(&stat, STATFLAG_DEFAULT), S_OK);
  EXPECT_EQ(stat.type, STGTY_STREAM);
  EXPECT_EQ(stat.cbSize.QuadPart, 2u);
  EXPECT_EQ(stat.pwcsName, nullptr);
  EXPECT_EQ(stream->Stat(nullptr, STATFLAG_DEFAULT), kInvalidPointer);
  EXPECT_EQ(stream->Read(nullptr, 1, nullptr), kInvalidPointer);

  IStream* clone = nullptr;
  EXPECT_EQ(stream->Clone(&clone), E_NOTIMPL);
  EXPECT_EQ(stream->Commit(0), E_NOTIMPL);
  EXPECT_EQ(stream->Revert(), E_NOTIMPL);
  EXPECT_EQ(stream->CopyTo(nullptr, size, nullptr, nullptr), E_NOTIMPL);
  EXPECT_EQ(stream->LockRegion(size, size, 0), E_NOTIMPL);
  EXPECT_EQ(stream->UnlockRegion(size, size, 0), E_NOTIMPL);

  ov::ComPtr<ISequentialStream> sequential;
  EXPECT_EQ(stream.As(sequential), S_OK);
}

}  // namespace
