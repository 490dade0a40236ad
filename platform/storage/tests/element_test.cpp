// Elements inside a storage: names, modes, opening once, destroying, renaming,
// copying and moving.
#include <gtest/gtest.h>

#include "platform/com.h"
#include "storage_test_support.h"

namespace ov::storage_test {
namespace {

// A fixed class id, set with SetClass and read back with ReadClassStg to show that classes travel
// with copies.
constexpr CLSID kClass = MakeGuid("A0A1A2A3-B0B1-C0C1-D0D1-E0E1E2E3E4E5");

// Each test gets a new document in a temporary folder of its own; root is declared after folder,
// so it is made once the folder exists and released before the folder is destroyed.
class Elements : public ::testing::Test {
 protected:
  TempFolder folder;
  ComPtr<IStorage> root = CreateFile(folder.Name("doc.stg"));
};

TEST_F(Elements, AnElementIsOpenOnceAtATime) {
  PutStream(*root.get(), u"Data", Pattern(10, 1));
  ComPtr<IStream> first, second, clone;
  // The first opening takes the element: a second one is refused even for reading alone, and so is
  // creating a stream of that name over it.
  ASSERT_EQ(root->OpenStream(u"Data", nullptr, kChild, 0, first.Put()), S_OK);
  EXPECT_EQ(root->OpenStream(u"Data", nullptr, kChildRead, 0, second.Put()), STG_E_ACCESSDENIED);
  EXPECT_EQ(root->CreateStream(u"Data", kChildCreate, 0, 0, second.Put()), STG_E_ACCESSDENIED);
  // The clone counts as an opening of its own, so releasing first alone does not free the element.
  ASSERT_EQ(first->Clone(clone.Put()), S_OK);
  first.Reset();
  EXPECT_EQ(root->OpenStream(u"Data", nullptr, kChild, 0, second.Put()), STG_E_ACCESSDENIED)
      << "the clone keeps it open";
  clone.Reset();
  // Once every object over the element is gone, it opens again.
  EXPECT_EQ(root->OpenStream(u"Data", nullptr, kChild, 0, second.Put()), S_OK);

  ComPtr<IStorage> sub, again;
  ASSERT_EQ(root->CreateStorage(u"Sub", kChildCreate, 0, 0, sub.Put()), S_OK);
  // Storages follow the same rule, and an element that is open cannot be renamed.
  EXPECT_EQ(root->OpenStorage(u"Sub", nullptr, kChild, nullptr, 0, again.Put()), STG_E_ACCESSDENIED);
  EXPECT_EQ(root->RenameElement(u"Sub", u"Other"), STG_E_ACCESSDENIED);
}

TEST_F(Elements, OpeningAsTheWrongTypeFindsNothing) {
  PutStream(*root.get(), u"Data", {});
  SubStorage(*root.get(), u"Sub", true);
  ComPtr<IStream> stream;
  ComPtr<IStorage> storage;
  // Lookups are by type: a storage's name does not open as a stream, nor a stream's as a storage,
  // and both fail just as a missing name does.
  EXPECT_EQ(root->OpenStream(u"Sub", nullptr, kChild, 0, stream.Put()), STG_E_FILENOTFOUND);
  EXPECT_EQ(root->OpenStorage(u"Data", nullptr, kChild, nullptr, 0, storage.Put()), STG_E_FILENOTFOUND);
  EXPECT_EQ(root->OpenStream(u"Missing", nullptr, kChild, 0, stream.Put()), STG_E_FILENOTFOUND);
  // A failed open leaves the out pointer null.
  EXPECT_FALSE(stream);
}

TEST_F(Elements, DestroyingAnOpenElementRevertsItsObjects) {
  auto sub = SubStorage(*root.get(), u"Sub", true);
  ComPtr<IStream> inner, top;
  ASSERT_EQ(sub->CreateStream(u"Inner", kChildCreate, 0, 0, inner.Put()), S_OK);
  ASSERT_EQ(root->CreateStream(u"Top", kChildCreate, 0, 0, top.Put()), S_OK);
  // Destroying elements with open objects succeeds; those objects, including ones opened through a
  // destroyed storage, then answer STG_E_REVERTED.
  EXPECT_EQ(root->DestroyElement(u"Sub"), S_OK);
  EXPECT_EQ(root->DestroyElement(u"Top"), S_OK);
  EXPECT_EQ(inner->Write("x", 1, nullptr), STG_E_REVERTED);
  EXPECT_EQ(top->Write("x", 1, nullptr), STG_E_REVERTED);
  STATSTG stat{};
  EXPECT_EQ(sub->Stat(&stat, STATFLAG_NONAME), STG_E_REVERTED);
  // The name is gone, so a second destroy finds nothing.
  EXPECT_EQ(root->DestroyElement(u"Sub"), STG_E_FILENOTFOUND);
  EXPECT_EQ(ElementNames(*root.get()), std::vector<std::u16string>{});
}

TEST_F(Elements, RenameElement) {
  PutStream(*root.get(), u"Old", Pattern(10, 1));
  PutStream(*root.get(), u"Taken", Pattern(10, 2));
  // Renaming onto a name in use fails with STG_E_ACCESSDENIED, while a missing source and a name
  // with a forbidden character each fail with a code of their own.
  EXPECT_EQ(root->RenameElement(u"Old", u"Taken"), STG_E_ACCESSDENIED);
  EXPECT_EQ(root->RenameElement(u"Missing", u"Any"), STG_E_FILENOTFOUND);
  EXPECT_EQ(root->RenameElement(u"Old", u"Bad/Name"), STG_E_INVALIDNAME);
  ASSERT_EQ(root->RenameElement(u"Old", u"New"), S_OK);
  // Names compare without regard to case, yet a rename to the same letters in another case is
  // accepted and kept: NEW is listed, and "new" still finds the stream.
  ASSERT_EQ(root->RenameElement(u"New", u"NEW"), S_OK) << "a change of letter case only";
  EXPECT_EQ(ElementNames(*root.get()), (std::vector<std::u16string>{u"NEW", u"Taken"}));
  EXPECT_EQ(GetStream(*root.get(), u"new"), Pattern(10, 1));
}

TEST_F(Elements, NamesAreChecked) {
  // 31 characters is the longest name accepted; tooLong, at 32, is refused.
  const std::u16string longest(31, u'x');
  const struct {
    const char16_t* name;
    HRESULT expected;
  } cases[] = {
      {u"", STG_E_INVALIDNAME},    {u"a/b", STG_E_INVALIDNAME},       {u"a\\b", STG_E_INVALIDNAME},
      {u"a:b", STG_E_INVALIDNAME}, {u"a!b", STG_E_INVALIDNAME},       {nullptr, STG_E_INVALIDNAME},
      {longest.c_str(), S_OK},     {u"\x05SummaryInformation", S_OK}, {u"Ünïcödé Ω", S_OK},
  };
  for (const auto& c : cases) {
    ComPtr<IStream> stream;
    EXPECT_EQ(root->CreateStream(c.name, kChildCreate, 0, 0, stream.Put()), c.expected)
        << (c.name ? Utf16ToUtf8(c.name) : "(null)");
  }
  const std::u16string tooLong(32, u'x');
  ComPtr<IStorage> storage;
  EXPECT_EQ(root->CreateStorage(tooLong.c_str(), kChildCreate, 0, 0, storage.Put()), STG_E_INVALIDNAME);
}

TEST_F(Elements, ModeFlagsAreChecked) {
  const struct {
    DWORD mode;
    HRESULT stream, storage;
  } cases[] = {
      {kChildCreate, S_OK, S_OK},
      {STGM_CREATE | STGM_READWRITE, STG_E_INVALIDFLAG, STG_E_INVALIDFLAG},  // must be exclusive
      {kChildCreate | STGM_SHARE_DENY_WRITE, STG_E_INVALIDFLAG, STG_E_INVALIDFLAG},
      {kChildCreate | STGM_WRITE, STG_E_INVALIDFLAG, STG_E_INVALIDFLAG},  // write and read-write
      {kChildCreate | STGM_TRANSACTED, STG_E_INVALIDFUNCTION, S_OK},
      {kChildCreate | STGM_DELETEONRELEASE, STG_E_INVALIDFUNCTION, STG_E_INVALIDFUNCTION},
      {kChildCreate | 0x80000000, STG_E_INVALIDFLAG, STG_E_INVALIDFLAG},
  };
  // A child needs exclusive sharing and read-write access; transacted mode is accepted for
  // storages only, delete-on-release for neither, and an undefined high bit fails as a bad flag.
  for (const auto& c : cases) {
    ComPtr<IStream> stream;
    ComPtr<IStorage> storage;
    EXPECT_EQ(root->CreateStream(u"S", c.mode, 0, 0, stream.Put()), c.stream) << std::hex << c.mode;
    EXPECT_EQ(root->CreateStorage(u"T", c.mode, 0, 0, storage.Put()), c.storage) << std::hex << c.mode;
  }
  ComPtr<IStream> stream;
  // Opening refuses a create flag, and CreateStream's reserved argument must be zero.
  EXPECT_EQ(root->OpenStream(u"S", nullptr, kChildCreate, 0, stream.Put()), STG_E_INVALIDFLAG);
  EXPECT_EQ(root->CreateStream(u"S", kChildCreate, 1, 0, stream.Put()), STG_E_INVALIDPARAMETER);
}

TEST(RootModes, AreChecked) {
  TempFolder folder;
  const std::u16string path = folder.Name("doc.stg");
  const struct {
    DWORD mode;
    HRESULT expected;
  } creates[] = {
      {STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READ, STG_E_INVALIDFLAG},        // nothing could be written
      {STGM_CREATE | STGM_SHARE_DENY_WRITE | STGM_READWRITE, STG_E_INVALIDFLAG},  // direct needs exclusive
      {STGM_CREATE | STGM_CONVERT | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, STG_E_INVALIDFLAG},
      {kCreateTransacted | STGM_WRITE, STG_E_INVALIDFLAG},
      {STGM_TRANSACTED | STGM_CREATE | STGM_SHARE_DENY_WRITE | STGM_READWRITE, S_OK},
  };
  // A new document must be writable; a direct one needs exclusive sharing, while a transacted one
  // may instead deny writing only, and STGM_CONVERT together with STGM_CREATE is refused.
  for (const auto& c : creates) {
    ComPtr<IStorage> storage;
    EXPECT_EQ(StgCreateDocfile(path.c_str(), c.mode, 0, storage.Put()), c.expected) << std::hex << c.mode;
  }
  ComPtr<IStorage> storage;
  // Opening refuses a create flag, a nonzero reserved argument and a null out pointer.
  EXPECT_EQ(StgOpenStorage(path.c_str(), nullptr, kOpenRead | STGM_CREATE, nullptr, 0, storage.Put()),
            STG_E_INVALIDFLAG);
  EXPECT_EQ(StgOpenStorage(path.c_str(), nullptr, kOpenRead, nullptr, 1, storage.Put()), STG_E_INVALIDPARAMETER);
  EXPECT_EQ(StgOpenStorage(path.c_str(), nullptr, kOpenRead, nullptr, 0, nullptr), STG_E_INVALIDPOINTER);
  // An empty file name cannot make a document.
  EXPECT_EQ(StgCreateDocfile(u"", kCreateTransacted, 0, storage.Put()), STG_E_INVALIDNAME);
}

TEST_F(Elements, StorageNestingHasALimit) {
  std::vector<ComPtr<IStorage>> levels{root};  // a released storage reverts what was opened through it
  HRESULT hr = S_OK;
  // Storages are nested one inside the next until a creation fails, with each level kept open in
  // levels.
  while (hr == S_OK) {
    ComPtr<IStorage> next;
    hr = levels.back()->CreateStorage(u"Level", kChildCreate, 0, 0, next.Put());
    if (hr == S_OK) levels.push_back(next);
  }
  EXPECT_EQ(hr, STG_E_INVALIDFUNCTION);
  // 128 levels below the root succeed, and the next one fails with STG_E_INVALIDFUNCTION.
  EXPECT_EQ(levels.size() - 1, 128u);
}

// Builds Data (stream), Sub (storage with a class) holding Inner and Deeper/Leaf.
void BuildSample(IStorage& root) {
  PutStream(root, u"Data", Pattern(5000, 1));
  auto sub = SubStorage(root, u"Sub", true);
  Check(sub->SetClass(kClass), "SetClass");
  PutStream(*sub.get(), u"Inner", Pattern(10, 2));
  // The Deeper storage returned by SubStorage lives only to the end of this statement, after Leaf
  // has been written into it.
  PutStream(*SubStorage(*sub.get(), u"Deeper", true).get(), u"Leaf", Pattern(70, 3));
}

TEST_F(Elements, CopyToCopiesEverythingIntoAnotherStorage) {
  BuildSample(*root.get());
  Check(root->SetClass(kClass), "SetClass");
  auto other = CreateFile(folder.Name("copy.stg"));
  PutStream(*other.get(), u"Data", Pattern(3, 9));       // replaced
  PutStream(*other.get(), u"Unrelated", Pattern(3, 9));  // kept
  // CopyTo merges into the target: the same-named Data is replaced, while Unrelated, which root
  // lacks, stays.
  ASSERT_EQ(root->CopyTo(0, nullptr, nullptr, other.get()), S_OK);

  EXPECT_EQ(ElementNames(*other.get()), (std::vector<std::u16string>{u"Sub", u"Data", u"Unrelated"}));
  EXPECT_EQ(GetStream(*other.get(), u"Data"), Pattern(5000, 1));
  auto sub = SubStorage(*other.get(), u"Sub", false);
  CLSID clsid{};
  ASSERT_EQ(ReadClassStg(sub.get(), &clsid), S_OK);
  EXPECT_EQ(clsid, kClass);
  EXPECT_EQ(GetStream(*SubStorage(*sub.get(), u"Deeper", false).get(), u"Leaf"), Pattern(70, 3));
  ASSERT_EQ(ReadClassStg(other.get(), &clsid), S_OK);
  // The root's own class is copied too, not only the classes of its sub-storages.
  EXPECT_EQ(clsid, kClass) << "the class comes along";
}

TEST_F(Elements, CopyToLeavesOutWhatIsExcluded) {
  BuildSample(*root.get());
  auto noStorages = CreateFile(folder.Name("a.stg"));
  // Excluding IID_IStorage leaves out every sub-storage, so only the stream Data arrives.
  ASSERT_EQ(root->CopyTo(1, &IID_IStorage, nullptr, noStorages.get()), S_OK);
  EXPECT_EQ(ElementNames(*noStorages.get()), std::vector<std::u16string>{u"Data"});
  auto noData = CreateFile(folder.Name("b.stg"));
  // Excluded names match without regard to case, so DATA leaves out Data; the list ends with a
  // null pointer.
  OLECHAR data[] = u"DATA";
  LPOLESTR exclude[] = {data, nullptr};
  ASSERT_EQ(root->CopyTo(0, nullptr, exclude, noData.get()), S_OK);
  EXPECT_EQ(ElementNames(*noData.get()), std::vector<std::u16string>{u"Sub"});
}

TEST_F(Elements, CopyToItsOwnSubStorageCopiesWhatWasThere) {
  BuildSample(*root.get());
  auto sub = SubStorage(*root.get(), u"Sub", false);
  sub.Reset();
  ASSERT_EQ(root->OpenStorage(u"Sub", nullptr, kChild, nullptr, 0, sub.Put()), S_OK);
  // Copying root into its own child succeeds with what root held at the start: the child gains its
  // own Sub and Data beside the Inner and Deeper it had.
  ASSERT_EQ(root->CopyTo(0, nullptr, nullptr, sub.get()), S_OK);
  EXPECT_EQ(ElementNames(*sub.get()), (std::vector<std::u16string>{u"Sub", u"Data", u"Inner", u"Deeper"}));
}

TEST_F(Elements, MoveElementToMovesOrCopies) {
  BuildSample(*root.get());
  auto other = CreateFile(folder.Name("other.stg"));
  // A move into another file under a new name removes the source.
  ASSERT_EQ(root->MoveElementTo(u"Sub", other.get(), u"Moved", STGMOVE_MOVE), S_OK);
  EXPECT_EQ(ElementNames(*root.get()), std::vector<std::u16string>{u"Data"});
  EXPECT_EQ(GetStream(*SubStorage(*other.get(), u"Moved", false).get(), u"Inner"), Pattern(10, 2));

  // STGMOVE_COPY within one storage leaves Data in place beside its copy.
  ASSERT_EQ(root->MoveElementTo(u"Data", root.get(), u"Copy", STGMOVE_COPY), S_OK);
  EXPECT_EQ(GetStream(*root.get(), u"Copy"), Pattern(5000, 1));
  // Moving an element onto its own name, differing only in case, succeeds and leaves the data
  // unchanged.
  ASSERT_EQ(root->MoveElementTo(u"Data", root.get(), u"DATA", STGMOVE_MOVE), S_OK) << "onto itself";
  EXPECT_EQ(GetStream(*root.get(), u"Data"), Pattern(5000, 1));
  EXPECT_EQ(root->MoveElementTo(u"Missing", other.get(), u"X", STGMOVE_MOVE), STG_E_FILENOTFOUND);
  // Shallow copy is refused as a move flag.
  EXPECT_EQ(root->MoveElementTo(u"Data", other.get(), u"X", STGMOVE_SHALLOWCOPY), STG_E_INVALIDFLAG);
  ComPtr<IStream> open;
  ASSERT_EQ(root->OpenStream(u"Data", nullptr, kChild, 0, open.Put()), S_OK);
  // An element with an open object cannot be moved away.
  EXPECT_EQ(root->MoveElementTo(u"Data", other.get(), u"X", STGMOVE_MOVE), STG_E_ACCESSDENIED);
}

TEST_F(Elements, OutputPointersAreChecked) {
  // Each call that hands back an object, fills a struct or takes a destination rejects a null
  // pointer there with STG_E_INVALIDPOINTER.
  EXPECT_EQ(root->CreateStream(u"S", kChildCreate, 0, 0, nullptr), STG_E_INVALIDPOINTER);
  EXPECT_EQ(root->OpenStream(u"S", nullptr, kChild, 0, nullptr), STG_E_INVALIDPOINTER);
  EXPECT_EQ(root->CreateStorage(u"S", kChildCreate, 0, 0, nullptr), STG_E_INVALIDPOINTER);
  EXPECT_EQ(root->OpenStorage(u"S", nullptr, kChild, nullptr, 0, nullptr), STG_E_INVALIDPOINTER);
  EXPECT_EQ(root->EnumElements(0, nullptr, 0, nullptr), STG_E_INVALIDPOINTER);
  EXPECT_EQ(root->Stat(nullptr, STATFLAG_DEFAULT), STG_E_INVALIDPOINTER);
  EXPECT_EQ(root->CopyTo(0, nullptr, nullptr, nullptr), STG_E_INVALIDPOINTER);
  EXPECT_EQ(StgCreateDocfile(nullptr, kCreateDirect, 0, nullptr), STG_E_INVALIDPOINTER);
}

}  // namespace
}  // namespace ov::storage_test
