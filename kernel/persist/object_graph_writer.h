#pragma once
// Writes a graph: the magic, the root's reference, then one body per object in
// id order. Ids are handed out as references are first written, so the loop
// over bodies runs until it catches up with the objects the bodies introduce:
// a queue of the bodies still to write. The ids hold every object to the end.
//
// A body is written by the first of these the object answers:
//   IOVPersistObject, IOVPersistObjectD   its Save, through the service's IOVPersist
//   IPersistStream                        its own Save on the stream
#include <string>
#include <unordered_map>

#include "body_queue.h"
#include "graph_format.h"
#include "object_ids.h"
#include "kernel/persist_interfaces.h"
#include "platform/com_ptr.h"
#include "kernel/stream_record.h"
#include "value_encoding.h"

namespace ov::persist {

// What a service keeps from one save to the next: the memory of the queue of
// bodies and of the ids (both empty between saves), so that saving a large
// model again neither faults that memory in nor grows it step by step.
struct SaveMemory {
  BodyQueue bodies;  // still to write, in id order
  ObjectIds ids;     // identity -> id
};

class ObjectGraphWriter final : private ReferenceWriter {
 public:
  // service is what the objects' Save methods are handed; memory is empty and
  // serves this writer alone while it lives.
  ObjectGraphWriter(IStream* stream, IOVPersist* service, SaveMemory& memory)
      : out_(stream, Gathered::kYes), service_(service), bodies_(memory.bodies), ids_(memory.ids) {}
  // Releases the objects and empties the memory for the next save.
  ~ObjectGraphWriter();
  ObjectGraphWriter(const ObjectGraphWriter&) = delete;
  ObjectGraphWriter& operator=(const ObjectGraphWriter&) = delete;

  // Writes the whole graph of root (null: the null reference alone); raises the
  // first failure.
  void WriteGraph(IUnknown* root);

  // ---- What IOVPersist does while a body is written ----
  // Once per body, before any value. A second call fails, as does the body.
  HRESULT SetSchema(LONG schema);
  HRESULT Write(const VARIANT& value);

 private:
  void WriteObjects(IUnknown* root);
  void WriteReference(IUnknown* object) override;
  void ExpectReference(IUnknown* object) override;
  CLSID ClassOf(IUnknown* object);
  void WriteBody(IUnknown* object);
  template <class PersistObject>
  void WriteValueBody(PersistObject& object);

  StreamRecordWriter out_;
  IOVPersist* service_;
  BodyQueue& bodies_;                                  // still to write, in id order
  ObjectIds& ids_;                                     // identity -> id, holding each object
  LONG nextId_ = 0;
  std::unordered_map<std::u16string, CLSID> progIds_;  // CLSIDFromProgID, once per name

  // The body being written.
  LONG schema_ = -1;
  int schemaCalls_ = 0;
  HRESULT bodyFailure_ = S_OK;
};

}  // namespace ov::persist
