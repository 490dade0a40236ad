#pragma once
// The 512-byte header at the start of a compound file.
#include <array>
#include <cstdint>
#include <span>

#include "cfb_format.h"

namespace ov::cfb {

struct Header {
  std::uint16_t majorVersion = 3;
  std::uint16_t sectorShift = 9;           // 9 (512 bytes) in version 3, 12 (4096) in version 4
  std::uint32_t directorySectorCount = 0;  // version 4 only; 0 in version 3
  std::uint32_t fatSectorCount = 0;
  std::uint32_t firstDirectorySector = kEndOfChain;
  std::uint32_t firstMiniFatSector = kEndOfChain;
  std::uint32_t miniFatSectorCount = 0;
  std::uint32_t firstDifatSector = kEndOfChain;
  std::uint32_t difatSectorCount = 0;
  std::array<std::uint32_t, kHeaderDifatEntries> difat{};  // the first FAT sectors

  std::size_t SectorSize() const { return std::size_t{1} << sectorShift; }
};

// Parses and checks the header: signature, byte order, version, sector sizes
// and mini stream cut-off. Raises STG_E_INVALIDHEADER for a file that does not
// start with a usable header (a file shorter than one included).
Header ParseHeader(std::span<const Byte> file);

// True when the file starts with the compound file signature.
bool HasSignature(std::span<const Byte> file);

// Writes the header into the first kHeaderSize bytes of out.
void EncodeHeader(const Header& header, std::span<Byte> out);

}  // namespace ov::cfb
