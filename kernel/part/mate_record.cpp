// The mate's record, schema 1: the two instances, the two plane paths, the
// side and the offset. Planes and placements are resolved again on first use.
#include "mate.h"
#include "kernel/record_io.h"

namespace ov::part {

namespace {

constexpr LONG kMateSchema = 1;

IUnknown* InstanceOf(const Held<Instance>& instance) { return instance ? instance->Self() : nullptr; }

// An instance of this server, or none; anything else fails the load.
Held<Instance> ReadInstance(RecordReader& reader) {
  const ComPtr<IUnknown> read = reader.Reference();
  return read ? ObjectBehind<Instance>(read.get()) : Held<Instance>();
}

}  // namespace

HRESULT Mate::GetClassID(CLSID* clsid) {
  return ComBoundary([&] { Deref(clsid) = CLSID_OVAssemblyMate; });
}

HRESULT Mate::Save(IOVPersist* persist) {
  return ComBoundary([&] {
    RecordWriter writer(Deref(persist));
    writer.Schema(kMateSchema);
    writer.Reference(InstanceOf(first_));
    writer.Reference(InstanceOf(second_));
    writer.String(path1_);
    writer.String(path2_);
    writer.Integer(side_);
    writer.Real(offset_);
  });
}

// The schema's value is not looked at. A value of the wrong type or an
// object that is not an instance of this server fails the load, and the mate
// stays as it was.
HRESULT Mate::Load(IOVPersist* persist) {
  return ComBoundary([&] {
    RecordReader reader(Deref(persist));
    reader.Schema();
    Held<Instance> first = ReadInstance(reader);
    Held<Instance> second = ReadInstance(reader);
    std::u16string path1 = reader.String();
    std::u16string path2 = reader.String();
    const LONG side = reader.Integer();
    const double offset = reader.Real();
    first_ = std::move(first);
    second_ = std::move(second);
    path1_ = std::move(path1);
    path2_ = std::move(path2);
    side_ = side;
    offset_ = offset;
    plane1_ = {};
    plane2_ = {};
    placement1_ = {};
    placement2_ = {};
  });
}

}  // namespace ov::part
