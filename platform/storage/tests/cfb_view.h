#pragma once
// A small, independent reader of version 3 compound files for tests: it finds
// the fields that the hostile-file tests damage and the directory trees whose
// shape the red-black tests check. It trusts the file (tests hand it files
// the writer made) and reads only the FAT sectors named in the header.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/wintypes.h"

namespace ov::storage_test {

class CfbView {
 public:
  static constexpr std::uint32_t kEnd = 0xFFFFFFFE;
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;

  struct Entry {
    std::size_t offset = 0;  // of the 128-byte entry in the file
    std::u16string name;
    BYTE type = 0;
    BYTE color = 0;
    std::uint32_t left = kNone, right = kNone, child = kNone, start = 0;
    std::uint64_t size = 0;
  };

  explicit CfbView(std::vector<BYTE> bytes);

  static std::uint32_t Get32From(const std::vector<BYTE>& bytes, std::size_t at);
  static void Put32Into(std::vector<BYTE>& bytes, std::size_t at, std::uint32_t value);

  std::vector<BYTE>& bytes() { return bytes_; }
  std::uint32_t Get32(std::size_t at) const;
  void Put32(std::size_t at, std::uint32_t value);
  void Put16(std::size_t at, std::uint16_t value);
  std::size_t SectorOffset(std::uint32_t sector) const { return (std::size_t{sector} + 1) * 512; }
  // The FAT entry of a sector, as a file offset.
  std::size_t FatEntryOffset(std::uint32_t sector) const;
  std::vector<std::uint32_t> Chain(std::uint32_t start) const;

  const std::vector<Entry>& entries() const { return entries_; }
  // The entry with that name (the first, in directory order); throws when none has it.
  const Entry& Find(const std::u16string& name) const;
  std::uint32_t Sid(const std::u16string& name) const;

 private:
  std::vector<BYTE> bytes_;
  std::vector<std::uint32_t> fatSectors_;
  std::vector<Entry> entries_;
};

}  // namespace ov::storage_test
