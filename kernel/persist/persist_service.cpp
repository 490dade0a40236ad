// OVPersist: the graph operations on streams, and what the graph's objects call.
#include "persist_service.h"

#include <string>

#include "object_graph_reader.h"
#include "object_graph_writer.h"
#include "persist_error_info.h"
#include "platform/com_error.h"
#include "platform/storage.h"

namespace ov::persist {

namespace {

// Marks the object busy with one save or load for the length of a scope.
template <class Session>
class SessionScope {
 public:
  // While the scope lives, busy() is true, and the writer's or reader's pointer is what
  // IOVPersist's calls go through.
  SessionScope(Session*& slot, Session& session) : slot_(slot) { slot_ = &session; }
  // Runs on exceptions too. It resets the slot to null rather than to an earlier value, which
  // works because busy() refuses nesting.
  ~SessionScope() { slot_ = nullptr; }
  SessionScope(const SessionScope&) = delete;
  SessionScope& operator=(const SessionScope&) = delete;

 private:
  Session*& slot_;
};

// A null object gives E_POINTER; otherwise the answer is QueryInterface's.
HRESULT StreamOf(IUnknown* object, ComPtr<IStream>& stream) {
  if (!object) return E_POINTER;
  return object->QueryInterface(IID_IStream, stream.PutVoid());
}

}  // namespace

// Only IOVPersist is reported as carrying error information, matching the GUID every record is
// given.
std::span<const IID* const> PersistService::ErrorInfoInterfaces() {
  static const IID* const list[] = {&IID_IOVPersist};
  return list;
}

// ---- IOVPersist ----------------------------------------------------------------------

HRESULT PersistService::Write(BSTR, VARIANT Data) { return writer_ ? writer_->Write(Data) : E_FAIL; }

// Outside a save, including during a load, writer_ is null and the answer is E_FAIL.
HRESULT PersistService::SetSchema(LONG Schema) { return writer_ ? writer_->SetSchema(Schema) : E_FAIL; }

HRESULT PersistService::Read(BSTR, VARIANT* Data) {
  if (!reader_) return E_FAIL;
  if (!Data) return E_POINTER;
  // If the old contents cannot be cleared, they are dropped unfreed so that the reader starts from
  // an empty VARIANT.
  if (FAILED(VariantClear(Data))) VariantInit(Data);
  return ComBoundary([&] { return reader_->Read(*Data); });
}

HRESULT PersistService::GetSchema(LONG* Schema) {
  if (!reader_) return E_FAIL;
  return ComBoundary([&] { Deref(Schema) = reader_->schema(); });
}

// ---- Graphs ----------------------------------------------------------------------------

HRESULT PersistService::Save(IUnknown* Stream, IUnknown* RootObject) {
  if (busy()) return E_FAIL;
  ComPtr<IStream> stream;
  if (FAILED(StreamOf(Stream, stream))) return E_FAIL;
  // The objects' Save methods are handed this service, so their Write and SetSchema calls come
  // back to this writer.
  ObjectGraphWriter writer(stream.get(), static_cast<IOVPersist*>(this), saveMemory_);
  // Declared after the writer, the scope ends first. writer_ is therefore null before the writer's
  // destructor releases the objects, and a release that saves again finds the service idle.
  SessionScope scope(writer_, writer);
  return ComBoundary([&] { writer.WriteGraph(RootObject); });
}

HRESULT PersistService::Load(IUnknown* Stream, IUnknown* RootObject) {
  if (busy()) return E_FAIL;
  // Unlike Save, which writes a null root as a null reference, Load needs a root.
  if (!RootObject) return E_POINTER;
  ComPtr<IStream> stream;
  if (FAILED(StreamOf(Stream, stream))) return E_FAIL;

  ComPtr<IUnknown> root;
  HRESULT result = RootObject->QueryInterface(IID_IUnknown, root.PutVoid());
  std::u16string lastClass;
  if (SUCCEEDED(result)) {
    ObjectGraphReader reader(stream.get(), static_cast<IOVPersist*>(this), root.get(), loadMemory_);
    {
      SessionScope scope(reader_, reader);
      result = ComBoundary([&] { return reader.ReadGraph(); });
    }
    // Read after the scope ends but while the reader still lives.
    lastClass = reader.LastClassText();
  }  // the reader's objects are released here, before the caller hears of the result
  // Only S_OK counts as success. Another success code such as S_FALSE still gets the error record
  // and is returned as it is.
  if (result == S_OK) return S_OK;

  // Whatever a failure inside carried, the caller is told where the load stopped.
  std::u16string description(kLoadErrorText);
  // If the QueryInterface failed, lastClass is empty and the text ends at "was ".
  description += lastClass;
  SetPersistErrorInfo(description);
  return result;
}

HRESULT PersistService::SaveToStream(IUnknown* St, IUnknown* RootObject) {
  ComPtr<IStream> stream;
  if (HRESULT hr = StreamOf(St, stream); FAILED(hr)) return hr;
  if (HRESULT hr = Save(stream.get(), RootObject); FAILED(hr)) return hr;
  // Commits only after a save that succeeded.
  if (HRESULT hr = stream->Commit(STGC_DEFAULT); FAILED(hr)) return hr;
  return S_OK;
}

HRESULT PersistService::LoadFromStream(IUnknown* St, IUnknown* RootObject) {
  ComPtr<IStream> stream;
  if (HRESULT hr = StreamOf(St, stream); FAILED(hr)) return hr;
  HRESULT hr = Load(stream.get(), RootObject);
  // Any success code, S_FALSE included, becomes S_OK, though the error record Load set stays on
  // the thread.
  return FAILED(hr) ? hr : S_OK;
}

// Duplicate ends here after its save, so it too answers E_NOTIMPL.
HRESULT PersistService::CreateFromStream(IUnknown*, IUnknown**) { return E_NOTIMPL; }

}  // namespace ov::persist
