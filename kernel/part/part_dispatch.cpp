// The dispatch descriptions of the part server's dual interfaces. A derived
// interface lists its base's members first, under the identifiers of
// kernel_ids.h; putref_Solid is a by-reference setter. Help strings are the
// published ones, word for word: clients and browsers have long shown them.
#include <string>
#include <utility>
#include <vector>

#include "kernel/part_interfaces.h"
#include "placement.h"

namespace ov::part {

namespace {

// IOVParts' eight members, which come first in both the IOVPart and the IOVAssembly tables because
// both interfaces derive from IOVParts.
std::vector<DispMember> PartsMembers() {
  namespace id = dispid::IOVParts;
  return {
      DispMethod<&IOVParts::RenameElement>("RenameElement", id::RenameElement),
      DispMethod<&IOVParts::AddAttribute>("AddAttribute", id::AddAttribute),
      DispMethod<&IOVParts::GetNameOfElement>("GetNameOfElement", id::GetNameOfElement),
      DispMethod<&IOVParts::CleanupPlan>("CleanupPlan", id::CleanupPlan),
      DispMethod<&IOVParts::SaveAs>("SaveAs", id::SaveAs),
      DispMethod<&IOVParts::LoadFrom>("LoadFrom", id::LoadFrom),
      // Both collections have always been described as the parameters.
      Described(DispGet<&IOVParts::get_Parameters>("Parameters", id::Parameters),
                "Get the collection of parameters in the model"),
      Described(DispGet<&IOVParts::get_Equations>("Equations", id::Equations),
                "Get the collection of parameters in the model"),
  };
}

// Turns a put description into a by-reference put, so clients assign Solid an object reference
// instead of a value.
DispMember PutRef(DispMember member) {
  member.kind = DISPATCH_PROPERTYPUTREF;
  return member;
}

// Takes the base list by value and appends the new members after it, keeping base members first.
// For example, IOVPart ends up with eight IOVParts members followed by its own five.
std::vector<DispMember> With(std::vector<DispMember> members, std::initializer_list<DispMember> more) {
  members.insert(members.end(), more.begin(), more.end());
  return members;
}

// The part's collections describe their three members; the instance
// collection's were published without help strings.
template <class I>
std::vector<DispMember> CollectionMembers(bool described = true) {
  namespace id = dispid::OVCollection;
  // With described false, every member gets an empty help string but keeps its name and dispid;
  // only the instance collection asks for this.
  auto doc = [described](const char* text) { return described ? std::string(text) : std::string(); };
  return {
      Described(DispGet<&I::get_Count>("Count", id::Count), doc("Returns number of items in collection.")),
      Described(DispGet<&I::get_Item>("Item", id::Item), doc("Given an index, returns an item in the collection.")),
      Described(DispGet<&I::get__NewEnum>("_NewEnum", id::NewEnum), doc("returns an enumerator for the collection.")),
  };
}

// Add and Remove of the parameter and equation collections; Pos is an int.
template <class I>
std::vector<DispMember> EditableCollectionMembers() {
  namespace id = dispid::OVCollection;
  // Count, Item and _NewEnum come first, then Add and Remove, all under the OVCollection dispids.
  // Remove's argument is declared as VT_INT.
  return With(CollectionMembers<I>(), {
                                          DispMethod<&I::Add>("Add", id::Add),
                                          DispMethod<&I::Remove, VT_INT>("Remove", id::Remove),
                                      });
}

}  // namespace

}  // namespace ov::part

// Each table is a function-local static: it is built on the first call and the same reference is
// returned afterwards.
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVPart>::Info() {
  namespace id = dispid::IOVPart;
  // The table also answers for IOVParts and IDispatch; it carries IOVPart's text.
  static const DispInterfaceInfo info{
      IID_IOVPart, "IOVPart",
      part::With(part::PartsMembers(),
                 {
                     Described(DispGet<&IOVPart::get_Plane>("Plane", id::Plane), "Get a Plane in the model"),
                     Described(DispGet<&IOVPart::get_Geometry>("Geometry", id::Geometry),
                               "Get a geometry in the model"),
                     Described(DispGet<&IOVPart::get_Geometrys>("Geometrys", id::Geometrys),
                               "Get the collection of geometry in the model"),
                     DispMethod<&IOVPart::Negate>("Negate", id::Negate),
                     Described(part::PutRef(DispPut<&IOVPart::putref_Solid>("Solid", id::Solid)), "Set the Solid"),
                 }),
      "IOVPart Interface"};
  return info;
}

template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVAssembly>::Info() {
  namespace id = dispid::IOVAssembly;
  // The table starts with the same eight IOVParts members as IOVPart's, followed by Parts,
  // Instances and AddMate.
  static const DispInterfaceInfo info{
      IID_IOVAssembly, "IOVAssembly",
      part::With(part::PartsMembers(),
                 {
                     Described(DispGet<&IOVAssembly::get_Parts>("Parts", id::Parts), "Get a Part in the model"),
                     Described(DispGet<&IOVAssembly::get_Instances>("Instances", id::Instances),
                               "Get an instance in the model"),
                     DispMethod<&IOVAssembly::AddMate>("AddMate", id::AddMate),
                 }),
      "IOVAssembly Interface"};
  return info;
}

template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVPartsParameters>::Info() {
  // The parameter and equation tables differ only in IID, name and description, and share one
  // member layout.
  static const DispInterfaceInfo info{IID_IOVPartsParameters, "IOVPartsParameters",
                                      part::EditableCollectionMembers<IOVPartsParameters>(),
                                      "IOVPartsParameters Interface"};
  return info;
}

template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVPartsEquations>::Info() {
  static const DispInterfaceInfo info{IID_IOVPartsEquations, "IOVPartsEquations",
                                      part::EditableCollectionMembers<IOVPartsEquations>(),
                                      "IOVPartsEquations Interface"};
  return info;
}

// Its help string is the collection template's, as it was published.
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVPartGeometries>::Info() {
  // Only Count, Item and _NewEnum are listed, so this collection offers no Add or Remove through
  // dispatch.
  static const DispInterfaceInfo info{IID_IOVPartGeometries, "IOVPartGeometries",
                                      part::CollectionMembers<IOVPartGeometries>(), "IMyCircleCollection Interface"};
  return info;
}

// Its help string is the equation collection's, as it was published.
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVAssemblyInstances>::Info() {
  namespace id = dispid::OVCollection;
  // Add and Remove are appended here rather than through EditableCollectionMembers, because that
  // helper always asks for help strings.
  static const DispInterfaceInfo info{
      IID_IOVAssemblyInstances, "IOVAssemblyInstances",
      part::With(part::CollectionMembers<IOVAssemblyInstances>(false),
                 {
                     DispMethod<&IOVAssemblyInstances::Add>("Add", id::Add),
                     DispMethod<&IOVAssemblyInstances::Remove, VT_INT>("Remove", id::Remove),
                 }),
      "IOVPartsEquations Interface"};
  return info;
}

template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVInstance>::Info() {
  namespace id = dispid::IOVInstance;
  // Place has always shared Part's text.
  static const DispInterfaceInfo info{
      IID_IOVInstance,
      "IOVInstance",
      {
          Described(DispGet<&IOVInstance::get_Part>("Part", id::Part), "Get the part of the instance"),
          Described(DispGet<&IOVInstance::get_Place>("Place", id::Place), "Get the part of the instance"),
      },
      "IOVInstance Interface"};
  return info;
}

template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVPlacement>::Info() {
  namespace id = dispid::IOVPlacement;
  // set_Translation is described as a method under that name, not as a property put.
  static const DispInterfaceInfo info{
      IID_IOVPlacement,
      "IOVPlacement",
      {DispMethod<&IOVPlacement::set_Translation>("set_Translation", id::set_Translation)},
      "IOVPlacement Interface"};
  return info;
}

// IOVPlacementMatrix is answered with IOVPlacement and reports IOVPlacement's description.
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVPlacementMatrix>::Info() {
  // Both traits return the same object, so a lookup for either reports IID_IOVPlacement and its
  // name.
  return DispatchTraits<IOVPlacement>::Info();
}

template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVAssemblyMate>::Info() {
  namespace id = dispid::IOVAssemblyMate;
  // Eight getters and two methods, none with a help string.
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
                                      },
                                      "IOVAssemblyMate Interface"};
  return info;
}
