/*
 * Writes a face's CATIA number onto a host face and reads it from a kernel face. AttachCatiaId
 * reuses the attribute instance the face already has for the definition, or creates one, and sets
 * its "CatiaID" parameter; FaceCatiaNumber reads the first CATIA label and gives -1 when the
 * holder, the list or a label is missing.
 */
#include "transfer/catia_id.h"

#include <string>

#include "host_values.h"
#include "kernel/attribute_holder_interfaces.h"
#include "kernelwriter/kernel_calls.h"
#include "kernelwriter/label_interfaces.h"

namespace ov {

namespace {
constexpr const char* kInstancePrefix = "CatiaID_";
constexpr const char* kParameterName = "CatiaID";
}  // namespace

ComPtr<HostAttribute> AttachCatiaId(HostDocument* document, HostEntity* face, HostAttributeDefinition* definition,
                                    int index, int number) {
  if (!face) throw KernelCallError(E_POINTER, IidOf<HostEntity>());
  if (!definition) throw KernelCallError(E_POINTER, IidOf<HostAttributeDefinition>());
  ComPtr<HostAttribute> instance;
  CheckCall(face->FindAttribute(definition, 0, instance.Put()), IidOf<HostEntity>());
  // Only a face without an instance gets a new one, so attaching twice resets the number instead
  // of adding a second instance; index 2 names it "CatiaID_2".
  if (!instance) {
    const BstrText name(kInstancePrefix + std::to_string(index));
    CheckCall(definition->CreateInstance(document, face, name.get(), 1, instance.Put()),
              IidOf<HostAttributeDefinition>());
  }
  // If creation left no instance, the number goes nowhere and the empty pointer is returned.
  if (!instance) return instance;
  const BstrText parameter_name(kParameterName);
  ComPtr<HostParameter> parameter;
  CheckCall(instance->GetParameter(parameter_name.get(), parameter.Put()), IidOf<HostAttribute>());
  VARIANT_BOOL accepted = VARIANT_FALSE;
  CheckCall(Use(parameter)->SetDoubleValue(static_cast<double>(number), &accepted), IidOf<HostParameter>());
  return instance;
}

int FaceCatiaNumber(DMFaceTopology& face) {
  ComPtr<IOVAttributeHolder> holder = QueryKernel<IOVAttributeHolder>(&face);
  if (!holder) return -1;
  ComPtr<IEnumUnknown> labels;
  CheckCall(holder->EnumAttributes(IID_IOVCATIALabelAttr, labels.Put()), IidOf<IOVAttributeHolder>());
  if (!labels) return -1;
  IUnknown* item = nullptr;
  // Only the first label counts; an empty list makes Next return something other than S_OK, giving
  // -1.
  if (CheckCall(labels->Next(1, &item, nullptr)) != S_OK || !item) return -1;
  ComPtr<IUnknown> first = ComPtr<IUnknown>::Attach(item);
  ComPtr<IOVCATIALabelAttr> label = QueryKernel<IOVCATIALabelAttr>(first.get());
  LONG value = -1;
  CheckCall(Use(label)->get_Label(&value), IidOf<IOVCATIALabelAttr>());
  return static_cast<int>(value);
}

}  // namespace ov
