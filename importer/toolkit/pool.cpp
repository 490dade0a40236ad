#include "toolkit/pool.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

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
  auto* header = static_cast<BlockHeader*>(std::calloc(1, sizeof(BlockHeader) + n));
  if (!header) return nullptr;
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
    Unlink(header);
    std::free(header);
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
    std::free(header);
    header = next;
  }
  live_list.prev = live_list.next = &live_list;
  live_count = 0;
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
