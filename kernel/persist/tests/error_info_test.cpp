// The error information a failed load leaves, word for word, and where the
// service leaves the thread's record alone.
#include <gtest/gtest.h>

#include "kernel/geometry_interfaces.h"
#include "persist_fixture.h"

namespace {

using namespace ov::persist::testing;
using ov::ComPtr;

// A fixture over the test servers that checks the description a failed load leaves on the thread.
class LoadErrorText : public PersistServers {
 protected:
  static std::u16string Expected(std::u16string_view progId) {
    // An empty progId yields the fixed prefix alone, which the cases with no body begun expect.
    return u"A load error occured. Last readable element was " + std::u16string(progId);
  }
};

TEST_F(LoadErrorText, NamesTheClassWhoseBodyWasBegunLast) {
  struct Case {
    const char* name;
    std::function<Bytes()> stream;
    std::function<ComPtr<ITestNode>()> root;
    HRESULT result;
    std::u16string progId;
  };
  auto bag = [this] { return Node(); };
  const Case cases[] = {
      {"failing body", [&] {
         auto source = Node();
         Append(source.get(), Node(CLSID_TestBagLoadFails).get());
         return Saved(source.get());
       }, bag, E_ABORT, u"OVPersistTest.BagLoadFails.1"},
      {"last body answering S_FALSE", [&] {
         auto source = Node();
         Append(source.get(), Node(CLSID_TestBagLoadFalse).get());
         return Saved(source.get());
       }, bag, S_FALSE, u"OVPersistTest.BagLoadFalse.1"},
      {"class named by its own ProgID text", [&] {
         auto source = Node();
         auto named = Node(CLSID_TestNamedBag);
         AppendI4(named.get(), 1);
         Append(source.get(), named.get());
         Bytes bytes = Saved(source.get());
         // Dropping the last byte cuts the named bag's I4 value short, so its body fails partway.
         bytes.resize(bytes.size() - 1);
         return bytes;
       }, bag, E_FAIL, u"OVPersistTest.NamedBag.1"},
      {"geometry cut short", [&] {
         auto source = Node();
         Append(source.get(), Create<IUnknown>(CLSID_OVGeoPoint3).get());
         Bytes bytes = Saved(source.get());
         // Eight bytes are one F64, so the point's last coordinate is missing from its record.
         bytes.resize(bytes.size() - 8);
         return bytes;
       }, bag, E_FAIL, u"OVGeoPoint3.1"},
      {"object without a body interface", [&] {
         // This is the root bag's body: schema 1, a VT_I4 count of one, and one VT_UNKNOWN value
         // that is a new object of CLSID_TestPlain. That class has no body interface, so the last
         // body begun is the root's and the text names the bag.
         return Concat({kMagic, NewRef(0, CLSID_TestBag), I32(1), {0x03, 0x00}, I32(1), {0x0D, 0x00},
                        NewRef(1, CLSID_TestPlain)});
       }, bag, E_FAIL, u"OVPersistTest.Bag.1"},
      {"wrong magic: no body begun", [] { return Bytes{0x02, 0x01, 0x00, 0x00}; }, bag, E_FAIL, u""},
      {"class without a ProgID", [] { return Concat({kMagic, NewRef(0, CLSID_TestBag)}); }, [&] {
         auto root = Node();
         // The root claims a class identifier that has no ProgID. The expected description ends
         // right after its prefix.
         root->SetClassId(CLSID_TestMissing);
         return root;
       }, E_FAIL, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes bytes = c.stream();
    auto root = c.root();
    // A marker placed first shows that the record read back is the one the load left, not an older
    // one.
    SetMarkerErrorInfo();
    EXPECT_EQ(LoadBytes(bytes, root.get()), c.result);
    ErrorRecord record = TakeErrorInfo();
    ASSERT_TRUE(record.present);
    EXPECT_EQ(record.description, Expected(c.progId));
    EXPECT_EQ(record.source, u"OVPersist");
    EXPECT_EQ(record.guid, IID_IOVPersist);
  }
}

TEST_F(LoadErrorText, SuccessfulLoadAndEverySaveLeaveTheThreadsRecordAlone) {
  auto source = Node();
  const Bytes bytes = Saved(source.get());
  SetMarkerErrorInfo();
  auto root = Node();
  ASSERT_EQ(LoadBytes(bytes, root.get()), S_OK);
  // A successful load leaves the marker in place.
  EXPECT_EQ(TakeErrorInfo().description, u"marker");

  SetMarkerErrorInfo();
  Append(source.get(), Node(CLSID_TestPlain).get());
  Bytes partial;
  // A failed save does not replace the marker either.
  EXPECT_EQ(SaveToBytes(source.get(), partial), E_FAIL);
  EXPECT_EQ(TakeErrorInfo().description, u"marker");
}

TEST_F(LoadErrorText, ErrorInformationIsPromisedForIOVPersistOnly) {
  ComPtr<ISupportErrorInfo> support;
  ASSERT_EQ(service_.As(support), S_OK);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IOVPersist), S_OK);
  for (const IID* other : {&IID_IOVPersistB, &IID_IDispatch, &IID_IUnknown})
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(*other), S_FALSE);
}

}  // namespace
