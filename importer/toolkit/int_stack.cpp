#include "toolkit/int_stack.h"

#include <algorithm>

#include "toolkit/fatal_report.h"
#include "toolkit/messages.h"
#include "toolkit/pool.h"
#include "toolkit/vx_format.h"

namespace ov {
namespace {

constexpr int kInitialCapacity = 20;
constexpr int kStackClass = 2;
constexpr int kMemoryClass = 1;

// Storage holds the frames one above the other; the current frame runs from
// base to count. Pops take the frame's oldest entry, so rather than moving the
// rest down at each pop, the entries taken are only skipped: they are the
// dead run [base, head), dropped when the frame closes or a frame opens above.
// Every answer is given as if the stack had been packed.
int count = 0;
int base = 0;
int head = 0;
int capacity = 0;
int* storage = nullptr;

// The storage lives in the pool: a stack whose pool went is an empty one
// without storage, which the next push or stack_init makes anew.
const PoolResetRegistration forget_storage{[] {
  storage = nullptr;
  capacity = 0;
  stack_reset();
}};

int Dead() { return head - base; }

// The capacity doubles, so long walks cost linear copying in all.
bool Grow() {
  const int wanted = std::max(kInitialCapacity, capacity * 2);
  void* moved = st_realloc(storage, static_cast<std::size_t>(wanted) * sizeof(int));
  if (!moved) return false;
  storage = static_cast<int*>(moved);
  capacity = wanted;
  return true;
}

void DropDeadEntries() {
  if (Dead() == 0) return;
  std::copy(storage + head, storage + count, storage + base);
  count -= Dead();
  head = base;
}

int EmptyStackError() {
  const int last = storage && head < capacity ? storage[head] : 0;
  vx_fprintf(message_stream(), "> ERREUR de pile: ptr pile = -1\n");
  vx_fprintf(message_stream(), "> Dernier indice depile = %ld\n", last);
  return fatal_report(kStackClass);
}

}  // namespace

void stack_init() {
  storage = static_cast<int*>(st_alloc(kInitialCapacity * sizeof(int)));
  capacity = storage ? kInitialCapacity : 0;
  stack_reset();
}

int stack_reset() {
  count = 0;
  base = 0;
  head = 0;
  return 0;
}

int stack_push(int value) {
  // A full storage whose frame is at least half taken entries is packed
  // rather than grown; each packing is paid for by the pops that took them.
  if (count == capacity && Dead() > 0 && 2 * Dead() >= count - base) DropDeadEntries();
  if (count == capacity && !Grow()) return fatal_report(kMemoryClass);
  storage[count++] = value;
  return stack_count();
}

int stack_mark() {
  DropDeadEntries();
  const int pushed = stack_push(base);
  if (pushed < 0) return pushed;
  base = head = count;
  return count;
}

int stack_pop() {
  if (head == count) return EmptyStackError();
  const int value = storage[head++];
  if (head == count) {
    // The frame is empty: it closes, and the base it saved comes back.
    count = head = base;
    if (count != 0) {
      base = head = storage[count - 1];
      --count;
    }
  }
  return value;
}

int stack_top() {
  if (stack_count() == 0) return fatal_report(kStackClass);
  return storage[count - 1];
}

int stack_peek(int i) {
  const int packed = stack_count();
  if (i < 0 || i >= packed) return fatal_report(kStackClass);
  const int position = packed - 1 - i;
  return storage[position < base ? position : position + Dead()];
}

int stack_empty() { return stack_count() == 0 ? 1 : 0; }

void stack_free() {
  storage = static_cast<int*>(st_free(storage));
  capacity = 0;
  stack_reset();
}

int stack_count() { return count - Dead(); }
int stack_base() { return base; }
int stack_capacity() { return capacity; }

}  // namespace ov
