// When changes reach the file: transacted storages on Commit only (the file
// replaced whole), direct ones on Commit and on release; and what creating
// and opening do with the file that is there.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/com.h"
#include "storage_test_support.h"

namespace ov::storage_test {
namespace {

// Reopens an existing file for changes, transacted and exclusive, so that, as these tests check,
// nothing reaches the disk before Commit.
constexpr DWORD kOpenTransacted = STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;

// Each test gets a fresh TempFolder, with path naming doc.stg inside it as UTF-16 for the storage
// calls.
class Transactions : public ::testing::Test {
 protected:
  // The streams of the file as it is on disk now.
  std::vector<std::u16string> OnDisk() { return ElementNames(*OpenFile(path).get()); }
  // Raw bytes let a test prove that a release or a create left the file unchanged byte for byte,
  // not merely with the same stream names.
  std::vector<BYTE> FileBytes() { return ReadBytes(folder.Path("doc.stg")); }

  TempFolder folder;
  // This line is initialised from folder, so folder must stay declared above it, because members
  // are built in declaration order.
  std::u16string path = folder.Name("doc.stg");
};

TEST_F(Transactions, ChangesReachTheFileOnlyOnCommit) {
  // CreateFile's default mode is transacted (RootStatNamesTheFileAndItsMode checks grfMode), so
  // the 5000-byte stream stays invisible to a fresh OpenFile until Commit.
  auto root = CreateFile(path);
  PutStream(*root.get(), u"Contents", Pattern(5000, 1));
  EXPECT_EQ(OnDisk(), std::vector<std::u16string>{}) << "a new file is empty until Commit";
  ASSERT_EQ(root->Commit(STGC_ONLYIFCURRENT), S_OK);
  EXPECT_EQ(OnDisk(), std::vector<std::u16string>{u"Contents"});
  EXPECT_EQ(folder.Files(), std::vector<std::string>{"doc.stg"}) << "no temporary file is left behind";
}

TEST_F(Transactions, RevertDropsChangesSinceTheLastCommitAndRevertsOpenElements) {
  auto root = CreateFile(path);
  PutStream(*root.get(), u"Kept", Pattern(10, 1));
  ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
  PutStream(*root.get(), u"Dropped", Pattern(10, 2));
  // Writing to the committed stream makes Revert undo an edit to a kept element as well as drop
  // the new Dropped stream.
  ComPtr<IStream> kept;
  ASSERT_EQ(root->OpenStream(u"Kept", nullptr, kChild, 0, kept.Put()), S_OK);
  ASSERT_EQ(kept->Write("xx", 2, nullptr), S_OK);

  ASSERT_EQ(root->Revert(), S_OK);
  BYTE byte = 0;
  // After Revert, the open stream is dead: calls through it return STG_E_REVERTED instead of
  // reading the restored data, so it must be reopened.
  EXPECT_EQ(kept->Read(&byte, 1, nullptr), STG_E_REVERTED);
  EXPECT_EQ(ElementNames(*root.get()), std::vector<std::u16string>{u"Kept"});
  EXPECT_EQ(GetStream(*root.get(), u"Kept"), Pattern(10, 1));
  // The final Commit and reopen show that Revert left nothing pending, so Kept reaches the file
  // with its committed ten bytes.
  kept.Reset();
  ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
  EXPECT_EQ(GetStream(*OpenFile(path).get(), u"Kept"), Pattern(10, 1));
}

TEST_F(Transactions, ReleaseWithoutCommitLeavesTheFileAsLastCommitted) {
  {
    auto root = CreateFile(path);
    PutStream(*root.get(), u"First", Pattern(10, 1));
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
  }
  // This is the image after the first root is released; the second scope adds Second and destroys
  // First without committing either change.
  std::vector<BYTE> committed = FileBytes();
  {
    // The default OpenFile mode would refuse these changes (see ReadOnlyStoragesRefuseChanges), so
    // the transacted read-write mode is passed.
    auto root = OpenFile(path, kOpenTransacted);
    PutStream(*root.get(), u"Second", Pattern(10, 2));
    ASSERT_EQ(root->DestroyElement(u"First"), S_OK);
  }
  EXPECT_EQ(FileBytes(), committed);
}

TEST_F(Transactions, CreatingOverAFileKeepsItUntilCommit) {
  {
    auto root = CreateFile(path);
    PutStream(*root.get(), u"Old", Pattern(10, 1));
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
  }
  std::vector<BYTE> old = FileBytes();
  {
    // Creating again over a document does not truncate it; the old bytes remain while this root is
    // open and after it is released uncommitted.
    auto root = CreateFile(path);
    PutStream(*root.get(), u"New", Pattern(10, 2));
    EXPECT_EQ(FileBytes(), old) << "a crash now keeps the previous document";
  }
  EXPECT_EQ(FileBytes(), old) << "nothing committed";
  {
    // This third root commits with no elements, and the result is a valid document with no
    // streams, not the old Old.
    auto root = CreateFile(path);
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
  }
  EXPECT_EQ(OnDisk(), std::vector<std::u16string>{}) << "an empty Commit still replaces the file";
}

TEST_F(Transactions, CreateRefusesAnExistingFileUnlessToldToReplaceIt) {
  CreateFile(path, kCreateDirect);
  ComPtr<IStorage> storage;
  // Masking STGM_CREATE out of either create mode leaves plain creation, which must refuse an
  // existing file in direct and transacted modes alike.
  EXPECT_EQ(StgCreateDocfile(path.c_str(), kCreateDirect & ~STGM_CREATE, 0, storage.Put()), STG_E_FILEALREADYEXISTS);
  // A refused create leaves the out-pointer null.
  EXPECT_FALSE(storage);
  EXPECT_EQ(StgCreateDocfile(path.c_str(), kCreateTransacted & ~STGM_CREATE, 0, storage.Put()),
            STG_E_FILEALREADYEXISTS);
  std::u16string fresh = folder.Name("fresh.stg");
  // The same mode succeeds on a new name, and the file exists at once, before any Commit.
  EXPECT_EQ(StgCreateDocfile(fresh.c_str(), kCreateTransacted & ~STGM_CREATE, 0, storage.Put()), S_OK);
  EXPECT_EQ(StgIsStorageFile(fresh.c_str()), S_OK) << "the name is taken at once";
}

TEST_F(Transactions, MissingAndForeignFiles) {
  ComPtr<IStorage> storage;
  // Open and check give FILENOTFOUND for an absent file, while creating in an absent folder gives
  // PATHNOTFOUND.
  EXPECT_EQ(StgOpenStorage(path.c_str(), nullptr, kOpenRead, nullptr, 0, storage.Put()), STG_E_FILENOTFOUND);
  EXPECT_EQ(StgIsStorageFile(path.c_str()), STG_E_FILENOTFOUND);
  std::u16string inMissingFolder = folder.Name("no/such/doc.stg");
  EXPECT_EQ(StgCreateDocfile(inMissingFolder.c_str(), kCreateTransacted, 0, storage.Put()), STG_E_PATHNOTFOUND);
  WriteBytes(folder.Path("doc.stg"), {'n', 'o', 't', ' ', 'a', ' ', 'd', 'o', 'c'});
  // A file that exists but is not a document gives S_FALSE, not an error.
  EXPECT_EQ(StgIsStorageFile(path.c_str()), S_FALSE);
  CreateFile(folder.Name("real.stg"), kCreateDirect);
  EXPECT_EQ(StgIsStorageFile(folder.Name("real.stg").c_str()), S_OK);
}

TEST_F(Transactions, DirectStoragesWriteOnCommitAndOnRelease) {
  auto root = CreateFile(path, kCreateDirect);
  EXPECT_EQ(StgIsStorageFile(path.c_str()), S_OK) << "direct creation writes an empty file at once";
  ComPtr<IStream> stream;
  ASSERT_EQ(root->CreateStream(u"Contents", kChildCreate, 0, 0, stream.Put()), S_OK);
  ASSERT_EQ(stream->Write("abc", 3, nullptr), S_OK);
  // On a direct storage, the stream's Commit already makes the data visible to a second opener.
  ASSERT_EQ(stream->Commit(STGC_DEFAULT), S_OK);
  EXPECT_EQ(GetStream(*OpenFile(path).get(), u"Contents"), (std::vector<BYTE>{'a', 'b', 'c'}));
  ASSERT_EQ(stream->Write("def", 3, nullptr), S_OK);
  // The second write is never committed; releasing the stream and then the root must still write
  // it, so the reopen sees all six bytes.
  stream.Reset();
  root.Reset();
  EXPECT_EQ(GetStream(*OpenFile(path).get(), u"Contents"), (std::vector<BYTE>{'a', 'b', 'c', 'd', 'e', 'f'}));
}

// A direct root created over a document leaves it in place too, until the
// new one is written whole by a Commit or by the release: the document is
// not first replaced by an empty one. A name that cannot take a file fails
// at once.
TEST_F(Transactions, DirectCreationOverADocumentKeepsItUntilTheNewOneIsWritten) {
  // The direct root made and released in one expression writes Previous to disk on release.
  PutStream(*CreateFile(path, kCreateDirect).get(), u"Previous", Pattern(10, 1));
  {
    auto root = CreateFile(path, kCreateDirect);
    EXPECT_EQ(OnDisk(), std::vector<std::u16string>{u"Previous"}) << "a crash now keeps the previous document";
    PutStream(*root.get(), u"Next", Pattern(10, 2));
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    // The direct root's Commit replaces the file whole: Previous is gone, not kept beside Next.
    EXPECT_EQ(OnDisk(), std::vector<std::u16string>{u"Next"});
  }
  {
    // Uncommitted, this root leaves Next on disk while it is open; only the release at the end of
    // the scope writes the empty document.
    auto root = CreateFile(path, kCreateDirect);
    EXPECT_EQ(OnDisk(), std::vector<std::u16string>{u"Next"});
  }
  EXPECT_EQ(OnDisk(), std::vector<std::u16string>{}) << "the release writes the new, empty document";
  EXPECT_EQ(folder.Files(), std::vector<std::string>{"doc.stg"});

  std::filesystem::create_directory(folder.Path("folder"));
  ComPtr<IStorage> storage;
  // A directory at the name refuses direct creation with STG_E_ACCESSDENIED, and the directory is
  // left in place.
  EXPECT_EQ(StgCreateDocfile(folder.Name("folder").c_str(), kCreateDirect, 0, storage.Put()), STG_E_ACCESSDENIED);
  EXPECT_TRUE(std::filesystem::is_directory(folder.Path("folder")));
}

TEST_F(Transactions, CommitOnlyIfCurrentRefusesAFileReplacedMeanwhile) {
  CreateFile(path, kCreateDirect);
  auto root = OpenFile(path, kOpenTransacted);
  PutStream(*root.get(), u"Mine", Pattern(10, 1));
  {
    // A second direct create replaces the file while root's changes are still pending in its
    // transaction.
    auto other = CreateFile(path, kCreateDirect);
    PutStream(*other.get(), u"Theirs", Pattern(10, 2));
  }
  // STGC_ONLYIFCURRENT notices the replacement and writes nothing; STGC_DEFAULT then overwrites
  // Theirs with root's view, which holds only Mine.
  EXPECT_EQ(root->Commit(STGC_ONLYIFCURRENT), STG_E_NOTCURRENT);
  EXPECT_EQ(OnDisk(), std::vector<std::u16string>{u"Theirs"});
  EXPECT_EQ(root->Commit(STGC_DEFAULT), S_OK);
  EXPECT_EQ(OnDisk(), std::vector<std::u16string>{u"Mine"});
}

TEST_F(Transactions, ATransactedSubStorageCommitsIntoItsParent) {
  auto root = CreateFile(path);
  ComPtr<IStorage> sub;
  ASSERT_EQ(root->CreateStorage(u"Sub", kChildCreate | STGM_TRANSACTED, 0, 0, sub.Put()), S_OK);
  PutStream(*sub.get(), u"Inner", Pattern(10, 1));
  // Sub has its own transaction, so the root's Commit writes Sub as the parent sees it: still
  // empty, because Inner was not committed into it.
  ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
  EXPECT_EQ(ElementNames(*SubStorage(*OpenFile(path).get(), u"Sub", false).get()), std::vector<std::u16string>{});

  // The sub-storage's Commit moves Inner into the root's transaction; the Revert that follows
  // drops only what came after that Commit.
  ASSERT_EQ(sub->Commit(STGC_DEFAULT), S_OK);
  PutStream(*sub.get(), u"Reverted", Pattern(10, 2));
  ASSERT_EQ(sub->Revert(), S_OK);
  EXPECT_EQ(ElementNames(*sub.get()), std::vector<std::u16string>{u"Inner"});
  // Only this second root Commit makes Inner reach the file.
  ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
  EXPECT_EQ(ElementNames(*SubStorage(*OpenFile(path).get(), u"Sub", false).get()),
            std::vector<std::u16string>{u"Inner"});
}

TEST_F(Transactions, ReleasingAStorageRevertsWhatWasOpenedThroughIt) {
  auto root = CreateFile(path);
  auto sub = SubStorage(*root.get(), u"Sub", true);
  ComPtr<IStream> stream;
  ASSERT_EQ(sub->CreateStream(u"Inner", kChildCreate, 0, 0, stream.Put()), S_OK);
  // Releasing sub reverts the stream created through it, even though stream still holds a
  // reference.
  sub.Reset();
  EXPECT_EQ(stream->Write("x", 1, nullptr), STG_E_REVERTED);
  EXPECT_EQ(SubStorage(*root.get(), u"Sub", false) ? S_OK : E_FAIL, S_OK) << "the storage can be opened again";
  ComPtr<IStream> top;
  ASSERT_EQ(root->CreateStream(u"Top", kChildCreate, 0, 0, top.Put()), S_OK);
  // Releasing the root likewise reverts the stream opened directly through it.
  root.Reset();
  STATSTG stat{};
  EXPECT_EQ(top->Stat(&stat, STATFLAG_NONAME), STG_E_REVERTED);
}

TEST_F(Transactions, ReadOnlyStoragesRefuseChanges) {
  {
    auto root = CreateFile(path);
    PutStream(*root.get(), u"Data", Pattern(10, 1));
    SubStorage(*root.get(), u"Sub", true);
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
  }
  // OpenFile's default mode is read-only, so every mutating call, and opening children with
  // kChild, is refused.
  auto root = OpenFile(path);
  ComPtr<IStream> stream;
  ComPtr<IStorage> storage;
  EXPECT_EQ(root->CreateStream(u"New", kChildCreate, 0, 0, stream.Put()), STG_E_ACCESSDENIED);
  EXPECT_EQ(root->OpenStream(u"Data", nullptr, kChild, 0, stream.Put()), STG_E_ACCESSDENIED);
  EXPECT_EQ(root->OpenStorage(u"Sub", nullptr, kChild, nullptr, 0, storage.Put()), STG_E_ACCESSDENIED);
  EXPECT_EQ(root->SetClass(GUID_NULL), STG_E_ACCESSDENIED);
  EXPECT_EQ(root->DestroyElement(u"Data"), STG_E_ACCESSDENIED);
  EXPECT_EQ(root->RenameElement(u"Data", u"Other"), STG_E_ACCESSDENIED);
  // A child opened with kChildRead is allowed, and its own writes and resizes are refused in turn.
  ASSERT_EQ(root->OpenStream(u"Data", nullptr, kChildRead, 0, stream.Put()), S_OK);
  EXPECT_EQ(stream->Write("x", 1, nullptr), STG_E_ACCESSDENIED);
  EXPECT_EQ(stream->SetSize({.QuadPart = 0}), STG_E_ACCESSDENIED);
  EXPECT_EQ(root->Commit(STGC_DEFAULT), S_OK) << "nothing to write";
}

TEST_F(Transactions, AFileWithoutANameIsTemporaryAndCanGoOnRelease) {
  ComPtr<IStorage> root;
  // With no name, StgCreateDocfile picks the file itself; Stat reports that name, which the caller
  // frees with CoTaskMemFree.
  ASSERT_EQ(StgCreateDocfile(nullptr, kCreateDirect | STGM_DELETEONRELEASE, 0, root.Put()), S_OK);
  STATSTG stat{};
  ASSERT_EQ(root->Stat(&stat, STATFLAG_DEFAULT), S_OK);
  std::u16string name = stat.pwcsName;
  CoTaskMemFree(stat.pwcsName);
  EXPECT_EQ(stat.type, STGTY_STORAGE);
  EXPECT_EQ(StgIsStorageFile(name.c_str()), S_OK);
  // Under STGM_DELETEONRELEASE, the last release removes the file.
  root.Reset();
  EXPECT_EQ(StgIsStorageFile(name.c_str()), STG_E_FILENOTFOUND);
}

TEST_F(Transactions, RootStatNamesTheFileAndItsMode) {
  auto root = CreateFile(path);
  STATSTG stat{};
  ASSERT_EQ(root->Stat(&stat, STATFLAG_DEFAULT), S_OK);
  EXPECT_EQ(std::u16string(stat.pwcsName), path);
  CoTaskMemFree(stat.pwcsName);
  // The mode the root was created with is reported back, so CreateFile's default mode equals
  // kCreateTransacted.
  EXPECT_EQ(stat.grfMode, kCreateTransacted);
  // A flag value outside those Stat knows is refused with STG_E_INVALIDFLAG.
  EXPECT_EQ(root->Stat(&stat, 7), STG_E_INVALIDFLAG);
}

}  // namespace
}  // namespace ov::storage_test
