// Graphs in compound files: the root storage carries the root's class and the
// graph lies in its one stream "Contents"; and the stream wrappers around Save
// and Load.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "persist_fixture.h"
#include "platform/owned_values.h"
#include "platform/storage.h"
#include "scripted_object.h"

namespace {

using namespace ov::persist::testing;
using ov::BstrText;
using ov::ComObject;
using ov::ComPtr;
using ov::testing::MemoryStream;

class Storage : public PersistServers {
 protected:
  // PathOf joins a name onto registry_.folder() with '/', so a test that names the same file twice
  // gets the same path; the tests rely on this to reopen what SaveToFile wrote.
  std::string PathOf(const std::string& name) const { return registry_.folder() + "/" + name; }

  // A root bag with a child that points back at it.
  ComPtr<ITestNode> SmallGraph() {
    // Numbers 1 and 2 are passed to Node as given; the graph is what matters: root element 0 is
    // the child, child element 0 holds 5, and child element 1 points back at root, making a cycle.
    auto root = Node(CLSID_TestBag, 1);
    auto child = Node(CLSID_TestBag, 2);
    AppendI4(child.get(), 5);
    Append(root.get(), child.get());
    // The back reference is what makes this graph useful: after a load, ExpectSmallGraph checks
    // that it comes back as the loaded root itself.
    Append(child.get(), root.get());
    return root;
  }

  // The class, element names and "Contents" bytes of a compound file.
  struct FileView {
    CLSID clsid{};
    std::vector<std::u16string> names;
    Bytes contents;
  };
  // Opens the file read-only, denying writers; if the open fails the EXPECT records it and an
  // empty view is returned, so later checks fail on their own values.
  static FileView Inspect(const std::string& path) {
    FileView view;
    ComPtr<IStorage> storage;
    const std::u16string wide = ov::Utf8ToUtf16(path);
    EXPECT_EQ(StgOpenStorage(wide.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, storage.Put()),
              S_OK);
    if (!storage) return view;
    STATSTG stat{};
    // STATFLAG_NONAME asks only for the class, so Stat allocates no name that would need freeing.
    storage->Stat(&stat, STATFLAG_NONAME);
    view.clsid = stat.clsid;
    ComPtr<IEnumSTATSTG> elements;
    storage->EnumElements(0, nullptr, 0, elements.Put());
    STATSTG element{};
    while (elements && elements->Next(1, &element, nullptr) == S_OK) {
      // Each name from Next is task-allocated, so it is copied into names and then freed with
      // CoTaskMemFree.
      view.names.emplace_back(element.pwcsName);
      CoTaskMemFree(element.pwcsName);
    }
    ComPtr<IStream> contents;
    // Streams inside a storage must be opened with STGM_SHARE_EXCLUSIVE; a missing "Contents"
    // leaves contents empty.
    if (SUCCEEDED(storage->OpenStream(u"Contents", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, contents.Put()))) {
      BYTE buffer[4096];
      ULONG read = 0;
      // Reads 4096-byte chunks until a read fails or returns zero bytes, which marks the end of
      // the stream.
      while (SUCCEEDED(contents->Read(buffer, sizeof buffer, &read)) && read > 0)
        view.contents.insert(view.contents.end(), buffer, buffer + read);
    }
    return view;
  }

  static void ExpectSmallGraph(IUnknown* root) {
    ComPtr<ITestNode> node;
    // ASSERT here leaves only this helper on failure, and the test goes on to its next check.
    ASSERT_EQ(root->QueryInterface(IID_ITestNode, node.PutVoid()), S_OK);
    ComPtr<ITestNode> child;
    ASSERT_EQ(ObjectAt(node.get(), 0).As(child), S_OK);
    Var value;
    child->Value(0, &value.v);
    EXPECT_EQ(value.v.lVal, 5);
    ComPtr<IUnknown> back = ObjectAt(child.get(), 1);
    ComPtr<IUnknown> identity;
    // COM identity is defined by the IUnknown pointer, so the back reference is compared with the
    // root's IUnknown and not with its ITestNode.
    root->QueryInterface(IID_IUnknown, identity.PutVoid());
    EXPECT_EQ(back.get(), identity.get());
  }
};

TEST_F(Storage, AFileHoldsTheRootsClassAndTheGraphInContents) {
  auto root = SmallGraph();
  const BstrText path(PathOf("graph.ovp"));
  ASSERT_EQ(service_->SaveToFile(path.get(), root.get()), S_OK);

  // The file must have CLSID_TestBag as its class, exactly one element named "Contents", and in it
  // the same bytes Saved produces for a stream save.
  FileView view = Inspect(PathOf("graph.ovp"));
  EXPECT_EQ(view.clsid, CLSID_TestBag);
  EXPECT_EQ(view.names, std::vector<std::u16string>{u"Contents"});
  EXPECT_EQ(view.contents, Saved(root.get()));

  auto loaded = Node();
  // The same file is read two ways, loading into an existing node and creating a new object from
  // the stored class; each must rebuild the cycle.
  ASSERT_EQ(service_->LoadFromFile(path.get(), loaded.get()), S_OK);
  Adopt(loaded.get());
  ExpectSmallGraph(loaded.get());

  ComPtr<IUnknown> created;
  ASSERT_EQ(service_->CreateFromFile(path.get(), created.Put()), S_OK);
  Adopt(created.get());
  ExpectSmallGraph(created.get());
}

TEST_F(Storage, AStorageOfARootNamedByProgIdTakesTheClassOfThatName) {
  auto root = Node(CLSID_TestNamedBag, 3);
  const BstrText path(PathOf("named.ovp"));
  // The class stored in the file follows the root's class, here CLSID_TestNamedBag, and
  // CreateFromFile builds an object that answers IOVPersistObjectD.
  ASSERT_EQ(service_->SaveToFile(path.get(), root.get()), S_OK);
  EXPECT_EQ(Inspect(PathOf("named.ovp")).clsid, CLSID_TestNamedBag);

  ComPtr<IUnknown> created;
  ASSERT_EQ(service_->CreateFromFile(path.get(), created.Put()), S_OK);
  ComPtr<IOVPersistObjectD> named;
  EXPECT_EQ(created.As(named), S_OK);
}

TEST_F(Storage, ARootWithoutAClassCannotBeSavedToAStorage) {
  auto notPersistent = ComObject<MemoryStream>::Create();
  const BstrText path(PathOf("none.ovp"));
  // A MemoryStream object is refused with E_NOINTERFACE, and a null root with E_POINTER.
  EXPECT_EQ(service_->SaveToFile(path.get(), static_cast<IStream*>(notPersistent.get())), E_NOINTERFACE);
  EXPECT_EQ(service_->SaveToFile(path.get(), nullptr), E_POINTER);
}

TEST_F(Storage, CreateFromStorageHandsOutTheObjectEvenWhenItsLoadFails) {
  ComPtr<IStorage> storage;
  // A null name makes a temporary docfile, and STGM_DELETEONRELEASE removes it when the last
  // reference goes.
  ASSERT_EQ(StgCreateDocfile(nullptr, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_DELETEONRELEASE, 0,
                             storage.Put()),
            S_OK);
  storage->SetClass(CLSID_TestBag);
  ComPtr<IStream> contents;
  ASSERT_EQ(storage->CreateStream(u"Contents", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                  contents.Put()),
            S_OK);
  // Four bytes that Load does not accept; the class CLSID_TestBag is set, so creation still
  // succeeds and only the load fails.
  const Bytes wrongMagic = {0x02, 0x02, 0x00, 0x00};
  contents->Write(wrongMagic.data(), 4, nullptr);
  // The stream was opened exclusive, so it is released here to let the service open "Contents"
  // again.
  contents.Reset();

  ComPtr<IUnknown> created;
  EXPECT_EQ(service_->CreateFromStorage(storage.get(), created.Put()), E_FAIL);
  ComPtr<ITestNode> node;
  // E_FAIL is returned, yet created is set and answers ITestNode: the object is handed out despite
  // the failed load.
  EXPECT_EQ(created.As(node), S_OK);

  ComPtr<IStorage> empty;
  ASSERT_EQ(StgCreateDocfile(nullptr, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_DELETEONRELEASE, 0,
                             empty.Put()),
            S_OK);
  auto root = Node();
  // A storage with the right shape but no "Contents" stream must fail to load.
  EXPECT_TRUE(FAILED(service_->LoadFromStorage(empty.get(), root.get()))) << "no stream Contents";
}

TEST_F(Storage, FileNamesMustNameAFile) {
  auto root = Node();
  const BstrText missing(PathOf("missing.ovp"));
  EXPECT_TRUE(FAILED(service_->LoadFromFile(missing.get(), root.get())));
  ComPtr<IUnknown> created;
  EXPECT_TRUE(FAILED(service_->CreateFromFile(missing.get(), created.Put())));
  // When the file cannot be opened, CreateFromFile leaves created null.
  EXPECT_FALSE(created);
  EXPECT_EQ(service_->SaveToFile(nullptr, root.get()), E_INVALIDARG);
}

// An empty file is one more file that holds no compound file.
TEST_F(Storage, FilesThatHoldNoCompoundFileLoadNothing) {
  // Each pass truncates and rewrites the same file, with texts of 0, 1 and 19 bytes; the trace
  // shows which size failed.
  for (const std::string text : {"", "x", "not a compound file"}) {
    SCOPED_TRACE(text.size());
    const std::string path = PathOf("plain.ovp");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    const BstrText name(path);
    auto root = Node();
    EXPECT_EQ(service_->LoadFromFile(name.get(), root.get()), STG_E_INVALIDHEADER);
    ComPtr<IUnknown> created;
    EXPECT_EQ(service_->CreateFromFile(name.get(), created.Put()), STG_E_INVALIDHEADER);
    EXPECT_FALSE(created);
  }
}

TEST_F(Storage, StreamWrappersCommitAfterSavingAndTakeSFalseForSuccess) {
  auto root = Node();
  Append(root.get(), Node(CLSID_TestBagLoadFalse).get());
  ComPtr<IStream> memory;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, memory.Put()), S_OK);
  ASSERT_EQ(service_->SaveToStream(memory.get(), root.get()), S_OK);
  LARGE_INTEGER start{};
  // SaveToStream leaves the position at the end of what it wrote, so the stream is rewound before
  // loading.
  memory->Seek(start, STREAM_SEEK_SET, nullptr);
  auto loaded = Node();
  // The child of class CLSID_TestBagLoadFalse answers S_FALSE from its Load; LoadFromStream must
  // still report S_OK.
  EXPECT_EQ(service_->LoadFromStream(memory.get(), loaded.get()), S_OK) << "S_FALSE from Load is success here";
  Adopt(loaded.get());

  // A stream whose Commit fails has the graph written, and the failure reported.
  auto uncommitted = ComObject<MemoryStream>::Create();
  // MemoryStream's Commit fails with E_NOTIMPL: the save writes every byte, then returns the
  // Commit failure.
  EXPECT_EQ(service_->SaveToStream(static_cast<IStream*>(uncommitted.get()), root.get()), E_NOTIMPL);
  EXPECT_EQ(uncommitted->bytes(), Saved(root.get()));
  // root has no IStream, so passing it as the stream gives E_NOINTERFACE.
  EXPECT_EQ(service_->SaveToStream(root.get(), root.get()), E_NOINTERFACE);
}

TEST_F(Storage, DuplicateSavesButDeliversNothing) {
  auto root = SmallGraph();
  // A sentinel that is only compared and never dereferenced; it shows whether Duplicate wrote to
  // its output.
  IUnknown* untouched = reinterpret_cast<IUnknown*>(0x1);
  // The save succeeds, yet Duplicate answers E_NOTIMPL and leaves the output as it was.
  EXPECT_EQ(service_->Duplicate(root.get(), &untouched), E_NOTIMPL);
  EXPECT_EQ(untouched, reinterpret_cast<IUnknown*>(0x1));

  // A CLSID_TestPlain child makes the save fail, and Duplicate then reports E_FAIL instead of
  // E_NOTIMPL.
  Append(root.get(), Node(CLSID_TestPlain).get());
  EXPECT_EQ(service_->Duplicate(root.get(), &untouched), E_FAIL) << "a failed save is reported as such";
  EXPECT_EQ(untouched, reinterpret_cast<IUnknown*>(0x1));
}

TEST_F(Storage, AFileOperationStartedFromInsideASaveIsRefusedBeforeTheFileIsMade) {
  auto root = ScriptedObject::Make();
  auto other = Node();
  const BstrText path(PathOf("nested.ovp"));
  HRESULT nested = S_OK;
  // Runs during the outer save: it attempts a file save, keeps the result in nested, and returns
  // SetSchema's result, which the outer save reports.
  root->onSave = [&](IOVPersist* p) {
    nested = service_->SaveToFile(path.get(), other.get());
    return p->SetSchema(1);
  };
  Bytes bytes;
  EXPECT_EQ(SaveToBytes(root->Identity(), bytes), S_OK);
  EXPECT_EQ(nested, E_FAIL);
  // The nested SaveToFile fails with E_FAIL and no file is created, while the outer save still
  // succeeds.
  EXPECT_FALSE(std::filesystem::exists(PathOf("nested.ovp")));
}

}  // namespace
