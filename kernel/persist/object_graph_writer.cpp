#include "object_graph_writer.h"

#include <array>
#include <limits>
#include <string>

#include "graph_memory.h"
#include "platform/com.h"
#include "platform/com_error.h"
#include "platform/owned_values.h"

namespace ov::persist {

namespace {

// The objects found kObjectsAhead turns ahead of their bodies, each kept to
// its turn.
class FoundAhead {
 public:
  void Put(std::size_t turn, IUnknown* object) { entries_[turn % kRing] = {turn, object}; }
  // The object found for turn, or null.
  IUnknown* Take(std::size_t turn) const {
    const Entry& entry = entries_[turn % kRing];
    return entry.turn == turn ? entry.object : nullptr;
  }

 private:
  static constexpr std::size_t kRing = 2 * kObjectsAhead;
  struct Entry {
    std::size_t turn = static_cast<std::size_t>(-1);
    IUnknown* object = nullptr;
  };
  std::array<Entry, kRing> entries_{};
};

}  // namespace

ObjectGraphWriter::~ObjectGraphWriter() {
  bodies_.Clear();  // those left by a failure
  ids_.Clear();
}

// A save that fails still leaves in the stream what was written before the
// failure, as when every field was moved by itself.
void ObjectGraphWriter::WriteGraph(IUnknown* root) {
  try {
    WriteObjects(root);
  } catch (...) {
    try {
      out_.Flush();
    } catch (const ComError&) {  // the first failure is the one raised
    }
    throw;
  }
  out_.Flush();
}

void ObjectGraphWriter::WriteObjects(IUnknown* root) {
  out_.U32(kGraphMagic);
  WriteReference(root);
  // The queue grows while bodies are written, until they catch up with it;
  // the body of turn t is id t's. Where an object is held is fetched twice as
  // far ahead as the object, which is found from it once.
  FoundAhead found;
  for (std::size_t turn = 0; !bodies_.empty(); ++turn) {
    if (bodies_.size() > 2 * kObjectsAhead) ids_.PrefetchPlace(bodies_.Ahead(2 * kObjectsAhead));
    if (bodies_.size() > kObjectsAhead) {
      IUnknown* const next = ids_.ObjectAt(bodies_.Ahead(kObjectsAhead));
      PrefetchObject(next);
      found.Put(turn + kObjectsAhead, next);
    }
    const std::uint32_t place = bodies_.Pop();
    IUnknown* const object = found.Take(turn);
    WriteBody(object ? object : ids_.ObjectAt(place));
  }
}

void ObjectGraphWriter::ExpectReference(IUnknown* object) {
  PrefetchObject(object);
  ids_.Prefetch(object);
}

HRESULT ObjectGraphWriter::SetSchema(LONG schema) {
  if (schemaCalls_++ > 0) {
    bodyFailure_ = E_FAIL;
    return E_FAIL;
  }
  HRESULT hr = ComBoundary([&] { out_.I32(schema); });
  if (FAILED(hr)) {
    bodyFailure_ = hr;
    return hr;
  }
  schema_ = schema;
  return S_OK;
}

// A failed value leaves the stream short of what the body's reader will ask
// for, so the body fails with it even when the object goes on.
HRESULT ObjectGraphWriter::Write(const VARIANT& value) {
  HRESULT hr = schema_ == -1 ? E_FAIL : ComBoundary([&] { WriteValue(out_, *this, value); });
  if (FAILED(hr) && SUCCEEDED(bodyFailure_)) bodyFailure_ = hr;
  return hr;
}

void ObjectGraphWriter::WriteReference(IUnknown* object) {
  if (!object) return out_.I32(kNullReference);
  // A pointer that is some known object's identity is that object (the ids
  // keep every known object alive, so no other can have its address): found
  // as it is, it needs no query, and the object's memory is not touched.
  if (const LONG known = ids_.Find(object); known >= 0) return out_.I32(known);
  ComPtr<IUnknown> identity;
  RaiseIfFailed(object->QueryInterface(IID_IUnknown, identity.PutVoid()));
  if (identity.get() != object)
    if (const LONG known = ids_.Find(identity.get()); known >= 0) return out_.I32(known);

  const CLSID clsid = ClassOf(identity.get());
  if (nextId_ == std::numeric_limits<LONG>::max()) throw ComError(E_OUTOFMEMORY);
  const LONG id = nextId_;
  const std::uint32_t place = ids_.Add(std::move(identity), id);
  ++nextId_;
  bodies_.Push(place);
  out_.I32(id);
  out_.ClassId(clsid);
}

CLSID ObjectGraphWriter::ClassOf(IUnknown* object) {
  CLSID clsid = GUID_NULL;
  if (ComPtr<IPersist> persist; SUCCEEDED(object->QueryInterface(IID_IPersist, persist.PutVoid()))) {
    RaiseIfFailed(persist->GetClassID(&clsid));
    return clsid;
  }
  ComPtr<IOVPersistObjectD> named;
  if (FAILED(object->QueryInterface(IID_IOVPersistObjectD, named.PutVoid()))) throw ComError(E_FAIL);
  BstrText progId;
  RaiseIfFailed(named->GetProgID(progId.Put()));
  std::u16string key(BstrChars(progId.get()));
  if (auto known = progIds_.find(key); known != progIds_.end()) return known->second;
  RaiseIfFailed(CLSIDFromProgID(progId.get(), &clsid));
  progIds_.emplace(std::move(key), clsid);
  return clsid;
}

void ObjectGraphWriter::WriteBody(IUnknown* object) {
  if (ComPtr<IOVPersistObject> p; SUCCEEDED(object->QueryInterface(IID_IOVPersistObject, p.PutVoid())))
    return WriteValueBody(*p.get());
  if (ComPtr<IOVPersistObjectD> d; SUCCEEDED(object->QueryInterface(IID_IOVPersistObjectD, d.PutVoid())))
    return WriteValueBody(*d.get());
  if (ComPtr<IPersistStream> s; SUCCEEDED(object->QueryInterface(IID_IPersistStream, s.PutVoid()))) {
    out_.Flush();  // the object writes after what is gathered
    RaiseIfFailed(s->Save(out_.stream(), FALSE));
    return;
  }
  throw ComError(E_FAIL);
}

// The reader takes the first i32 of such a body for the schema, so a body
// without exactly one SetSchema could not be read back.
template <class PersistObject>
void ObjectGraphWriter::WriteValueBody(PersistObject& object) {
  schema_ = -1;
  schemaCalls_ = 0;
  bodyFailure_ = S_OK;
  RaiseIfFailed(object.Save(service_));
  RaiseIfFailed(bodyFailure_);
  if (schemaCalls_ != 1) throw ComError(E_FAIL);
  schema_ = -1;
}

}  // namespace ov::persist
