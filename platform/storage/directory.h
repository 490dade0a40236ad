#pragma once
// The directory: 128-byte entries, one per storage and stream, the children of
// each storage linked as a red-black tree in name order.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "cfb_format.h"
#include "element_tree.h"

namespace ov::cfb {

// ---- Writing ----

struct DirectoryRecord {
  const stg::Element* element = nullptr;
  Byte type = kTypeStream;
  Byte color = kBlack;
  std::uint32_t left = kNoStream;
  std::uint32_t right = kNoStream;
  std::uint32_t child = kNoStream;
  std::uint32_t startSector = kEndOfChain;  // streams and the root (its mini stream)
  std::uint64_t size = 0;
};

// Numbers the root (entry 0) and every element below it, and links the
// children of each storage as a balanced tree coloured as a valid red-black
// tree: independent readers walk the trees recursively, and a long chain of
// siblings runs them out of stack.
std::vector<DirectoryRecord> LayoutDirectory(const stg::Element& root);

// The entries as directory sectors, the last filled with unused entries.
std::vector<Byte> EncodeDirectory(const std::vector<DirectoryRecord>& records, std::size_t sectorSize);

// ---- Reading ----

struct DirectoryEntry {
  std::uint32_t sid = kNoStream;
  std::u16string name;
  Byte type = kTypeUnused;
  std::uint32_t left = kNoStream;
  std::uint32_t right = kNoStream;
  std::uint32_t child = kNoStream;
  CLSID clsid{};
  DWORD stateBits = 0;
  FILETIME created{};
  FILETIME modified{};
  std::uint32_t startSector = kEndOfChain;
  std::uint64_t size = 0;
};

class DirectoryReader {
 public:
  DirectoryReader(std::vector<Byte> bytes, std::uint16_t majorVersion);

  // Entry 0, which must be the root.
  DirectoryEntry Root();
  // The elements of a storage in tree order. Each entry of the directory is
  // reached once at most, so a cycle or an entry linked twice is corruption;
  // the walk keeps its own stack, however deep a hostile tree is.
  std::vector<DirectoryEntry> ChildrenOf(const DirectoryEntry& storage);

 private:
  DirectoryEntry Reach(std::uint32_t sid);
  DirectoryEntry Decode(std::uint32_t sid) const;

  std::vector<Byte> bytes_;
  std::uint16_t majorVersion_;
  std::vector<bool> reached_;
};

}  // namespace ov::cfb
