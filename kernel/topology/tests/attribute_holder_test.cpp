// The attribute list every entity carries, through IOVAttributeHolder.
#include <gtest/gtest.h>

#include <vector>

#include "topology_fixture.h"

namespace ov::topology::testing {
namespace {

// Records each attribute it is shown; its results must not matter.
class Visitor : public NoTypeInfoDispatch<IOVAttributeVisitor> {
 public:
  // IDispatch is answered with the IOVAttributeVisitor table, so a holder that reaches the sink
  // through IDispatch still calls into this object.
  OV_INTERFACE_TABLE(Visitor, OV_INTERFACE_AS(IID_IDispatch, IOVAttributeVisitor))
  HRESULT STDMETHODCALLTYPE Reserved1() override {
    ADD_FAILURE() << "the sink's first method must not be called";
    return E_FAIL;
  }
  // Every call fails, yet the test expects ForEachAttribute to return S_OK and to show all
  // attributes, so the holder must ignore the sink's answer and go on.
  HRESULT STDMETHODCALLTYPE VisitAttribute(IUnknown* attribute) override {
    seen.push_back(attribute);
    return E_FAIL;
  }
  std::vector<IUnknown*> seen;
};

class AttributeHolderTest : public TopologyTest {
 protected:
  // Points answer IOVDMPoint and DMBoundingBox, curves DMCurve3Eval and DMLine3Data.
  static ComPtr<IUnknown> Point() { return ComPtr<IUnknown>(ComObject<FakePoint>::Create(0, 0, 0)->Identity()); }
  static ComPtr<IUnknown> Curve() { return ComPtr<IUnknown>(ComObject<FakeCurve3>::Create()->Identity()); }

  // Enumerates in stored order and keeps raw pointers so results can be compared by address with
  // vectors built from get().
  static std::vector<IUnknown*> All(IOVAttributeHolder* holder) {
    ComPtr<IEnumUnknown> e;
    EXPECT_EQ(holder->EnumAllAttributes(e.Put()), S_OK);
    std::vector<IUnknown*> raw;
    for (const auto& item : Drain(e)) raw.push_back(item.get());
    return raw;  // the holder still references each
  }
};

TEST_F(AttributeHolderTest, RemovingFromAnEmptyListFailsAndAMissingOneIsNoError) {
  auto holder = Make<IOVAttributeHolder>(CLSID_OVFace);
  auto a = Point(), b = Curve();
  // Only an empty list answers E_FAIL for a removal.
  EXPECT_EQ(holder->RemoveAttribute(a.get()), E_FAIL);
  ASSERT_EQ(holder->AddAttribute(a.get()), S_OK);
  // b was never added; with a present the call succeeds and the list stays {a}.
  EXPECT_EQ(holder->RemoveAttribute(b.get()), S_OK);
  EXPECT_EQ(All(holder.get()), std::vector<IUnknown*>{a.get()});
  EXPECT_EQ(holder->AddAttribute(nullptr), E_POINTER);
}

TEST_F(AttributeHolderTest, TwiceAddedIsRemovedOnceByIdentityAndWhollyByInterface) {
  auto holder = Make<IOVAttributeHolder>(CLSID_OVEdge);
  auto a = Point(), b = Curve();
  for (IUnknown* item : {a.get(), b.get(), a.get()}) {
    ASSERT_EQ(holder->AddAttribute(item), S_OK);
  }

  // Another interface of the same object names it too.
  ComPtr<DMBoundingBox> other;
  ASSERT_EQ(a.As(other), S_OK);
  // The list is {a, b, a}; removing through a's DMBoundingBox matches by COM identity and takes
  // only the first a, leaving {b, a}.
  EXPECT_EQ(holder->RemoveAttribute(other.get()), S_OK);
  EXPECT_EQ(All(holder.get()), (std::vector<IUnknown*>{b.get(), a.get()}));

  EXPECT_EQ(holder->AddAttribute(a.get()), S_OK);
  // With a added again the list is {b, a, a}; removing by interface drops every entry that answers
  // IOVDMPoint, both copies of a.
  EXPECT_EQ(holder->RemoveAttributes(IID_IOVDMPoint), S_OK);
  EXPECT_EQ(All(holder.get()), std::vector<IUnknown*>{b.get()});
}

TEST_F(AttributeHolderTest, RemovingByInterfaceKeepsTheOthersInOrder) {
  auto holder = Make<IOVAttributeHolder>(CLSID_OVShell);
  auto c1 = Curve(), p1 = Point(), p2 = Point(), c2 = Curve();
  for (IUnknown* item : {c1.get(), p1.get(), p2.get(), c2.get()}) {
    ASSERT_EQ(holder->AddAttribute(item), S_OK);
  }
  // Points answer DMBoundingBox, so p1 and p2 go and the curves keep their relative order.
  EXPECT_EQ(holder->RemoveAttributes(IID_DMBoundingBox), S_OK);
  EXPECT_EQ(All(holder.get()), (std::vector<IUnknown*>{c1.get(), c2.get()}));
  EXPECT_EQ(holder->RemoveAttributes(IID_IOVSolid), S_OK) << "nothing answers it";
}

TEST_F(AttributeHolderTest, EnumerationByInterfaceYieldsTheStoredPointers) {
  auto holder = Make<IOVAttributeHolder>(CLSID_OVSolid);
  auto p = Point(), c = Curve();
  ASSERT_EQ(holder->AddAttribute(c.get()), S_OK);
  ASSERT_EQ(holder->AddAttribute(p.get()), S_OK);

  ComPtr<IEnumUnknown> e;
  ASSERT_EQ(holder->EnumAttributes(IID_DMBoundingBox, e.Put()), S_OK);
  auto items = Drain(e);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].get(), p.get()) << "the pointer as added, not its DMBoundingBox";

  ASSERT_EQ(holder->EnumAttributes(IID_IOVVertex, e.Put()), S_OK);
  IUnknown* none = nullptr;
  // Preset to a nonzero value so the check proves Next writes zero.
  ULONG fetched = 5;
  EXPECT_EQ(e->Next(1, &none, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 0u);
}

TEST_F(AttributeHolderTest, AnEnumeratorKeepsARemovedAttributeAlive) {
  auto holder = Make<IOVAttributeHolder>(CLSID_OVVertex);
  ComPtr<IEnumUnknown> e;
  {
    // p's own reference ends with this block, and the holder drops its reference on removal, so
    // only the enumerator keeps the point alive.
    auto p = Point();
    ASSERT_EQ(holder->AddAttribute(p.get()), S_OK);
    ASSERT_EQ(holder->EnumAllAttributes(e.Put()), S_OK);
    ASSERT_EQ(holder->RemoveAttribute(p.get()), S_OK);
  }
  auto items = Drain(e);
  ASSERT_EQ(items.size(), 1u);
  ComPtr<IOVDMPoint> point;
  // The drained item still answers IOVDMPoint, showing the object outlived its removal.
  EXPECT_EQ(items[0].As(point), S_OK);
}

TEST_F(AttributeHolderTest, ForEachShowsEveryAttributeInOrderThroughTheSinksSecondMethod) {
  auto holder = Make<IOVAttributeHolder>(CLSID_OVLoop);
  auto p = Point(), c = Curve();
  // p is added twice and is expected to be shown twice, at each of its positions.
  for (IUnknown* item : {p.get(), c.get(), p.get()}) {
    ASSERT_EQ(holder->AddAttribute(item), S_OK);
  }
  auto sink = ComObject<Visitor>::Create();
  EXPECT_EQ(holder->ForEachAttribute(sink->Identity()), S_OK);
  EXPECT_EQ(sink->seen, (std::vector<IUnknown*>{p.get(), c.get(), p.get()}));
  EXPECT_EQ(holder->ForEachAttribute(nullptr), E_POINTER);
}

}  // namespace
}  // namespace ov::topology::testing
