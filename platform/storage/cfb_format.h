#pragma once
// The fixed numbers of the Compound File Binary format. Its fields are
// little-endian: read and written with LoadLE/StoreLE (platform/byte_order.h).
//
// Shorthand used across the storage files:
//   sector      a block of the file (512 bytes in version 3, 4096 in version 4);
//               sector n starts at byte (n + 1) * sector size, after the header
//   FAT         the table that chains sectors: fat[n] is the sector after n
//   DIFAT       the list of the FAT's own sectors (109 in the header, the rest
//               in chained DIFAT sectors)
//   mini stream the small streams' data, kept as one ordinary stream of the
//               root entry and cut in 64-byte mini sectors chained by the mini FAT
//   SID         the index of a 128-byte directory entry
#include <cstddef>
#include <cstdint>

#include "platform/guid.h"

namespace ov::cfb {

using Byte = std::uint8_t;

// Sector numbers.
constexpr std::uint32_t kMaxRegularSector = 0xFFFFFFFA;
constexpr std::uint32_t kDifatSector = 0xFFFFFFFC;
constexpr std::uint32_t kFatSector = 0xFFFFFFFD;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;

// Directory entry numbers.
constexpr std::uint32_t kMaxRegularSid = 0xFFFFFFFA;
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;

constexpr Byte kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr std::size_t kHeaderSize = 512;
constexpr std::size_t kHeaderDifatEntries = 109;
constexpr std::size_t kDirectoryEntrySize = 128;
constexpr std::size_t kMiniSectorSize = 64;
constexpr std::uint32_t kMiniStreamCutoff = 4096;
constexpr std::size_t kMaxNameChars = 31;  // without the terminating zero
// A version 3 stream holds at most 2 GB (its size field is 32 bits, the top one unused).
constexpr std::uint64_t kMaxStreamSize = 0x80000000;

// Directory entry types.
constexpr Byte kTypeUnused = 0;
constexpr Byte kTypeStorage = 1;
constexpr Byte kTypeStream = 2;
constexpr Byte kTypeRoot = 5;
constexpr Byte kRed = 0;
constexpr Byte kBlack = 1;

// Header field offsets.
namespace header {
constexpr std::size_t kMinorVersion = 0x18;
constexpr std::size_t kMajorVersion = 0x1A;
constexpr std::size_t kByteOrder = 0x1C;
constexpr std::size_t kSectorShift = 0x1E;
constexpr std::size_t kMiniSectorShift = 0x20;
constexpr std::size_t kDirectorySectorCount = 0x28;
constexpr std::size_t kFatSectorCount = 0x2C;
constexpr std::size_t kFirstDirectorySector = 0x30;
constexpr std::size_t kMiniStreamCutoff = 0x38;
constexpr std::size_t kFirstMiniFatSector = 0x3C;
constexpr std::size_t kMiniFatSectorCount = 0x40;
constexpr std::size_t kFirstDifatSector = 0x44;
constexpr std::size_t kDifatSectorCount = 0x48;
constexpr std::size_t kDifat = 0x4C;
}  // namespace header

// Directory entry field offsets.
namespace entry {
constexpr std::size_t kName = 0x00;
constexpr std::size_t kNameLength = 0x40;  // bytes, terminating zero included
constexpr std::size_t kType = 0x42;
constexpr std::size_t kColor = 0x43;
constexpr std::size_t kLeft = 0x44;
constexpr std::size_t kRight = 0x48;
constexpr std::size_t kChild = 0x4C;
constexpr std::size_t kClsid = 0x50;
constexpr std::size_t kStateBits = 0x60;
constexpr std::size_t kCreationTime = 0x64;
constexpr std::size_t kModifiedTime = 0x6C;
constexpr std::size_t kStartSector = 0x74;
constexpr std::size_t kSize = 0x78;
}  // namespace entry

}  // namespace ov::cfb
