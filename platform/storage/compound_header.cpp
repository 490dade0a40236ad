/*
 * Parses and writes the fixed 512-byte header of a compound file. ParseHeader accepts only a
 * little-endian file of version 3 with 512-byte sectors or version 4 with 4096-byte sectors,
 * 64-byte mini sectors and the 4096-byte cut-off; any other value makes Require throw
 * STG_E_INVALIDHEADER. It then copies the counts, chain starts and the 109 header DIFAT entries
 * into a Header without checking them against the file. EncodeHeader writes those fields back and
 * supplies the constant minor version, byte-order mark, mini sector shift and cut-off itself, so a
 * Header carries only what varies.
 */
#include "compound_header.h"

#include <algorithm>

#include "platform/byte_order.h"
#include "platform/com_error.h"
#include "platform/storage.h"

namespace ov::cfb {
namespace {

constexpr std::uint16_t kMinorVersion = 0x003E;
constexpr std::uint16_t kLittleEndianMark = 0xFFFE;
constexpr std::uint16_t kMiniSectorShift = 6;

// Every header check ends in STG_E_INVALIDHEADER rather than STG_E_DOCFILECORRUPT, which keeps a
// file that is not a usable compound file apart from a damaged one.
void Require(bool condition) {
  if (!condition) throw ComError(STG_E_INVALIDHEADER);
}

}  // namespace

bool HasSignature(std::span<const Byte> file) {
  // The size test comes first, so std::equal never reads past a file shorter than the 8 signature
  // bytes.
  return file.size() >= sizeof kSignature && std::equal(std::begin(kSignature), std::end(kSignature), file.begin());
}

Header ParseHeader(std::span<const Byte> file) {
  // Checking the length before any LoadLE keeps every fixed offset below inside the span; the last
  // DIFAT entry ends at 0x4C + 4 * 109 = 0x200, exactly kHeaderSize.
  Require(file.size() >= kHeaderSize && HasSignature(file));
  Header h;
  h.majorVersion = LoadLE<std::uint16_t>(file, header::kMajorVersion);
  h.sectorShift = LoadLE<std::uint16_t>(file, header::kSectorShift);
  Require(LoadLE<std::uint16_t>(file, header::kByteOrder) == kLittleEndianMark);
  // Only these two pairings pass, so SectorSize() of a parsed header is always 512 or 4096.
  Require((h.majorVersion == 3 && h.sectorShift == 9) || (h.majorVersion == 4 && h.sectorShift == 12));
  Require(LoadLE<std::uint16_t>(file, header::kMiniSectorShift) == kMiniSectorShift);
  Require(LoadLE<std::uint32_t>(file, header::kMiniStreamCutoff) == kMiniStreamCutoff);
  h.directorySectorCount = LoadLE<std::uint32_t>(file, header::kDirectorySectorCount);
  h.fatSectorCount = LoadLE<std::uint32_t>(file, header::kFatSectorCount);
  h.firstDirectorySector = LoadLE<std::uint32_t>(file, header::kFirstDirectorySector);
  h.firstMiniFatSector = LoadLE<std::uint32_t>(file, header::kFirstMiniFatSector);
  h.miniFatSectorCount = LoadLE<std::uint32_t>(file, header::kMiniFatSectorCount);
  h.firstDifatSector = LoadLE<std::uint32_t>(file, header::kFirstDifatSector);
  h.difatSectorCount = LoadLE<std::uint32_t>(file, header::kDifatSectorCount);
  // These sector numbers and counts are stored as read; nothing here compares them with the file's
  // length.
  for (std::size_t i = 0; i < kHeaderDifatEntries; ++i)
    h.difat[i] = LoadLE<std::uint32_t>(file, header::kDifat + 4 * i);
  return h;
}

void EncodeHeader(const Header& h, std::span<Byte> out) {
  // out must hold at least kHeaderSize bytes. Zeroing first leaves every byte not written below,
  // such as the reserved fields, zero.
  std::fill(out.begin(), out.begin() + kHeaderSize, Byte{0});
  std::copy(std::begin(kSignature), std::end(kSignature), out.begin());
  StoreLE<std::uint16_t>(out, header::kMinorVersion, kMinorVersion);
  StoreLE<std::uint16_t>(out, header::kMajorVersion, h.majorVersion);
  StoreLE<std::uint16_t>(out, header::kByteOrder, kLittleEndianMark);
  StoreLE<std::uint16_t>(out, header::kSectorShift, h.sectorShift);
  StoreLE<std::uint16_t>(out, header::kMiniSectorShift, kMiniSectorShift);
  StoreLE<std::uint32_t>(out, header::kDirectorySectorCount, h.directorySectorCount);
  StoreLE<std::uint32_t>(out, header::kFatSectorCount, h.fatSectorCount);
  StoreLE<std::uint32_t>(out, header::kFirstDirectorySector, h.firstDirectorySector);
  StoreLE<std::uint32_t>(out, header::kMiniStreamCutoff, kMiniStreamCutoff);
  StoreLE<std::uint32_t>(out, header::kFirstMiniFatSector, h.firstMiniFatSector);
  StoreLE<std::uint32_t>(out, header::kMiniFatSectorCount, h.miniFatSectorCount);
  StoreLE<std::uint32_t>(out, header::kFirstDifatSector, h.firstDifatSector);
  StoreLE<std::uint32_t>(out, header::kDifatSectorCount, h.difatSectorCount);
  for (std::size_t i = 0; i < kHeaderDifatEntries; ++i) StoreLE<std::uint32_t>(out, header::kDifat + 4 * i, h.difat[i]);
}

}  // namespace ov::cfb
