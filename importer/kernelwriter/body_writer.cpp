// The kernel writer's body operations.
#include "kernelwriter/ole_dm_writer.h"

namespace ov {

void COleDMWriter::BeginBody() {}
void COleDMWriter::EndBody() {}

}  // namespace ov
