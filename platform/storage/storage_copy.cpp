/*
 * Copies an element tree into any IStorage through its public methods alone. Streams are created
 * and filled with Write; storages are created or opened and then filled level by level.
 * CopyElementTo and CopyChildrenTo call each other, one level of the tree per pair of calls, and
 * every failing result from the destination is raised as a ComError.
 */
#include "storage_copy.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/com_error.h"
#include "platform/com_ptr.h"

namespace ov::stg {
namespace {

// Each child is opened for reading and writing with exclusive sharing, and it is released when the
// copy of it is done.
constexpr DWORD kChildMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// Write may accept fewer bytes than asked without failing; such a short write is reported as a
// full medium.
void WriteWhole(IStream& stream, const BYTE* bytes, ULONG count) {
  ULONG written = 0;
  RaiseIfFailed(stream.Write(bytes, count, &written));
  if (written != count) throw ComError(STG_E_MEDIUMFULL);
}

void CopyStream(IStorage& dest, const Element& element, const std::u16string& name) {
  ComPtr<IStream> stream;
  RaiseIfFailed(dest.CreateStream(name.c_str(), kChildMode | STGM_CREATE, 0, 0, stream.Put()));
  const StreamBytes& data = element.data;
  if (std::optional<std::span<const BYTE>> bytes = data.InMemory()) {
    for (std::size_t at = 0; at < bytes->size();) {
      // IStream::Write takes a ULONG count, so bytes in memory are written at most 1 GiB at a
      // time.
      auto chunk = static_cast<ULONG>(std::min<std::size_t>(bytes->size() - at, 1u << 30));
      WriteWhole(*stream.get(), bytes->data() + at, chunk);
      at += chunk;
    }
    return;
  }
  // Bytes in a file come through a bounded buffer.
  std::vector<BYTE> buffer(std::min<std::size_t>(data.size(), std::size_t{1} << 20));
  for (std::size_t at = 0; at < data.size();) {
    const auto chunk = static_cast<ULONG>(std::min(buffer.size(), data.size() - at));
    data.CopyOut(at, chunk, buffer.data());
    WriteWhole(*stream.get(), buffer.data(), chunk);
    at += chunk;
  }
}

// With kReplace, any element of that name gives way to a new, empty storage. With kMerge, a create
// without STGM_CREATE fails when the name is taken, and the existing storage is then opened so
// that the copy merges into it.
ComPtr<IStorage> DestinationStorage(IStorage& dest, const std::u16string& name, ExistingStorage existing) {
  ComPtr<IStorage> storage;
  if (existing == ExistingStorage::kReplace) {
    RaiseIfFailed(dest.CreateStorage(name.c_str(), kChildMode | STGM_CREATE, 0, 0, storage.Put()));
    return storage;
  }
  HRESULT hr = dest.CreateStorage(name.c_str(), kChildMode, 0, 0, storage.Put());
  if (hr == STG_E_FILEALREADYEXISTS)
    hr = dest.OpenStorage(name.c_str(), nullptr, kChildMode, nullptr, 0, storage.Put());
  // A stream of that name gives way to the storage.
  if (hr == STG_E_FILENOTFOUND) hr = dest.CreateStorage(name.c_str(), kChildMode | STGM_CREATE, 0, 0, storage.Put());
  RaiseIfFailed(hr);
  return storage;
}

// exclude is a null-terminated array of names, and a null exclude leaves nothing out. Names are
// matched with CompareNames.
bool Excluded(SNB exclude, const std::u16string& name) {
  for (SNB n = exclude; n && *n; ++n)
    if (CompareNames(*n, name) == 0) return true;
  return false;
}

}  // namespace

void CopyElementTo(IStorage& dest, const Element& element, const std::u16string& name, ExistingStorage existing) {
  if (!element.IsStorage()) return CopyStream(dest, element, name);
  ComPtr<IStorage> storage = DestinationStorage(dest, name, existing);
  CopyChildrenTo(*storage.get(), element, nullptr, false, false);
}

void CopyChildrenTo(IStorage& dest, const Element& source, SNB exclude, bool skipStreams, bool skipStorages) {
  // A mask of 0xFFFFFFFF makes source's state bits replace all of dest's rather than merge with
  // them.
  RaiseIfFailed(dest.SetClass(source.clsid));
  RaiseIfFailed(dest.SetStateBits(source.stateBits, 0xFFFFFFFF));
  for (const auto& [key, child] : source.children) {
    if (Excluded(exclude, child->name) || (child->IsStorage() ? skipStorages : skipStreams)) continue;
    // Children always merge. Streams are recreated with STGM_CREATE in any case, and a storage
    // already in dest keeps whatever the copy does not overwrite.
    CopyElementTo(dest, *child, child->name, ExistingStorage::kMerge);
  }
}

}  // namespace ov::stg
