// The dispatch descriptions of the part server's dual interfaces.
#include <gtest/gtest.h>

#include "kernel/vrml_interfaces.h"
#include "part_fixture.h"
#include "testing/help_string.h"

namespace ov::part::testing {
namespace {

TEST(PartDispatchTables, EveryTableIsSound) {
  // Nine interface descriptions, one for each dual interface of the part server that this test
  // lists, are checked in one pass.
  const DispInterfaceInfo* tables[] = {
      &DispatchTraits<IOVPart>::Info(),           &DispatchTraits<IOVAssembly>::Info(),
      &DispatchTraits<IOVPartsParameters>::Info(), &DispatchTraits<IOVPartsEquations>::Info(),
      &DispatchTraits<IOVPartGeometries>::Info(), &DispatchTraits<IOVAssemblyInstances>::Info(),
      &DispatchTraits<IOVInstance>::Info(),       &DispatchTraits<IOVPlacement>::Info(),
      &DispatchTraits<IOVAssemblyMate>::Info(),
  };
  // An empty problem list means the table passed every check DispInterfaceProblems makes. The
  // table's name is streamed so a failure says which interface broke.
  for (const DispInterfaceInfo* info : tables) EXPECT_TRUE(DispInterfaceProblems(*info).empty()) << info->name;
}

// Automation reaches the part through its names: Solid is set by reference,
// Item is the collections' default member.
TEST_F(PartTest, AutomationSetsTheSolidByReferenceAndReadsItemsByDefault) {
  auto part = Make<IDispatch>(CLSID_OVPart);
  VARIANT argument;
  VariantInit(&argument);
  argument.vt = VT_DISPATCH;
  // The VARIANT borrows the part's pointer without a reference of its own, so it is never cleared.
  argument.pdispVal = part.get();
  DISPID put = DISPID_PROPERTYPUT;
  // A property put must name its single argument DISPID_PROPERTYPUT, so there is one argument and
  // one named argument.
  DISPPARAMS params{&argument, &put, 1, 1};
  // The part is no solid: the query's failure comes back.
  EXPECT_EQ(part->Invoke(dispid::IOVPart::Solid, IID_NULL, 0, DISPATCH_PROPERTYPUTREF, &params, nullptr, nullptr,
                         nullptr),
            E_NOINTERFACE);

  auto assembly = Make<IOVAssembly>(CLSID_OVAssembly);
  ComPtr<IOVAssemblyInstances> instances;
  assembly->get_Instances(instances.Put());
  VARIANT name;
  VariantInit(&name);
  name.vt = VT_BSTR;
  name.bstrVal = SysAllocString(u"none");
  // One positional argument and no named ones: the name is the index that Item receives.
  DISPPARAMS lookup{&name, nullptr, 1, 0};
  VARIANT result;
  VariantInit(&result);
  // DISPID_VALUE with DISPATCH_PROPERTYGET reaches Item as the collection's default member. A name
  // that no instance has gives E_INVALIDARG.
  EXPECT_EQ(instances->Invoke(DISPID_VALUE, IID_NULL, 0, DISPATCH_PROPERTYGET, &lookup, &result, nullptr, nullptr),
            E_INVALIDARG);
  // VariantClear frees the BSTR allocated for the lookup.
  VariantClear(&name);
}

// What a type library browser shows for each dual interface of the server.
TEST_F(PartTest, DualInterfacesCarryTheirHelpStrings) {
  auto part = Make<IOVPart>(CLSID_OVPart);
  auto assembly = Make<IOVAssembly>(CLSID_OVAssembly);
  auto instance = Make<IOVInstance>(CLSID_OVInstance);
  auto placement = Make<IOVPlacement>(CLSID_OVPlacement);
  auto mate = Make<IOVAssemblyMate>(CLSID_OVAssemblyMate);
  Collections collections;
  // GetCollections asserts inside a void helper, where a failure only returns from the helper;
  // this wrapper stops the test too.
  ASSERT_NO_FATAL_FAILURE(GetCollections(part.get(), assembly.get(), collections));
  // The bindings follow the field order of Collections: parameters, equations, geometries,
  // instances.
  const auto& [parameters, equations, geometries, instances] = collections;
  ComPtr<IOVVrml> vrml;
  // IOVVrml is reached from the part, so its interface-level string is read through that pointer.
  ASSERT_EQ(part.As(vrml), S_OK);
  struct Case {
    const char* object;
    IDispatch* dispatch;
    // MEMBERID_NIL asks for the interface's own help string rather than one member's.
    MEMBERID member;
    const char* doc;
  };
  const Case cases[] = {
      {"part", part.get(), MEMBERID_NIL, "IOVPart Interface"},
      {"part", part.get(), dispid::IOVParts::Parameters, "Get the collection of parameters in the model"},
      {"part", part.get(), dispid::IOVParts::Equations, "Get the collection of parameters in the model"},
      {"part", part.get(), dispid::IOVPart::Plane, "Get a Plane in the model"},
      {"part", part.get(), dispid::IOVPart::Geometrys, "Get the collection of geometry in the model"},
      {"part", part.get(), dispid::IOVPart::Solid, "Set the Solid"},
      {"part", part.get(), dispid::IOVPart::Negate, "<none>"},
      {"assembly", assembly.get(), MEMBERID_NIL, "IOVAssembly Interface"},
      {"assembly", assembly.get(), dispid::IOVParts::Parameters, "Get the collection of parameters in the model"},
      {"assembly", assembly.get(), dispid::IOVAssembly::Parts, "Get a Part in the model"},
      {"assembly", assembly.get(), dispid::IOVAssembly::Instances, "Get an instance in the model"},
      {"parameters", parameters.get(), MEMBERID_NIL, "IOVPartsParameters Interface"},
      {"parameters", parameters.get(), dispid::OVCollection::Count, "Returns number of items in collection."},
      {"equations", equations.get(), MEMBERID_NIL, "IOVPartsEquations Interface"},
      {"equations", equations.get(), dispid::OVCollection::Item, "Given an index, returns an item in the collection."},
      {"geometries", geometries.get(), MEMBERID_NIL, "IMyCircleCollection Interface"},
      {"geometries", geometries.get(), dispid::OVCollection::NewEnum, "returns an enumerator for the collection."},
      {"instances", instances.get(), MEMBERID_NIL, "IOVPartsEquations Interface"},
      {"instances", instances.get(), dispid::OVCollection::Count, "<none>"},
      {"instance", instance.get(), MEMBERID_NIL, "IOVInstance Interface"},
      {"instance", instance.get(), dispid::IOVInstance::Part, "Get the part of the instance"},
      {"instance", instance.get(), dispid::IOVInstance::Place, "Get the part of the instance"},
      {"placement", placement.get(), MEMBERID_NIL, "IOVPlacement Interface"},
      {"mate", mate.get(), MEMBERID_NIL, "IOVAssemblyMate Interface"},
      {"vrml", vrml.get(), MEMBERID_NIL, "IOVVRML Interface"},
  };
  for (const Case& c : cases) {
    // The object name and member id are streamed so a failing row can be found in the table.
    EXPECT_EQ(ov::testing::HelpString(c.dispatch, c.member), c.doc) << c.object << " member " << c.member;
  }
}

}  // namespace
}  // namespace ov::part::testing
