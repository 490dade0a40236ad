// Global memory blocks and the streams made over them.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/memory.h"
#include "storage_test_support.h"

namespace ov::storage_test {
namespace {

// GPTR gives a fixed, zero-filled block, so the handle is also the address that GlobalLock
// returns, and all 100 bytes start at zero.
TEST(GlobalMemory, AFixedBlockIsItsOwnAddress) {
  HGLOBAL block = GlobalAlloc(GPTR, 100);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalLock(block), block);
  EXPECT_EQ(GlobalSize(block), 100u);
  auto* bytes = static_cast<BYTE*>(block);
  EXPECT_EQ(std::count(bytes, bytes + 100, 0), 100);
  // A fixed block asked to grow without GMEM_MOVEABLE cannot be relocated, so the call fails and
  // the block keeps its 100 bytes.
  EXPECT_EQ(GlobalReAlloc(block, 200, 0), nullptr) << "a fixed block cannot move unless allowed to";
  EXPECT_EQ(GlobalSize(block), 100u);
  bytes[99] = 42;
  // With GMEM_MOVEABLE the block may move. The first 100 bytes are carried over, including the
  // marker at offset 99, and the new tail up to 199 reads as zero.
  HGLOBAL moved = GlobalReAlloc(block, 200, GMEM_MOVEABLE);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(static_cast<BYTE*>(moved)[99], 42);
  EXPECT_EQ(static_cast<BYTE*>(moved)[199], 0);
  // Once the block has moved, GlobalSize on the old pointer answers 0, the same answer it gives
  // for any handle the allocator does not know.
  EXPECT_EQ(GlobalSize(block), 0u) << "the old address is no block any more";
  EXPECT_EQ(GlobalFree(moved), nullptr);
  // GlobalFree answers null on success and hands back its argument on failure, which here is a
  // handle that was already freed.
  EXPECT_EQ(GlobalFree(moved), moved) << "freed twice";
}

TEST(GlobalMemory, AMoveableBlockKeepsItsHandleAndCountsLocks) {
  // GHND gives a moveable, zero-filled block whose handle is not its address, so the bytes are
  // reached only through GlobalLock.
  HGLOBAL block = GlobalAlloc(GHND, 16);
  ASSERT_NE(block, nullptr);
  auto* bytes = static_cast<BYTE*>(GlobalLock(block));
  ASSERT_NE(bytes, nullptr);
  std::memcpy(bytes, "0123456789abcdef", 16);
  // A second lock returns the same address and raises a lock count. GlobalUnlock answers TRUE
  // while locks remain and FALSE once the count reaches zero.
  EXPECT_EQ(GlobalLock(block), bytes);
  EXPECT_EQ(GlobalUnlock(block), TRUE) << "still locked once";
  EXPECT_EQ(GlobalUnlock(block), FALSE);
  // Growing a moveable block keeps its handle even if the bytes move, so the address is taken
  // again from a fresh lock before the old contents are compared.
  EXPECT_EQ(GlobalReAlloc(block, 100000, GMEM_MOVEABLE), block);
  EXPECT_EQ(GlobalSize(block), 100000u);
  bytes = static_cast<BYTE*>(GlobalLock(block));
  EXPECT_EQ(std::memcmp(bytes, "0123456789abcdef", 16), 0);
  GlobalUnlock(block);
  // Reallocating to zero bytes keeps the handle but discards the memory: a lock now yields null,
  // yet GlobalFree still accepts the handle.
  EXPECT_EQ(GlobalReAlloc(block, 0, GMEM_MOVEABLE), block);
  EXPECT_EQ(GlobalLock(block), nullptr) << "a block of no bytes is discarded";
  EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(GlobalMemory, UnknownHandlesAreRefused) {
  int notABlock = 0;
  // A pointer that never came from GlobalAlloc gets each function's failure value. Freeing null is
  // not an error and answers null.
  EXPECT_EQ(GlobalLock(&notABlock), nullptr);
  EXPECT_EQ(GlobalSize(&notABlock), 0u);
  EXPECT_EQ(GlobalReAlloc(&notABlock, 10, GMEM_MOVEABLE), nullptr);
  EXPECT_EQ(GlobalFree(&notABlock), &notABlock);
  EXPECT_EQ(GlobalFree(nullptr), nullptr);
}

TEST(MemoryStream, StartsWithTheBlocksBytesAndWritesIntoIt) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
  std::memcpy(GlobalLock(block), "abcd", 4);
  GlobalUnlock(block);
  ComPtr<IStream> stream;
  // FALSE means the stream does not own the block, so releasing the stream leaves the block
  // allocated and the test frees it itself.
  ASSERT_EQ(CreateStreamOnHGlobal(block, FALSE, stream.Put()), S_OK);
  char text[8] = {};
  ULONG read = 0;
  ASSERT_EQ(stream->Read(text, 2, &read), S_OK);
  EXPECT_EQ(std::string(text, read), "ab");
  // The write starts where the two-byte read stopped. It overwrites "cd" and grows the block from
  // 4 to 5 bytes, giving "ab" followed by "XYZ".
  ASSERT_EQ(stream->Write("XYZ", 3, nullptr), S_OK);
  HGLOBAL under = nullptr;
  ASSERT_EQ(GetHGlobalFromStream(stream.get(), &under), S_OK);
  EXPECT_EQ(under, block);
  EXPECT_EQ(GlobalSize(block), 5u);
  EXPECT_EQ(std::memcmp(GlobalLock(block), "abXYZ", 5), 0);
  GlobalUnlock(block);
  stream.Reset();
  EXPECT_EQ(GlobalSize(block), 5u) << "not the stream's to free";
  EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(MemoryStream, FreesItsBlockWithTheLastCloneWhenAskedTo) {
  HGLOBAL block = GlobalAlloc(GMEM_FIXED, 1'000'000);  // as a caller sizes one in advance
  ComPtr<IStream> stream, clone;
  ASSERT_EQ(CreateStreamOnHGlobal(block, TRUE, stream.Put()), S_OK);
  STATSTG stat{};
  ASSERT_EQ(stream->Stat(&stat, STATFLAG_DEFAULT), S_OK);
  // The stream's size starts as the whole block, not as zero, so a block sized in advance counts
  // as content.
  EXPECT_EQ(stat.cbSize.QuadPart, 1'000'000u);
  EXPECT_EQ(stat.pwcsName, nullptr) << "a memory stream has no name";
  // The clone shares the block. With TRUE for ownership, the block is freed only when the last of
  // the stream and its clone is released, after which GlobalSize reads 0.
  ASSERT_EQ(stream->Clone(clone.Put()), S_OK);
  stream.Reset();
  EXPECT_EQ(GlobalSize(block), 1'000'000u) << "the clone still uses it";
  clone.Reset();
  EXPECT_EQ(GlobalSize(block), 0u) << "freed";
}

TEST(MemoryStream, GrowsAFixedBlockByMovingIt) {
  HGLOBAL block = GlobalAlloc(GMEM_FIXED, 2);
  ComPtr<IStream> stream;
  ASSERT_EQ(CreateStreamOnHGlobal(block, TRUE, stream.Put()), S_OK);
  // Seven-byte pieces make 1,429 writes (10000 / 7 rounded up) starting from a 2-byte fixed block.
  // Growing the block may move it, so the handle is fetched again from the stream before the
  // check.
  std::vector<BYTE> bytes = Pattern(10000, 4);
  for (std::size_t at = 0; at < bytes.size(); at += 7)  // many small writes
    ASSERT_EQ(
        stream->Write(bytes.data() + at, static_cast<ULONG>(std::min<std::size_t>(7, bytes.size() - at)), nullptr),
        S_OK);
  HGLOBAL now = nullptr;
  ASSERT_EQ(GetHGlobalFromStream(stream.get(), &now), S_OK);
  ASSERT_EQ(GlobalSize(now), 10000u);
  // The handle is compared directly as memory because a fixed block's handle is its address.
  EXPECT_EQ(std::memcmp(now, bytes.data(), bytes.size()), 0);
}

// Only streams made over a global block can hand one back. A stream from a storage file and a null
// stream both give E_INVALIDARG, and so does a null output pointer to CreateStreamOnHGlobal.
TEST(MemoryStream, GetHGlobalFromStreamKnowsOnlyMemoryStreams) {
  TempFolder folder;
  auto root = CreateFile(folder.Name("doc.stg"));
  ComPtr<IStream> stream;
  ASSERT_EQ(root->CreateStream(u"S", kChildCreate, 0, 0, stream.Put()), S_OK);
  HGLOBAL block = nullptr;
  EXPECT_EQ(GetHGlobalFromStream(stream.get(), &block), E_INVALIDARG);
  EXPECT_EQ(GetHGlobalFromStream(nullptr, &block), E_INVALIDARG);
  EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, nullptr), E_INVALIDARG);
}

}  // namespace
}  // namespace ov::storage_test
