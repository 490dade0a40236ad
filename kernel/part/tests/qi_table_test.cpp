// What each class of the part server answers to QueryInterface, which pointer
// is its identity, and which interfaces it offers error information for. The
// lists are written from the published tables, not from the class code.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "kernel/topology_interfaces.h"
#include "platform/moniker.h"
#include "platform/storage.h"
#include "testing/named_iid.h"
#include "part_fixture.h"

namespace ov::part::testing {
namespace {

using Iface = ::ov::testing::NamedIid;
// IFACE pairs an interface's IID with its name, so a failed check can print which interface was
// asked through the name field.
#define IFACE(I) OV_NAMED_IID(I)

// ClassCase describes one creatable class: the name is the trace label, and the two lists are
// compared against every entry of kEveryInterface.
struct ClassCase {
  const char* name;
  CLSID clsid;
  std::vector<Iface> answers;    // the first is the identity
  std::vector<Iface> errorInfo;  // S_OK from InterfaceSupportsErrorInfo; S_FALSE for every other
};

// The table is a function-local static, built on first call and shared by every test in this file.
// Only the first entry of each answers list has a fixed place; the order of the rest is free.
const std::vector<ClassCase>& Classes() {
  static const std::vector<ClassCase> classes = {
      {"OVPart",
       CLSID_OVPart,
       {IFACE(IOVPart), IFACE(IOVParts), IFACE(IDispatch), IFACE(ISupportErrorInfo), IFACE(IOVTransformable),
        IFACE(DMRenderable), IFACE(DMBoundingBox), IFACE(DMMonikerSource), IFACE(IOVVrml), IFACE(IOVChangeCount),
        IFACE(IOVAttributeHolder), IFACE(IPersist), IFACE(IPersistStream), IFACE(IPersistStorage),
        IFACE(IPersistFile), IFACE(IOVPersistObject), IFACE(DMSolidContainer), IFACE(IOVPartContents)},
       {IFACE(IOVPart), IFACE(IOVTransformable), IFACE(DMRenderable), IFACE(DMBoundingBox), IFACE(DMMonikerSource),
        IFACE(IOVAttributeHolder), IFACE(IOVVrml), IFACE(IOVParts)}},
      {"OVAssembly",
       CLSID_OVAssembly,
       {IFACE(IOVAssembly), IFACE(IOVParts), IFACE(IDispatch), IFACE(ISupportErrorInfo), IFACE(IOVTransformable),
        IFACE(DMRenderable), IFACE(DMBoundingBox), IFACE(DMMonikerSource), IFACE(IOVVrml), IFACE(IOVChangeCount),
        IFACE(IOVAttributeHolder), IFACE(IPersist), IFACE(IPersistStream), IFACE(IPersistStorage),
        IFACE(IPersistFile), IFACE(IOVPersistObject), IFACE(IOVAssemblyContents)},
       {IFACE(IOVAssembly), IFACE(IOVTransformable), IFACE(DMRenderable), IFACE(DMBoundingBox),
        IFACE(DMMonikerSource)}},
      {"OVInstance",
       CLSID_OVInstance,
       {IFACE(IOVInstance), IFACE(IDispatch), IFACE(ISupportErrorInfo), IFACE(IOVTransformable), IFACE(DMRenderable),
        IFACE(DMBoundingBox), IFACE(DMMonikerSource), IFACE(IOVVrml), IFACE(IOVAttributeHolder), IFACE(IPersist),
        IFACE(IOVPersistObject)},
       {IFACE(IOVInstance), IFACE(IOVTransformable), IFACE(DMRenderable), IFACE(DMBoundingBox),
        IFACE(DMMonikerSource)}},
      {"OVPlacement",
       CLSID_OVPlacement,
       {IFACE(IOVPlacement), IFACE(IOVPlacementMatrix), IFACE(IDispatch), IFACE(IOVPlacementGL),
        IFACE(ISupportErrorInfo), IFACE(IOVVrml), IFACE(IPersist), IFACE(IOVPersistObject)},
       {IFACE(IOVPlacement)}},
      {"OVAssemblyMate",
       CLSID_OVAssemblyMate,
       {IFACE(IOVAssemblyMate), IFACE(IDispatch), IFACE(ISupportErrorInfo), IFACE(IPersist), IFACE(IOVPersistObject)},
       {IFACE(IOVAssemblyMate)}},
  };
  return classes;
}

// Asked of every class; each answers only those in its own list.
const Iface kEveryInterface[] = {
    IFACE(IOVPart),          IFACE(IOVParts),          IFACE(IOVAssembly),     IFACE(IOVInstance),
    IFACE(IOVPlacement),     IFACE(IOVPlacementMatrix), IFACE(IOVPlacementGL), IFACE(IOVAssemblyMate),
    IFACE(IDispatch),        IFACE(ISupportErrorInfo), IFACE(IOVTransformable), IFACE(DMRenderable),
    IFACE(DMBoundingBox),    IFACE(DMMonikerSource),   IFACE(IOVVrml),         IFACE(IOVChangeCount),
    IFACE(IOVAttributeHolder), IFACE(IPersist),        IFACE(IPersistStream),  IFACE(IPersistStorage),
    IFACE(IPersistFile),     IFACE(IOVPersistObject),  IFACE(DMSolidContainer), IFACE(IOVPartContents),
    IFACE(IOVAssemblyContents), IFACE(IOVAssemblyInstances), IFACE(IOVPartsParameters), IFACE(DMSolidTopology),
};

using ::ov::testing::ExpectAnswersOnly;
using ::ov::testing::Listed;

// Each class is created through Make as IUnknown. Asking for the first listed interface must give
// back that same pointer. ExpectAnswersOnly then asks for every entry of kEveryInterface: those
// listed must succeed and all the others must fail.
TEST_F(PartTest, EachClassAnswersItsPublishedInterfacesAndErrorInfo) {
  for (const ClassCase& c : Classes()) {
    SCOPED_TRACE(c.name);
    auto object = Make<IUnknown>(c.clsid);
    ASSERT_TRUE(object);
    ComPtr<IUnknown> first;
    // For OVPart, the IOVPart pointer must equal the IUnknown pointer that Make returned. This
    // pointer comparison is how the test checks identity.
    ASSERT_EQ(object->QueryInterface(c.answers.front().iid, first.PutVoid()), S_OK);
    EXPECT_EQ(first.get(), object.get()) << "the first interface is the identity";
    ExpectAnswersOnly(object.get(), c.answers, kEveryInterface);
    ComPtr<ISupportErrorInfo> errorInfo;
    // This must succeed for all five classes, because ISupportErrorInfo is in every answers list.
    ASSERT_EQ(object.As(errorInfo), S_OK);
    // Every interface is asked, including those QueryInterface refuses. For example, OVPlacement
    // answers IOVPlacementMatrix but must report S_FALSE for it. OVPart reports S_OK for IOVParts,
    // while OVAssembly answers IOVParts yet reports S_FALSE.
    for (const Iface& i : kEveryInterface)
      EXPECT_EQ(errorInfo->InterfaceSupportsErrorInfo(i.iid), Listed(c.errorInfo, i.iid) ? S_OK : S_FALSE) << i.name;
  }
}

// A part takes transforms and names itself by moniker (its own test);
// assemblies and instances do neither.
TEST_F(PartTest, AssembliesAndInstancesNeitherTransformNorNameThemselves) {
  // The classes have no name here, so the GUID text serves as the trace label.
  for (const CLSID& clsid : {CLSID_OVAssembly, CLSID_OVInstance}) {
    SCOPED_TRACE(GuidToString(clsid));
    auto object = Make<IUnknown>(clsid);
    ComPtr<IOVTransformable> transformable;
    ComPtr<DMMonikerSource> source;
    // Both interfaces are answered, since they appear in the answers table, yet each of their
    // methods refuses.
    ASSERT_EQ(object.As(transformable), S_OK);
    ASSERT_EQ(object.As(source), S_OK);
    // Null arguments are passed and E_NOTIMPL is still expected rather than E_POINTER, so the
    // refusal comes before any check of the arguments.
    EXPECT_EQ(transformable->Transform(nullptr), E_NOTIMPL);
    EXPECT_EQ(transformable->SetTransformSource(nullptr), E_NOTIMPL);
    EXPECT_EQ(transformable->TransformedCopy(nullptr, nullptr), E_NOTIMPL);
    // The out pointer starts null and must still be null after the refused call.
    IEnumMoniker* monikers = nullptr;
    EXPECT_EQ(source->EnumMonikers(0, 0, &monikers), E_NOTIMPL);
    EXPECT_EQ(monikers, nullptr);
    // Reserved2 is refused in the same way, with null for all three arguments.
    EXPECT_EQ(source->Reserved2(nullptr, nullptr, nullptr), E_NOTIMPL);
  }
}

// Every enumerator names its role by the one identifier it answers besides
// IUnknown.
TEST_F(PartTest, EnumeratorsAnswerTheirRoleOnly) {
  // Two parts supply the enumerators: the part through three interfaces, the assembly through its
  // contents interface.
  auto part = Make<IOVPart>(CLSID_OVPart);
  auto assembly = Make<IOVAssembly>(CLSID_OVAssembly);
  ComPtr<IOVPartContents> partContents;
  ComPtr<IOVAssemblyContents> assemblyContents;
  ComPtr<DMMonikerSource> monikers;
  ComPtr<DMSolidContainer> solids;
  ASSERT_EQ(part.As(partContents), S_OK);
  ASSERT_EQ(assembly.As(assemblyContents), S_OK);
  ASSERT_EQ(part.As(monikers), S_OK);
  ASSERT_EQ(part.As(solids), S_OK);
  // Four roles have no named IID in scope, so they are built from their GUID text.
  const GUID extraObjects = MakeGuid("B028CB57-BA5E-11D0-83B3-00C06C2024B3");
  const GUID elements = MakeGuid("B028CB58-BA5E-11D0-83B3-00C06C2024B3");
  const GUID instances = MakeGuid("B028CB60-BA5E-11D0-83B3-00C06C2024B3");
  const GUID mates = MakeGuid("B028CB61-BA5E-11D0-83B3-00C06C2024B3");
  // make writes a new enumerator to an IUnknown** out parameter. role is the one IID besides
  // IUnknown that the enumerator must answer.
  struct Case {
    const char* name;
    std::function<HRESULT(IUnknown**)> make;
    GUID role;
  };
  // The enumerator's interface type does not set its role. EnumSurfaces and EnumElements both fill
  // an IEnumUnknown**, yet only the surfaces enumerator answers IID_IEnumUnknown. The part's and
  // the assembly's element enumerators share one role.
  const Case cases[] = {
      {"part's extra objects",
       [&](IUnknown** out) { return partContents->EnumExtraObjects(reinterpret_cast<IEnumUnknown**>(out)); },
       extraObjects},
      {"part's elements",
       [&](IUnknown** out) { return partContents->EnumElements(reinterpret_cast<IEnumUnknown**>(out)); }, elements},
      {"part's surfaces",
       [&](IUnknown** out) { return partContents->EnumSurfaces(reinterpret_cast<IEnumUnknown**>(out)); },
       IID_IEnumUnknown},
      {"part's monikers",
       [&](IUnknown** out) { return monikers->EnumMonikers(0, 0, reinterpret_cast<IEnumMoniker**>(out)); },
       IID_IEnumMoniker},
      {"part's solids", [&](IUnknown** out) { return solids->EnumSolids(reinterpret_cast<DMSolidEnum**>(out)); },
       IID_DMSolidEnum},
      {"assembly's instances",
       [&](IUnknown** out) { return assemblyContents->EnumInstances(reinterpret_cast<IEnumUnknown**>(out)); },
       instances},
      {"assembly's mates",
       [&](IUnknown** out) { return assemblyContents->EnumMates(reinterpret_cast<IEnumUnknown**>(out)); }, mates},
      {"assembly's elements",
       [&](IUnknown** out) { return assemblyContents->EnumElements(reinterpret_cast<IEnumUnknown**>(out)); },
       elements},
  };
  // IID_IEnumVARIANT is the role of no case, so every enumerator must refuse it.
  const GUID roles[] = {extraObjects,     elements,         instances,       mates,
                        IID_IEnumUnknown, IID_IEnumMoniker, IID_DMSolidEnum, IID_IEnumVARIANT};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ComPtr<IUnknown> enumerator;
    // Put gives the IUnknown** that make casts. A failure or a null result stops the case before
    // any query.
    ASSERT_EQ(c.make(enumerator.Put()), S_OK);
    ASSERT_TRUE(enumerator);
    for (const GUID& role : roles) {
      ComPtr<IUnknown> answer;
      // Exactly one role may succeed. For the part's monikers, only IID_IEnumMoniker succeeds and
      // the other seven must fail.
      EXPECT_EQ(SUCCEEDED(enumerator->QueryInterface(role, answer.PutVoid())), role == c.role)
          << GuidToString(role);
    }
  }
}

// The collections: the geometry collection alone offers error information,
// for its own interface; the embedded ones answer no ISupportErrorInfo.
TEST_F(PartTest, CollectionsAnswerTheirOwnInterfaces) {
  auto part = Make<IOVPart>(CLSID_OVPart);
  auto assembly = Make<IOVAssembly>(CLSID_OVAssembly);
  Collections collections;
  // GetCollections fills collections with assertions. ASSERT_NO_FATAL_FAILURE ends this test when
  // one of them failed.
  ASSERT_NO_FATAL_FAILURE(GetCollections(part.get(), assembly.get(), collections));
  // The binding follows the member order of Collections, not the order of the cases below.
  const auto& [parameters, equations, geometries, instances] = collections;
  struct Case {
    const char* name;
    IUnknown* object;
    std::vector<Iface> answers;
  };
  // Only geometries lists ISupportErrorInfo, so the other three must refuse it.
  const Case cases[] = {
      {"geometries", geometries.get(), {IFACE(IDispatch), IFACE(IOVPartGeometries), IFACE(ISupportErrorInfo)}},
      {"parameters", parameters.get(), {IFACE(IDispatch), IFACE(IOVPartsParameters)}},
      {"equations", equations.get(), {IFACE(IDispatch), IFACE(IOVPartsEquations)}},
      {"instances", instances.get(), {IFACE(IDispatch), IFACE(IOVAssemblyInstances)}},
  };
  // The numbered variants ending in 1 are in no answers list, so every collection must refuse
  // them.
  const Iface asked[] = {IFACE(IDispatch),          IFACE(ISupportErrorInfo),     IFACE(IOVPartGeometries),
                         IFACE(IOVPartsParameters), IFACE(IOVPartsParameters1),   IFACE(IOVPartsEquations),
                         IFACE(IOVPartsEquations1), IFACE(IOVAssemblyInstances), IFACE(IOVAssemblyInstances1)};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectAnswersOnly(c.object, c.answers, asked);
    // Each describes itself from the type library.
    ComPtr<IDispatch> dispatch;
    // IDispatch is first in every answers list, so this query is expected to succeed for each
    // collection.
    ASSERT_EQ(c.object->QueryInterface(IID_IDispatch, dispatch.PutVoid()), S_OK);
    UINT count = 0;
    // Exactly one type info is reported. A null out pointer gives E_POINTER, and index 0 gives a
    // non-null ITypeInfo.
    EXPECT_EQ(dispatch->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(dispatch->GetTypeInfo(0, 0, nullptr), E_POINTER);
    ComPtr<ITypeInfo> info;
    EXPECT_EQ(dispatch->GetTypeInfo(0, 0, info.Put()), S_OK);
    EXPECT_TRUE(info);
  }
  // Geometries reports S_OK only for its own interface. IDispatch gets S_FALSE even though
  // QueryInterface answers it.
  ComPtr<ISupportErrorInfo> errorInfo;
  ASSERT_EQ(geometries.As(errorInfo), S_OK);
  EXPECT_EQ(errorInfo->InterfaceSupportsErrorInfo(IID_IOVPartGeometries), S_OK);
  EXPECT_EQ(errorInfo->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
}

}  // namespace
}  // namespace ov::part::testing
