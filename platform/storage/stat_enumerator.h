#pragma once
// IEnumSTATSTG over the elements a storage held when the enumerator was made.
#include <vector>

#include "element_stat.h"
#include "platform/com_ptr.h"
#include "platform/storage.h"

namespace ov::stg {

ComPtr<IEnumSTATSTG> MakeStatEnumerator(std::vector<ElementInfo> elements);

}  // namespace ov::stg
