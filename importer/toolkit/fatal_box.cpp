#include "fatal_box.h"

namespace ov {

void show_fatal_box(const char*) {}

}  // namespace ov
