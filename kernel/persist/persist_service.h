#pragma once
// The class OVPersist: saves the graph of a root object into a stream, a
// compound-file storage or a file, and loads it back into a given root.
//
// One object serves one save or load at a time. While it runs, the same object
// is handed to every object of the graph as the IOVPersist through which that
// object writes or reads its values; between calls it is idle, and IOVPersist
// answers E_FAIL.
#include <span>

#include "kernel/persist_interfaces.h"
#include "platform/com_object.h"
#include "platform/dispatch.h"
#include "object_graph_reader.h"
#include "object_graph_writer.h"

template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVPersist>::Info();
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVPersistB>::Info();

namespace ov::persist {

class ObjectGraphWriter;
class ObjectGraphReader;

class PersistService : public DualInterface<IOVPersist>,
                       public DualInterface<IOVPersistB>,
                       public SupportErrorInfoImpl<PersistService> {
 public:
  OV_INTERFACE_TABLE(PersistService, OV_INTERFACE(IOVPersist), OV_INTERFACE_AS(IID_IDispatch, IOVPersist),
                     OV_INTERFACE(IOVPersistB), OV_INTERFACE(ISupportErrorInfo))
  static std::span<const IID* const> ErrorInfoInterfaces();

  // ---- IOVPersist: the graph's objects call these from their Save and Load ----
  HRESULT STDMETHODCALLTYPE Write(BSTR Label, VARIANT Data) override;
  HRESULT STDMETHODCALLTYPE SetSchema(LONG Schema) override;
  HRESULT STDMETHODCALLTYPE Read(BSTR Label, VARIANT* Data) override;
  HRESULT STDMETHODCALLTYPE GetSchema(LONG* Schema) override;

  // ---- IOVPersistB: graphs and streams (persist_service.cpp) ----
  HRESULT STDMETHODCALLTYPE Save(IUnknown* Stream, IUnknown* RootObject) override;
  HRESULT STDMETHODCALLTYPE Load(IUnknown* Stream, IUnknown* RootObject) override;
  HRESULT STDMETHODCALLTYPE SaveToStream(IUnknown* St, IUnknown* RootObject) override;
  HRESULT STDMETHODCALLTYPE LoadFromStream(IUnknown* St, IUnknown* RootObject) override;
  HRESULT STDMETHODCALLTYPE CreateFromStream(IUnknown* St, IUnknown** OutObject) override;

  // ---- IOVPersistB: compound files (persist_storage.cpp) ----
  HRESULT STDMETHODCALLTYPE SaveToStorage(IUnknown* Storage, IUnknown* RootObject) override;
  HRESULT STDMETHODCALLTYPE LoadFromStorage(IUnknown* Storage, IUnknown* RootObject) override;
  HRESULT STDMETHODCALLTYPE SaveToFile(BSTR Filename, IUnknown* RootObject) override;
  HRESULT STDMETHODCALLTYPE LoadFromFile(BSTR Filename, IUnknown* RootObject) override;
  HRESULT STDMETHODCALLTYPE CreateFromStorage(IUnknown* Storage, IUnknown** OutObject) override;
  HRESULT STDMETHODCALLTYPE CreateFromFile(BSTR Filename, IUnknown** OutObject) override;
  HRESULT STDMETHODCALLTYPE Duplicate(IUnknown* RootObject, IUnknown** OutObject) override;

  // ---- IOVPersistB: storage management is left to the caller ----
  HRESULT STDMETHODCALLTYPE CreateStorage(BSTR, IUnknown**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OpenStorage(BSTR, VARIANT_BOOL, IUnknown**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CloseStorage(IUnknown*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CreateStream(IUnknown*, BSTR, IUnknown**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OpenStream(IUnknown*, BSTR, VARIANT_BOOL, IUnknown**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CloseStream(IUnknown*, IUnknown*) override { return E_NOTIMPL; }

 private:
  // A save or load is under way; the object's state belongs to it, so a second
  // one started from inside an object's Save or Load is refused.
  bool busy() const { return writer_ || reader_; }

  SaveMemory saveMemory_;  // reused by every save
  LoadMemory loadMemory_;  // reused by every load
  ObjectGraphWriter* writer_ = nullptr;
  ObjectGraphReader* reader_ = nullptr;
};

}  // namespace ov::persist
