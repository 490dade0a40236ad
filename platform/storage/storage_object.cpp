// Storages of a compound file: the elements they hold, and Commit and Revert.
#include "storage_object.h"

#include <mutex>

#include "access_mode.h"
#include "element_stat.h"
#include "guarded_call.h"
#include "platform/com_object.h"
#include "stat_enumerator.h"
#include "storage_copy.h"
#include "stream_object.h"

namespace ov::stg {
namespace {

// An IStorage over one Opened record, which holds this storage's element, its mode, its parent and
// the shared file context. Element methods change the element tree in memory, and the file is
// written only by a root's commit or by a direct root's release.
class StorageObject : public IStorage {
 public:
  OV_INTERFACE_TABLE(StorageObject, OV_INTERFACE(IStorage))

  explicit StorageObject(std::shared_ptr<Opened> opened) : opened_(std::move(opened)) {}

  // Runs with the file's mutex held. Every release marks the Opened record closed, whether or not
  // it is the root.
  ~StorageObject() {
    std::lock_guard lock(opened_->file->mutex);
    bool deleting = opened_->IsRoot() && opened_->file->deleteOnRelease;
    // Only a direct, live root writes on release, and only when the file is not to be deleted on
    // release. A root that is to be deleted skips the write and has its file removed afterwards.
    if (opened_->IsRoot() && !opened_->transacted && !deleting && opened_->Live()) {
      // A failure here has no caller to go to; Commit first to see it.
      StorageBoundary([&] { WriteRoot(*opened_); });
    }
    opened_->closed = true;
    if (deleting) RemoveFile(opened_->file->path);
  }

  // ---- Elements ----
  HRESULT STDMETHODCALLTYPE CreateStream(const OLECHAR* pwcsName, DWORD grfMode, DWORD reserved1, DWORD reserved2,
                                         IStream** ppstm) override {
    // The out-pointer is nulled before any other check, so the caller holds null whenever the call
    // fails.
    if (!ppstm) return STG_E_INVALIDPOINTER;
    *ppstm = nullptr;
    return Guarded(*opened_, [&] {
      if (reserved1 || reserved2) throw ComError(STG_E_INVALIDPARAMETER);
      std::u16string name = CheckNewName(pwcsName);
      CheckChildMode(grfMode, ChildKind::kStream, opened_->mode, true);
      // The STGM_CREATE bit decides whether AddChild may replace an existing element of that name
      // that is not open.
      ElementPtr element = AddChild(std::move(name), STGTY_STREAM, grfMode & STGM_CREATE);
      *ppstm = MakeStream(Open(element, grfMode)).Detach();
    });
  }

  HRESULT STDMETHODCALLTYPE OpenStream(const OLECHAR* pwcsName, void* reserved1, DWORD grfMode, DWORD reserved2,
                                       IStream** ppstm) override {
    if (!ppstm) return STG_E_INVALIDPOINTER;
    *ppstm = nullptr;
    return Guarded(*opened_, [&] {
      if (reserved1 || reserved2) throw ComError(STG_E_INVALIDPARAMETER);
      std::u16string_view name = CheckLookupName(pwcsName);
      CheckChildMode(grfMode, ChildKind::kStream, opened_->mode, false);
      *ppstm = MakeStream(Open(FindChild(name, STGTY_STREAM), grfMode)).Detach();
    });
  }

  HRESULT STDMETHODCALLTYPE CreateStorage(const OLECHAR* pwcsName, DWORD grfMode, DWORD reserved1, DWORD reserved2,
                                          IStorage** ppstg) override {
    if (!ppstg) return STG_E_INVALIDPOINTER;
    *ppstg = nullptr;
    return Guarded(*opened_, [&] {
      if (reserved1 || reserved2) throw ComError(STG_E_INVALIDPARAMETER);
      std::u16string name = CheckNewName(pwcsName);
      CheckChildMode(grfMode, ChildKind::kStorage, opened_->mode, true);
      // Depth counts from the root; a storage that would lie deeper than kMaxStorageDepth is
      // refused.
      if (opened_->Depth() + 1 > kMaxStorageDepth) throw ComError(STG_E_INVALIDFUNCTION);
      ElementPtr element = AddChild(std::move(name), STGTY_STORAGE, grfMode & STGM_CREATE);
      *ppstg = MakeStorage(Open(element, grfMode)).Detach();
    });
  }

  HRESULT STDMETHODCALLTYPE OpenStorage(const OLECHAR* pwcsName, IStorage* pstgPriority, DWORD grfMode, SNB snbExclude,
                                        DWORD reserved, IStorage** ppstg) override {
    if (!ppstg) return STG_E_INVALIDPOINTER;
    *ppstg = nullptr;
    return Guarded(*opened_, [&] {
      // Priority opening and exclusion lists are not supported, so any of them is refused as an
      // invalid parameter.
      if (pstgPriority || snbExclude || reserved) throw ComError(STG_E_INVALIDPARAMETER);
      std::u16string_view name = CheckLookupName(pwcsName);
      CheckChildMode(grfMode, ChildKind::kStorage, opened_->mode, false);
      *ppstg = MakeStorage(Open(FindChild(name, STGTY_STORAGE), grfMode)).Detach();
    });
  }

  HRESULT STDMETHODCALLTYPE CopyTo(DWORD ciidExclude, const IID* rgiidExclude, SNB snbExclude,
                                   IStorage* pstgDest) override {
    if (!pstgDest || (ciidExclude && !rgiidExclude)) return STG_E_INVALIDPOINTER;
    bool skipStreams = false, skipStorages = false;
    // Only IID_IStream and IID_IStorage have any effect; other IIDs in the list are ignored.
    for (DWORD i = 0; i < ciidExclude; ++i) {
      skipStreams |= rgiidExclude[i] == IID_IStream;
      skipStorages |= rgiidExclude[i] == IID_IStorage;
    }
    return StorageBoundary([&] {
      // The copy reads a snapshot, so a destination inside this storage
      // (or the storage itself) cannot feed the copy with its own output.
      ElementPtr snapshot = Snapshot([&]() -> const Element& { return Self(); });
      CopyChildrenTo(*pstgDest, *snapshot, snbExclude, skipStreams, skipStorages);
    });
  }

  HRESULT STDMETHODCALLTYPE MoveElementTo(const OLECHAR* pwcsName, IStorage* pstgDest, const OLECHAR* pwcsNewName,
                                          DWORD grfFlags) override {
    if (!pstgDest) return STG_E_INVALIDPOINTER;
    return StorageBoundary([&] {
      if (grfFlags != STGMOVE_MOVE && grfFlags != STGMOVE_COPY) throw ComError(STG_E_INVALIDFLAG);
      std::u16string_view name = CheckLookupName(pwcsName);
      std::u16string newName = CheckNewName(pwcsNewName);
      bool move = grfFlags == STGMOVE_MOVE;
      // The lookup and, for a move, the writability and open checks run under the lock before
      // anything is copied. A move of an open element therefore fails without touching the
      // destination.
      ElementPtr snapshot = Snapshot([&]() -> const Element& {
        ElementPtr element = FindChild(name);
        if (move) {
          opened_->CheckWritable();
          if (IsOpen(*element)) throw ComError(STG_E_ACCESSDENIED);
        }
        return *element;
      });
      // Without this early return, a move onto the same name in the same storage would replace the
      // element with its copy and then destroy it.
      if (IsSelf(*pstgDest) && CompareNames(name, newName) == 0) return;  // onto itself
      CopyElementTo(*pstgDest, *snapshot, newName, ExistingStorage::kReplace);
      // The source is destroyed only after the copy succeeded; if destroying fails, the copy stays
      // in the destination.
      if (move) RaiseIfFailed(DestroyElement(pwcsName));
    });
  }

  // ---- Transactions ----
  HRESULT STDMETHODCALLTYPE Commit(DWORD grfCommitFlags) override {
    return Guarded(*opened_, [&] {
      // Only the low four bits may be set; any higher flag is refused.
      if (grfCommitFlags & ~0xFu) throw ComError(STG_E_INVALIDFLAG);
      // A direct storage passes its changes up through CommitThrough. A transacted child assigns
      // its working element's contents to its base, marks the change and commits through its
      // parent. A transacted root writes the file in CommitRoot.
      if (!opened_->transacted) return CommitThrough(*opened_);
      if (!CanWrite(opened_->mode)) return;  // nothing can have changed
      if (opened_->IsRoot()) return CommitRoot(grfCommitFlags);
      AssignContents(*opened_->base, *opened_->element);
      opened_->MarkChanged();
      CommitThrough(*opened_->parent);
    });
  }

  HRESULT STDMETHODCALLTYPE Revert() override {
    return Guarded(*opened_, [&] {
      if (!opened_->transacted) return;
      // The working element becomes a fresh deep copy of the base, so later edits cannot reach the
      // base. For a direct storage, Revert does nothing and succeeds.
      opened_->element = CopyElement(*opened_->base);
      ++opened_->generation;
    });
  }

  // ---- Enumeration and changes ----
  HRESULT STDMETHODCALLTYPE EnumElements(DWORD reserved1, void* reserved2, DWORD reserved3,
                                         IEnumSTATSTG** ppenum) override {
    if (!ppenum) return STG_E_INVALIDPOINTER;
    *ppenum = nullptr;
    return Guarded(*opened_, [&] {
      if (reserved1 || reserved2 || reserved3) throw ComError(STG_E_INVALIDPARAMETER);
      // The records are copied out here, so the enumerator never sees later changes to the
      // children.
      std::vector<ElementInfo> elements;
      elements.reserve(Self().children.size());
      for (const auto& [key, child] : Self().children) elements.push_back(InfoOf(*child));
      *ppenum = MakeStatEnumerator(std::move(elements)).Detach();
    });
  }

  // An open element goes away all the same; the objects that have it open
  // (and what was opened through them) answer STG_E_REVERTED from then on.
  HRESULT STDMETHODCALLTYPE DestroyElement(const OLECHAR* pwcsName) override {
    return Guarded(*opened_, [&] {
      std::u16string_view name = CheckLookupName(pwcsName);
      opened_->CheckWritable();
      auto it = Self().children.find(name);
      if (it == Self().children.end()) throw ComError(STG_E_FILENOTFOUND);
      // Whatever has the element open is closed before the element is erased from the children.
      CloseOpener(*it->second);
      Self().children.erase(it);
      opened_->MarkChanged();
    });
  }

  HRESULT STDMETHODCALLTYPE RenameElement(const OLECHAR* pwcsOldName, const OLECHAR* pwcsNewName) override {
    return Guarded(*opened_, [&] {
      std::u16string_view oldName = CheckLookupName(pwcsOldName);
      std::u16string newName = CheckNewName(pwcsNewName);
      opened_->CheckWritable();
      Children& children = Self().children;
      auto it = children.find(oldName);
      if (it == children.end()) throw ComError(STG_E_FILENOTFOUND);
      auto clash = children.find(newName);
      // Renaming to a name that another element holds, or renaming an open element, is refused. A
      // name that finds the element itself does not count as a clash.
      if ((clash != children.end() && clash != it) || IsOpen(*it->second)) throw ComError(STG_E_ACCESSDENIED);
      // The map node is extracted and reinserted, so the key and the element's own name change
      // together without copying the element.
      auto node = children.extract(it);
      node.key() = newName;
      node.mapped()->name = std::move(newName);
      children.insert(std::move(node));
      opened_->MarkChanged();
    });
  }

  // The format keeps times for storages only; a stream's are accepted and dropped.
  HRESULT STDMETHODCALLTYPE SetElementTimes(const OLECHAR* pwcsName, const FILETIME* pctime, const FILETIME* patime,
                                            const FILETIME* pmtime) override {
    return Guarded(*opened_, [&] {
      opened_->CheckWritable();
      // A null name sets the times of this storage itself.
      Element& element = pwcsName ? *FindChild(CheckLookupName(pwcsName)) : Self();
      if (!element.IsStorage()) return;
      if (pctime) element.created = *pctime;
      if (pmtime) element.modified = *pmtime;
      opened_->MarkChanged();
    });
  }

  HRESULT STDMETHODCALLTYPE SetClass(REFCLSID clsid) override {
    return Guarded(*opened_, [&] {
      opened_->CheckWritable();
      Self().clsid = clsid;
      opened_->MarkChanged();
    });
  }

  HRESULT STDMETHODCALLTYPE SetStateBits(DWORD grfStateBits, DWORD grfMask) override {
    return Guarded(*opened_, [&] {
      opened_->CheckWritable();
      // Only bits set in grfMask change: with stateBits 0b1100, grfStateBits 0b0011 and mask
      // 0b0101, the result is 0b1001.
      Self().stateBits = (Self().stateBits & ~grfMask) | (grfStateBits & grfMask);
      opened_->MarkChanged();
    });
  }

  // The root's name is the file's absolute path, as on Windows.
  HRESULT STDMETHODCALLTYPE Stat(STATSTG* pstatstg, DWORD grfStatFlag) override {
    if (!pstatstg) return STG_E_INVALIDPOINTER;
    return Guarded(*opened_, [&] {
      ElementInfo info = InfoOf(Self());
      if (opened_->IsRoot()) info.name = Utf8ToUtf16(AbsolutePath(opened_->file->path));
      FillStat(info, opened_->mode, grfStatFlag, *pstatstg);
    });
  }

 private:
  // A deep copy of what pick answers, taken with the file locked.
  template <class F>
  ElementPtr Snapshot(F&& pick) {
    // The lock stays held until CopyElement returns, so pick's element cannot change while it is
    // being copied.
    const auto lock = opened_->LockLive();
    return CopyElement(pick());
  }

  Element& Self() { return *opened_->element; }

  // Two COM pointers refer to the same object only when their IUnknown pointers are equal, so
  // those are compared rather than the IStorage pointers.
  bool IsSelf(IStorage& other) {
    ComPtr<IUnknown> mine, theirs;
    return SUCCEEDED(QueryInterface(IID_IUnknown, mine.PutVoid())) &&
           SUCCEEDED(other.QueryInterface(IID_IUnknown, theirs.PutVoid())) && mine == theirs;
  }

  // STG_E_FILENOTFOUND unless there is a child of that name (and type, if given).
  ElementPtr FindChild(std::u16string_view name, DWORD type = 0) {
    auto it = Self().children.find(name);
    // A type of 0 matches any type; a name held by an element of the other type is reported as not
    // found.
    if (it == Self().children.end() || (type && it->second->type != type)) throw ComError(STG_E_FILENOTFOUND);
    return it->second;
  }

  // A new, empty child; it replaces an element of that name only when asked
  // to and only when that element is not open.
  ElementPtr AddChild(std::u16string name, DWORD type, bool replace) {
    // Writability is checked first, so a read-only storage refuses the call even when the name is
    // free.
    opened_->CheckWritable();
    Children& children = Self().children;
    auto it = children.find(name);
    if (it != children.end()) {
      if (!replace) throw ComError(STG_E_FILEALREADYEXISTS);
      if (IsOpen(*it->second)) throw ComError(STG_E_ACCESSDENIED);
      children.erase(it);
    }
    ElementPtr element = NewElement(name, type);
    children.emplace(std::move(name), element);
    opened_->MarkChanged();
    return element;
  }

  // Opens a child element; an element is open once at a time.
  std::shared_ptr<Opened> Open(const ElementPtr& element, DWORD mode) {
    // Only storages can be transacted, so STGM_TRANSACTED on a stream is ignored.
    if (IsOpen(*element)) throw ComError(STG_E_ACCESSDENIED);
    bool transacted = element->IsStorage() && (mode & STGM_TRANSACTED);
    return OpenElement(opened_->file, opened_, element, mode, transacted);
  }

  // The file changes here and only here for a transacted root.
  void CommitRoot(DWORD flags) {
    FileContext& file = *opened_->file;
    if (flags & STGC_ONLYIFCURRENT) {
      std::optional<FileStamp> now = StampOf(file.path);
      // The commit is refused only when both the file's current stamp and the recorded stamp are
      // known and they differ; if either is unknown, the check passes.
      if (now && file.stamp && *now != *file.stamp) throw ComError(STG_E_NOTCURRENT);
    }
    // The base is refreshed only when WriteRoot returns true, so a later Revert returns to what
    // the last write put in the file.
    if (WriteRoot(*opened_)) opened_->base = CopyElement(*opened_->element);
  }

  std::shared_ptr<Opened> opened_;
};

}  // namespace

ComPtr<IStorage> MakeStorage(std::shared_ptr<Opened> opened) {
  auto storage = ComObject<StorageObject>::Create(std::move(opened));
  return ComPtr<IStorage>(storage.get());
}

}  // namespace ov::stg
