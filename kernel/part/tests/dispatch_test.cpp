// The dispatch descriptions of the part server's dual interfaces.
#include <gtest/gtest.h>

#include "part_fixture.h"

namespace ov::part::testing {
namespace {

TEST(PartDispatchTables, EveryTableIsSound) {
  const DispInterfaceInfo* tables[] = {
      &DispatchTraits<IOVPart>::Info(),           &DispatchTraits<IOVAssembly>::Info(),
      &DispatchTraits<IOVPartsParameters>::Info(), &DispatchTraits<IOVPartsEquations>::Info(),
      &DispatchTraits<IOVPartGeometries>::Info(), &DispatchTraits<IOVAssemblyInstances>::Info(),
      &DispatchTraits<IOVInstance>::Info(),       &DispatchTraits<IOVPlacement>::Info(),
      &DispatchTraits<IOVAssemblyMate>::Info(),
  };
  for (const DispInterfaceInfo* info : tables) EXPECT_TRUE(DispInterfaceProblems(*info).empty()) << info->name;
}

// Automation reaches the part through its names: Solid is set by reference,
// Item is the collections' default member.
TEST_F(PartTest, AutomationSetsTheSolidByReferenceAndReadsItemsByDefault) {
  auto part = Make<IDispatch>(CLSID_OVPart);
  VARIANT argument;
  VariantInit(&argument);
  argument.vt = VT_DISPATCH;
  argument.pdispVal = part.get();
  DISPID put = DISPID_PROPERTYPUT;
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
  DISPPARAMS lookup{&name, nullptr, 1, 0};
  VARIANT result;
  VariantInit(&result);
  EXPECT_EQ(instances->Invoke(DISPID_VALUE, IID_NULL, 0, DISPATCH_PROPERTYGET, &lookup, &result, nullptr, nullptr),
            E_INVALIDARG);
  VariantClear(&name);
}

}  // namespace
}  // namespace ov::part::testing
