#pragma once
// The stream of a compound file.
#include <cstdint>
#include <memory>

#include "open_element.h"
#include "platform/com_ptr.h"
#include "platform/stream.h"

namespace ov::stg {

// A stream object over an opened stream element, its seek pointer at position.
ComPtr<IStream> MakeStream(std::shared_ptr<Opened> opened, std::uint64_t position = 0);

}  // namespace ov::stg
