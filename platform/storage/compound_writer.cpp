// Writing a compound file: the directory is laid out first, then the streams
// (small ones into the mini stream), the mini stream, the mini FAT and the
// directory are placed as sector chains, and the FAT and DIFAT come last.
#include "compound_file.h"
#include "compound_header.h"
#include "directory.h"
#include "sector_table.h"

namespace ov::cfb {
namespace {

std::uint32_t AddSmallChain(ChainWriter& mini, const stg::StreamBytes& data) {
  if (std::optional<std::span<const Byte>> bytes = data.InMemory()) return mini.AddChain(*bytes);
  return mini.AddOwnedChain(data.Copy());
}

// A large stream's bytes where they are: referenced in memory, or named as a
// run of the file that holds them.
std::uint32_t AddLargeChain(ChainWriter& sectors, const stg::StreamBytes& data) {
  FileImage pieces;
  data.AppendTo(pieces);
  return sectors.AddChain(std::move(pieces));
}

}  // namespace

FileImage WriteCompoundImage(const stg::Element& root, std::uint16_t majorVersion) {
  Header header;
  header.majorVersion = majorVersion;
  header.sectorShift = majorVersion == 4 ? 12 : 9;
  ChainWriter sectors(header.SectorSize());
  ChainWriter mini(kMiniSectorSize);

  std::vector<DirectoryRecord> records = LayoutDirectory(root);
  for (DirectoryRecord& record : records) {
    if (record.type != kTypeStream) continue;
    const stg::StreamBytes& data = record.element->data;
    record.size = data.size();
    record.startSector = data.size() < kMiniStreamCutoff ? AddSmallChain(mini, data) : AddLargeChain(sectors, data);
  }
  records[0].size = mini.ByteCount();
  records[0].startSector = sectors.AddOwnedChain(mini.Image().Flatten());

  std::vector<Byte> miniFat = EncodeTable(mini.Links(), header.SectorSize());
  header.miniFatSectorCount = static_cast<std::uint32_t>(miniFat.size() / header.SectorSize());
  header.firstMiniFatSector = sectors.AddOwnedChain(std::move(miniFat));

  std::vector<Byte> directory = EncodeDirectory(records, header.SectorSize());
  // Version 3 leaves this count zero; version 4 must fill it in.
  if (majorVersion == 4)
    header.directorySectorCount = static_cast<std::uint32_t>(directory.size() / header.SectorSize());
  header.firstDirectorySector = sectors.AddOwnedChain(std::move(directory));
  return AssembleFile(header, sectors);
}

std::vector<Byte> WriteCompoundFile(const stg::Element& root, std::uint16_t majorVersion) {
  return WriteCompoundImage(root, majorVersion).Flatten();
}

}  // namespace ov::cfb
