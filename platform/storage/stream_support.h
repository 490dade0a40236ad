#pragma once
// What the two stream kinds (storage streams, global memory streams) share.
#include <cstdint>

#include "platform/stream.h"

namespace ov::stg {

// Where a seek lands. STG_E_INVALIDFUNCTION for an unknown origin, a position
// before the start, or one beyond limit.
std::uint64_t SeekTarget(std::uint64_t position, std::uint64_t size, LARGE_INTEGER move, DWORD origin,
                         std::uint64_t limit);

// IStream::CopyTo in terms of Read on from and Write on to, in bounded chunks,
// so that it works between any two streams, a stream and its own clone included.
// Call it inside a method boundary (it may raise std::bad_alloc).
HRESULT CopyStreamRange(IStream& from, IStream& to, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                        ULARGE_INTEGER* pcbWritten);

}  // namespace ov::stg
