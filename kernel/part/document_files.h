#pragma once
// Part documents: a part or an assembly saved to a stream as the persistence
// service's object graph (itself object 0), to a storage as the stream
// "Contents" of it, and to a file as a compound file holding that storage.
// Parts and assemblies answer the three interfaces through this one base;
// T is the document class, which answers IOVPersistObject and GetClassID.
#include "kernel/persist_interfaces.h"
#include "platform/com.h"
#include "platform/com_error.h"
#include "platform/storage.h"
#include "platform/stream.h"

namespace ov::part {

// The name of the one stream of a part document's storage.
inline constexpr const OLECHAR* kContentsStream = u"Contents";
// What GetCurFile answers, whatever file the document came from.
inline constexpr const char* kDefaultDocumentName = "Default1.ovp";

// Saves (or loads) object through a new persistence service.
HRESULT SaveGraph(IStream* stream, IOVPersistObject& object);
HRESULT LoadGraph(IStream* stream, IOVPersistObject& object);
HRESULT SaveContents(IStorage* storage, IOVPersistObject& object, IPersistStreamInit& document);
HRESULT LoadContents(IStorage* storage, IPersistStreamInit& document);
HRESULT SaveDocumentFile(LPCOLESTR name, IPersistStorage& document, BOOL remember);
HRESULT LoadDocumentFile(LPCOLESTR name, IPersistStorage& document);
HRESULT DefaultDocumentName(LPOLESTR* name);

template <class T>
class DocumentFiles : public IPersistStreamInit, public IPersistStorage, public IPersistFile {
 public:
  // Every interface: a document always counts as changed.
  HRESULT STDMETHODCALLTYPE IsDirty() override { return S_OK; }

  // IPersistStreamInit (answered for IPersistStream as well)
  HRESULT STDMETHODCALLTYPE Load(IStream* stream) override { return LoadGraph(stream, Record()); }
  HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL) override { return SaveGraph(stream, Record()); }
  HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE InitNew() override { return S_OK; }

  // IPersistStorage
  HRESULT STDMETHODCALLTYPE InitNew(IStorage*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Load(IStorage* storage) override { return LoadContents(storage, *this); }
  HRESULT STDMETHODCALLTYPE Save(IStorage* storage, BOOL) override { return SaveContents(storage, Record(), *this); }
  HRESULT STDMETHODCALLTYPE SaveCompleted(IStorage*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE HandsOffStorage() override { return S_OK; }

  // IPersistFile. The name is used as given, whatever its length or
  // characters; a null name is refused with E_INVALIDARG (it would make a
  // temporary file that nobody could find again).
  HRESULT STDMETHODCALLTYPE Load(LPCOLESTR name, DWORD) override { return LoadDocumentFile(name, *this); }
  HRESULT STDMETHODCALLTYPE Save(LPCOLESTR name, BOOL remember) override {
    return SaveDocumentFile(name, *this, remember);
  }
  HRESULT STDMETHODCALLTYPE SaveCompleted(LPCOLESTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetCurFile(LPOLESTR* name) override { return DefaultDocumentName(name); }

 private:
  IOVPersistObject& Record() { return static_cast<IOVPersistObject&>(static_cast<T&>(*this)); }
};

}  // namespace ov::part
