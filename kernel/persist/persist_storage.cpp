// OVPersist on compound files: the root storage carries the root object's
// class, and the graph lies in its stream "Contents".
#include "persist_service.h"
#include "platform/com.h"
#include "platform/owned_values.h"
#include "platform/storage.h"

namespace ov::persist {

namespace {

constexpr OLECHAR kContents[] = u"Contents";
constexpr ULONG kDuplicateBlockBytes = 1'000'000;

HRESULT StorageOf(IUnknown* object, ComPtr<IStorage>& storage) {
  if (!object) return E_POINTER;
  return object->QueryInterface(IID_IStorage, storage.PutVoid());
}

// The storage's class: here IOVPersistObjectD's ProgID is asked first, while a
// reference in the stream asks IPersist first.
HRESULT RootClass(IUnknown* root, CLSID& clsid) {
  if (!root) return E_POINTER;
  if (ComPtr<IOVPersistObjectD> named; SUCCEEDED(root->QueryInterface(IID_IOVPersistObjectD, named.PutVoid()))) {
    BstrText progId;
    const HRESULT hr = named->GetProgID(progId.Put());
    return SUCCEEDED(hr) ? CLSIDFromProgID(progId.get(), &clsid) : hr;
  }
  ComPtr<IPersist> persist;
  if (HRESULT hr = root->QueryInterface(IID_IPersist, persist.PutVoid()); FAILED(hr)) return hr;
  return persist->GetClassID(&clsid);
}

}  // namespace

HRESULT PersistService::SaveToStorage(IUnknown* Storage, IUnknown* RootObject) {
  if (busy()) return E_FAIL;
  ComPtr<IStorage> storage;
  if (HRESULT hr = StorageOf(Storage, storage); FAILED(hr)) return hr;
  CLSID clsid{};
  if (HRESULT hr = RootClass(RootObject, clsid); FAILED(hr)) return hr;
  if (HRESULT hr = storage->SetClass(clsid); FAILED(hr)) return hr;
  ComPtr<IStream> contents;
  if (HRESULT hr = storage->CreateStream(kContents, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0,
                                         contents.Put());
      FAILED(hr))
    return hr;
  if (HRESULT hr = SaveToStream(contents.get(), RootObject); FAILED(hr)) return hr;
  contents.Reset();
  if (HRESULT hr = storage->Commit(STGC_ONLYIFCURRENT); FAILED(hr)) return hr;
  return S_OK;
}

HRESULT PersistService::LoadFromStorage(IUnknown* Storage, IUnknown* RootObject) {
  if (busy()) return E_FAIL;
  ComPtr<IStorage> storage;
  if (HRESULT hr = StorageOf(Storage, storage); FAILED(hr)) return hr;
  ComPtr<IStream> contents;
  if (HRESULT hr = storage->OpenStream(kContents, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, contents.Put());
      FAILED(hr))
    return hr;
  return LoadFromStream(contents.get(), RootObject);
}

HRESULT PersistService::SaveToFile(BSTR Filename, IUnknown* RootObject) {
  if (busy()) return E_FAIL;
  // A null name would make the storage layer invent a temporary file that
  // nobody could find again.
  if (SysStringLen(Filename) == 0) return E_INVALIDARG;
  ComPtr<IStorage> storage;
  if (HRESULT hr = StgCreateDocfile(Filename, STGM_TRANSACTED | STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE,
                                    0, storage.Put());
      FAILED(hr))
    return hr;
  return SaveToStorage(storage.get(), RootObject);
}

HRESULT PersistService::LoadFromFile(BSTR Filename, IUnknown* RootObject) {
  if (busy()) return E_FAIL;
  ComPtr<IStorage> storage;
  if (HRESULT hr = StgOpenStorage(Filename, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, storage.Put());
      FAILED(hr))
    return hr;
  return LoadFromStorage(storage.get(), RootObject);
}

HRESULT PersistService::CreateFromStorage(IUnknown* Storage, IUnknown** OutObject) {
  if (!OutObject) return E_POINTER;
  *OutObject = nullptr;
  if (busy()) return E_FAIL;
  ComPtr<IStorage> storage;
  if (HRESULT hr = StorageOf(Storage, storage); FAILED(hr)) return hr;
  STATSTG stat{};
  if (HRESULT hr = storage->Stat(&stat, STATFLAG_NONAME); FAILED(hr)) return hr;
  ComPtr<IUnknown> object;
  if (HRESULT hr = CoCreateInstance(stat.clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER, IID_IUnknown,
                                    object.PutVoid());
      FAILED(hr))
    return hr;
  *OutObject = object.CopyOut();
  return LoadFromStorage(storage.get(), object.get());
}

HRESULT PersistService::CreateFromFile(BSTR Filename, IUnknown** OutObject) {
  if (!OutObject) return E_POINTER;
  *OutObject = nullptr;
  if (busy()) return E_FAIL;
  ComPtr<IStorage> storage;
  if (HRESULT hr = StgOpenStorage(Filename, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, storage.Put());
      FAILED(hr))
    return hr;
  return CreateFromStorage(storage.get(), OutObject);
}

// Saves into memory and would read the copy back through CreateFromStream,
// which does not exist yet; so the answer is E_NOTIMPL after a good save, and
// OutObject is never touched. (Reading back would first rewind the stream.)
HRESULT PersistService::Duplicate(IUnknown* RootObject, IUnknown** OutObject) {
  HGLOBAL block = GlobalAlloc(GMEM_FIXED, kDuplicateBlockBytes);
  if (!block) return E_OUTOFMEMORY;
  ComPtr<IStream> stream;
  if (HRESULT hr = CreateStreamOnHGlobal(block, TRUE, stream.Put()); FAILED(hr)) {
    GlobalFree(block);
    return hr;
  }
  if (HRESULT hr = SaveToStream(stream.get(), RootObject); FAILED(hr)) return hr;
  return CreateFromStream(stream.get(), OutObject);
}

}  // namespace ov::persist
