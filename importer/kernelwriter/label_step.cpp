// The labelling step: the CATIA entity number on a face, half-edge or edge,
// in a label attribute of its attribute list.
#include "kernelwriter/label_attribute.h"
#include "topology_building.h"

namespace ov {
namespace {

// The first attribute of the list that answers IOVCATIALabelAttr, or null.
ComPtr<IOVCATIALabelAttr> FindLabelAttribute(IOVAttributeHolder* holder) {
  ComPtr<IEnumUnknown> labels;
  CheckCall(holder->EnumAttributes(IID_IOVCATIALabelAttr, labels.Put()), IID_IOVAttributeHolder);
  if (!labels) return nullptr;
  ComPtr<IUnknown> first;
  ULONG fetched = 0;
  CheckCall(labels->Next(1, first.Put(), &fetched));
  if (fetched != 1) return nullptr;
  return QueryKernel<IOVCATIALabelAttr>(first);
}

}  // namespace

void LabelEntity(IUnknown* entity, std::int32_t number) {
  const ComPtr<IOVAttributeHolder> holder = QueryKernel<IOVAttributeHolder>(entity);
  if (!holder) return;
  if (const ComPtr<IOVCATIALabelAttr> label = FindLabelAttribute(holder.get())) {
    CheckCall(label->put_Label(number), IID_IOVCATIALabelAttr);
    return;
  }
  // Made here directly: the writer's own class, whatever the registry says.
  const auto label = ComObject<CATIALabelAttr>::Create();
  IOVCATIALabelAttr* attribute = label.get();
  CheckCall(attribute->put_Label(number), IID_IOVCATIALabelAttr);
  CheckCall(holder->AddAttribute(attribute), IID_IOVAttributeHolder);
}

}  // namespace ov
