#include "platform/free_memory.h"

#include <malloc.h>

namespace ov {

// Every arena's free pages, not only those at the top of the main heap (0:
// keep no slack there either).
bool GiveFreeHeapMemoryBack() { return malloc_trim(0) == 1; }

}  // namespace ov
