// Assemblies: their instance collection and mates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/geometry_interfaces.h"
#include "part_fixture.h"

namespace ov::part::testing {
namespace {

// An object of another server that answers IOVInstance.
class ForeignInstance : public NoTypeInfoDispatch<IOVInstance> {
 public:
  // Only IOVInstance and IDispatch are answered, so this object is an instance the part server did
  // not make; AddMate must refuse it.
  OV_INTERFACE_TABLE(ForeignInstance, OV_INTERFACE(IOVInstance), OV_INTERFACE_AS(IID_IDispatch, IOVInstance))
  HRESULT STDMETHODCALLTYPE get_Part(IOVParts** part) override {
    *part = nullptr;
    return S_OK;
  }
  // Reports no placement while still succeeding, so only the object's origin can tell it apart
  // from a real instance.
  HRESULT STDMETHODCALLTYPE get_Place(IOVPlacement** placement) override {
    *placement = nullptr;
    return S_OK;
  }
};

// A document of another server that counts the CleanupPlan calls it gets.
class CountingDocument : public NoTypeInfoDispatch<IOVParts> {
 public:
  // Every method but CleanupPlan refuses with E_NOTIMPL, so the only visible effect the assembly
  // can have on this part is the count.
  OV_INTERFACE_TABLE(CountingDocument, OV_INTERFACE(IOVParts), OV_INTERFACE_AS(IID_IDispatch, IOVParts))
  HRESULT STDMETHODCALLTYPE RenameElement(IUnknown*, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE AddAttribute(IUnknown*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetNameOfElement(IUnknown*, BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CleanupPlan() override {
    ++cleanups;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SaveAs(BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE LoadFrom(BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Parameters(IOVPartsParameters**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Equations(IOVPartsEquations**) override { return E_NOTIMPL; }

  // Read directly by the test after the assembly's CleanupPlan returns.
  int cleanups = 0;
};

class AssemblyTest : public PartTest {
 protected:
  void SetUp() override {
    PartTest::SetUp();
    // Each test gets a fresh assembly and its instances collection. TearDown releases both before
    // the base fixture's TearDown, so nothing this fixture made is still held at that point.
    assembly_ = Make<IOVAssembly>(CLSID_OVAssembly);
    ASSERT_EQ(assembly_->get_Instances(instances_.Put()), S_OK);
  }
  void TearDown() override {
    instances_.Reset();
    assembly_.Reset();
    PartTest::TearDown();
  }

  // When no part is given, a new part is made; every call also makes a fresh placement. The
  // collection then holds the only other references to them. A failed Add is reported but not
  // fatal, and the returned pointer is then null.
  ComPtr<IOVInstance> Add(const char* name, IOVParts* part = nullptr) {
    ComPtr<IOVParts> made;
    if (!part) {
      made = Make<IOVParts>(CLSID_OVPart);
      part = made.get();
    }
    auto placement = Make<IOVPlacement>(CLSID_OVPlacement);
    ComPtr<IOVInstance> instance;
    EXPECT_EQ(instances_->Add(BstrText(name).get(), part, placement.get(), instance.Put()), S_OK);
    return instance;
  }

  // Names are asked of the assembly, which keeps the name of each element it holds.
  std::string NameOf(IUnknown* object) {
    BSTR name = nullptr;
    EXPECT_EQ(assembly_->GetNameOfElement(object, &name), S_OK);
    return Take(name);
  }

  // The instances' names in enumeration order.
  std::vector<std::string> Order() {
    // Each enumerated VARIANT carries an IDispatch that is named through the assembly, then
    // cleared so the enumerator's reference is released.
    ComPtr<IUnknown> unknown;
    EXPECT_EQ(instances_->get__NewEnum(unknown.Put()), S_OK);
    ComPtr<IEnumVARIANT> items;
    unknown.As(items);
    std::vector<std::string> names;
    VARIANT item;
    while (items->Next(1, &item, nullptr) == S_OK) {
      names.push_back(NameOf(item.pdispVal));
      VariantClear(&item);
    }
    return names;
  }

  ComPtr<IOVAssembly> assembly_;
  ComPtr<IOVAssemblyInstances> instances_;
};

// Adding A, B, A gives the list A, B, A: the newest is first, and Item("A") returns the second A.
// An unknown name gives E_INVALIDARG. The assembly answers for itself under the name "Model", and
// renaming changes only the chosen element.
TEST_F(AssemblyTest, AddPutsTheNewestFirstAndItemFindsTheLatestOfAName) {
  auto first = Add("A");
  Add("B");
  auto again = Add("A");
  EXPECT_EQ(Order(), (std::vector<std::string>{"A", "B", "A"}));
  VARIANT item;
  VariantInit(&item);
  ASSERT_EQ(instances_->get_Item(BstrText("A").get(), &item), S_OK);
  EXPECT_EQ(Identity(item.pdispVal), Identity(again.get()));
  VariantClear(&item);
  EXPECT_EQ(instances_->get_Item(BstrText("C").get(), &item), E_INVALIDARG);
  EXPECT_EQ(NameOf(first.get()), "A");
  EXPECT_EQ(NameOf(assembly_.get()), "Model");
  ASSERT_EQ(assembly_->RenameElement(first.get(), BstrText("Z").get()), S_OK);
  EXPECT_EQ(NameOf(first.get()), "Z");
  ComPtr<IOVParts> parts;
  // Looking up parts by name is refused with E_NOTIMPL.
  EXPECT_EQ(assembly_->get_Parts(BstrText("A").get(), parts.Put()), E_NOTIMPL);
}

// A null part and a null placement are each refused with E_INVALIDARG, and nothing is added: the
// out pointer stays null and the count stays 0.
TEST_F(AssemblyTest, AddRefusesANullPartOrPlacement) {
  auto part = Make<IOVParts>(CLSID_OVPart);
  auto placement = Make<IOVPlacement>(CLSID_OVPlacement);
  ComPtr<IOVInstance> instance;
  EXPECT_EQ(instances_->Add(BstrText("x").get(), nullptr, placement.get(), instance.Put()), E_INVALIDARG);
  EXPECT_EQ(instances_->Add(BstrText("x").get(), part.get(), nullptr, instance.Put()), E_INVALIDARG);
  EXPECT_FALSE(instance);
  LONG count = -1;
  instances_->get_Count(&count);
  EXPECT_EQ(count, 0);
}

// Added a, b, c: the list is c, b, a. Remove releases the instance and its
// name; an empty collection has nothing to remove.
TEST_F(AssemblyTest, RemoveReleasesTheSelectedInstanceAndItsName) {
  // Positions count from 1 and are clamped. With the list c, b, a, position 0 or 1 takes c, 2
  // takes b, and 99 takes a, the last.
  struct Case {
    LONG pos;
    const char* removed;
    std::vector<std::string> left;
  };
  const Case cases[] = {{0, "c", {"b", "a"}}, {1, "c", {"b", "a"}}, {2, "b", {"c", "a"}}, {99, "a", {"c", "b"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pos);
    while (!Order().empty()) ASSERT_EQ(instances_->Remove(1), S_OK);
    // The collection is emptied before every case, so each case starts from exactly c, b, a.
    for (const char* name : {"a", "b", "c"}) Add(name);
    // Live is read just before Remove. The drop of 3 shows that the instance and the part and
    // placement Add made for it were held only by the collection.
    const LONG before = Live();
    EXPECT_EQ(instances_->Remove(c.pos), S_OK);
    EXPECT_EQ(Live(), before - 3) << "the removed instance is released, and with it its part and placement";
    EXPECT_EQ(Order(), c.left);
    VARIANT item;
    VariantInit(&item);
    EXPECT_EQ(instances_->get_Item(BstrText(c.removed).get(), &item), E_INVALIDARG);
  }
  while (!Order().empty()) ASSERT_EQ(instances_->Remove(1), S_OK);
  // Removing from an empty collection, at any position, still returns S_OK.
  EXPECT_EQ(instances_->Remove(1), S_OK);
  EXPECT_EQ(instances_->Remove(0), S_OK);
}

// Two instances share one part. EnumInstances lists b before a, and the assembly's CleanupPlan
// reaches the shared part.
TEST_F(AssemblyTest, ContentsEnumerateNewestFirstAndCleanupReachesEachInstancesPart) {
  auto part = Make<IOVParts>(CLSID_OVPart);
  ComPtr<IOVPartContents> partContents;
  ASSERT_EQ(part.As(partContents), S_OK);
  auto a = Add("a", part.get());
  auto b = Add("b", part.get());
  ComPtr<IOVAssemblyContents> contents;
  ASSERT_EQ(assembly_.As(contents), S_OK);
  ComPtr<IEnumUnknown> listed;
  ASSERT_EQ(contents->EnumInstances(listed.Put()), S_OK);
  const auto items = Drain(listed.get());
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].get(), Identity(b.get()));

  ComPtr<IOVPartsParameters> parameters;
  part->get_Parameters(parameters.Put());
  // A null entry makes the part's parameter count 1. After the assembly's cleanup the count is 0.
  parameters->Add(nullptr);
  ASSERT_EQ(assembly_->CleanupPlan(), S_OK);
  LONG count = -1;
  parameters->get_Count(&count);
  EXPECT_EQ(count, 0);

  // A part shared by two instances is cleaned once for each.
  auto shared = ComObject<CountingDocument>::Create();
  // The same foreign document is used as the part of two instances.
  Add("c", static_cast<IOVParts*>(shared.get()));
  Add("d", static_cast<IOVParts*>(shared.get()));
  ASSERT_EQ(assembly_->CleanupPlan(), S_OK);
  // Cleanup goes once per instance, not once per distinct part, so the shared document counts 2.
  EXPECT_EQ(shared->cleanups, 2);
}

// Sub is an assembly with the instance Arm of a part whose plane is Top; the
// assembly holds Sub as instance S and a part with the plane Base as instance B.
class MateTest : public PartGeometryTest {
 protected:
  // Builds the tree that the plane paths walk. Only the instances S and B are directly in
  // assembly_; Arm lives in Sub.
  void SetUp() override {
    PartGeometryTest::SetUp();
    top_ = Plane();
    base_ = Plane();
    assembly_ = Make<IOVAssembly>(CLSID_OVAssembly);
    auto sub = Make<IOVAssembly>(CLSID_OVAssembly);
    arm_ = AddInstance(*sub.get(), "Arm", PartWith(top_.get(), "Top").get());
    ComPtr<IOVParts> subParts;
    sub.As(subParts);
    s_ = AddInstance(*assembly_.get(), "S", subParts.get());
    b_ = AddInstance(*assembly_.get(), "B", PartWith(base_.get(), "Base").get());
  }
  void TearDown() override {
    s_.Reset();
    b_.Reset();
    arm_.Reset();
    assembly_.Reset();
    top_.Reset();
    base_.Reset();
    PartGeometryTest::TearDown();
  }

  // Makes a new part that holds the plane as geometry under the given name.
  ComPtr<IOVParts> PartWith(IUnknown* plane, const char* name) {
    auto part = Make<IOVParts>(CLSID_OVPart);
    ComPtr<IOVPartContents> contents;
    part.As(contents);
    contents->AddGeometry(plane, BstrText(name).get());
    return part;
  }
  // Each instance gets its own fresh placement.
  static ComPtr<IOVInstance> AddInstance(IOVAssembly& assembly, const char* name, IOVParts* part) {
    ComPtr<IOVAssemblyInstances> instances;
    assembly.get_Instances(instances.Put());
    ComPtr<IOVInstance> instance;
    auto placement = Make<IOVPlacement>(CLSID_OVPlacement);
    EXPECT_EQ(instances->Add(BstrText(name).get(), part, placement.get(), instance.Put()), S_OK);
    return instance;
  }
  // All mates of assembly_, drained from EnumMates.
  std::vector<ComPtr<IUnknown>> Mates() {
    ComPtr<IOVAssemblyContents> contents;
    assembly_.As(contents);
    ComPtr<IEnumUnknown> mates;
    contents->EnumMates(mates.Put());
    return Drain(mates.get());
  }

  ComPtr<IUnknown> top_, base_;
  ComPtr<IOVAssembly> assembly_;
  ComPtr<IOVInstance> arm_, s_, b_;
};

TEST_F(MateTest, PlanePathsRunThroughSubAssemblies) {
  struct Case {
    const char* path;
    HRESULT result;
  };
  // Paths resolve the first name as an instance of S's assembly and the second as a plane. A
  // doubled colon still resolves. A missing or unknown plane gives E_FAIL. An unknown instance, or
  // a path with no instance part, gives E_INVALIDARG.
  const Case cases[] = {
      {"Arm:Top", S_OK},        {"Arm::Top", S_OK},           {"Arm:Nope", E_FAIL},
      {"Arm", E_FAIL},          {"Leg:Top", E_INVALIDARG},    {"Top", E_INVALIDARG},
  };
  std::size_t mates = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Side is 1 and offset 0.5, checked below on the stored mate.
    EXPECT_EQ(assembly_->AddMate(s_.get(), BstrText(c.path).get(), b_.get(), BstrText("Base").get(), 1, 0.5), c.result);
    if (c.result == S_OK) ++mates;
    const auto listed = Mates();
    ASSERT_EQ(listed.size(), mates) << "a failed AddMate adds nothing";
    if (c.result != S_OK) continue;
    ComPtr<IOVAssemblyMate> mate;
    ASSERT_EQ(listed[0].As(mate), S_OK);
    ComPtr<IOVDispGeoPlane3> plane1, plane2;
    ASSERT_EQ(mate->get_Plane1(plane1.Put()), S_OK);
    ASSERT_EQ(mate->get_Plane2(plane2.Put()), S_OK);
    // Plane1 resolves through S and Arm down to the Top plane object itself, compared by identity.
    EXPECT_EQ(Identity(plane1.get()), top_.get());
    EXPECT_EQ(Identity(plane2.get()), base_.get());
    double offset = 0;
    LONG side = 0;
    mate->get_Offset(&offset);
    mate->get_Side(&side);
    EXPECT_EQ(offset, 0.5);
    EXPECT_EQ(side, 1);
  }
}

// The mate holds its instances: after both left the assembly and the client,
// it still answers for them (AddressSanitizer watches).
TEST_F(MateTest, MateOutlivesTheRemovalOfItsInstances) {
  // The mate joins S, through Arm:Top, with B's plane Base.
  ASSERT_EQ(assembly_->AddMate(s_.get(), BstrText("Arm:Top").get(), b_.get(), BstrText("Base").get(), 0, 0.0), S_OK);
  ComPtr<IOVAssemblyMate> mate;
  ASSERT_EQ(Mates()[0].As(mate), S_OK);
  VARIANT_BOOL on = 0;
  // IsOn matches only the instances given to AddMate: S is on the mate, while Arm, whose plane it
  // uses, is not.
  EXPECT_EQ(mate->IsOn(s_.get(), &on), S_OK);
  EXPECT_EQ(on, 1);
  EXPECT_EQ(mate->IsOn(arm_.get(), &on), S_OK);
  EXPECT_EQ(on, 0);
  ComPtr<IUnknown> other;
  // OtherArg of B gives S, and OtherArg of Arm, which is not on the mate, gives B.
  EXPECT_EQ(mate->OtherArg(b_.get(), other.Put()), S_OK);
  EXPECT_EQ(other.get(), Identity(s_.get()));
  EXPECT_EQ(mate->OtherArg(arm_.get(), other.Put()), S_OK);
  EXPECT_EQ(other.get(), Identity(b_.get()));

  ComPtr<IOVAssemblyInstances> instances;
  assembly_->get_Instances(instances.Put());
  // The test drops its own references and removes both instances, each at position 1. After that
  // the mate is the only holder of S and B.
  s_.Reset();
  b_.Reset();
  other.Reset();
  ASSERT_EQ(instances->Remove(1), S_OK);
  ASSERT_EQ(instances->Remove(1), S_OK);

  ComPtr<IOVInstance> first;
  // Both the first instance and its part still answer after the removal, and so does the second
  // placement.
  ASSERT_EQ(mate->get_Is1(first.Put()), S_OK);
  ComPtr<IOVParts> part;
  EXPECT_EQ(first->get_Part(part.Put()), S_OK);
  ComPtr<IOVPlacement> placement;
  EXPECT_EQ(mate->get_Pl2(placement.Put()), S_OK);
  EXPECT_TRUE(placement);
}

TEST_F(MateTest, MatesRefuseInstancesOfAnotherServer) {
  auto foreign = ComObject<ForeignInstance>::Create();
  ComPtr<IOVInstance> stranger;
  ASSERT_EQ(foreign->QueryInterface(IID_IOVInstance, stranger.PutVoid()), S_OK);
  // A foreign instance is refused with E_INVALIDARG, and so is a null second instance. Neither
  // attempt adds a mate.
  EXPECT_EQ(assembly_->AddMate(stranger.get(), BstrText("Top").get(), b_.get(), BstrText("Base").get(), 0, 0.0),
            E_INVALIDARG);
  EXPECT_EQ(assembly_->AddMate(s_.get(), BstrText("Arm:Top").get(), nullptr, BstrText("Base").get(), 0, 0.0),
            E_INVALIDARG);
  EXPECT_TRUE(Mates().empty());

  // A mate made by a client has no instances to resolve.
  auto lone = Make<IOVAssemblyMate>(CLSID_OVAssemblyMate);
  // A mate created directly from its class has no instances: Is1 succeeds with null, and Plane1
  // fails with E_FAIL.
  ComPtr<IOVInstance> none;
  EXPECT_EQ(lone->get_Is1(none.Put()), S_OK);
  EXPECT_FALSE(none);
  ComPtr<IOVDispGeoPlane3> plane;
  EXPECT_EQ(lone->get_Plane1(plane.Put()), E_FAIL);
}

}  // namespace
}  // namespace ov::part::testing
