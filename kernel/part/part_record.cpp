// The part's record, schema 3: solid, change counter, user value, geometry,
// extra objects, elements, the names, then parameters and equations (from
// schema 2) and attributes (from schema 3).
#include "part.h"
#include "record_lists.h"

namespace ov::part {

namespace {
constexpr LONG kPartSchema = 3;
}  // namespace

HRESULT Part::GetClassID(CLSID* clsid) {
  return ComBoundary([&] { Deref(clsid) = CLSID_OVPart; });
}

HRESULT Part::Save(IOVPersist* persist) {
  return ComBoundary([&] {
    RecordWriter writer(Deref(persist));
    writer.Schema(kPartSchema);
    writer.Reference(solid_.get());
    LONG changes = 0;
    RaiseIfFailed(GetChangeCount(&changes));
    writer.Integer(changes);
    writer.Integer(state_.userValue);
    std::vector<IUnknown*> geometry;
    for (const ComPtr<IUnknown>& item : geometry_) geometry.push_back(item.get());
    writer.List(geometry);
    writer.List(ItemsOf(extraObjects_));
    writer.List(ItemsOf(elements_));
    WriteNames(writer, names_);
    writer.List(ItemsOf(state_.Parameters().Items()));
    writer.List(ItemsOf(state_.Equations().Items()));
    writer.List(ItemsOf(Attributes()));
  });
}

// Every value is read before the part changes, so a record that fails
// part-way leaves the part as it was; the lists read replace the old ones.
HRESULT Part::Load(IOVPersist* persist) {
  return ComBoundary([&] {
    RecordReader reader(Deref(persist));
    const LONG schema = reader.Schema();
    ComPtr<IOVSolid> solid;
    if (const ComPtr<IUnknown> read = reader.Reference())
      RaiseIfFailed(read->QueryInterface(IID_IOVSolid, solid.PutVoid()));
    const LONG changes = reader.Integer();
    const LONG userValue = reader.Integer();
    std::vector<ComPtr<IUnknown>> geometry = ReadQueriedList<IUnknown>(reader, IID_IUnknown);
    auto extraObjects = ReadQueriedList<IUnknown>(reader, IID_OVPartExtraObject);
    auto elements = ReadQueriedList<IUnknown>(reader, IID_OVAssemblyElement);
    std::vector<NamePair> names = ReadNames(reader, IID_IUnknown);
    std::vector<ComPtr<IOVParameterElement>> parameters;
    std::vector<ComPtr<IOVEquationElement>> equations;
    if (schema >= 2) {
      parameters = ReadQueriedList<IOVParameterElement>(reader, IID_IOVParameterElement);
      equations = ReadQueriedList<IOVEquationElement>(reader, IID_IOVEquationElement);
    }
    std::vector<ComPtr<IUnknown>> attributes;
    if (schema >= 3) attributes = ReadQueriedList<IUnknown>(reader, IID_IUnknown);

    solid_ = std::move(solid);
    SetChangeCount(changes);
    state_.userValue = userValue;
    geometry_.Assign(std::move(geometry));
    ReplaceList(extraObjects_, std::move(extraObjects));
    ReplaceList(elements_, std::move(elements));
    RestoreNames(names_, std::move(names));
    ReplaceList(state_.Parameters().Items(), std::move(parameters));
    ReplaceList(state_.Equations().Items(), std::move(equations));
    ReplaceList(Attributes(), std::move(attributes));
  });
}

}  // namespace ov::part
