/*
 * Lays out, encodes and decodes the directory. LayoutDirectory numbers elements breadth-first, the
 * root as entry 0 and each storage's children as one run of consecutive entries, then LinkChildren
 * links each run as a midpoint-balanced tree whose top becomes the parent's child link.
 * EncodeDirectory writes the records as 128-byte entries padded to whole sectors. DirectoryReader
 * keeps the raw directory bytes, decodes an entry only when it is reached, and marks it in
 * reached_, so its iterative in-order walk throws on any entry that is out of range or linked
 * twice.
 */
#include "directory.h"

#include <bit>
#include <deque>

#include "platform/byte_order.h"
#include "platform/com_error.h"
#include "platform/storage.h"

namespace ov::cfb {
namespace {

[[noreturn]] void Corrupt() { throw ComError(STG_E_DOCFILECORRUPT); }

// ---- Balanced trees ----

// Links records [lo, hi) (in name order) as a tree built around midpoints, so
// the two subtrees of every node differ in size by one at most: all empty links
// then hang at the last two depths, and colouring the nodes of the deepest,
// partly filled level red gives every path the same number of black nodes.
std::uint32_t LinkBalanced(std::vector<DirectoryRecord>& records, std::uint32_t lo, std::uint32_t hi, int depth,
                           int redDepth) {
  // An empty range ends a branch with kNoStream.
  if (lo >= hi) return kNoStream;
  std::uint32_t mid = lo + (hi - lo) / 2;
  DirectoryRecord& node = records[mid];
  node.color = depth == redDepth ? kRed : kBlack;
  // lo and hi index records directly, so the returned left and right links are absolute SIDs.
  std::uint32_t left = LinkBalanced(records, lo, mid, depth + 1, redDepth);
  std::uint32_t right = LinkBalanced(records, mid + 1, hi, depth + 1, redDepth);
  records[mid].left = left;
  records[mid].right = right;
  return mid;
}

std::uint32_t LinkChildren(std::vector<DirectoryRecord>& records, std::uint32_t first, std::uint32_t count) {
  if (count == 0) return kNoStream;
  // For 5 children, bit_width is 3, so the deepest level is 2; 6 is not a power of two, so the
  // tree is not full. Entries 2 (top), 1 and 4 are black, and 0 and 3 at depth 2 are red, leaving
  // two black nodes on every path.
  int deepest = std::bit_width(count) - 1;  // depth of the last level of a midpoint tree
  bool full = std::has_single_bit(count + 1);
  // A full tree, such as 3 children, and a single child (deepest 0) get -1, a depth no node has,
  // so every node is black.
  int redDepth = full || deepest == 0 ? -1 : deepest;
  return LinkBalanced(records, first, first + count, 0, redDepth);
}

// A FILETIME is stored as its low 32-bit half, then its high half.
void PutTime(std::span<Byte> b, std::size_t at, const FILETIME& t) {
  StoreLE<std::uint32_t>(b, at, t.dwLowDateTime);
  StoreLE<std::uint32_t>(b, at + 4, t.dwHighDateTime);
}

FILETIME GetTime(std::span<const Byte> b, std::size_t at) {
  return {LoadLE<std::uint32_t>(b, at), LoadLE<std::uint32_t>(b, at + 4)};
}

// Unused entries are all zero except the three links, which must read as kNoStream rather than as
// links to entry 0.
void EncodeUnused(std::span<Byte> e) {
  std::fill(e.begin(), e.end(), Byte{0});
  StoreLE<std::uint32_t>(e, entry::kLeft, kNoStream);
  StoreLE<std::uint32_t>(e, entry::kRight, kNoStream);
  StoreLE<std::uint32_t>(e, entry::kChild, kNoStream);
}

void EncodeRecord(const DirectoryRecord& r, std::span<Byte> e) {
  EncodeUnused(e);
  const stg::Element& element = *r.element;
  // The root is always "Root Entry", whatever a file read earlier called it.
  std::u16string_view name = r.type == kTypeRoot ? std::u16string_view(u"Root Entry") : element.name;
  for (std::size_t i = 0; i < name.size(); ++i) StoreLE<std::uint16_t>(e, entry::kName + 2 * i, name[i]);
  // The length counts bytes including the terminating zero: "Root Entry" has 10 characters and
  // gives 22.
  StoreLE<std::uint16_t>(e, entry::kNameLength, static_cast<std::uint16_t>(2 * (name.size() + 1)));
  e[entry::kType] = r.type;
  e[entry::kColor] = r.color;
  StoreLE<std::uint32_t>(e, entry::kLeft, r.left);
  StoreLE<std::uint32_t>(e, entry::kRight, r.right);
  StoreLE<std::uint32_t>(e, entry::kChild, r.child);
  StoreGuid(e, entry::kClsid, element.clsid);
  if (r.type != kTypeStream) {  // the format keeps a stream's state and times zero
    StoreLE<std::uint32_t>(e, entry::kStateBits, element.stateBits);
    // The root's creation time belongs to the file, so it stays zero as well.
    if (r.type == kTypeStorage) PutTime(e, entry::kCreationTime, element.created);
    PutTime(e, entry::kModifiedTime, element.modified);
  }
  // Storages store 0; streams store their chain's first sector, and the root stores the mini
  // stream's first sector.
  StoreLE<std::uint32_t>(e, entry::kStartSector, r.type == kTypeStorage ? 0 : r.startSector);
  StoreLE<std::uint64_t>(e, entry::kSize, r.size);
}

}  // namespace

std::vector<DirectoryRecord> LayoutDirectory(const stg::Element& root) {
  // records grows while storages are queued, so the queue holds SIDs (indices) rather than
  // references into the vector.
  std::vector<DirectoryRecord> records(1);
  records[0].element = &root;
  records[0].type = kTypeRoot;
  std::deque<std::uint32_t> storages{0};
  while (!storages.empty()) {
    std::uint32_t sid = storages.front();
    storages.pop_front();
    auto first = static_cast<std::uint32_t>(records.size());
    // The children of one storage take SIDs first to records.size() - 1 in the map's order, which
    // LinkBalanced takes as name order.
    for (const auto& [name, child] : records[sid].element->children) {
      DirectoryRecord record;
      record.element = child.get();
      record.type = child->IsStorage() ? kTypeStorage : kTypeStream;
      // A storage's SID is records.size() just before its push_back.
      if (child->IsStorage()) storages.push_back(static_cast<std::uint32_t>(records.size()));
      records.push_back(record);
    }
    // Checked after each storage's children, before the size is narrowed to 32 bits.
    if (records.size() > kMaxRegularSid) throw ComError(STG_E_DOCFILETOOLARGE);
    auto count = static_cast<std::uint32_t>(records.size() - first);
    std::uint32_t top = LinkChildren(records, first, count);
    records[sid].child = top;
  }
  return records;
}

std::vector<Byte> EncodeDirectory(const std::vector<DirectoryRecord>& records, std::size_t sectorSize) {
  std::size_t perSector = sectorSize / kDirectoryEntrySize;
  // Rounded up to whole sectors: a 512-byte sector holds 4 entries, so 5 records become 8 slots
  // and 1024 bytes.
  std::size_t slots = (records.size() + perSector - 1) / perSector * perSector;
  std::vector<Byte> bytes(slots * kDirectoryEntrySize);
  for (std::size_t i = 0; i < slots; ++i) {
    std::span<Byte> e(bytes.data() + i * kDirectoryEntrySize, kDirectoryEntrySize);
    if (i < records.size())
      EncodeRecord(records[i], e);
    else
      EncodeUnused(e);
  }
  return bytes;
}

// ---- Reading ----

DirectoryReader::DirectoryReader(std::vector<Byte> bytes, std::uint16_t majorVersion)
    : bytes_(std::move(bytes)), majorVersion_(majorVersion), reached_(bytes_.size() / kDirectoryEntrySize, false) {}

DirectoryEntry DirectoryReader::Decode(std::uint32_t sid) const {
  // No range check here; Reach has already required sid < reached_.size().
  std::span<const Byte> e(bytes_.data() + std::size_t{sid} * kDirectoryEntrySize, kDirectoryEntrySize);
  DirectoryEntry d;
  d.sid = sid;
  std::uint16_t nameBytes = LoadLE<std::uint16_t>(e, entry::kNameLength);
  // 4 bytes is one character plus the zero and 64 is the 31 allowed plus the zero; odd lengths are
  // rejected.
  if (nameBytes < 4 || nameBytes > 2 * (kMaxNameChars + 1) || nameBytes % 2 != 0) Corrupt();
  // Reads nameBytes / 2 - 1 characters and skips the terminator; a zero inside the name is
  // corruption.
  for (std::size_t i = 0; i + 1 < nameBytes / 2u; ++i) {
    char16_t c = LoadLE<std::uint16_t>(e, entry::kName + 2 * i);
    if (c == 0) Corrupt();
    d.name.push_back(c);
  }
  d.type = e[entry::kType];
  d.left = LoadLE<std::uint32_t>(e, entry::kLeft);
  d.right = LoadLE<std::uint32_t>(e, entry::kRight);
  d.child = LoadLE<std::uint32_t>(e, entry::kChild);
  d.clsid = LoadGuid(e, entry::kClsid);
  d.stateBits = LoadLE<std::uint32_t>(e, entry::kStateBits);
  d.created = GetTime(e, entry::kCreationTime);
  d.modified = GetTime(e, entry::kModifiedTime);
  d.startSector = LoadLE<std::uint32_t>(e, entry::kStartSector);
  // Some version 3 writers left the high half of the size uninitialised.
  d.size = majorVersion_ == 3 ? LoadLE<std::uint32_t>(e, entry::kSize) : LoadLE<std::uint64_t>(e, entry::kSize);
  return d;
}

DirectoryEntry DirectoryReader::Reach(std::uint32_t sid) {
  // An out-of-range SID, or a second visit to an entry through a cycle or a shared link, is
  // corruption.
  if (sid >= reached_.size() || reached_[sid]) Corrupt();
  reached_[sid] = true;
  return Decode(sid);
}

DirectoryEntry DirectoryReader::Root() {
  // Marking entry 0 as reached also makes any child link back to the root fail.
  DirectoryEntry root = Reach(0);
  if (root.type != kTypeRoot) Corrupt();
  return root;
}

std::vector<DirectoryEntry> DirectoryReader::ChildrenOf(const DirectoryEntry& storage) {
  std::vector<DirectoryEntry> children;
  // An explicit stack, so a deep or degenerate tree cannot exhaust the call stack.
  std::vector<DirectoryEntry> pending;  // entries whose left subtree is being walked
  std::uint32_t next = storage.child;
  while (next != kNoStream || !pending.empty()) {
    while (next != kNoStream) {
      DirectoryEntry entry = Reach(next);
      // Only storages and streams may hang in a storage's tree; a root or unused entry there is
      // corruption.
      if (entry.type != kTypeStorage && entry.type != kTypeStream) Corrupt();
      next = entry.left;
      pending.push_back(std::move(entry));
    }
    // Once the leftmost path is exhausted, the top of pending is the next entry in order, and the
    // walk goes on into its right subtree.
    children.push_back(std::move(pending.back()));
    pending.pop_back();
    next = children.back().right;
  }
  return children;
}

}  // namespace ov::cfb
