#pragma once
// The storage (root or inside) of a compound file.
#include <memory>

#include "open_element.h"
#include "platform/com_ptr.h"
#include "platform/storage.h"

namespace ov::stg {

// A storage object over an opened storage element. Releasing a direct root
// writes the file if it changed; releasing a transacted one drops what was
// not committed.
ComPtr<IStorage> MakeStorage(std::shared_ptr<Opened> opened);

}  // namespace ov::stg
