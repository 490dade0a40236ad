// Parameter and equation collections, and the enumerator of every collection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "element_fakes.h"
#include "part_fixture.h"

namespace ov::part::testing {
namespace {

// Each test gets a fresh part and holds its parameters collection.
class CollectionsTest : public PartTest {
 protected:
  void SetUp() override {
    PartTest::SetUp();
    part_ = Make<IOVPart>(CLSID_OVPart);
    ASSERT_EQ(part_->get_Parameters(parameters_.Put()), S_OK);
  }
  void TearDown() override {
    parameters_.Reset();
    part_.Reset();
    PartTest::TearDown();
  }

  // The names of the parameters, in list order ("-" for an empty entry).
  std::vector<std::string> Names() {
    // An entry whose IDispatch is null, or that is not a parameter element (an equation, for
    // instance), is listed as "-".
    ComPtr<IUnknown> unknown;
    EXPECT_EQ(parameters_->get__NewEnum(unknown.Put()), S_OK);
    ComPtr<IEnumVARIANT> items;
    EXPECT_EQ(unknown.As(items), S_OK);
    std::vector<std::string> names;
    VARIANT item;
    while (items->Next(1, &item, nullptr) == S_OK) {
      ComPtr<IOVParameterElement> element;
      if (item.pdispVal) item.pdispVal->QueryInterface(IID_IOVParameterElement, element.PutVoid());
      BSTR name = nullptr;
      if (element) element->GetName(&name);
      names.push_back(element ? Take(name) : "-");
      VariantClear(&item);
    }
    return names;
  }

  ComPtr<IOVPart> part_;
  ComPtr<IOVPartsParameters> parameters_;
};

// Parameters keep the order they were added in: a, b, c. Positions are clamped: -5, 0 and 1 take
// a; 2 takes b; 3 and 99 take c.
TEST_F(CollectionsTest, RemoveSelectsByPositionAndEmptyIsANoOp) {
  struct Case {
    LONG pos;
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {-5, {"b", "c"}}, {0, {"b", "c"}}, {1, {"b", "c"}}, {2, {"a", "c"}}, {3, {"a", "b"}}, {99, {"a", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pos);
    // The part's CleanupPlan empties the collection, so each case starts from exactly three
    // entries.
    ASSERT_EQ(part_->CleanupPlan(), S_OK);
    for (const char* name : {"a", "b", "c"}) ASSERT_EQ(parameters_->Add(MakeElement<FakeParameter>(name).get()), S_OK);
    EXPECT_EQ(parameters_->Remove(c.pos), S_OK);
    EXPECT_EQ(Names(), c.left);
  }
  ASSERT_EQ(part_->CleanupPlan(), S_OK);
  // Removing from an empty collection returns S_OK and leaves the count at 0.
  EXPECT_EQ(parameters_->Remove(1), S_OK);
  LONG count = -1;
  EXPECT_EQ(parameters_->get_Count(&count), S_OK);
  EXPECT_EQ(count, 0);
}

// With the list a, b, a, position 3 selects the object a, and the first occurrence of that object
// is removed, leaving b, a.
TEST_F(CollectionsTest, RemoveTakesTheFirstOccurrenceOfTheSelectedObject) {
  auto a = MakeElement<FakeParameter>("a");
  parameters_->Add(a.get());
  parameters_->Add(MakeElement<FakeParameter>("b").get());
  parameters_->Add(a.get());
  EXPECT_EQ(parameters_->Remove(3), S_OK);
  EXPECT_EQ(Names(), (std::vector<std::string>{"b", "a"}));
}

// Unlike an assembly's instances, the earliest entry of a name wins. An unknown name gives
// E_INVALIDARG and leaves the VARIANT VT_EMPTY, and a null out pointer gives E_POINTER.
TEST_F(CollectionsTest, ItemFindsTheEarliestOfANameAndStopsAtAnEmptyEntry) {
  auto first = MakeElement<FakeParameter>("x");
  parameters_->Add(first.get());
  parameters_->Add(MakeElement<FakeParameter>("x").get());
  VARIANT item;
  VariantInit(&item);
  ASSERT_EQ(parameters_->get_Item(BstrText("x").get(), &item), S_OK);
  EXPECT_EQ(item.vt, VT_DISPATCH);
  EXPECT_EQ(Identity(item.pdispVal), Identity(first.get()));
  VariantClear(&item);
  EXPECT_EQ(parameters_->get_Item(BstrText("y").get(), &item), E_INVALIDARG);
  EXPECT_EQ(item.vt, VT_EMPTY);
  EXPECT_EQ(parameters_->get_Item(BstrText("x").get(), nullptr), E_POINTER);

  // An element that is none, or null, is kept as an empty entry and counted;
  // a lookup that reaches it fails.
  ASSERT_EQ(part_->CleanupPlan(), S_OK);
  // A null entry and an equation both count as entries, giving 3. The lookup for x reaches the
  // null entry first and fails with E_POINTER, though x sits at position 3.
  ASSERT_EQ(parameters_->Add(nullptr), S_OK);
  ASSERT_EQ(parameters_->Add(MakeElement<FakeEquation>("e").get()), S_OK);
  parameters_->Add(first.get());
  LONG count = 0;
  parameters_->get_Count(&count);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(parameters_->get_Item(BstrText("x").get(), &item), E_POINTER);
  EXPECT_EQ(Names(), (std::vector<std::string>{"-", "-", "x"}));
}

// An equation is found by its whole text, used as its name.
TEST_F(CollectionsTest, EquationsReadTheirNamesFromTheSeventhSlot) {
  ComPtr<IOVPartsEquations> equations;
  ASSERT_EQ(part_->get_Equations(equations.Put()), S_OK);
  equations->Add(MakeElement<FakeEquation>("h = 2 * w").get());
  VARIANT item;
  VariantInit(&item);
  ASSERT_EQ(equations->get_Item(BstrText("h = 2 * w").get(), &item), S_OK);
  VariantClear(&item);
  // Only the derived interface, IDispatch and IUnknown are answered.
  ComPtr<IOVPartsEquations1> base;
  // The base equations interface is not answered: E_NOINTERFACE.
  EXPECT_EQ(equations.As(base), E_NOINTERFACE);
}

// After skipping one of three entries, asking for three delivers the remaining two, reports
// fetched as 2 and returns S_FALSE.
TEST_F(CollectionsTest, NextForMoreThanAreLeftDeliversTheRestAndSFalse) {
  for (const char* name : {"a", "b", "c"}) parameters_->Add(MakeElement<FakeParameter>(name).get());
  ComPtr<IUnknown> unknown;
  ASSERT_EQ(parameters_->get__NewEnum(unknown.Put()), S_OK);
  ComPtr<IEnumVARIANT> items;
  ASSERT_EQ(unknown.As(items), S_OK);
  ASSERT_EQ(items->Skip(1), S_OK);

  VARIANT got[3];
  ULONG fetched = 99;
  EXPECT_EQ(items->Next(3, got, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 2u);
  for (ULONG i = 0; i < fetched; ++i) {
    EXPECT_EQ(got[i].vt, VT_DISPATCH);
    VariantClear(&got[i]);
  }
  ComPtr<IEnumVARIANT> copy;
  // Reset and then Clone give a copy that starts at the beginning, so it delivers all three.
  // Asking for none succeeds even with null pointers.
  ASSERT_EQ(items->Reset(), S_OK);
  ASSERT_EQ(items->Clone(copy.Put()), S_OK);
  EXPECT_EQ(copy->Next(3, got, &fetched), S_OK);
  for (VARIANT& v : got) VariantClear(&v);
  EXPECT_EQ(copy->Next(0, nullptr, nullptr), S_OK);
}

}  // namespace
}  // namespace ov::part::testing
