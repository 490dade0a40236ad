// The dispatch descriptions of the part server's dual interfaces. A derived
// interface lists its base's members first, under the identifiers of
// kernel_ids.h; putref_Solid is a by-reference setter.
#include <utility>
#include <vector>

#include "kernel/part_interfaces.h"
#include "placement.h"

namespace ov::part {

namespace {

std::vector<DispMember> PartsMembers() {
  namespace id = dispid::IOVParts;
  return {
      DispMethod<&IOVParts::RenameElement>("RenameElement", id::RenameElement),
      DispMethod<&IOVParts::AddAttribute>("AddAttribute", id::AddAttribute),
      DispMethod<&IOVParts::GetNameOfElement>("GetNameOfElement", id::GetNameOfElement),
      DispMethod<&IOVParts::CleanupPlan>("CleanupPlan", id::CleanupPlan),
      DispMethod<&IOVParts::SaveAs>("SaveAs", id::SaveAs),
      DispMethod<&IOVParts::LoadFrom>("LoadFrom", id::LoadFrom),
      DispGet<&IOVParts::get_Parameters>("Parameters", id::Parameters),
      DispGet<&IOVParts::get_Equations>("Equations", id::Equations),
  };
}

DispMember PutRef(DispMember member) {
  member.kind = DISPATCH_PROPERTYPUTREF;
  return member;
}

std::vector<DispMember> With(std::vector<DispMember> members, std::initializer_list<DispMember> more) {
  members.insert(members.end(), more.begin(), more.end());
  return members;
}

template <class I>
std::vector<DispMember> CollectionMembers() {
  namespace id = dispid::OVCollection;
  return {
      DispGet<&I::get_Count>("Count", id::Count),
      DispGet<&I::get_Item>("Item", id::Item),
      DispGet<&I::get__NewEnum>("_NewEnum", id::NewEnum),
  };
}

// Add and Remove of the parameter and equation collections; Pos is an int.
template <class I>
std::vector<DispMember> EditableCollectionMembers() {
  namespace id = dispid::OVCollection;
  return With(CollectionMembers<I>(), {
                                          DispMethod<&I::Add>("Add", id::Add),
                                          DispMethod<&I::Remove, VT_INT>("Remove", id::Remove),
                                      });
}

}  // namespace

}  // namespace ov::part

template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVPart>::Info() {
  namespace id = dispid::IOVPart;
  static const DispInterfaceInfo info{IID_IOVPart, "IOVPart",
                                      part::With(part::PartsMembers(), {
                                                               DispGet<&IOVPart::get_Plane>("Plane", id::Plane),
                                                               DispGet<&IOVPart::get_Geometry>("Geometry", id::Geometry),
                                                               DispGet<&IOVPart::get_Geometrys>("Geometrys", id::Geometrys),
                                                               DispMethod<&IOVPart::Negate>("Negate", id::Negate),
                                                               part::PutRef(DispPut<&IOVPart::putref_Solid>("Solid", id::Solid)),
                                                           })};
  return info;
}

template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVAssembly>::Info() {
  namespace id = dispid::IOVAssembly;
  static const DispInterfaceInfo info{
      IID_IOVAssembly, "IOVAssembly",
      part::With(part::PartsMembers(), {
                               DispGet<&IOVAssembly::get_Parts>("Parts", id::Parts),
                               DispGet<&IOVAssembly::get_Instances>("Instances", id::Instances),
                               DispMethod<&IOVAssembly::AddMate>("AddMate", id::AddMate),
                           })};
  return info;
}

template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVPartsParameters>::Info() {
  static const DispInterfaceInfo info{IID_IOVPartsParameters, "IOVPartsParameters",
                                      part::EditableCollectionMembers<IOVPartsParameters>()};
  return info;
}

template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVPartsEquations>::Info() {
  static const DispInterfaceInfo info{IID_IOVPartsEquations, "IOVPartsEquations",
                                      part::EditableCollectionMembers<IOVPartsEquations>()};
  return info;
}

template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVPartGeometries>::Info() {
  static const DispInterfaceInfo info{IID_IOVPartGeometries, "IOVPartGeometries",
                                      part::CollectionMembers<IOVPartGeometries>()};
  return info;
}

template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVAssemblyInstances>::Info() {
  namespace id = dispid::OVCollection;
  static const DispInterfaceInfo info{
      IID_IOVAssemblyInstances, "IOVAssemblyInstances",
      part::With(part::CollectionMembers<IOVAssemblyInstances>(),
           {
               DispMethod<&IOVAssemblyInstances::Add>("Add", id::Add),
               DispMethod<&IOVAssemblyInstances::Remove, VT_INT>("Remove", id::Remove),
           })};
  return info;
}

template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVInstance>::Info() {
  namespace id = dispid::IOVInstance;
  static const DispInterfaceInfo info{IID_IOVInstance,
                                      "IOVInstance",
                                      {
                                          DispGet<&IOVInstance::get_Part>("Part", id::Part),
                                          DispGet<&IOVInstance::get_Place>("Place", id::Place),
                                      }};
  return info;
}

template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVPlacement>::Info() {
  namespace id = dispid::IOVPlacement;
  static const DispInterfaceInfo info{
      IID_IOVPlacement,
      "IOVPlacement",
      {DispMethod<&IOVPlacement::set_Translation>("set_Translation", id::set_Translation)}};
  return info;
}

template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVPlacementMatrix>::Info() {
  return DispatchTraits<IOVPlacement>::Info();
}

template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVAssemblyMate>::Info() {
  namespace id = dispid::IOVAssemblyMate;
  static const DispInterfaceInfo info{IID_IOVAssemblyMate,
                                      "IOVAssemblyMate",
                                      {
                                          DispGet<&IOVAssemblyMate::get_Is1>("Is1", id::Is1),
                                          DispGet<&IOVAssemblyMate::get_Is2>("Is2", id::Is2),
                                          DispGet<&IOVAssemblyMate::get_Plane1>("Plane1", id::Plane1),
                                          DispGet<&IOVAssemblyMate::get_Plane2>("Plane2", id::Plane2),
                                          DispGet<&IOVAssemblyMate::get_Offset>("Offset", id::Offset),
                                          DispGet<&IOVAssemblyMate::get_Side>("Side", id::Side),
                                          DispGet<&IOVAssemblyMate::get_Pl1>("Pl1", id::Pl1),
                                          DispGet<&IOVAssemblyMate::get_Pl2>("Pl2", id::Pl2),
                                          DispMethod<&IOVAssemblyMate::IsOn, VT_EMPTY, VT_BOOL>("IsOn", id::IsOn),
                                          DispMethod<&IOVAssemblyMate::OtherArg>("OtherArg", id::OtherArg),
                                      }};
  return info;
}
