// The instance's record, schema 2: placement, part, then (from schema 2) the
// attributes.
#include "instance.h"
#include "record_lists.h"

namespace ov::part {

namespace {
constexpr LONG kInstanceSchema = 2;
}  // namespace

HRESULT Instance::GetClassID(CLSID* clsid) {
  return ComBoundary([&] { Deref(clsid) = CLSID_OVInstance; });
}

HRESULT Instance::Save(IOVPersist* persist) {
  return ComBoundary([&] {
    RecordWriter writer(Deref(persist));
    writer.Schema(kInstanceSchema);
    writer.Reference(placement_.get());
    writer.Reference(part_.get());
    writer.List(ItemsOf(Attributes()));
  });
}

// What is read must be a placement and a part (or assembly): an object that
// answers neither interface fails the load with the failed query. Either may
// be missing. Nothing changes until the whole record has been read.
HRESULT Instance::Load(IOVPersist* persist) {
  return ComBoundary([&] {
    RecordReader reader(Deref(persist));
    const LONG schema = reader.Schema();
    ComPtr<IOVPlacement> placement;
    if (const ComPtr<IUnknown> read = reader.Reference())
      RaiseIfFailed(read->QueryInterface(IID_IOVPlacement, placement.PutVoid()));
    ComPtr<IOVParts> part;
    if (const ComPtr<IUnknown> read = reader.Reference())
      RaiseIfFailed(read->QueryInterface(IID_IOVParts, part.PutVoid()));
    std::vector<ComPtr<IUnknown>> attributes;
    if (schema >= 2) attributes = ReadQueriedList<IUnknown>(reader, IID_IUnknown);
    placement_ = std::move(placement);
    part_ = std::move(part);
    ReplaceList(Attributes(), std::move(attributes));
  });
}

}  // namespace ov::part
