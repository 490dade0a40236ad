// The placement's record, schema 1: tx, ty, tz, then m[0] to m[8].
#include "kernel/record_io.h"
#include "placement.h"

namespace ov::part {

namespace {
constexpr LONG kPlacementSchema = 1;
}  // namespace

HRESULT Placement::GetClassID(CLSID* clsid) {
  return ComBoundary([&] { Deref(clsid) = CLSID_OVPlacement; });
}

HRESULT Placement::Save(IOVPersist* persist) {
  return ComBoundary([&] {
    RecordWriter writer(Deref(persist));
    writer.Schema(kPlacementSchema);
    for (double value : data_.translation) writer.Real(value);
    for (double value : data_.rotation) writer.Real(value);
  });
}

// The schema's value is not looked at; a record that fails part-way leaves
// the placement as it was.
HRESULT Placement::Load(IOVPersist* persist) {
  return ComBoundary([&] {
    RecordReader reader(Deref(persist));
    reader.Schema();
    PlacementData read;
    for (double& value : read.translation) value = reader.Real();
    for (double& value : read.rotation) value = reader.Real();
    data_ = read;
  });
}

}  // namespace ov::part
