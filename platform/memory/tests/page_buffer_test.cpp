// Page buffers: zeroed, writable, starting on a page; pages given back leave
// the resident set and read as zeros, the pages around them keep their bytes,
// and writing takes a given-back page again.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/page_buffer.h"
#include "testing/mapping_lines.h"

namespace {

using ov::PageBuffer;
using ov::testing::ResidentKb;

std::uint8_t Pattern(std::size_t i) { return static_cast<std::uint8_t>(i * 7 + 1); }

void Fill(PageBuffer& buffer) {
  const auto bytes = buffer.bytes();
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = Pattern(i);
}

// Whether bytes [from, to) read as zeros (zero) or as the pattern.
bool Reads(const PageBuffer& buffer, std::size_t from, std::size_t to, bool zero) {
  for (std::size_t i = from; i < to; ++i)
    if (buffer.bytes()[i] != (zero ? 0 : Pattern(i))) return false;
  return true;
}

TEST(PageBufferTest, StartsZeroedOnAPageAndHoldsWhatIsWritten) {
  const std::size_t page = PageBuffer::PageSize();
  ASSERT_GE(page, 4096u);
  for (const std::size_t size : {std::size_t{1}, page - 1, page, 3 * page + 5}) {
    PageBuffer buffer(size);
    ASSERT_EQ(buffer.size(), size);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer.bytes().data()) % page, 0u);
    EXPECT_TRUE(Reads(buffer, 0, size, true)) << size;
    Fill(buffer);
    EXPECT_TRUE(Reads(buffer, 0, size, false)) << size;
  }
  EXPECT_EQ(PageBuffer(0).bytes().data(), nullptr);
}

// A stretch given back loses only its whole pages: the bytes of the pages it
// cuts into, and all outside it, stay.
TEST(PageBufferTest, GivesBackTheWholePagesInsideAStretchOnly) {
  const std::size_t page = PageBuffer::PageSize();
  struct Case {
    std::size_t offset, length;  // asked for
    std::size_t from, to;        // read as zeros afterwards
  };
  const std::size_t size = 8 * page + 100;
  for (const Case& c : {Case{page, 2 * page, page, 3 * page}, Case{page + 1, 3 * page, 2 * page, 4 * page},
                        Case{page + 1, page, 0, 0}, Case{0, page - 1, 0, 0}, Case{5 * page, 10 * page, 5 * page, size},
                        Case{size, page, 0, 0}, Case{7 * page, 0, 0, 0}}) {
    PageBuffer buffer(size);
    Fill(buffer);
    EXPECT_EQ(buffer.Release(c.offset, c.length), c.to - c.from) << c.offset << "+" << c.length;
    EXPECT_TRUE(Reads(buffer, 0, c.from, false)) << c.offset << "+" << c.length;
    EXPECT_TRUE(Reads(buffer, c.from, c.to, true)) << c.offset << "+" << c.length;
    EXPECT_TRUE(Reads(buffer, std::max(c.from, c.to), size, false)) << c.offset << "+" << c.length;
  }
}

// In small pages every page given back leaves at once; in large pages only
// the large pages wholly given back are sure to: the system may keep one
// given back in part whole until it splits it, which it does when it likes.
TEST(PageBufferTest, PagesGivenBackLeaveTheResidentSetAndAreTakenAgainWhenWritten) {
  const std::size_t page = PageBuffer::PageSize();
  const std::size_t size = 1024 * page;
  const std::size_t released = size - 16 * page;
  struct Case {
    const char* name;
    std::size_t large_from;
    std::size_t sure_to_leave;  // bytes
  };
  const std::size_t whole_large = released / PageBuffer::kLargePage * PageBuffer::kLargePage;
  for (const Case& c : {Case{"small pages", SIZE_MAX, size - 64 * page},
                        Case{"large pages", PageBuffer::kLargePage, whole_large}}) {
    SCOPED_TRACE(c.name);
    ASSERT_GT(c.sure_to_leave, 0u);
    PageBuffer buffer(size, c.large_from);
    Fill(buffer);
    const long full = ResidentKb(buffer.bytes().data());
    ASSERT_GE(full, static_cast<long>(size / 1024));
    EXPECT_EQ(buffer.Release(0, released), released);
    EXPECT_LE(ResidentKb(buffer.bytes().data()), full - static_cast<long>(c.sure_to_leave / 1024));
    Fill(buffer);
    EXPECT_TRUE(Reads(buffer, 0, size, false));
    EXPECT_GE(ResidentKb(buffer.bytes().data()), static_cast<long>(size / 1024));
  }
}

// A shrunk buffer keeps its first bytes as they were and no longer maps the
// whole pages after them; asked to grow, it stays as it is.
TEST(PageBufferTest, ShrinkKeepsTheFirstBytesAndUnmapsThePagesAfterThem) {
  const std::size_t page = PageBuffer::PageSize();
  const std::size_t size = 6 * page + 10;
  struct Case {
    std::size_t asked, kept, mapped_pages;
  };
  for (const Case& c : {Case{3 * page, 3 * page, 3}, Case{3 * page + 1, 3 * page + 1, 4}, Case{1, 1, 1},
                        Case{page - 1, page - 1, 1}, Case{size - 1, size - 1, 7}, Case{size, size, 7},
                        Case{size + page, size, 7}, Case{0, 0, 0}}) {
    SCOPED_TRACE(c.asked);
    PageBuffer buffer(size);
    Fill(buffer);
    const std::uint8_t* start = buffer.bytes().data();
    buffer.Shrink(c.asked);
    ASSERT_EQ(buffer.size(), c.kept);
    if (c.kept == 0) {
      EXPECT_EQ(buffer.bytes().data(), nullptr);
      EXPECT_EQ(ResidentKb(start), -1);
      continue;
    }
    EXPECT_EQ(buffer.bytes().data(), start);
    EXPECT_TRUE(Reads(buffer, 0, c.kept, false));
    EXPECT_GE(ResidentKb(start), 0);
    EXPECT_GE(ResidentKb(start + c.mapped_pages * page - 1), 0);
    if (c.mapped_pages < 7) {
      EXPECT_EQ(ResidentKb(start + c.mapped_pages * page), -1);
    }
    // Giving back all that is left reaches the new end and no further.
    EXPECT_EQ(buffer.Release(0, size), c.kept);
  }
}

// A buffer of a large page (2 MB) or more starts on one, asks for large
// pages and maps whole large pages, no more than its size needs: the system
// gives large pages only to whole ones inside a mapping, and a tail of small
// pages took a fault and an allocation for each. Written whole, then cut
// (Shrink), it keeps its bytes.
TEST(PageBufferTest, ALargeBufferStartsAndEndsOnALargePage) {
  constexpr std::size_t kLarge = std::size_t{2} << 20;
  const std::size_t page = PageBuffer::PageSize();
  struct Case {
    std::size_t size, mapped;
  };
  for (const Case& c : {Case{kLarge, kLarge}, Case{kLarge + 1, 2 * kLarge},
                        Case{5 * kLarge / 2 + 3 * page + 7, 3 * kLarge}, Case{3 * kLarge, 3 * kLarge}}) {
    SCOPED_TRACE(c.size);
    PageBuffer buffer(c.size);
    ASSERT_EQ(buffer.size(), c.size);
    const std::uint8_t* start = buffer.bytes().data();
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(start) % kLarge, 0u);
    EXPECT_NE(ov::testing::MappingLine(start, "VmFlags:").find(" hg"), std::string::npos);
    EXPECT_TRUE(Reads(buffer, 0, c.size, true));
    Fill(buffer);
    EXPECT_TRUE(Reads(buffer, 0, c.size, false));
    // The mapping that holds it (its own: no other asks for large pages
    // here) is its whole large pages and no more.
    const std::string line = ov::testing::MappingLine(start, "Size:");
    EXPECT_EQ(std::strtoul(line.c_str() + line.find_first_of("0123456789"), nullptr, 10), c.mapped / 1024) << line;
    const std::size_t kept = c.size / 2 + 1;
    buffer.Shrink(kept);
    EXPECT_TRUE(Reads(buffer, 0, kept, false));
    EXPECT_EQ(ResidentKb(start + (kept + page - 1) / page * page), -1);
  }
}

// Below a large page, a buffer takes large pages only where asked (from
// large_from bytes): it then starts on one and maps it whole, as a large
// buffer does; a buffer below the size asked, or asked nothing, keeps to
// small pages.
TEST(PageBufferTest, ABufferAskedTakesLargePagesBelowALargePage) {
  constexpr std::size_t kLarge = PageBuffer::kLargePage;
  const std::size_t page = PageBuffer::PageSize();
  struct Case {
    std::size_t size, large_from;
    bool large;
    std::size_t mapped;
  };
  for (const Case& c : {Case{kLarge / 8, kLarge / 8, true, kLarge}, Case{kLarge / 8 - 1, kLarge / 8, false, kLarge / 8},
                        Case{kLarge / 8, kLarge, false, kLarge / 8}, Case{kLarge + 1, kLarge / 8, true, 2 * kLarge}}) {
    SCOPED_TRACE(std::to_string(c.size) + " from " + std::to_string(c.large_from));
    PageBuffer buffer(c.size, c.large_from);
    ASSERT_EQ(buffer.size(), c.size);
    const std::uint8_t* start = buffer.bytes().data();
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(start) % page, 0u);
    EXPECT_EQ(ov::testing::MappingLine(start, "VmFlags:").find(" hg") != std::string::npos, c.large);
    if (c.large) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(start) % kLarge, 0u);
      const std::string line = ov::testing::MappingLine(start, "Size:");
      EXPECT_EQ(std::strtoul(line.c_str() + line.find_first_of("0123456789"), nullptr, 10), c.mapped / 1024) << line;
    }
    EXPECT_TRUE(Reads(buffer, 0, c.size, true));
    Fill(buffer);
    EXPECT_TRUE(Reads(buffer, 0, c.size, false));
  }
}

long MinorFaults() {
  rusage used{};
  getrusage(RUSAGE_THREAD, &used);
  return used.ru_minflt;
}

// Faults taken while every page of the buffer is written once.
long FaultsWriting(PageBuffer& buffer) {
  const long before = MinorFaults();
  Fill(buffer);
  return MinorFaults() - before;
}

// Which of the buffer's pages are resident (mincore: the mapping's own
// pages, whatever lies beside it).
std::vector<bool> ResidentPages(const PageBuffer& buffer) {
  const std::size_t page = PageBuffer::PageSize(), pages = (buffer.size() + page - 1) / page;
  std::vector<unsigned char> flags(pages);
  if (mincore(const_cast<std::uint8_t*>(buffer.bytes().data()), pages * page, flags.data()) != 0) return {};
  std::vector<bool> resident(pages);
  for (std::size_t i = 0; i < pages; ++i) resident[i] = (flags[i] & 1) != 0;
  return resident;
}

// Populating takes the whole pages a stretch touches, keeps the bytes they
// hold, and leaves the pages outside it alone; a buffer populated whole is
// then written without a fault a page, where one not populated takes one.
TEST(PageBufferTest, PopulateTakesThePagesOfAStretchWithoutAFaultEach) {
  const std::size_t page = PageBuffer::PageSize();
  const std::size_t pages = 256, size = pages * page;  // below a large page: small pages only
  struct Case {
    std::size_t offset, length;
    std::size_t first, end;  // the pages taken
  };
  for (const Case& c : {Case{0, size, 0, pages}, Case{page + 1, 2 * page, 1, 4}, Case{size - 1, 100, pages - 1, pages},
                        Case{3 * page, 0, 0, 0}, Case{size, page, 0, 0}}) {
    SCOPED_TRACE(std::to_string(c.offset) + "+" + std::to_string(c.length));
    PageBuffer buffer(size);
    if (!buffer.Populate(c.offset, c.length)) GTEST_SKIP() << "the system populates no pages";
    const std::vector<bool> resident = ResidentPages(buffer);
    ASSERT_EQ(resident.size(), pages);
    for (std::size_t i = 0; i < pages; ++i) EXPECT_EQ(resident[i], i >= c.first && i < c.end) << "page " << i;
    EXPECT_TRUE(Reads(buffer, 0, size, true));
  }
  PageBuffer written(size);
  Fill(written);
  ASSERT_TRUE(written.Populate(0, size));
  EXPECT_TRUE(Reads(written, 0, size, false));

  PageBuffer plain(size), populated(size);
  ASSERT_TRUE(populated.Populate(0, size));
  const long plain_faults = FaultsWriting(plain), populated_faults = FaultsWriting(populated);
  EXPECT_GE(plain_faults, 256);
  EXPECT_LT(populated_faults, 64);
  EXPECT_TRUE(Reads(plain, 0, size, false));
  EXPECT_TRUE(Reads(populated, 0, size, false));
}

// A buffer handed out as const hands out its bytes to be read only.
TEST(PageBufferTest, AConstBufferGivesItsBytesToReadOnly) {
  static_assert(std::is_same_v<decltype(std::declval<const PageBuffer&>().bytes()), std::span<const std::uint8_t>>);
  static_assert(std::is_same_v<decltype(std::declval<PageBuffer&>().bytes()), std::span<std::uint8_t>>);
  PageBuffer buffer(100);
  Fill(buffer);
  const PageBuffer& seen = buffer;
  EXPECT_EQ(seen.bytes().data(), buffer.bytes().data());
  EXPECT_TRUE(Reads(seen, 0, 100, false));
}

TEST(PageBufferTest, MovesItsPagesOver) {
  PageBuffer buffer(5000);
  Fill(buffer);
  const std::uint8_t* bytes = buffer.bytes().data();
  PageBuffer other = std::move(buffer);
  EXPECT_EQ(buffer.size(), 0u);
  EXPECT_EQ(buffer.Release(0, 5000), 0u);
  EXPECT_EQ(other.bytes().data(), bytes);
  EXPECT_TRUE(Reads(other, 0, 5000, false));
  buffer = std::move(other);
  EXPECT_EQ(buffer.bytes().data(), bytes);
  EXPECT_EQ(other.bytes().data(), nullptr);
}

}  // namespace
