// What a save holds: every object it gives an id stays alive to the save's end
// (held beside its id, in the pool's slots as a model's objects are or in the
// heap), the bodies still to write wait in a queue, and at the end, or at a
// failure, every reference is given back; a release at the end may start
// another save through the same service.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include "body_queue.h"
#include "persist_fixture.h"
#include "platform/slab_pool.h"
#include "scripted_object.h"

namespace {

using namespace ov::persist::testing;
using ov::BstrText;
using ov::ComObject;
using ov::ComPtr;
using ov::testing::MemoryStream;

struct HeapStorage {};

// A scripted object in the shared pool's slots (as a model's objects are) or
// in the heap, that says when it goes.
template <class Storage>
class Counted : public ScriptedObject, public Storage {
 public:
  ~Counted() {
    if (onGone) onGone();
  }
  std::function<void()> onGone;
};

ULONG References(IUnknown* object) {
  const ULONG count = object->AddRef() - 1;
  object->Release();
  return count;
}

class HeldObjects : public PersistServers {
 protected:
  // An object whose body is its schema alone unless told, that runs onGone as
  // it goes.
  static ComPtr<IUnknown> Made(bool pooled, std::function<void()> onGone,
                               std::function<HRESULT(IOVPersist*)> onSave = {}) {
    auto set = [&](auto made) {
      made->onGone = std::move(onGone);
      made->onSave = onSave ? std::move(onSave) : [](IOVPersist* p) { return p->SetSchema(2); };
      return ComPtr<IUnknown>(made->Identity());
    };
    return pooled ? set(ComObject<Counted<ov::PooledStorage>>::Create())
                  : set(ComObject<Counted<HeapStorage>>::Create());
  }
  static Var Objects(const std::vector<ComPtr<IUnknown>>& objects) {
    Var list;
    list.v.vt = VT_ARRAY | VT_UNKNOWN;
    list.v.parray = SafeArrayCreateVector(VT_UNKNOWN, 0, static_cast<ULONG>(objects.size()));
    for (LONG i = 0; i < static_cast<LONG>(objects.size()); ++i)
      SafeArrayPutElement(list.v.parray, &i, objects[static_cast<std::size_t>(i)].get());
    return list;
  }
  // The identities of the objects listed in value index of node.
  static std::vector<IUnknown*> LoadedObjects(ITestNode* node, LONG index) {
    Var value;
    node->Value(index, &value.v);
    if (value.v.vt != (VT_ARRAY | VT_UNKNOWN)) return {};
    auto** items = static_cast<IUnknown**>(value.v.parray->pvData);
    std::vector<IUnknown*> identities;
    for (ULONG k = 0; k < value.v.parray->rgsabound[0].cElements; ++k) {
      ComPtr<IUnknown> identity;
      items[k]->QueryInterface(IID_IUnknown, identity.PutVoid());
      identities.push_back(identity.get());  // the node keeps the object alive
    }
    return identities;
  }
  std::string PathOf(const std::string& name) const { return registry_.folder() + "/" + name; }
  std::set<std::string> FolderNames() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(registry_.folder()))
      names.insert(entry.path().filename().string());
    return names;
  }
  static Bytes FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
};

// Objects made while the save runs, the save's alone once written: none goes
// before the save ends (a new object in a freed one's place would be taken for
// it), each gets an id of its own, and all go at the end.
TEST_F(HeldObjects, ObjectsMadeWhileSavingLiveToTheSavesEnd) {
  constexpr int kMade = 300;
  for (const bool pooled : {true, false}) {
    int gone = 0;
    int goneWhileSaving = 0;
    auto root = ScriptedObject::Make();
    root->onSave = [&](IOVPersist* p) {
      HRESULT hr = p->SetSchema(1);
      for (int i = 0; i < kMade && SUCCEEDED(hr); ++i) {
        const ComPtr<IUnknown> made = Made(pooled, [&] { ++gone; }, [&](IOVPersist* q) {
          goneWhileSaving = std::max(goneWhileSaving, gone);
          return q->SetSchema(2);
        });
        hr = p->Write(nullptr, Var::Object(made.get()).v);
      }
      return hr;
    };
    Bytes expected = Concat({kMagic, NewRef(0, CLSID_TestBag), I32(1)});
    for (int i = 0; i < kMade; ++i) expected = Concat({expected, {0x0D, 0x00}, NewRef(i + 1, CLSID_TestBag)});
    for (int i = 0; i < kMade; ++i) expected = Concat({expected, I32(2)});
    const char* kind = pooled ? "pooled" : "heap";
    EXPECT_EQ(Saved(root->Identity()), expected) << kind;
    EXPECT_EQ(goneWhileSaving, 0) << kind;
    EXPECT_EQ(gone, kMade) << kind;
  }
}

// Instances sharing the pool's objects (points, as a model's instances share
// its geometry) besides objects of their own, so many that the bodies waiting
// fill more than one of the queue's chunks: loaded back, the shared objects
// are one object each across the instances and the others are all distinct;
// the save holds no reference after.
TEST_F(HeldObjects, SharedPooledObjectsAcrossInstancesLoadShared) {
  constexpr std::size_t kShared = 24'000, kInstances = 3;
  std::vector<ComPtr<IUnknown>> shared;
  for (std::size_t i = 0; i < kShared; ++i) shared.push_back(Create<IUnknown>(CLSID_OVGeoPoint3));
  auto root = Node(CLSID_TestBag, 1);
  std::vector<ComPtr<IUnknown>> own;
  for (std::size_t k = 0; k < kInstances; ++k) {
    auto instance = Node(CLSID_TestBag, 2);
    std::vector<ComPtr<IUnknown>> listed;
    for (std::size_t i = 0; i < kShared; ++i) {
      own.push_back(Create<IUnknown>(CLSID_OVGeoPoint3));
      listed.push_back(shared[i]);
      listed.push_back(own.back());
    }
    instance->Append(Objects(listed).v);
    Append(root.get(), instance.get());
  }
  ASSERT_GT(kShared + kInstances * kShared, ov::persist::BodyQueue::kChunkSize);
  const ULONG sharedReferences = References(shared[kShared / 2].get());
  const ULONG ownReferences = References(own.back().get());

  auto loaded = Node();
  ASSERT_EQ(LoadBytes(Saved(root.get()), loaded.get()), S_OK);
  EXPECT_EQ(References(shared[kShared / 2].get()), sharedReferences);
  EXPECT_EQ(References(own.back().get()), ownReferences);
  std::vector<std::vector<IUnknown*>> lists;
  for (LONG k = 0; k < static_cast<LONG>(kInstances); ++k) {
    ComPtr<ITestNode> instance;
    ASSERT_EQ(ObjectAt(loaded.get(), k).As(instance), S_OK);
    lists.push_back(LoadedObjects(instance.get(), 0));
    ASSERT_EQ(lists.back().size(), 2 * kShared) << k;
  }
  std::set<IUnknown*> distinct;
  for (std::size_t i = 0; i < kShared; ++i) {
    for (std::size_t k = 1; k < kInstances; ++k) ASSERT_EQ(lists[k][2 * i], lists[0][2 * i]) << "shared " << i;
    for (std::size_t k = 0; k < kInstances; ++k) distinct.insert(lists[k][2 * i + 1]);
    distinct.insert(lists[0][2 * i]);
  }
  EXPECT_EQ(distinct.size(), kShared + kInstances * kShared);
}

// The save's last reference to an object made while it ran is given back at
// its end; that object's going may save another graph through the same
// service. The other graph shares a point with the first: it is written as
// a fresh service writes it, the first save's ids all forgotten by then.
TEST_F(HeldObjects, AReleaseAtTheSavesEndMayStartAnotherSave) {
  const ComPtr<IUnknown> point = Create<IUnknown>(CLSID_OVGeoPoint3);
  auto small = Node(CLSID_TestBag, 5);
  Append(small.get(), Node(CLSID_TestBag, 6).get());
  Append(small.get(), point.get());
  ComPtr<IOVPersistB> fresh;
  ASSERT_EQ(CoCreateInstance(CLSID_OVPersist, nullptr, CLSCTX_INPROC_SERVER, IID_IOVPersistB, fresh.PutVoid()), S_OK);
  auto expected = ComObject<MemoryStream>::Create();
  ASSERT_EQ(fresh->Save(expected.get(), small.get()), S_OK);
  const ULONG pointReferences = References(point.get());

  for (const bool pooled : {true, false}) {
    const char* kind = pooled ? "pooled" : "heap";
    HRESULT nested = E_UNEXPECTED;
    auto nestedStream = ComObject<MemoryStream>::Create();
    auto root = ScriptedObject::Make();
    root->onSave = [&](IOVPersist* p) {
      HRESULT hr = p->SetSchema(3);
      if (SUCCEEDED(hr)) hr = p->Write(nullptr, Var::Object(point.get()).v);
      const ComPtr<IUnknown> made =
          Made(pooled, [&] { nested = service_->Save(nestedStream.get(), small.get()); });
      if (SUCCEEDED(hr)) hr = p->Write(nullptr, Var::Object(made.get()).v);
      if (SUCCEEDED(hr)) hr = p->Write(nullptr, Var::Object(Node(CLSID_TestBag, 7).get()).v);
      return hr;
    };
    Bytes bytes;
    EXPECT_EQ(SaveToBytes(root->Identity(), bytes), S_OK) << kind;
    EXPECT_EQ(nested, S_OK) << kind;
    EXPECT_EQ(nestedStream->bytes(), expected->bytes()) << kind;
    EXPECT_EQ(References(point.get()), pointReferences) << kind;
  }
}

// A save into a file that fails part-way (an object's Save fails after some
// megabytes of bodies, past what a stream keeps in memory) leaves the document
// that was there as it was and no other file beside it, and holds none of the
// graph's objects; the next save through the service writes the document whole.
TEST_F(HeldObjects, ASaveFailingPartWayKeepsTheDocumentBeforeAndHoldsNothing) {
  const std::string path = PathOf("document.ovp");
  const BstrText name(path);
  auto good = Node(CLSID_TestBag, 1);
  Append(good.get(), Create<IUnknown>(CLSID_OVGeoPoint3).get());
  ASSERT_EQ(service_->SaveToFile(name.get(), good.get()), S_OK);
  const Bytes before = FileBytes(path);
  const std::set<std::string> names = FolderNames();
  ASSERT_FALSE(before.empty());

  for (const bool pooled : {true, false}) {
    constexpr int kObjects = 400, kFailing = 300;
    int gone = 0;
    int written = 0;
    std::vector<ComPtr<IUnknown>> objects;
    for (int i = 0; i < kObjects; ++i) {
      objects.push_back(Made(pooled, [&] { ++gone; }, [&, i](IOVPersist* p) {
        HRESULT hr = p->SetSchema(2);
        if (i == kFailing) return E_FAIL;
        Var values;  // 8 kB a body: 2.4 MB before the failure
        values.v.vt = VT_ARRAY | VT_R8;
        values.v.parray = SafeArrayCreateVector(VT_R8, 0, 1024);
        if (SUCCEEDED(hr)) hr = p->Write(nullptr, values.v);
        ++written;
        return hr;
      }));
    }
    auto root = Node(CLSID_TestBag, 1);
    root->Append(Objects(objects).v);
    const char* kind = pooled ? "pooled" : "heap";
    EXPECT_TRUE(FAILED(service_->SaveToFile(name.get(), root.get()))) << kind;
    EXPECT_EQ(written, kFailing) << kind;
    EXPECT_EQ(FileBytes(path), before) << kind;
    EXPECT_EQ(FolderNames(), names) << kind;
    root->Clear();
    objects.clear();
    EXPECT_EQ(gone, kObjects) << kind << ": the save holds none of them";
  }
  ASSERT_EQ(service_->SaveToFile(name.get(), good.get()), S_OK);
  EXPECT_EQ(FileBytes(path), before);
}

}  // namespace
