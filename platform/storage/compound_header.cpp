#include "compound_header.h"

#include <algorithm>

#include "platform/com_error.h"
#include "platform/storage.h"

namespace ov::cfb {
namespace {

constexpr std::uint16_t kMinorVersion = 0x003E;
constexpr std::uint16_t kLittleEndianMark = 0xFFFE;
constexpr std::uint16_t kMiniSectorShift = 6;

void Require(bool condition) {
  if (!condition) throw ComError(STG_E_INVALIDHEADER);
}

}  // namespace

bool HasSignature(std::span<const Byte> file) {
  return file.size() >= sizeof kSignature && std::equal(std::begin(kSignature), std::end(kSignature), file.begin());
}

Header ParseHeader(std::span<const Byte> file) {
  Require(file.size() >= kHeaderSize && HasSignature(file));
  Header h;
  h.majorVersion = Get16(file, header::kMajorVersion);
  h.sectorShift = Get16(file, header::kSectorShift);
  Require(Get16(file, header::kByteOrder) == kLittleEndianMark);
  Require((h.majorVersion == 3 && h.sectorShift == 9) || (h.majorVersion == 4 && h.sectorShift == 12));
  Require(Get16(file, header::kMiniSectorShift) == kMiniSectorShift);
  Require(Get32(file, header::kMiniStreamCutoff) == kMiniStreamCutoff);
  h.directorySectorCount = Get32(file, header::kDirectorySectorCount);
  h.fatSectorCount = Get32(file, header::kFatSectorCount);
  h.firstDirectorySector = Get32(file, header::kFirstDirectorySector);
  h.firstMiniFatSector = Get32(file, header::kFirstMiniFatSector);
  h.miniFatSectorCount = Get32(file, header::kMiniFatSectorCount);
  h.firstDifatSector = Get32(file, header::kFirstDifatSector);
  h.difatSectorCount = Get32(file, header::kDifatSectorCount);
  for (std::size_t i = 0; i < kHeaderDifatEntries; ++i) h.difat[i] = Get32(file, header::kDifat + 4 * i);
  return h;
}

void EncodeHeader(const Header& h, std::span<Byte> out) {
  std::fill(out.begin(), out.begin() + kHeaderSize, Byte{0});
  std::copy(std::begin(kSignature), std::end(kSignature), out.begin());
  Put16(out, header::kMinorVersion, kMinorVersion);
  Put16(out, header::kMajorVersion, h.majorVersion);
  Put16(out, header::kByteOrder, kLittleEndianMark);
  Put16(out, header::kSectorShift, h.sectorShift);
  Put16(out, header::kMiniSectorShift, kMiniSectorShift);
  Put32(out, header::kDirectorySectorCount, h.directorySectorCount);
  Put32(out, header::kFatSectorCount, h.fatSectorCount);
  Put32(out, header::kFirstDirectorySector, h.firstDirectorySector);
  Put32(out, header::kMiniStreamCutoff, kMiniStreamCutoff);
  Put32(out, header::kFirstMiniFatSector, h.firstMiniFatSector);
  Put32(out, header::kMiniFatSectorCount, h.miniFatSectorCount);
  Put32(out, header::kFirstDifatSector, h.firstDifatSector);
  Put32(out, header::kDifatSectorCount, h.difatSectorCount);
  for (std::size_t i = 0; i < kHeaderDifatEntries; ++i) Put32(out, header::kDifat + 4 * i, h.difat[i]);
}

}  // namespace ov::cfb
