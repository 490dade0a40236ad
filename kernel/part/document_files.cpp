/*
 * Carries out the document persistence calls of DocumentFiles. Each stream save or load makes a
 * new persistence service. A storage save stamps the document's class on the storage and writes
 * the stream form into a "Contents" stream, and a file save wraps that storage in a compound file.
 * Every call runs inside ComBoundary, so raised errors come back as HRESULTs. A stream load also
 * checks the loaded graph for rings and cuts them.
 */
#include "document_files.h"

#include "document_rings.h"
#include "kernel/kernel_ids.h"
#include "platform/com_ptr.h"

namespace ov::part {

namespace {

ComPtr<IOVPersistB> CreatePersistService() {
  ComPtr<IOVPersistB> service;
  // A success code that still leaves the service null counts as a failure, and both cases report
  // E_FAIL rather than the creation's own code.
  if (FAILED(CoCreateInstance(CLSID_OVPersist, nullptr, CLSCTX_ALL, IID_IOVPersistB, service.PutVoid())) || !service)
    throw ComError(E_FAIL);
  return service;
}

}  // namespace

HRESULT SaveGraph(IStream* stream, IOVPersistObject& object) {
  return ComBoundary([&] { RaiseIfFailed(CreatePersistService()->Save(stream, &object)); });
}

// A graph that links the document back to itself is refused whether or not
// the rest of it loaded: the ring is cut, and the document keeps nothing of it.
HRESULT LoadGraph(IStream* stream, IOVPersistObject& object) {
  return ComBoundary([&] {
    const HRESULT loaded = CreatePersistService()->Load(stream, &object);
    // With a ring, a failed load keeps its own code (E_OUTOFMEMORY stays E_OUTOFMEMORY) and a
    // successful one becomes E_FAIL; without a ring the load's own result decides.
    if (CutRings(object)) RaiseIfFailed(FAILED(loaded) ? loaded : E_FAIL);
    RaiseIfFailed(loaded);
  });
}

HRESULT SaveContents(IStorage* storage, IOVPersistObject& object, IPersistStreamInit& document) {
  return ComBoundary([&] {
    IStorage& target = Deref(storage);
    CLSID clsid{};
    RaiseIfFailed(object.GetClassID(&clsid));
    RaiseIfFailed(target.SetClass(clsid));
    ComPtr<IStream> contents;
    // STGM_CREATE replaces a Contents stream that is already in the storage.
    RaiseIfFailed(target.CreateStream(kContentsStream, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0,
                                      contents.Put()));
    RaiseIfFailed(document.Save(contents.get(), FALSE));
    RaiseIfFailed(contents->Commit(STGC_DEFAULT));
  });
}

HRESULT LoadContents(IStorage* storage, IPersistStreamInit& document) {
  return ComBoundary([&] {
    ComPtr<IStream> contents;
    RaiseIfFailed(
        Deref(storage).OpenStream(kContentsStream, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, contents.Put()));
    RaiseIfFailed(document.Load(contents.get()));
  });
}

HRESULT SaveDocumentFile(LPCOLESTR name, IPersistStorage& document, BOOL remember) {
  return ComBoundary([&] {
    if (!name) throw ComError(E_INVALIDARG);
    ComPtr<IStorage> storage;
    // The storage is transacted, so nothing reaches the file until the Commit below;
    // STGC_ONLYIFCURRENT makes that commit fail if another writer committed first.
    RaiseIfFailed(StgCreateDocfile(name, STGM_TRANSACTED | STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0,
                                   storage.Put()));
    RaiseIfFailed(document.Save(storage.get(), remember));
    RaiseIfFailed(storage->Commit(STGC_ONLYIFCURRENT));
  });
}

HRESULT LoadDocumentFile(LPCOLESTR name, IPersistStorage& document) {
  return ComBoundary([&] {
    if (!name) throw ComError(E_INVALIDARG);
    ComPtr<IStorage> storage;
    // Denying only writes lets other readers open the same file while it loads.
    RaiseIfFailed(StgOpenStorage(name, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, storage.Put()));
    RaiseIfFailed(document.Load(storage.get()));
  });
}

HRESULT DefaultDocumentName(LPOLESTR* name) {
  return ComBoundary([&] { RaiseIfFailed(Utf8ToTaskMem(kDefaultDocumentName, &Deref(name))); });
}

}  // namespace ov::part
