#pragma once
// The toolkit's memory pool: every record, array and text of a conversion lives
// in it and goes back at once with st_free_all.
//
// Each block is its own allocation of the standard allocator, kept in one live
// list with a small header in front; st_free_all walks that list. A small
// block freed waits for the next request of its size class and serves it
// again rather than going back to the system at once (a conversion makes and
// frees its records again and again). Blocks are handed out zeroed (records
// built in them never inherit stale data); nothing is carved out of shared
// chunks, and a waiting block is poisoned for the address sanitizer, so the
// sanitizers see an overrun or a use after st_free or st_free_all as what it
// is; a block freed twice aborts.
//
// Module-wide state, one pool per process, used from one thread.
#include <cstddef>

namespace ov {

// The largest request the pool serves: beyond it the block size no longer
// fits the pool's 32-bit bookkeeping, and the request fails with null.
inline constexpr std::size_t kPoolMaxRequest = 0xFFFFFFFFu - 15u;

// 1 when the pool was idle (nothing allocated since the last st_free_all) and
// is now reset; 0 when it holds blocks, which stay valid.
int st_init();

// A zeroed block of at least n bytes; null for 0, for more than
// kPoolMaxRequest, or when the system refuses. Says nothing.
void* st_alloc(std::size_t n);

// As st_alloc, and on null writes "> st_malloc : impossible d'allouer de la
// memoire" to the toolkit's message stream.
void* st_malloc(std::size_t n);

// A zeroed block of count x size bytes; null when the product overflows.
void* st_calloc(std::size_t count, std::size_t size);

// A new zeroed block of n bytes holding the first min(n, old size) bytes of
// block, which is freed. On null (n of 0 included) writes "> st_realloc :
// impossible d'allouer de la memoire" and leaves block valid and unchanged.
// A null block is allocated afresh.
void* st_realloc(void* block, std::size_t n);

// Returns block (null accepted) to the system; always answers null, for
// callers that store the result back.
void* st_free(void* block);

// Readies the pool for a request of `units` 8-byte units and marks it in use
// (st_init then answers 0). Null when that many units exceed the pool's range.
void* st_grow(std::size_t units);

// Frees every block at once; every pointer given out before is invalid.
// Then runs the reset hooks, so no module keeps a pointer into the pool.
void st_free_all();

// A module that keeps a pool block beyond one call (a current record, a
// table, a stack's storage) registers a hook that forgets it: st_free_all
// calls every hook after the blocks are gone, so a hook only resets its own
// state and touches no block. Registering a hook twice keeps one.
using PoolResetHook = void (*)();
void st_on_free_all(PoolResetHook hook);

// Registers a hook at the start of the program, beside the state it resets:
//   const PoolResetRegistration forget_tables{[] { colour_table = nullptr; }};
class PoolResetRegistration {
 public:
  explicit PoolResetRegistration(PoolResetHook hook) { st_on_free_all(hook); }
};

// Does nothing.
void st_nop();

// The number of live blocks (for checks and tests).
std::size_t st_live_count();

}  // namespace ov
