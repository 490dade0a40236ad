// What the server registers, how its interfaces are laid out, and that its
// dual interfaces work through IDispatch as well as through their vtables.
#include <gtest/gtest.h>

#include "persist_fixture.h"
#include "persist_service.h"
#include "platform/dispatch.h"
#include "platform/registry_tree.h"
#include "testing/help_string.h"
#include "testing/vtable_slot.h"

namespace {

using namespace ov::persist::testing;
using ov::ComObject;
using ov::ComPtr;
using ov::testing::MemoryStream;
using ov::testing::VtableSlot;

// Registration adds nothing to PersistServers, so each test runs with the three servers registered
// and service_ already created through IID_IOVPersistB.
class Registration : public PersistServers {};

TEST_F(Registration, TheClassIsRegisteredWithItsProgIdsThreadingModelAndTypeLibrary) {
  ov::RegistryTree tree;
  // The registry is read once into tree, after SetUp has registered the servers, and every check
  // below looks at that snapshot.
  ASSERT_EQ(ov::ReadRegistry(tree), ERROR_SUCCESS);
  const std::string clsid = "HKEY_CLASSES_ROOT\\CLSID\\{D08E666F-17E0-11D1-A2DF-00C06C2024B3}";
  struct Expect {
    std::string key;
    std::string value;
    std::string text;
  };
  // Each entry gives a key, a value name (empty for the key's default value) and the text expected
  // there; both ProgIDs lead back to the same class identifier, and CurVer ties the
  // version-independent ProgID to the versioned one.
  const Expect expected[] = {
      {clsid, "", "OVPersist Class"},
      {clsid + "\\ProgID", "", "OVPersist.OVPersist.1"},
      {clsid + "\\VersionIndependentProgID", "", "OVPersist.OVPersist"},
      {clsid + "\\InprocServer32", "ThreadingModel", "Apartment"},
      {clsid + "\\TypeLib", "", "{D08E6661-17E0-11D1-A2DF-00C06C2024B3}"},
      {"HKEY_CLASSES_ROOT\\OVPersist.OVPersist.1\\CLSID", "", "{D08E666F-17E0-11D1-A2DF-00C06C2024B3}"},
      {"HKEY_CLASSES_ROOT\\OVPersist.OVPersist\\CurVer", "", "OVPersist.OVPersist.1"},
      {"HKEY_CLASSES_ROOT\\Interface\\{122EA2FF-61B7-11D0-83B1-444553540000}", "", "IOVPersist"},
      {"HKEY_CLASSES_ROOT\\Interface\\{D08E666E-17E0-11D1-A2DF-00C06C2024B3}", "", "IOVPersistB"},
      {"HKEY_CLASSES_ROOT\\Interface\\{122EA2ED-61B7-11D0-83B1-444553540000}", "", "IOVPersistObject"},
      {"HKEY_CLASSES_ROOT\\Interface\\{122EA2EC-61B7-11D0-83B1-444553540000}", "", "IOVPersistObjectD"},
  };
  for (const Expect& e : expected) {
    const ov::RegValue* value = tree.FindValue(e.key, e.value);
    // ASSERT_NE ends the test at the first missing value, so AsString is never called through a
    // null pointer.
    ASSERT_NE(value, nullptr) << e.key;
    EXPECT_EQ(value->AsString(), e.text) << e.key;
  }
  // Only the existence of the type library's 1.0 key is checked, not its contents.
  EXPECT_TRUE(tree.KeyExists("HKEY_CLASSES_ROOT\\TypeLib\\{D08E6661-17E0-11D1-A2DF-00C06C2024B3}\\1.0"));
}

TEST_F(Registration, InterfacesKeepTheirPublishedSlots) {
  // After IUnknown's 3 and IDispatch's 4 methods.
  EXPECT_EQ(VtableSlot(&IOVPersist::Write), 7);
  EXPECT_EQ(VtableSlot(&IOVPersist::GetSchema), 10);
  // IOVPersistB's first method also sits at slot 7, so it follows IDispatch directly rather than
  // extending IOVPersist; slots 14 and 15 fix where the storage methods fall.
  EXPECT_EQ(VtableSlot(&IOVPersistB::Save), 7);
  EXPECT_EQ(VtableSlot(&IOVPersistB::CloseStream), 14);
  EXPECT_EQ(VtableSlot(&IOVPersistB::SaveToStorage), 15);
  EXPECT_EQ(VtableSlot(&IOVPersistB::Duplicate), 24);
  // IOVPersistObject extends IPersist, not IDispatch.
  EXPECT_EQ(VtableSlot(&IOVPersistObject::GetClassID), 3);
  EXPECT_EQ(VtableSlot(&IOVPersistObject::Save), 4);
  EXPECT_EQ(VtableSlot(&IOVPersistObject::Load), 5);
  // GetProgID at 7 means IOVPersistObjectD has IDispatch's seven slots before its own methods,
  // unlike IOVPersistObject.
  EXPECT_EQ(VtableSlot(&IOVPersistObjectD::GetProgID), 7);
  EXPECT_EQ(VtableSlot(&IOVPersistObjectD::Load), 9);
}

TEST_F(Registration, DispatchTablesAreSound) {
  // DispInterfaceProblems returns the problems it finds in a dispatch description, so an empty
  // result is the pass condition.
  EXPECT_TRUE(ov::DispInterfaceProblems(ov::DispatchTraits<IOVPersist>::Info()).empty());
  EXPECT_TRUE(ov::DispInterfaceProblems(ov::DispatchTraits<IOVPersistB>::Info()).empty());
}

// What a type library browser shows for the two interfaces; the not-implemented
// storage methods carry no help string of their own.
TEST_F(Registration, DualInterfacesCarryTheirHelpStrings) {
  ComPtr<IOVPersist> exporter;
  ASSERT_EQ(service_.As(exporter), S_OK);
  namespace id = ov::dispid;
  const ov::testing::HelpStringCase cases[] = {
      {exporter.get(), MEMBERID_NIL, "IOVExporter Interface"},
      {exporter.get(), id::IOVPersist::Write, "Writes Data with the label 'Label'."},
      {exporter.get(), id::IOVPersist::SetSchema, "Sets the data schema."},
      {exporter.get(), id::IOVPersist::Read, "Gets data stored under the the label 'Label'."},
      {exporter.get(), id::IOVPersist::GetSchema, "Gets the data schema."},
      {service_.get(), MEMBERID_NIL, "IOVPersist Interface"},
      {service_.get(), id::IOVPersistB::Save, "<none>"},
  };
  ov::testing::ExpectHelpStrings(cases);
}

TEST_F(Registration, SaveThroughIDispatchWritesWhatTheVtableCallWrites) {
  auto root = Node(CLSID_TestBag, 3);
  AppendI4(root.get(), 11);
  auto stream = ComObject<MemoryStream>::Create();

  std::u16string name = u"Save";
  LPOLESTR names[] = {name.data()};
  DISPID id = 0;
  ASSERT_EQ(service_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK);
  VARIANT args[2];  // last argument first
  // With the reversed order, args[0] is Save's second parameter (the root) and args[1] its first
  // (the stream); neither VARIANT takes a reference, so they are not cleared.
  args[0].vt = VT_UNKNOWN;
  args[0].punkVal = root.get();
  args[1].vt = VT_UNKNOWN;
  args[1].punkVal = static_cast<IStream*>(stream.get());
  // No named arguments: rgdispidNamedArgs is null, with cArgs 2 and cNamedArgs 0.
  DISPPARAMS params{args, nullptr, 2, 0};
  Var result;
  ASSERT_EQ(service_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result.v, nullptr, nullptr),
            S_OK);
  // Saved writes the same root through the vtable into a new stream, so equal bytes show Invoke
  // reaches the same Save.
  EXPECT_EQ(stream->bytes(), Saved(root.get()));

  // IDispatch of the object itself is IOVPersist's.
  ComPtr<IDispatch> dispatch;
  // Asking the object for IDispatch yields IOVPersist's dispatch, so SetSchema, a member of
  // IOVPersist, resolves to IOVPersist's dispid.
  ASSERT_EQ(service_.As(dispatch), S_OK);
  std::u16string member = u"SetSchema";
  names[0] = member.data();
  ASSERT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK);
  EXPECT_EQ(id, ov::dispid::IOVPersist::SetSchema);
}

TEST_F(Registration, StorageAndStreamManagementIsNotImplemented) {
  auto root = Node();
  ComPtr<IUnknown> out;
  // The sentinel is never dereferenced; it is checked at the end to show that no out parameter is
  // written when E_NOTIMPL is returned.
  IUnknown* untouched = reinterpret_cast<IUnknown*>(0x1);
  const ov::BstrText path(u"x.ovp");
  EXPECT_EQ(service_->CreateStorage(path.get(), &untouched), E_NOTIMPL);
  EXPECT_EQ(service_->OpenStorage(path.get(), VARIANT_TRUE, &untouched), E_NOTIMPL);
  EXPECT_EQ(service_->CloseStorage(root.get()), E_NOTIMPL);
  EXPECT_EQ(service_->CreateStream(root.get(), path.get(), &untouched), E_NOTIMPL);
  EXPECT_EQ(service_->OpenStream(root.get(), path.get(), VARIANT_FALSE, &untouched), E_NOTIMPL);
  EXPECT_EQ(service_->CloseStream(root.get(), root.get()), E_NOTIMPL);
  EXPECT_EQ(service_->CreateFromStream(root.get(), &untouched), E_NOTIMPL);
  // Null arguments still give E_NOTIMPL, so the method returns that code before it looks at its
  // pointers.
  EXPECT_EQ(service_->CreateStorage(nullptr, nullptr), E_NOTIMPL);
  EXPECT_EQ(untouched, reinterpret_cast<IUnknown*>(0x1));
}

}  // namespace
