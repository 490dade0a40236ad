// Whole graphs through the service: the byte layout of roots, shared children,
// back references and cycles, geometry embedded by IPersistStream, and loads
// of streams cut short anywhere.
#include <gtest/gtest.h>

#include "kernel/geometry_interfaces.h"
#include "persist_fixture.h"
#include "platform/storage.h"

namespace {

using namespace ov::persist::testing;
using ov::ComObject;
using ov::ComPtr;
using ov::testing::MemoryStream;

class Graph : public PersistServers {
 protected:
  // The values of a node as bytes: schema, count, then each value.
  static Bytes Body(std::int32_t schema, std::initializer_list<Bytes> values) {
    // The count goes out as a VT_I4 value (tag 03 00) ahead of the values. An empty body is
    // therefore still its schema, that tag and a zero.
    Bytes out = Concat({I32(schema), {0x03, 0x00}, I32(static_cast<std::int32_t>(values.size()))});
    for (const Bytes& v : values) out.insert(out.end(), v.begin(), v.end());
    return out;
  }
  // 0D 00 is VT_UNKNOWN as a little-endian VARTYPE, and 03 00 below is VT_I4. A reference after
  // the tag is either a new id with its class or a bare id already seen.
  static Bytes UnknownRef(Bytes reference) { return Concat({{0x0D, 0x00}, reference}); }
  static Bytes I4Value(std::int32_t v) { return Concat({{0x03, 0x00}, I32(v)}); }

  // Returns -1 when object is null or not an ITestNode, so 0 means a node whose body was never
  // loaded.
  static LONG Loads(IUnknown* object) {
    ComPtr<ITestNode> node;
    LONG count = -1;
    if (object && SUCCEEDED(object->QueryInterface(IID_ITestNode, node.PutVoid()))) node->LoadCount(&count);
    return count;
  }
  // The number of values a node holds. The cut-stream test reads it to see whether the root's body
  // loaded.
  static LONG CountOf(ITestNode* node) {
    LONG count = 0;
    node->Count(&count);
    return count;
  }
  // Null in gives null out. An object without ITestNode also gives null, which the ASSERT_TRUE
  // checks then catch.
  static ComPtr<ITestNode> AsNode(const ComPtr<IUnknown>& object) {
    ComPtr<ITestNode> node;
    if (object) object.As(node);
    return node;
  }
  // Comparing IUnknown identities, not interface pointers, tells whether two pointers reach one
  // COM object.
  static IUnknown* Identity(IUnknown* object) {
    ComPtr<IUnknown> identity;
    object->QueryInterface(IID_IUnknown, identity.PutVoid());
    return identity.get();  // the object stays alive through the caller's reference
  }
};

TEST_F(Graph, RootWhoseSaveWritesOnlyItsSchema) {
  auto root = Node(CLSID_TestBag, 7);
  // SetBare makes the bag write only its schema, so the stream ends right after it with no count.
  root->SetBare(TRUE);
  const Bytes bytes = Saved(root.get());
  EXPECT_EQ(bytes, Concat({kMagic, NewRef(0, CLSID_TestBag), I32(7)}));

  auto loaded = Node(CLSID_TestBag, 0);
  loaded->SetBare(TRUE);
  ASSERT_EQ(LoadBytes(bytes, loaded.get()), S_OK);
  LONG schema = 0;
  loaded->GetSchema(&schema);
  EXPECT_EQ(schema, 7);
}

TEST_F(Graph, NullRootIsTheNullReferenceAlone) {
  const Bytes bytes = Saved(nullptr);
  // A null root is the reference -1 alone, with no class and no body.
  EXPECT_EQ(bytes, Concat({kMagic, I32(-1)}));
  auto root = Node();
  EXPECT_EQ(LoadBytes(bytes, root.get()), S_OK);
  EXPECT_EQ(Loads(root.get()), 0);
}

TEST_F(Graph, RootReferenceOtherThanZeroLoadsNothing) {
  auto root = Node();
  // The root is the caller's object. A first reference other than 0 is not loaded into it, yet the
  // load answers S_OK.
  EXPECT_EQ(LoadBytes(Concat({kMagic, I32(3), Guid(CLSID_TestBag)}), root.get()), S_OK);
  EXPECT_EQ(Loads(root.get()), 0);
}

TEST_F(Graph, SharedChildIsWrittenOnceAndLoadsAsOneObject) {
  auto root = Node(CLSID_TestBag, 2);
  auto child = Node(CLSID_TestBag, 3);
  AppendI4(child.get(), 42);
  Append(root.get(), child.get());
  Append(root.get(), child.get());

  const Bytes bytes = Saved(root.get());
  // The child gets id 1, with its class, at its first reference; the second reference is the bare
  // id 1. Bodies follow in the order ids were handed out: the root's, then the child's.
  EXPECT_EQ(bytes, Concat({kMagic, NewRef(0, CLSID_TestBag),
                           Body(2, {UnknownRef(NewRef(1, CLSID_TestBag)), UnknownRef(I32(1))}),
                           Body(3, {I4Value(42)})}));

  auto loaded = Node();
  ASSERT_EQ(LoadBytes(bytes, loaded.get()), S_OK);
  ComPtr<IUnknown> first = ObjectAt(loaded.get(), 0);
  ComPtr<IUnknown> second = ObjectAt(loaded.get(), 1);
  ASSERT_TRUE(first);
  EXPECT_EQ(first.get(), second.get());
  // Although the child is referenced twice, its body is loaded once.
  EXPECT_EQ(Loads(first.get()), 1);
  Var value;
  AsNode(first)->Value(0, &value.v);
  EXPECT_EQ(value.v.lVal, 42);
}

TEST_F(Graph, ChildReferencingTheRootWritesIdZeroAndLoadsTheGivenRoot) {
  auto root = Node(CLSID_TestBag, 1);
  auto child = Node(CLSID_TestBag, 1);
  Append(root.get(), child.get());
  Append(child.get(), root.get());

  const Bytes bytes = Saved(root.get());
  // The root holds id 0, so the child's link back writes a bare 0.
  EXPECT_EQ(bytes, Concat({kMagic, NewRef(0, CLSID_TestBag), Body(1, {UnknownRef(NewRef(1, CLSID_TestBag))}),
                           Body(1, {UnknownRef(I32(0))})}));

  auto loaded = Node();
  ASSERT_EQ(LoadBytes(bytes, loaded.get()), S_OK);
  auto loadedChild = AsNode(ObjectAt(loaded.get(), 0));
  ASSERT_TRUE(loadedChild);
  // The back link resolves to the object passed in as root, not to a new object.
  EXPECT_EQ(Identity(ObjectAt(loadedChild.get(), 0).get()), Identity(loaded.get()));
}

TEST_F(Graph, ThreeCycleLoadsAsThreeObjectsEachLoadedOnce) {
  auto a = Node(CLSID_TestBag, 10);
  auto b = Node(CLSID_TestBag, 11);
  auto c = Node(CLSID_TestBag, 12);
  Append(a.get(), b.get());
  Append(b.get(), c.get());
  Append(c.get(), a.get());

  const Bytes bytes = Saved(a.get());
  // Ids go 0, 1, 2 along the cycle, and c's link to a writes a bare 0. Bodies come out in the same
  // order, with schemas 10, 11 and 12.
  EXPECT_EQ(bytes, Concat({kMagic, NewRef(0, CLSID_TestBag), Body(10, {UnknownRef(NewRef(1, CLSID_TestBag))}),
                           Body(11, {UnknownRef(NewRef(2, CLSID_TestBag))}), Body(12, {UnknownRef(I32(0))})}));

  auto root = Node();
  ASSERT_EQ(LoadBytes(bytes, root.get()), S_OK);
  auto second = AsNode(ObjectAt(root.get(), 0));
  ASSERT_TRUE(second);
  auto third = AsNode(ObjectAt(second.get(), 0));
  ASSERT_TRUE(third);
  EXPECT_EQ(Identity(ObjectAt(third.get(), 0).get()), Identity(root.get()));
  LONG schemas[3] = {};
  root->GetSchema(&schemas[0]);
  second->GetSchema(&schemas[1]);
  third->GetSchema(&schemas[2]);
  EXPECT_EQ(std::vector<LONG>(schemas, schemas + 3), (std::vector<LONG>{10, 11, 12}));
  for (IUnknown* object : {static_cast<IUnknown*>(root.get()), static_cast<IUnknown*>(second.get()),
                           static_cast<IUnknown*>(third.get())})
    EXPECT_EQ(Loads(object), 1);
}

TEST_F(Graph, ArrayOfObjectsStoresReferencesAsElements) {
  auto root = Node(CLSID_TestBag, 1);
  auto first = Node(CLSID_TestBag, 1);
  Var list;
  list.v.vt = VT_ARRAY | VT_UNKNOWN;
  list.v.parray = SafeArrayCreateVector(VT_UNKNOWN, 0, 2);
  for (LONG i = 0; i < 2; ++i) SafeArrayPutElement(list.v.parray, &i, first.get());
  root->Append(list.v);

  const Bytes bytes = Saved(root.get());
  // 0D 20 is VT_ARRAY | VT_UNKNOWN. The first element introduces id 1 with its class, and the
  // second is the bare id 1. The child's body holds no values.
  EXPECT_EQ(bytes, Concat({kMagic, NewRef(0, CLSID_TestBag),
                           Body(1, {Concat({{0x0D, 0x20}, I32(0), I32(1), NewRef(1, CLSID_TestBag), I32(1)})}),
                           Body(1, {})}));

  auto loaded = Node();
  ASSERT_EQ(LoadBytes(bytes, loaded.get()), S_OK);
  Var back;
  loaded->Value(0, &back.v);
  ASSERT_EQ(back.v.vt, VT_ARRAY | VT_UNKNOWN);
  auto** items = static_cast<IUnknown**>(back.v.parray->pvData);
  ASSERT_NE(items[0], nullptr);
  // Both elements load as one pointer, as they were one object when saved.
  EXPECT_EQ(items[0], items[1]);
}

TEST_F(Graph, WrongMagicFailsBeforeAnyObjectIsTouched) {
  auto root = Node();
  // Only the first four bytes differ from kMagic, and the root's load count stays 0.
  EXPECT_EQ(LoadBytes(Concat({{0x01, 0x02, 0x00, 0x00}, NewRef(0, CLSID_TestBag), I32(1)}), root.get()), E_FAIL);
  EXPECT_EQ(Loads(root.get()), 0);
}

TEST_F(Graph, GeometryIsEmbeddedWithItsOwnStreamRecord) {
  auto point = Create<IOVGeoPoint3>(CLSID_OVGeoPoint3);
  double xyz[] = {1.0, -2.0, 0.5};
  ASSERT_EQ(point->set_COORD(xyz), S_OK);
  ComPtr<IOVChangeCount> counter;
  ASSERT_EQ(point.As(counter), S_OK);
  // The change count travels in the point's own record, so setting it checks that it survives the
  // round trip.
  counter->SetChangeCount(9);
  auto root = Node(CLSID_TestBag, 1);
  Append(root.get(), point.get());

  const Bytes bytes = Saved(root.get());
  // The point's IPersistStream record follows in place of a Body: an I32 1, the change count 9,
  // then the three coordinates as F64.
  EXPECT_EQ(bytes, Concat({kMagic, NewRef(0, CLSID_TestBag), Body(1, {UnknownRef(NewRef(1, CLSID_OVGeoPoint3))}),
                           I32(1), I32(9), F64(1.0), F64(-2.0), F64(0.5)}));

  auto loaded = Node();
  ASSERT_EQ(LoadBytes(bytes, loaded.get()), S_OK);
  ComPtr<IOVDMPoint> back;
  ASSERT_EQ(ObjectAt(loaded.get(), 0).As(back), S_OK);
  double coordinates[3] = {};
  back->GetPointData(coordinates);
  EXPECT_EQ(std::vector<double>(coordinates, coordinates + 3), std::vector<double>(xyz, xyz + 3));
  ComPtr<IOVChangeCount> loadedCounter;
  ASSERT_EQ(back.As(loadedCounter), S_OK);
  LONG count = 0;
  loadedCounter->GetChangeCount(&count);
  EXPECT_EQ(count, 9);
}

TEST_F(Graph, ClassNamedByProgIdTravelsByItsClassIdentifier) {
  auto root = Node(CLSID_TestBag, 1);
  auto named = Node(CLSID_TestNamedBag, 5);
  AppendI4(named.get(), 8);
  Var asDispatch;
  asDispatch.v.vt = VT_DISPATCH;
  ASSERT_EQ(named->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&asDispatch.v.pdispVal)), S_OK);
  root->Append(asDispatch.v);

  const Bytes bytes = Saved(root.get());
  // 09 00 is VT_DISPATCH. The named class is written by its GUID, not by its ProgID text.
  EXPECT_EQ(bytes, Concat({kMagic, NewRef(0, CLSID_TestBag),
                           Body(1, {Concat({{0x09, 0x00}, NewRef(1, CLSID_TestNamedBag)})}), Body(5, {I4Value(8)})}));

  auto loaded = Node();
  ASSERT_EQ(LoadBytes(bytes, loaded.get()), S_OK);
  Var back;
  loaded->Value(0, &back.v);
  ASSERT_EQ(back.v.vt, VT_DISPATCH);
  ComPtr<IOVPersistObjectD> asNamed;
  EXPECT_EQ(back.v.pdispVal->QueryInterface(IID_IOVPersistObjectD, asNamed.PutVoid()), S_OK);
}

TEST_F(Graph, ObjectWithoutIDispatchStoredAsDispatchFailsTheLoad) {
  auto root = Node(CLSID_TestBag, 1);
  auto child = Node(CLSID_TestBag, 1);
  Var wrong;
  wrong.v.vt = VT_DISPATCH;
  // CopyOut hands one reference to the Var, which owns it from here on.
  wrong.v.pdispVal = reinterpret_cast<IDispatch*>(child.CopyOut());  // written by reference, never called as IDispatch
  root->Append(wrong.v);
  const Bytes bytes = Saved(root.get());

  auto loaded = Node();
  // When the load fails, the loaded root is left holding none of its values.
  EXPECT_EQ(LoadBytes(bytes, loaded.get()), E_FAIL);
  EXPECT_EQ(CountOf(loaded.get()), 0);
}

TEST_F(Graph, ObjectWithoutABodyInterfaceFailsSaveAndLoad) {
  auto root = Node(CLSID_TestBag, 1);
  Append(root.get(), Node(CLSID_TestPlain).get());
  Bytes partial;
  // TestPlain has no body interface, so the save fails with E_FAIL.
  EXPECT_EQ(SaveToBytes(root.get(), partial), E_FAIL);

  auto loaded = Node();
  // A hand-built stream names TestPlain for id 1 and then gives it a body, which cannot be read
  // into that object.
  EXPECT_EQ(LoadBytes(Concat({kMagic, NewRef(0, CLSID_TestBag), Body(1, {UnknownRef(NewRef(1, CLSID_TestPlain))}),
                              I32(1)}),
                      loaded.get()),
            E_FAIL);
}

TEST_F(Graph, LoadStopsAtTheFirstFailingBody) {
  auto root = Node(CLSID_TestBag, 1);
  auto failing = Node(CLSID_TestBagLoadFails);
  auto later = Node(CLSID_TestBag);
  Append(root.get(), failing.get());
  Append(root.get(), later.get());

  auto loaded = Node();
  // The failing body's E_ABORT comes back unchanged.
  EXPECT_EQ(LoadBytes(Saved(root.get()), loaded.get()), E_ABORT);
  // The root's body loaded, so both children exist; only the first had its body loaded.
  EXPECT_EQ(Loads(ObjectAt(loaded.get(), 0).get()), 1);
  EXPECT_EQ(Loads(ObjectAt(loaded.get(), 1).get()), 0) << "bodies after a failed one are not loaded";
}

TEST_F(Graph, LastBodyAnsweringSFalseMakesTheLoadAnswerSFalse) {
  auto root = Node(CLSID_TestBag, 1);
  Append(root.get(), Node(CLSID_TestBagLoadFalse).get());
  auto loaded = Node();
  EXPECT_EQ(LoadBytes(Saved(root.get()), loaded.get()), S_FALSE);

  // Only the last body's answer counts.
  auto other = Node(CLSID_TestBag, 1);
  auto tail = Node(CLSID_TestBag);
  Append(other.get(), Node(CLSID_TestBagLoadFalse).get());
  Append(other.get(), tail.get());
  auto loadedOther = Node();
  // Here the S_FALSE body comes first, and the tail's S_OK is the last answer.
  EXPECT_EQ(LoadBytes(Saved(other.get()), loadedOther.get()), S_OK);
}

// A graph with every kind of link and value, cut at every byte: the load must
// fail cleanly each time (the sanitizers catch a crash or a leak), with the
// root either untouched or loaded whole, as bodies load in order.
TEST_F(Graph, StreamCutShortAtAnyByteFailsCleanly) {
  auto root = Node(CLSID_TestBag, 1);
  auto shared = Node(CLSID_TestBag, 2);
  auto named = Node(CLSID_TestNamedBag, 3);
  auto point = Create<IUnknown>(CLSID_OVGeoPoint3);
  Append(root.get(), shared.get());
  Append(root.get(), named.get());
  Append(shared.get(), root.get());
  Append(shared.get(), point.get());
  Append(named.get(), shared.get());
  Var text;
  text.v.vt = VT_BSTR;
  text.v.bstrVal = SysAllocString(u"solid");
  named->Append(text.v);
  Var list;
  list.v.vt = VT_ARRAY | VT_UNKNOWN;
  list.v.parray = SafeArrayCreateVector(VT_UNKNOWN, 0, 2);
  for (LONG i = 0; i < 2; ++i) SafeArrayPutElement(list.v.parray, &i, i == 0 ? named.get() : point.get());
  // The root ends with three values: shared, named and the list.
  root->Append(list.v);

  const Bytes whole = Saved(root.get());
  // cut runs from 0 to one byte short of the whole, so the empty stream is tried too.
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    auto loaded = Node();
    EXPECT_TRUE(FAILED(LoadBytes(Bytes(whole.begin(), whole.begin() + cut), loaded.get()))) << cut;
    const LONG count = CountOf(loaded.get());
    // A count of three is the root's whole body. Anything between 0 and 3 would mean a body loaded
    // in part.
    EXPECT_TRUE(count == 0 || count == 3) << "cut at " << cut << " left " << count << " values";
  }
  auto complete = Node();
  EXPECT_EQ(LoadBytes(whole, complete.get()), S_OK);
}

// The same graph saved into a stream that fails at every byte: the save fails
// each time without crashing, leaking or hanging.
TEST_F(Graph, StreamFailingAtAnyByteFailsTheSave) {
  auto root = Node(CLSID_TestBag, 1);
  auto child = Node(CLSID_TestNamedBag, 2);
  Append(root.get(), child.get());
  Append(child.get(), root.get());
  Append(child.get(), Create<IUnknown>(CLSID_OVGeoPoint3).get());
  // The full save's length bounds the budgets, so each budget allows fewer bytes than the save
  // needs.
  const std::size_t size = Saved(root.get()).size();
  for (std::size_t budget = 0; budget < size; ++budget) {
    auto stream = ComObject<MemoryStream>::Create();
    // Past its budget the stream fails with STG_E_MEDIUMFULL. The test only asks that some failure
    // comes back.
    stream->FailAfterBytes(budget, STG_E_MEDIUMFULL);
    EXPECT_TRUE(FAILED(service_->Save(stream.get(), root.get()))) << budget;
  }
}

TEST_F(Graph, HundredThousandObjectsRoundTrip) {
  constexpr LONG kCount = 100'000;
  auto root = Node(CLSID_TestBag, 1);
  Var list;
  list.v.vt = VT_ARRAY | VT_UNKNOWN;
  list.v.parray = SafeArrayCreateVector(VT_UNKNOWN, 0, kCount);
  auto** items = static_cast<IUnknown**>(list.v.parray->pvData);
  ComPtr<IClassFactory> bags;
  // One class factory makes all the members, so there is no class lookup per object.
  ASSERT_EQ(CoGetClassObject(CLSID_TestBag, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, bags.PutVoid()), S_OK);
  for (LONG i = 0; i < kCount; ++i) {
    ComPtr<ITestNode> member;
    ASSERT_EQ(bags->CreateInstance(nullptr, IID_ITestNode, member.PutVoid()), S_OK);
    AppendI4(member.get(), i);
    // Detach hands each reference to the array, which owns it from here on.
    items[i] = member.Detach();
  }
  root->Append(list.v);

  auto loaded = Node();
  ASSERT_EQ(LoadBytes(Saved(root.get()), loaded.get()), S_OK);
  Var back;
  loaded->Value(0, &back.v);
  ASSERT_EQ(back.v.vt, VT_ARRAY | VT_UNKNOWN);
  ASSERT_EQ(back.v.parray->rgsabound[0].cElements, static_cast<ULONG>(kCount));
  auto** loadedItems = static_cast<IUnknown**>(back.v.parray->pvData);
  // Both ends and the middle are sampled, and each member's only value is its index.
  for (LONG i : {LONG{0}, LONG{1}, kCount / 2, kCount - 1}) {
    Var value;
    AsNode(ComPtr<IUnknown>(loadedItems[i]))->Value(0, &value.v);
    EXPECT_EQ(value.v.lVal, i);
  }
}

}  // namespace
