#pragma once
// Reads a graph into a given root: object 0 is the root, every other object is
// created from the class identifier that follows its first reference, and the
// bodies are loaded in id order until the loop catches up with the last id
// that any body referenced.
//
// Ids come from the stream, so they are checked before they are used: a
// reference may name an object already known or the next one, never one
// beyond; nothing is allocated for an id the stream merely claims.
#include <string>
#include <vector>

#include "kernel/persist_interfaces.h"
#include "platform/com_ptr.h"
#include "replacement_classes.h"
#include "kernel/stream_record.h"
#include "value_encoding.h"

namespace ov::persist {

// What a service keeps from one load to the next: the memory of the list of
// objects (empty between loads), so that loading a large model again does not
// fault it in and grow it step by step anew.
struct LoadMemory {
  std::vector<ComPtr<IUnknown>> objects;  // by id
};

class ObjectGraphReader final : private ReferenceReader {
 public:
  // service is what the objects' Load methods are handed; memory is empty and
  // serves this reader alone while it lives.
  ObjectGraphReader(IStream* stream, IOVPersist* service, IUnknown* root, LoadMemory& memory)
      : in_(stream), service_(service), root_(root), objects_(memory.objects) {}
  // Releases the objects and empties the memory for the next load.
  ~ObjectGraphReader();
  ObjectGraphReader(const ObjectGraphReader&) = delete;
  ObjectGraphReader& operator=(const ObjectGraphReader&) = delete;

  // Reads the graph; answers the last body's Load result (S_FALSE included), the
  // first failing Load's, or raises the failure of the stream or of a class.
  HRESULT ReadGraph();

  // ---- What IOVPersist does while a body is loaded ----
  HRESULT Read(VARIANT& value);
  LONG schema() const { return schema_; }

  // The ProgID of the class whose body was begun last, for the load error
  // text; empty when no body was begun or the class has none.
  std::u16string LastClassText() const;

 private:
  ComPtr<IUnknown> ReadReference() override;
  HRESULT LoadBody(IUnknown* object);

  StreamRecordReader in_;
  IOVPersist* service_;
  IUnknown* root_;
  GraphObjectFactory factory_;
  std::vector<ComPtr<IUnknown>>& objects_;  // by id

  LONG schema_ = -1;
  // A value that failed part-way leaves the stream out of step with the bodies,
  // so the failure holds for the rest of the load even if the object goes on.
  HRESULT streamFailure_ = S_OK;

  // The class of the body begun last: a class identifier or a ProgID text.
  bool classKnown_ = false;
  bool classIsProgId_ = false;
  CLSID lastClass_ = GUID_NULL;
  std::u16string lastProgId_;
};

}  // namespace ov::persist
