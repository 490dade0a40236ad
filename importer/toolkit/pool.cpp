#include "toolkit/pool.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "platform/asan_poison.h"
#include "toolkit/messages.h"
#include "toolkit/vx_format.h"

namespace ov {
namespace {

// In front of every block: its neighbours in the live list and its byte count.
// The alignment keeps the caller's memory aligned for any type.
struct alignas(std::max_align_t) BlockHeader {
  BlockHeader* prev;
  BlockHeader* next;
  std::size_t size;
};

// The live list is circular through this sentinel.
BlockHeader live_list{&live_list, &live_list, 0};
std::size_t live_count = 0;

// A conversion frees most of its records again soon after making them (a
// face's records once it is written): a freed small block waits in a list of
// its size class, linked through its header's next, and serves the next
// request of that class, zeroed again, instead of going back to the system
// and being asked for anew. Every such block goes at st_free_all. The bytes
// of a waiting block, and those past the request in a used one, are
// poisoned for the address sanitizer, which so still sees a use after
// st_free or an overrun.
constexpr std::size_t kClassBytes = 16;
constexpr std::size_t kClassCount = 32;  // classes up to 512 bytes
std::array<BlockHeader*, kClassCount> free_blocks{};

// The class of a request: its size rounded up to kClassBytes, from 0; past
// the last for a block that goes to the system and back directly.
std::size_t ClassOf(std::size_t n) { return (n + kClassBytes - 1) / kClassBytes - 1; }
std::size_t ClassBytes(std::size_t size_class) { return (size_class + 1) * kClassBytes; }
// Set by the first allocation (or st_grow) after a reset, cleared by st_free_all.
bool pool_in_use = false;

// Plain storage, set up before any registration runs at start-up and never
// torn down, so a hook can be registered (and run) at any time.
constexpr std::size_t kMaxResetHooks = 16;
PoolResetHook reset_hooks[kMaxResetHooks] = {};
std::size_t reset_hook_count = 0;

BlockHeader* HeaderOf(void* block) { return static_cast<BlockHeader*>(block) - 1; }

void Link(BlockHeader* header) {
  header->prev = &live_list;
  header->next = live_list.next;
  live_list.next->prev = header;
  live_list.next = header;
  ++live_count;
}

void Unlink(BlockHeader* header) {
  header->prev->next = header->next;
  header->next->prev = header->prev;
  --live_count;
}

}  // namespace

int st_init() { return pool_in_use ? 0 : 1; }

void* st_alloc(std::size_t n) {
  if (n == 0 || n > kPoolMaxRequest) return nullptr;
  const std::size_t size_class = ClassOf(n);
  BlockHeader* header = nullptr;
  if (size_class < kClassCount && free_blocks[size_class] != nullptr) {
    header = free_blocks[size_class];
    free_blocks[size_class] = header->next;
    ov::UnpoisonRegion(header + 1, n);
    std::memset(header + 1, 0, n);
  } else {
    const std::size_t bytes = size_class < kClassCount ? ClassBytes(size_class) : n;
    header = static_cast<BlockHeader*>(std::calloc(1, sizeof(BlockHeader) + bytes));
    if (!header) return nullptr;
    if (bytes > n) ov::PoisonRegion(reinterpret_cast<char*>(header + 1) + n, bytes - n);
  }
  header->size = n;
  Link(header);
  pool_in_use = true;
  return header + 1;
}

void* st_malloc(std::size_t n) {
  void* block = st_alloc(n);
  if (!block) vx_fprintf(message_stream(), "> st_malloc : impossible d'allouer de la memoire\n");
  return block;
}

void* st_calloc(std::size_t count, std::size_t size) {
  if (count != 0 && size > kPoolMaxRequest / count) return nullptr;
  return st_alloc(count * size);
}

void* st_realloc(void* block, std::size_t n) {
  void* moved = st_alloc(n);
  if (!moved) {
    vx_fprintf(message_stream(), "> st_realloc : impossible d'allouer de la memoire\n");
    return nullptr;
  }
  if (block) {
    std::memcpy(moved, block, std::min(n, HeaderOf(block)->size));
    st_free(block);
  }
  return moved;
}

void* st_free(void* block) {
  if (block) {
    BlockHeader* header = HeaderOf(block);
    // A block freed twice is a fault of the program: its header no longer
    // links it into the live list.
    if (header->prev == nullptr) std::abort();
    Unlink(header);
    header->prev = nullptr;
    const std::size_t size_class = ClassOf(header->size);
    if (size_class < kClassCount) {
      ov::PoisonRegion(block, ClassBytes(size_class));
      header->next = free_blocks[size_class];
      free_blocks[size_class] = header;
    } else {
      std::free(header);
    }
  }
  return nullptr;
}

void* st_grow(std::size_t units) {
  if (units > kPoolMaxRequest / 8) return nullptr;
  pool_in_use = true;
  return &live_list;
}

void st_free_all() {
  BlockHeader* header = live_list.next;
  while (header != &live_list) {
    BlockHeader* next = header->next;
    if (const std::size_t size_class = ClassOf(header->size); size_class < kClassCount)
      ov::UnpoisonRegion(header + 1, ClassBytes(size_class));
    std::free(header);
    header = next;
  }
  live_list.prev = live_list.next = &live_list;
  live_count = 0;
  for (BlockHeader*& first : free_blocks) {
    while (first != nullptr) {
      BlockHeader* next = first->next;
      ov::UnpoisonRegion(first + 1, ClassBytes(ClassOf(first->size)));
      std::free(first);
      first = next;
    }
  }
  pool_in_use = false;
  for (std::size_t i = 0; i < reset_hook_count; ++i) reset_hooks[i]();
}

void st_on_free_all(PoolResetHook hook) {
  if (!hook || std::find(reset_hooks, reset_hooks + reset_hook_count, hook) != reset_hooks + reset_hook_count) return;
  // More hooks than places is a fault of the program, not of its input.
  if (reset_hook_count == kMaxResetHooks) std::abort();
  reset_hooks[reset_hook_count++] = hook;
}

void st_nop() {}

std::size_t st_live_count() { return live_count; }

}  // namespace ov
