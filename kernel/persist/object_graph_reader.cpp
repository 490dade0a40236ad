/*
 * Loads a graph stream into an existing root: ReadGraph checks the magic and the root's reference,
 * then loads bodies in id order. While a body's Load runs, the value decoding calls ReadReference,
 * which appends each newly met object to objects_ and so lengthens the loop. Read keeps a stream
 * failure for the rest of the load, and the destructor releases the objects.
 */
#include "object_graph_reader.h"

#include "graph_format.h"
#include "graph_memory.h"
#include "persist_error_info.h"
#include "platform/com_error.h"
#include "platform/owned_values.h"

namespace ov::persist {

ObjectGraphReader::~ObjectGraphReader() { ReleaseInOrder(objects_); }

HRESULT ObjectGraphReader::ReadGraph() {
  if (in_.U32() != kGraphMagic) throw ComError(E_FAIL);
  // The root's reference: its id is 0 in every graph a save writes, and any
  // other value (the null reference among them) leaves nothing to load.
  if (in_.I32() != 0) return S_OK;
  // The class identifier is still read so that the stream stays in step.
  in_.ClassId();  // the root exists already; its class is not consulted
  objects_.emplace_back(root_);

  HRESULT result = S_OK;
  // objects_.size() is read again each turn because the Load calls below may append objects.
  for (std::size_t id = 0; id < objects_.size(); ++id) {
    if (id + kObjectsAhead < objects_.size()) PrefetchObject(objects_[id + kObjectsAhead].get());
    result = LoadBody(objects_[id].get());
    // A broken stream outweighs the Load result, even when the object went on and succeeded.
    if (FAILED(streamFailure_)) return streamFailure_;
    if (FAILED(result)) break;
  }
  return result;
}

HRESULT ObjectGraphReader::LoadBody(IUnknown* object) {
  schema_ = -1;
  classKnown_ = true;
  if (ComPtr<IOVPersistObject> p; SUCCEEDED(object->QueryInterface(IID_IOVPersistObject, p.PutVoid()))) {
    classIsProgId_ = false;
    lastClass_ = GUID_NULL;
    p->GetClassID(&lastClass_);
    // The schema is the body's first i32, written before the object's fields.
    schema_ = in_.I32();
    return p->Load(service_);
  }
  if (ComPtr<IOVPersistObjectD> d; SUCCEEDED(object->QueryInterface(IID_IOVPersistObjectD, d.PutVoid()))) {
    classIsProgId_ = true;
    BstrText progId;
    d->GetProgID(progId.Put());
    lastProgId_ = BstrChars(progId.get());
    schema_ = in_.I32();
    return d->Load(service_);
  }
  if (ComPtr<IPersistStream> s; SUCCEEDED(object->QueryInterface(IID_IPersistStream, s.PutVoid()))) {
    classIsProgId_ = false;
    lastClass_ = GUID_NULL;
    s->GetClassID(&lastClass_);
    return s->Load(in_.stream());
  }
  RaiseWithErrorInfo(E_FAIL, kNoPersistenceText);
}

HRESULT ObjectGraphReader::Read(VARIANT& value) {
  if (FAILED(streamFailure_)) return streamFailure_;
  bool refused = false;  // the stream is still in step
  const HRESULT hr = ComBoundary([&] {
    try {
      ReadValue(in_, *this, value);
    } catch (const ValueRefused&) {
      refused = true;
      throw;
    }
  });
  // A ValueRefused leaves the stream in step, so only other failures persist.
  if (FAILED(hr) && !refused) streamFailure_ = hr;
  return hr;
}

ComPtr<IUnknown> ObjectGraphReader::ReadReference() {
  const LONG id = in_.I32();
  if (id == kNullReference) return nullptr;
  // With 3 objects known, ids 0 to 2 return existing objects, id 3 reads a class and creates the
  // next object, and 4 fails before anything is allocated.
  if (id < 0 || static_cast<std::size_t>(id) > objects_.size()) throw ComError(E_FAIL);
  if (static_cast<std::size_t>(id) < objects_.size()) return objects_[id];
  const CLSID clsid = in_.ClassId();
  ComPtr<IUnknown> created = factory_.Create(clsid);
  objects_.push_back(created);
  return created;
}

std::u16string ObjectGraphReader::LastClassText() const {
  if (!classKnown_) return {};
  return classIsProgId_ ? lastProgId_ : ProgIdOf(lastClass_);
}

}  // namespace ov::persist
