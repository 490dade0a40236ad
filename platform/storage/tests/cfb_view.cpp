/*
 * Parses a compound file image once, at construction: it reads the FAT sector numbers from the
 * header, follows the directory chain and decodes every 128-byte slot into an Entry. Later lookups
 * (Find, Sid, Chain, FatEntryOffset) read those tables and bytes_. Put16 and Put32 change bytes_
 * but not the parsed entries, so damage written after construction is not seen through entries().
 */
#include "cfb_view.h"

#include <stdexcept>

namespace ov::storage_test {

CfbView::CfbView(std::vector<BYTE> bytes) : bytes_(std::move(bytes)) {
  std::uint32_t fatCount = Get32(0x2C);
  // Only the header's own list of FAT sectors is read, at most 109 of its slots; FAT sectors
  // listed anywhere else are not followed.
  for (std::uint32_t i = 0; i < fatCount && i < 109; ++i) fatSectors_.push_back(Get32(0x4C + 4 * i));
  for (std::uint32_t sector : Chain(Get32(0x30))) {
    // Each 512-byte directory sector holds four 128-byte entries, and every slot is kept, empty
    // ones included, so an entry's index in entries_ is its directory id.
    for (std::size_t at = SectorOffset(sector); at < SectorOffset(sector) + 512; at += 128) {
      Entry e;
      e.offset = at;
      // The length field counts bytes, the terminating zero included: a 4-character name has 10,
      // giving chars = 5, and the loop takes the 4 characters before the terminator.
      std::size_t chars = bytes_[at + 0x40] / 2;
      for (std::size_t i = 0; i + 1 < chars; ++i)
        e.name.push_back(static_cast<char16_t>(bytes_[at + 2 * i] | bytes_[at + 2 * i + 1] << 8));
      e.type = bytes_[at + 0x42];
      e.color = bytes_[at + 0x43];
      e.left = Get32(at + 0x44);
      e.right = Get32(at + 0x48);
      e.child = Get32(at + 0x4C);
      e.start = Get32(at + 0x74);
      e.size = Get32(at + 0x78);
      entries_.push_back(e);
    }
  }
}

std::uint32_t CfbView::Get32From(const std::vector<BYTE>& bytes, std::size_t at) {
  // Little-endian; the top byte is widened to 32 bits before its shift, so that shift is not done
  // on a signed int.
  return static_cast<std::uint32_t>(bytes.at(at) | bytes.at(at + 1) << 8 | bytes.at(at + 2) << 16) |
         static_cast<std::uint32_t>(bytes.at(at + 3)) << 24;
}

void CfbView::Put32Into(std::vector<BYTE>& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<BYTE>(value >> (8 * i));
}

std::uint32_t CfbView::Get32(std::size_t at) const { return Get32From(bytes_, at); }

void CfbView::Put32(std::size_t at, std::uint32_t value) { Put32Into(bytes_, at, value); }

void CfbView::Put16(std::size_t at, std::uint16_t value) {
  bytes_.at(at) = static_cast<BYTE>(value);
  bytes_.at(at + 1) = static_cast<BYTE>(value >> 8);
}

std::size_t CfbView::FatEntryOffset(std::uint32_t sector) const {
  // Each FAT sector holds 128 four-byte entries: sector 130 is entry 2 of the second FAT sector, 8
  // bytes into it.
  return SectorOffset(fatSectors_.at(sector / 128)) + 4 * (sector % 128);
}

std::vector<std::uint32_t> CfbView::Chain(std::uint32_t start) const {
  std::vector<std::uint32_t> chain;
  for (std::uint32_t s = start; s != kEnd; s = Get32(FatEntryOffset(s))) {
    chain.push_back(s);
    // A chain with more links than the file has sectors must revisit a sector, so it is reported
    // rather than followed forever.
    if (chain.size() > bytes_.size() / 512) throw std::runtime_error("the test file has a looping chain");
  }
  return chain;
}

const CfbView::Entry& CfbView::Find(const std::u16string& name) const {
  for (const Entry& e : entries_)
    if (e.type != 0 && e.name == name) return e;
  throw std::runtime_error("no directory entry of that name");
}

std::uint32_t CfbView::Sid(const std::u16string& name) const {
  // The directory id is the entry's index, found by pointer difference into entries_.
  return static_cast<std::uint32_t>(&Find(name) - entries_.data());
}

}  // namespace ov::storage_test
