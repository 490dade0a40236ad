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

int count = 0;
int base = 0;
int capacity = 0;
int* storage = nullptr;

// The capacity doubles, so long walks cost linear copying in all.
bool Grow() {
  const int wanted = std::max(kInitialCapacity, capacity * 2);
  void* moved = st_realloc(storage, static_cast<std::size_t>(wanted) * sizeof(int));
  if (!moved) return false;
  storage = static_cast<int*>(moved);
  capacity = wanted;
  return true;
}

int EmptyStackError() {
  const int last = storage && base < capacity ? storage[base] : 0;
  vx_fprintf(message_stream(), "> ERREUR de pile: ptr pile = -1\n");
  vx_fprintf(message_stream(), "> Dernier indice depile = %ld\n", last);
  return fatal_report(kStackClass);
}

}  // namespace

void stack_init() {
  storage = static_cast<int*>(st_alloc(kInitialCapacity * sizeof(int)));
  capacity = storage ? kInitialCapacity : 0;
  count = 0;
  base = 0;
}

int stack_reset() {
  count = 0;
  base = 0;
  return 0;
}

int stack_push(int value) {
  if (count == capacity && !Grow()) return fatal_report(kMemoryClass);
  storage[count] = value;
  return ++count;
}

int stack_mark() {
  const int pushed = stack_push(base);
  if (pushed < 0) return pushed;
  base = count;
  return count;
}

int stack_pop() {
  if (count == base) return EmptyStackError();
  const int value = storage[base];
  std::copy(storage + base + 1, storage + count, storage + base);
  --count;
  if (count == base && count != 0) {
    base = storage[count - 1];
    --count;
  }
  return value;
}

int stack_top() {
  if (count == 0) return fatal_report(kStackClass);
  return storage[count - 1];
}

int stack_peek(int i) {
  if (i < 0 || i >= count) return fatal_report(kStackClass);
  return storage[count - 1 - i];
}

int stack_empty() { return count == 0 ? 1 : 0; }

void stack_free() {
  storage = static_cast<int*>(st_free(storage));
  capacity = 0;
  count = 0;
  base = 0;
}

int stack_count() { return count; }
int stack_base() { return base; }
int stack_capacity() { return capacity; }

}  // namespace ov
