/*
 * Reads and writes a compound file's allocation tables. SectorReader builds its FAT from the
 * header's DIFAT entries and then the DIFAT chain. It claims each FAT and DIFAT sector in a
 * ChainTable, so a sector handed out twice is refused as corruption, and the directory and stream
 * chains are then read through that same table. MiniSectorReader does the same over the mini
 * stream held in memory. For writing, ChainWriter lays chains back to back, and AssembleFile
 * appends FAT and DIFAT sectors, sized by a fixed-point loop, and points the header at them.
 */
#include "sector_table.h"

#include <algorithm>

#include "platform/byte_order.h"
#include "platform/com_error.h"
#include "platform/storage.h"

namespace ov::cfb {
namespace {

// Marked noreturn so callers can use it as the sole action of a check and carry on as if the check
// passed.
[[noreturn]] void Corrupt() { throw ComError(STG_E_DOCFILECORRUPT); }

std::uint64_t CeilDiv(std::uint64_t a, std::uint64_t b) { return (a + b - 1) / b; }

// Whole sectors after the header area (which is one sector long).
std::uint32_t WholeSectors(std::size_t fileSize, std::size_t sectorSize) {
  // Only sectors present in full count, capped at kMaxRegularSector. Example: a file of 2148 bytes
  // with 512-byte sectors gives (2148 - 512) / 512 = 3 whole sectors, and its trailing 100 bytes
  // are not a sector.
  if (fileSize <= sectorSize) return 0;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>((fileSize - sectorSize) / sectorSize, kMaxRegularSector));
}

// The FAT's size in entries; refuses a FAT larger than the file could hold
// before anything is allocated for it.
std::size_t FatEntries(const Header& header, std::size_t fileSize) {
  // Checked before the caller sizes a vector from fatSectorCount, so a huge count in a damaged
  // header fails fast instead of allocating.
  if (header.fatSectorCount > WholeSectors(fileSize, header.SectorSize())) Corrupt();
  return std::size_t{header.fatSectorCount} * (header.SectorSize() / 4);
}

}  // namespace

// ---- ChainTable ----

ChainTable::ChainTable(std::size_t count, std::uint32_t usable, HRESULT pastEnd)
    : links_(count, kFreeSector), claimed_(count, false), usable_(usable), pastEnd_(pastEnd) {}

// The order chooses the error. A value above kMaxRegularSector is corruption; a sector past the
// usable ones answers pastEnd (for the FAT, a file cut short); a sector outside the table, or one
// already claimed, is corruption.
void ChainTable::CheckSector(std::uint32_t sector) const {
  if (sector > kMaxRegularSector) Corrupt();
  if (sector >= usable_) throw ComError(pastEnd_);
  if (sector >= links_.size() || claimed_[sector]) Corrupt();
}

void ChainTable::Claim(std::uint32_t sector) {
  CheckSector(sector);
  claimed_[sector] = true;
}

// Each step claims its sector, so a loop or a sector shared with an earlier chain throws on the
// repeat. The walk therefore ends within links_.size() steps.
std::vector<std::uint32_t> ChainTable::Chain(std::uint32_t start) {
  std::vector<std::uint32_t> chain;
  for (std::uint32_t sector = start; sector != kEndOfChain; sector = links_[sector]) {
    Claim(sector);
    chain.push_back(sector);
  }
  return chain;
}

// ---- SectorReader ----

SectorReader::SectorReader(stg::FileSource& file, const Header& header)
    : file_(file),
      sectorSize_(header.SectorSize()),
      sectorCount_(WholeSectors(file.size(), sectorSize_)),
      fat_(FatEntries(header, file.size()), sectorCount_, STG_E_READFAULT) {
  // FatSectors yields exactly fatSectorCount entries and fat_ holds fatSectorCount * perSector
  // links, so i * perSector + k stays in range.
  const std::size_t perSector = sectorSize_ / 4;
  std::vector<std::uint32_t> fatSectors = FatSectors(header, fat_);
  for (std::size_t i = 0; i < fatSectors.size(); ++i) {
    // Claimed before being read, so two DIFAT entries naming one sector, or a FAT sector that a
    // stream chain also uses, are caught as corruption.
    fat_.Claim(fatSectors[i]);
    std::span<const Byte> bytes = Sector(fatSectors[i]);
    for (std::size_t k = 0; k < perSector; ++k) fat_.Links()[i * perSector + k] = LoadLE<std::uint32_t>(bytes, 4 * k);
  }
}

std::vector<std::uint32_t> SectorReader::FatSectors(const Header& header, ChainTable& claims) {
  const std::uint32_t count = header.fatSectorCount;
  std::vector<std::uint32_t> sectors(header.difat.begin(),
                                     header.difat.begin() + std::min<std::size_t>(count, kHeaderDifatEntries));
  // Example: with 512-byte sectors, each DIFAT sector holds 127 FAT sector numbers, and its 128th
  // entry is the next DIFAT sector.
  const std::size_t perSector = sectorSize_ / 4 - 1;  // the last entry links the next DIFAT sector
  std::uint32_t next = header.firstDifatSector;
  std::uint32_t left = header.difatSectorCount;
  while (sectors.size() < count) {
    // difatSectorCount bounds the DIFAT walk; running out before all FAT sectors are named means
    // the header and the DIFAT disagree.
    if (left-- == 0) Corrupt();
    claims.Claim(next);
    std::span<const Byte> bytes = Sector(next);
    for (std::size_t k = 0; k < perSector && sectors.size() < count; ++k)
      sectors.push_back(LoadLE<std::uint32_t>(bytes, 4 * k));
    next = LoadLE<std::uint32_t>(bytes, 4 * perSector);
  }
  return sectors;
}

std::span<const Byte> SectorReader::Sector(std::uint32_t sector) const {
  // The header takes the first sector's worth of the file, so sector n starts at (n + 1) *
  // sectorSize; sector 0 of 512-byte sectors is at offset 512.
  return file_.Bytes((std::size_t{sector} + 1) * sectorSize_, sectorSize_);
}

std::vector<Byte> SectorReader::ReadChain(std::uint32_t start) {
  std::vector<Byte> bytes;
  for (std::uint32_t sector : fat_.Chain(start)) {
    std::span<const Byte> s = Sector(sector);
    bytes.insert(bytes.end(), s.begin(), s.end());
  }
  return bytes;
}

std::vector<Byte> SectorReader::ReadChain(std::uint32_t start, std::uint64_t size) {
  // Refused before the chain is walked or a buffer of that size is allocated.
  if (size > file_.size()) Corrupt();
  std::vector<std::uint32_t> chain = fat_.Chain(start);
  // The chain must cover size; the part of its last sector past size is not copied.
  if (chain.size() * sectorSize_ < size) Corrupt();
  std::vector<Byte> bytes(size);
  // Runs of consecutive sectors are consecutive in the file too: one copy each.
  for (std::size_t i = 0, at = 0; at < size;) {
    // Example: chain 5, 6, 7, 10 gives one Bytes call for sectors 5 to 7 and another for 10. The
    // last run is cut to the bytes still wanted.
    std::size_t run = 1;
    while (i + run < chain.size() && chain[i + run] == chain[i] + run) ++run;
    const std::size_t n = std::min<std::size_t>(run * sectorSize_, size - at);
    const std::span<const Byte> from = file_.Bytes((std::size_t{chain[i]} + 1) * sectorSize_, n);
    std::copy(from.begin(), from.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    i += run;
    at += n;
  }
  return bytes;
}

std::optional<std::size_t> SectorReader::ChainInPlace(std::uint32_t start, std::uint64_t size) {
  if (size > file_.size()) Corrupt();
  const std::uint64_t sectors = (size + sectorSize_ - 1) / sectorSize_;
  // Followed without claiming first, so that a chain that is not one run is
  // left for ReadChain to claim and check.
  std::uint32_t sector = start;
  for (std::uint64_t i = 0; i < sectors; ++i, ++sector) {
    // Any link outside the file or the table, or any break in the run, falls back to ReadChain
    // with nothing claimed.
    if (sector >= sectorCount_ || sector >= fat_.Links().size()) return std::nullopt;
    const std::uint32_t next = fat_.Links()[sector];
    // Every link must point to the very next sector, and the last to the end mark. Example: start
    // 8 and size 1500 with 512-byte sectors needs links 8 to 9, 9 to 10 and 10 to the end.
    if (i + 1 < sectors ? next != sector + 1 : next != kEndOfChain) return std::nullopt;
  }
  // Claiming after the whole run has checked keeps a rejected chain unclaimed, while a later chain
  // that reuses these sectors still fails. A size of 0 checks and claims nothing.
  for (std::uint64_t i = 0; i < sectors; ++i) fat_.Claim(static_cast<std::uint32_t>(start + i));  // as a read does
  return (std::size_t{start} + 1) * sectorSize_;
}

// ---- MiniSectorReader ----

MiniSectorReader::MiniSectorReader(std::span<const Byte> miniFat, std::vector<Byte> miniStream)
    : stream_(std::move(miniStream)),
      table_(miniFat.size() / 4, static_cast<std::uint32_t>(CeilDiv(stream_.size(), kMiniSectorSize)),
             STG_E_DOCFILECORRUPT) {
  // The mini FAT has one link per 4 bytes. Its usable count, set in the initialiser, is the number
  // of mini sectors the stream covers, rounded up.
  for (std::size_t k = 0; k < table_.Links().size(); ++k) table_.Links()[k] = LoadLE<std::uint32_t>(miniFat, 4 * k);
  // A mini stream whose last mini sector is cut short reads it zero-padded.
  stream_.resize(CeilDiv(stream_.size(), kMiniSectorSize) * kMiniSectorSize);
}

std::vector<Byte> MiniSectorReader::ReadChain(std::uint32_t start, std::uint64_t size) {
  // Compared with the padded stream, so a size reaching into the zero padding of the last mini
  // sector is allowed.
  if (size > stream_.size()) Corrupt();
  std::vector<std::uint32_t> chain = table_.Chain(start);
  if (chain.size() * kMiniSectorSize < size) Corrupt();
  std::vector<Byte> bytes(size);
  // Mini sectors are copied one at a time because a mini chain need not run through consecutive
  // mini sectors.
  for (std::size_t i = 0, at = 0; at < size; ++i, at += kMiniSectorSize) {
    std::size_t n = std::min<std::size_t>(kMiniSectorSize, size - at);
    auto from = stream_.begin() + static_cast<std::ptrdiff_t>(std::size_t{chain[i]} * kMiniSectorSize);
    std::copy(from, from + static_cast<std::ptrdiff_t>(n), bytes.begin() + static_cast<std::ptrdiff_t>(at));
  }
  return bytes;
}

// ---- Writing ----

std::uint32_t ChainWriter::AddLinks(std::size_t bytes) {
  // A new chain takes the next units in order, each linking to the one after and the last to the
  // end mark. Example: unit 512, 1300 bytes and 4 links so far give units 4, 5 and 6, answering 4.
  std::uint64_t units = CeilDiv(bytes, unit_);
  std::uint64_t first = links_.size();
  if (first + units > kMaxRegularSector) throw ComError(STG_E_DOCFILETOOLARGE);
  for (std::uint64_t i = 1; i < units; ++i) links_.push_back(static_cast<std::uint32_t>(first + i));
  links_.push_back(kEndOfChain);
  return static_cast<std::uint32_t>(first);
}

std::uint32_t ChainWriter::AddChain(std::span<const Byte> bytes) {
  if (bytes.empty()) return kEndOfChain;
  const std::uint32_t first = AddLinks(bytes.size());
  image_.Append(bytes);
  // The padding keeps the image at exactly Count() units, so the next chain's first unit number
  // matches its offset in the image.
  image_.AppendZeros(links_.size() * unit_ - image_.Size());
  return first;
}

std::uint32_t ChainWriter::AddOwnedChain(std::vector<Byte> bytes) {
  if (bytes.empty()) return kEndOfChain;
  const std::uint32_t first = AddLinks(bytes.size());
  image_.AppendOwned(std::move(bytes));
  image_.AppendZeros(links_.size() * unit_ - image_.Size());
  return first;
}

std::uint32_t ChainWriter::AddChain(FileImage&& pieces) {
  if (pieces.Size() == 0) return kEndOfChain;
  const std::uint32_t first = AddLinks(pieces.Size());
  image_.AppendImage(std::move(pieces));
  image_.AppendZeros(links_.size() * unit_ - image_.Size());
  return first;
}

std::vector<Byte> EncodeTable(const std::vector<std::uint32_t>& links, std::size_t sectorSize) {
  std::size_t perSector = sectorSize / 4;
  std::vector<Byte> bytes(CeilDiv(links.size(), perSector) * sectorSize, Byte{0xFF});  // free entries
  for (std::size_t i = 0; i < links.size(); ++i) StoreLE<std::uint32_t>(bytes, 4 * i, links[i]);
  return bytes;
}

FileImage AssembleFile(Header header, ChainWriter& sectors) {
  const std::size_t sectorSize = sectors.Unit();
  const std::uint64_t perSector = sectorSize / 4;
  const std::uint64_t data = sectors.Count();
  // The FAT also describes its own sectors and the DIFAT's, so its size is
  // the fixed point of a small, growing iteration.
  std::uint64_t fat = 0, difat = 0;
  for (;;) {
    // The FAT must also describe its own sectors and the DIFAT's. With 128 entries per sector and
    // 20000 data sectors: f = 157 and d = 1, then f = 158 and d = 1, then again 158 and 1, so it
    // stops.
    std::uint64_t f = CeilDiv(data + fat + difat, perSector);
    std::uint64_t d = f > kHeaderDifatEntries ? CeilDiv(f - kHeaderDifatEntries, perSector - 1) : 0;
    if (f == fat && d == difat) break;
    fat = f;
    difat = d;
  }
  // Checked once the sizes settle, since only the final counts are laid out.
  if (data + fat + difat > kMaxRegularSector) throw ComError(STG_E_DOCFILETOOLARGE);

  std::vector<std::uint32_t>& links = sectors.Links();
  // FAT sectors follow the data, and DIFAT sectors follow them. Their marks are added before
  // encoding, so the FAT describes them too.
  links.insert(links.end(), fat, kFatSector);
  links.insert(links.end(), difat, kDifatSector);
  std::vector<Byte> fatBytes = EncodeTable(links, sectorSize);

  std::vector<std::uint32_t> fatSectors(fat);
  for (std::uint64_t i = 0; i < fat; ++i) fatSectors[i] = static_cast<std::uint32_t>(data + i);
  header.fatSectorCount = static_cast<std::uint32_t>(fat);
  header.difat.fill(kFreeSector);
  // The header names the first kHeaderDifatEntries FAT sectors; the rest go into DIFAT sectors.
  std::copy_n(fatSectors.begin(), std::min<std::uint64_t>(fat, kHeaderDifatEntries), header.difat.begin());
  header.firstDifatSector = difat ? static_cast<std::uint32_t>(data + fat) : kEndOfChain;
  header.difatSectorCount = static_cast<std::uint32_t>(difat);

  std::vector<Byte> difatBytes(difat * sectorSize, Byte{0xFF});
  // i carries on across DIFAT sectors. Each holds perSector - 1 FAT sector numbers, and its last
  // slot names the next DIFAT sector, data + fat + k + 1, or the end mark on the last one.
  for (std::uint64_t k = 0, i = kHeaderDifatEntries; k < difat; ++k) {
    std::span<Byte> sector(difatBytes.data() + k * sectorSize, sectorSize);
    for (std::uint64_t slot = 0; slot + 1 < perSector && i < fat; ++slot, ++i)
      StoreLE<std::uint32_t>(sector, 4 * slot, fatSectors[i]);
    const std::uint32_t next = k + 1 < difat ? static_cast<std::uint32_t>(data + fat + k + 1) : kEndOfChain;
    StoreLE<std::uint32_t>(sector, 4 * (perSector - 1), next);
  }

  // Padding the header to a full sector keeps sector n at offset (n + 1) * sectorSize, as
  // SectorReader expects.
  std::vector<Byte> head(sectorSize, Byte{0});  // the header area is one sector long
  EncodeHeader(header, head);
  FileImage file;
  file.AppendOwned(std::move(head));
  // The append order matches the numbering: data sectors 0 to data - 1, then the FAT, then the
  // DIFAT.
  file.AppendImage(std::move(sectors.Image()));
  file.AppendOwned(std::move(fatBytes));
  file.AppendOwned(std::move(difatBytes));
  return file;
}

}  // namespace ov::cfb
