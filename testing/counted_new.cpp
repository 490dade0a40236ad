// The replacement operator new behind counted_new.h.
#include "testing/counted_new.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Running totals shared by every replacement operator new below. Relaxed atomics are enough, since
// only the sums are read, never ordered against other memory.
std::atomic<std::size_t> g_bytes{0};
std::atomic<std::size_t> g_blocks{0};

// Counts the size that was asked for, not the size passed to malloc. A zero-byte request adds zero
// bytes and one block, yet still asks malloc for one byte, so a successful call returns a non-null
// pointer.
void* Counted(std::size_t size) noexcept {
  g_bytes.fetch_add(size, std::memory_order_relaxed);
  g_blocks.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}

// The throwing operators go through here: a null from malloc becomes std::bad_alloc, and the
// failed request stays counted.
void* CountedOrThrow(std::size_t size) {
  if (void* block = Counted(size)) return block;
  throw std::bad_alloc();
}

}  // namespace

namespace ov::testing {
std::size_t BytesAsked() { return g_bytes.load(std::memory_order_relaxed); }
std::size_t BlocksAsked() { return g_blocks.load(std::memory_order_relaxed); }
}  // namespace ov::testing

void* operator new(std::size_t size) { return CountedOrThrow(size); }
void* operator new[](std::size_t size) { return CountedOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Counted(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Counted(size); }
// Every allocation above came from malloc, so each delete form frees directly; the sized and
// nothrow forms ignore their extra argument.
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
