// Reading a compound file: header, FAT, directory, mini stream, then the
// elements storage by storage.
#include <algorithm>
#include <deque>

#include "compound_file.h"
#include "compound_header.h"
#include "directory.h"
#include "platform/com_error.h"
#include "platform/storage.h"
#include "sector_table.h"

namespace ov::cfb {
namespace {

[[noreturn]] void Corrupt() { throw ComError(STG_E_DOCFILECORRUPT); }

// The mini FAT is read whole from its own chain when the header names one; the mini stream is the
// root entry's chain, read for root.size bytes. Either stays empty when absent, and
// MiniSectorReader resolves small streams against both.
MiniSectorReader LoadMiniStream(SectorReader& sectors, const Header& header, const DirectoryEntry& root) {
  std::vector<Byte> miniFat;
  if (header.firstMiniFatSector != kEndOfChain) miniFat = sectors.ReadChain(header.firstMiniFatSector);
  std::vector<Byte> miniStream;
  if (root.size > 0) miniStream = sectors.ReadChain(root.startSector, root.size);
  return MiniSectorReader(miniFat, std::move(miniStream));
}

// Name and type are set by NewElement, so only the class, state bits and the two times are copied.
void CopyEntry(const DirectoryEntry& from, stg::Element& to) {
  to.clsid = from.clsid;
  to.stateBits = from.stateBits;
  to.created = from.created;
  to.modified = from.modified;
}

class TreeBuilder {
 public:
  // source: the open file, which large streams may share; null to copy them.
  TreeBuilder(DirectoryReader& directory, SectorReader& sectors, MiniSectorReader& mini,
              std::shared_ptr<stg::FileSource> source)
      : directory_(directory), sectors_(sectors), mini_(mini), source_(std::move(source)) {}

  // Builds the tree breadth-first: each storage taken from the front of the deque has its children
  // made and attached, and any storage among them is queued with its depth.
  stg::ElementPtr Build(const DirectoryEntry& rootEntry) {
    auto root = stg::NewElement(rootEntry.name, STGTY_STORAGE);
    CopyEntry(rootEntry, *root);
    std::deque<Pending> storages{{root.get(), rootEntry, 0}};
    while (!storages.empty()) {
      Pending storage = std::move(storages.front());
      storages.pop_front();
      // ChildrenOf yields the children in tree order and reaches each directory entry once at
      // most, so a shared or cyclic link throws before it can repeat elements.
      for (DirectoryEntry& entry : directory_.ChildrenOf(storage.entry)) {
        stg::ElementPtr element = MakeElement(entry);
        if (element->IsStorage()) {
          // Nesting deeper than stg::kMaxStorageDepth is treated as corruption.
          if (storage.depth + 1 > stg::kMaxStorageDepth) Corrupt();
          // The raw pointer kept in Pending stays usable because the element is added to its
          // parent's children just below, where the tree from root holds it.
          storages.push_back({element.get(), std::move(entry), storage.depth + 1});
        }
        // Two names that differ only in letter case are one name.
        if (!storage.element->children.emplace(element->name, element).second) Corrupt();
      }
    }
    return root;
  }

 private:
  struct Pending {
    stg::Element* element;
    DirectoryEntry entry;
    int depth;
  };

  // Any entry that is not a storage becomes a stream; ChildrenOf lets only those two types
  // through.
  stg::ElementPtr MakeElement(const DirectoryEntry& entry) {
    bool storage = entry.type == kTypeStorage;
    auto element = stg::NewElement(entry.name, storage ? STGTY_STORAGE : STGTY_STREAM);
    CopyEntry(entry, *element);
    if (!storage && entry.size > 0) {
      // A size of 4095 bytes is read from the mini stream and 4096 from regular sectors. A large
      // stream shares the open file when a source is given and ChainInPlace finds its chain in
      // place; otherwise its bytes are copied.
      if (entry.size < kMiniStreamCutoff)
        element->data = mini_.ReadChain(entry.startSector, entry.size);
      else if (auto inPlace = source_ ? sectors_.ChainInPlace(entry.startSector, entry.size) : std::nullopt)
        element->data.Share(source_, *inPlace, entry.size);
      else
        element->data = sectors_.ReadChain(entry.startSector, entry.size);
    }
    return element;
  }

  DirectoryReader& directory_;
  SectorReader& sectors_;
  MiniSectorReader& mini_;
  std::shared_ptr<stg::FileSource> source_;
};

stg::ElementPtr ReadTree(stg::FileSource& file, std::shared_ptr<stg::FileSource> source) {
  // The span is clipped to the file's size, so a file shorter than a header reaches ParseHeader
  // and fails there with STG_E_INVALIDHEADER.
  Header header = ParseHeader(file.Bytes(0, std::min(file.size(), kHeaderSize)));
  SectorReader sectors(file, header);
  DirectoryReader directory(sectors.ReadChain(header.firstDirectorySector), header.majorVersion);
  DirectoryEntry root = directory.Root();
  MiniSectorReader mini = LoadMiniStream(sectors, header, root);
  return TreeBuilder(directory, sectors, mini, std::move(source)).Build(root);
}

}  // namespace

stg::ElementPtr ReadCompoundFile(std::span<const Byte> file) {
  // The FileSource wraps the span only for this call, so null is passed and every stream is copied
  // rather than shared.
  stg::FileSource source(file);
  return ReadTree(source, nullptr);
}

stg::ElementPtr ReadCompoundFile(std::shared_ptr<stg::FileSource> file) {
  stg::FileSource& source = *file;
  // The reference is taken before file may be moved. Only a source that is an open file is passed
  // on for sharing; streams from any other source are copied.
  return ReadTree(source, file->IsFile() ? std::move(file) : nullptr);
}

}  // namespace ov::cfb
