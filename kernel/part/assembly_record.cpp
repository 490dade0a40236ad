// The assembly's record, schema 3: change counter, user value, instances,
// mates, elements, the instances' names, then parameters and equations (from
// schema 2) and attributes (from schema 3).
#include "assembly.h"
#include "record_lists.h"

namespace ov::part {

namespace {

constexpr LONG kAssemblySchema = 3;

// The objects of this server's class T in a list read; a null element or an
// object of another server or class fails the load.
template <class T>
std::deque<Held<T>> ReadOwnObjects(RecordReader& reader) {
  std::deque<Held<T>> objects;
  for (const ComPtr<IUnknown>& element : reader.ListWithNulls()) objects.push_back(ObjectBehind<T>(element.get()));
  return objects;
}

}  // namespace

HRESULT Assembly::GetClassID(CLSID* clsid) {
  return ComBoundary([&] { Deref(clsid) = CLSID_OVAssembly; });
}

HRESULT Assembly::Save(IOVPersist* persist) {
  return ComBoundary([&] {
    RecordWriter writer(Deref(persist));
    writer.Schema(kAssemblySchema);
    LONG changes = 0;
    RaiseIfFailed(GetChangeCount(&changes));
    writer.Integer(changes);
    writer.Integer(state_.userValue);
    std::vector<IUnknown*> instances;
    for (const Held<Instance>& instance : instances_.Instances()) instances.push_back(instance->Self());
    writer.List(instances);
    std::vector<IUnknown*> mates;
    for (const Held<Mate>& mate : mates_) mates.push_back(static_cast<IOVAssemblyMate*>(mate.get()));
    writer.List(mates);
    writer.List(ItemsOf(elements_));
    WriteNames(writer, instances_.Names());
    writer.List(ItemsOf(state_.Parameters().Items()));
    writer.List(ItemsOf(state_.Equations().Items()));
    writer.List(ItemsOf(Attributes()));
  });
}

// Every value is read before the assembly changes, so a record that fails
// part-way leaves it as it was; the lists read replace the old ones.
HRESULT Assembly::Load(IOVPersist* persist) {
  return ComBoundary([&] {
    RecordReader reader(Deref(persist));
    const LONG schema = reader.Schema();
    const LONG changes = reader.Integer();
    const LONG userValue = reader.Integer();
    std::deque<Held<Instance>> instances = ReadOwnObjects<Instance>(reader);
    std::deque<Held<Mate>> mates = ReadOwnObjects<Mate>(reader);
    auto elements = ReadQueriedList<IUnknown>(reader, IID_OVAssemblyElement);
    std::vector<NamePair> names = ReadNames(reader, IID_IOVInstance);
    std::vector<ComPtr<IOVParameterElement>> parameters;
    std::vector<ComPtr<IOVEquationElement>> equations;
    if (schema >= 2) {
      parameters = ReadQueriedList<IOVParameterElement>(reader, IID_IOVParameterElement);
      equations = ReadQueriedList<IOVEquationElement>(reader, IID_IOVEquationElement);
    }
    std::vector<ComPtr<IUnknown>> attributes;
    if (schema >= 3) attributes = ReadQueriedList<IUnknown>(reader, IID_IUnknown);

    SetChangeCount(changes);
    state_.userValue = userValue;
    instances_.Replace(std::move(instances));
    mates_.swap(mates);
    ReplaceList(elements_, std::move(elements));
    RestoreNames(instances_.Names(), std::move(names));
    ReplaceList(state_.Parameters().Items(), std::move(parameters));
    ReplaceList(state_.Equations().Items(), std::move(equations));
    ReplaceList(Attributes(), std::move(attributes));
  });
}

}  // namespace ov::part
