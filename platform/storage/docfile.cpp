// Making and opening compound files.
//
// Sharing flags are checked for sense but not enforced between processes:
// each open reads the whole file, and each write replaces it whole, so
// another process sees either version, never a mix. STGC_ONLYIFCURRENT
// refuses a Commit when the file was replaced since it was read.
#include "access_mode.h"
#include "compound_file.h"
#include "compound_header.h"
#include "file_io.h"
#include "open_element.h"
#include "platform/storage.h"
#include "storage_error.h"
#include "storage_object.h"

namespace {

using namespace ov::stg;

std::string PathOf(const OLECHAR* name) {
  if (!name || !*name) throw ov::ComError(STG_E_INVALIDNAME);
  return ov::OleToUtf8(name);
}

// Removes a file this call made unless the call gets to the end.
class NewFileGuard {
 public:
  explicit NewFileGuard(std::string path) : path_(std::move(path)) {}
  ~NewFileGuard() {
    if (!path_.empty()) RemoveFile(path_);
  }
  NewFileGuard(const NewFileGuard&) = delete;
  NewFileGuard& operator=(const NewFileGuard&) = delete;
  void Keep() { path_.clear(); }

 private:
  std::string path_;
};

// Puts an empty compound file in place of a missing one. A file that is
// already there stays until the first Commit (or the release of a direct
// root): a crash before then keeps the previous document, and the new one is
// written once rather than first empty and then whole. Whether it can be
// replaced is asked at once, so that a direct root released without a
// Commit does not fail unseen.
void PrepareFile(FileContext& file, const OLECHAR* name, DWORD mode, const ElementPtr& root) {
  std::optional<FileStamp> existing;
  bool claimed = true;
  if (name) {
    file.path = PathOf(name);
    existing = StampOf(file.path);
    if (existing && !(mode & STGM_CREATE)) throw ov::ComError(STG_E_FILEALREADYEXISTS);
    claimed = !existing;
    if (claimed) ClaimNewFile(file.path);
  } else {
    file.path = ClaimTemporaryFile();
  }
  NewFileGuard guard(claimed ? file.path : std::string());
  if (existing) {
    CheckReplaceable(file.path);
    file.stamp = existing;
    file.dirty = true;
  } else {
    // An empty document is not worth a sync: a crash can lose nothing of it.
    file.stamp = SaveFile(file.path, ov::cfb::WriteCompoundImage(*root), false);
  }
  guard.Keep();
}

ov::ComPtr<IStorage> OpenRoot(std::shared_ptr<FileContext> file, ElementPtr root, DWORD mode) {
  file->deleteOnRelease = (mode & STGM_DELETEONRELEASE) != 0;
  return MakeStorage(OpenElement(std::move(file), nullptr, std::move(root), mode, (mode & STGM_TRANSACTED) != 0));
}

}  // namespace

HRESULT StgCreateDocfile(const OLECHAR* pwcsName, DWORD grfMode, DWORD reserved, IStorage** ppstgOpen) {
  if (!ppstgOpen) return STG_E_INVALIDPOINTER;
  *ppstgOpen = nullptr;
  return StorageBoundary([&] {
    if (reserved) throw ov::ComError(STG_E_INVALIDPARAMETER);
    CheckRootMode(grfMode, RootUse::kCreate);
    auto file = std::make_shared<FileContext>();
    ElementPtr root = NewElement(u"Root Entry", STGTY_STORAGE);
    PrepareFile(*file, pwcsName, grfMode, root);
    *ppstgOpen = OpenRoot(std::move(file), std::move(root), grfMode).Detach();
  });
}

HRESULT StgOpenStorage(const OLECHAR* pwcsName, IStorage* pstgPriority, DWORD grfMode, SNB snbExclude, DWORD reserved,
                       IStorage** ppstgOpen) {
  if (!ppstgOpen) return STG_E_INVALIDPOINTER;
  *ppstgOpen = nullptr;
  return StorageBoundary([&] {
    if (reserved) throw ov::ComError(STG_E_INVALIDPARAMETER);
    // Reopening over a priority storage and leaving elements out are not offered.
    if (pstgPriority || snbExclude) throw ov::ComError(STG_E_INVALIDFUNCTION);
    CheckRootMode(grfMode, RootUse::kOpen);
    auto file = std::make_shared<FileContext>();
    file->path = PathOf(pwcsName);
    LoadedFile loaded = LoadFile(file->path);
    ElementPtr root = ov::cfb::ReadCompoundFile(std::move(loaded.source));
    file->stamp = loaded.stamp;
    *ppstgOpen = OpenRoot(std::move(file), std::move(root), grfMode).Detach();
  });
}

HRESULT StgIsStorageFile(const OLECHAR* pwcsName) {
  return StorageBoundary([&] {
    std::optional<std::vector<ov::cfb::Byte>> start = LoadFilePrefix(PathOf(pwcsName), ov::cfb::kHeaderSize);
    if (!start) throw ov::ComError(STG_E_FILENOTFOUND);
    return ov::cfb::HasSignature(*start) ? S_OK : S_FALSE;
  });
}
