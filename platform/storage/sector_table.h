#pragma once
// Allocation tables: the FAT that chains the file's sectors (found through the
// DIFAT) and the mini FAT that chains the mini stream's 64-byte sectors.
// Reading follows chains with every link checked; writing lays chains out one
// after another and adds the FAT and DIFAT sectors that describe them.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "cfb_format.h"
#include "compound_header.h"
#include "file_image.h"
#include "file_source.h"
#include "platform/wintypes.h"

namespace ov::cfb {

// A table of sector links whose chains are handed out once each: a sector
// reached a second time, by a loop or by two chains sharing it, is corruption.
// That bounds every walk by the table's size and the data read by the file's.
class ChainTable {
 public:
  // count links, all free until filled through Links(). usable: how many
  // sectors hold data; a link to a sector beyond answers pastEnd (a file cut
  // short reads as STG_E_READFAULT, a mini sector beyond the mini stream as
  // STG_E_DOCFILECORRUPT).
  ChainTable(std::size_t count, std::uint32_t usable, HRESULT pastEnd);

  std::vector<std::uint32_t>& Links() { return links_; }

  // The sectors of the chain from start up to its end mark, claimed.
  std::vector<std::uint32_t> Chain(std::uint32_t start);
  // Claims one sector that holds the table itself (a FAT or DIFAT sector).
  void Claim(std::uint32_t sector);

 private:
  void CheckSector(std::uint32_t sector) const;

  std::vector<std::uint32_t> links_;
  std::vector<bool> claimed_;
  std::uint32_t usable_;
  HRESULT pastEnd_;
};

// The file's sectors and its FAT, for reading.
class SectorReader {
 public:
  // Loads the FAT through the header's DIFAT entries and the DIFAT chain.
  SectorReader(stg::FileSource& file, const Header& header);

  std::size_t SectorSize() const { return sectorSize_; }
  std::size_t FileSize() const { return file_.size(); }
  // The bytes of the whole chain from start (the directory, the mini FAT).
  std::vector<Byte> ReadChain(std::uint32_t start);
  // The first size bytes along the chain from start; the chain must hold them.
  std::vector<Byte> ReadChain(std::uint32_t start, std::uint64_t size);
  // Where in the file those bytes are when the chain runs through consecutive
  // sectors (as a writer lays out a stream); otherwise nullopt, having read
  // nothing.
  std::optional<std::size_t> ChainInPlace(std::uint32_t start, std::uint64_t size);

 private:
  std::vector<std::uint32_t> FatSectors(const Header& header, ChainTable& claims);
  std::span<const Byte> Sector(std::uint32_t sector) const;

  stg::FileSource& file_;
  std::size_t sectorSize_;
  std::uint32_t sectorCount_;  // whole sectors present in the file
  ChainTable fat_;
};

// The mini stream and its mini FAT, for reading the small streams.
class MiniSectorReader {
 public:
  MiniSectorReader(std::span<const Byte> miniFat, std::vector<Byte> miniStream);
  std::vector<Byte> ReadChain(std::uint32_t start, std::uint64_t size);

 private:
  std::vector<Byte> stream_;
  ChainTable table_;
};

// Lays out chains of fixed-size units (sectors or mini sectors) back to back.
// The bytes of a chain are referenced, not copied (see FileImage).
class ChainWriter {
 public:
  explicit ChainWriter(std::size_t unit) : unit_(unit) {}
  // Appends bytes (the last unit padded with zeros) as a new chain; answers its
  // first unit, or kEndOfChain for no bytes. bytes must outlive the writer's image.
  std::uint32_t AddChain(std::span<const Byte> bytes);
  // The same for bytes the writer keeps.
  std::uint32_t AddOwnedChain(std::vector<Byte> bytes);
  // The same for the bytes of pieces (which may name runs of files).
  std::uint32_t AddChain(FileImage&& pieces);

  std::size_t Unit() const { return unit_; }
  // The units laid out so far, in bytes.
  std::uint64_t ByteCount() const { return image_.Size(); }
  FileImage& Image() { return image_; }
  std::vector<std::uint32_t>& Links() { return links_; }
  std::uint32_t Count() const { return static_cast<std::uint32_t>(links_.size()); }

 private:
  std::uint32_t AddLinks(std::size_t bytes);

  std::size_t unit_;
  FileImage image_;
  std::vector<std::uint32_t> links_;
};

// A table of links as sector bytes, the last sector filled with free entries.
std::vector<Byte> EncodeTable(const std::vector<std::uint32_t>& links, std::size_t sectorSize);

// The whole file: the header, the sectors laid out so far, then the FAT and
// DIFAT sectors, which the header is made to point at.
FileImage AssembleFile(Header header, ChainWriter& sectors);

}  // namespace ov::cfb
