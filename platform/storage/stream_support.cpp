/*
 * Turns a seek request into an absolute position, and copies between two streams in fixed chunks.
 * SeekTarget picks a base from the origin (0, the current position or the size) and applies the
 * signed move, checking both ends. CopyStreamRange calls only the public Read and Write of the two
 * streams and reports how much moved even when it stops early.
 */
#include "stream_support.h"

#include <algorithm>
#include <vector>

#include "platform/com_error.h"
#include "platform/storage.h"

namespace ov::stg {

std::uint64_t SeekTarget(std::uint64_t position, std::uint64_t size, LARGE_INTEGER move, DWORD origin,
                         std::uint64_t limit) {
  std::uint64_t from = 0;
  switch (origin) {
    case STREAM_SEEK_SET:
      from = 0;
      break;
    case STREAM_SEEK_CUR:
      from = position;
      break;
    case STREAM_SEEK_END:
      from = size;
      break;
    default:
      throw ComError(STG_E_INVALIDFUNCTION);
  }
  if (move.QuadPart < 0) {
    // Negating in unsigned arithmetic gives the distance even for the most negative move, where
    // negating the signed value would overflow: a move of -10 gives back = 10.
    std::uint64_t back = 0 - static_cast<std::uint64_t>(move.QuadPart);
    if (back > from) throw ComError(STG_E_INVALIDFUNCTION);
    return from - back;
  }
  auto forward = static_cast<std::uint64_t>(move.QuadPart);
  // from is tested against limit first, so limit - from cannot wrap: with limit 0xFFFFFFFF, from
  // 0xFFFFFFF0 and forward 0x20, only 0xF remains and the seek fails.
  if (from > limit || forward > limit - from) throw ComError(STG_E_INVALIDFUNCTION);
  return from + forward;
}

HRESULT CopyStreamRange(IStream& from, IStream& to, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                        ULARGE_INTEGER* pcbWritten) {
  constexpr ULONG kChunk = 64 * 1024;
  std::uint64_t read = 0, written = 0;
  HRESULT hr = S_OK;
  // When cb is below one chunk the buffer is sized to cb, so a small copy allocates only what it
  // needs; cb 0 gives an empty buffer and no pass of the loop.
  std::vector<BYTE> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(cb.QuadPart, kChunk)));
  while (read < cb.QuadPart) {
    auto want = static_cast<ULONG>(std::min<std::uint64_t>(cb.QuadPart - read, kChunk));
    ULONG got = 0, put = 0;
    hr = from.Read(buffer.data(), want, &got);
    // Zero bytes read marks the source's end, so the loop stops and the result stays a success.
    if (FAILED(hr) || got == 0) break;
    read += got;
    hr = to.Write(buffer.data(), got, &put);
    written += put;
    if (FAILED(hr)) break;
    // A write that takes fewer bytes than it was given ends the copy as STG_E_MEDIUMFULL, and
    // written still counts what it took.
    if (put < got) {
      hr = STG_E_MEDIUMFULL;
      break;
    }
  }
  // The counts are filled in on failure too.
  if (pcbRead) pcbRead->QuadPart = read;
  if (pcbWritten) pcbWritten->QuadPart = written;
  return FAILED(hr) ? hr : S_OK;
}

}  // namespace ov::stg
