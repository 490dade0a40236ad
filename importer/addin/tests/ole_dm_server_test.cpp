// The CATIA file server as a solid source: its registration and interfaces,
// the parts collection, the D&M enumerator, drawing and box over its solids,
// and its attribute list.
#include <array>
#include <string>
#include <vector>

#include "kernel/attribute_holder_interfaces.h"
#include "kernel/geo_constants.h"
#include "ole_dm_fixture.h"
#include "platform/com.h"
#include "platform/dispatch.h"
#include "platform/registry.h"

namespace ov::addin_test {
namespace {

// A solid that only boxes and draws, writing what it was asked into a log.
class LoggingSolid : public NoTypeInfoDispatch<IDispatch>, public DMBoundingBox, public DMRenderable {
 public:
  // The table lists IDispatch, DMBoundingBox and DMRenderable but no DMSolidTopology, so the
  // server can box and draw this solid while the solid enumerator has nothing to hand out for it.
  OV_INTERFACE_TABLE(LoggingSolid, OV_INTERFACE(IDispatch), OV_INTERFACE(DMBoundingBox), OV_INTERFACE(DMRenderable))
  LoggingSolid(std::string name, std::array<double, 6> box, std::vector<std::string>* log)
      : name_(std::move(name)), box_(box), log_(log) {}

  // The caller must seed the box as empty (low corner at HUGE_EXTENT, high at -HUGE_EXTENT); any
  // other seed is logged, which fails the later comparison of the log. The solid then overwrites
  // all six values rather than growing the box, so the server has to merge the answers itself.
  HRESULT STDMETHODCALLTYPE GetBox(LONG, double* box) override {
    if (box[0] != HUGE_EXTENT || box[3] != -HUGE_EXTENT) log_->push_back(name_ + " was not handed an empty box");
    std::copy(box_.begin(), box_.end(), box);
    return S_OK;
  }
  // The entry holds the name, the flags as given and whether a renderer came. The test compares
  // the whole log, so the server must call each part in order and pass the flags through
  // unchanged.
  HRESULT STDMETHODCALLTYPE Render(LONG flags, IUnknown* renderer) override {
    log_->push_back(name_ + " " + std::to_string(flags) + (renderer ? " renderer" : " none"));
    return S_OK;
  }

 private:
  std::string name_;
  std::array<double, 6> box_;
  // The log is not owned: the test's vector must outlive every solid that writes to it.
  std::vector<std::string>* log_;
};

// A solid that answers IDispatch and nothing of D&M.
class BareSolid : public NoTypeInfoDispatch<IDispatch> {
 public:
  // A solid with only IDispatch gives the server no box, no drawing and no topology, which drives
  // the E_POINTER and left-out cases below.
  OV_INTERFACE_TABLE(BareSolid, OV_INTERFACE(IDispatch))
};

// Any real point lowers the low corner and raises the high one, and merging this box changes
// nothing. A server with no parts must answer exactly these six values.
const std::array<double, 6> kEmptyBox{HUGE_EXTENT, HUGE_EXTENT, HUGE_EXTENT, -HUGE_EXTENT, -HUGE_EXTENT, -HUGE_EXTENT};

// Next is asked for one item at a time until it stops answering S_OK. The pointers come back
// without a reference of their own, so they stay valid only while the test holds the objects
// elsewhere.
std::vector<IUnknown*> Drain(IEnumUnknown* items) {
  std::vector<IUnknown*> out;
  IUnknown* item = nullptr;
  while (items->Next(1, &item, nullptr) == S_OK) {
    out.push_back(item);
    item->Release();  // the test's own references keep the items alive
  }
  return out;
}

// COM gives one IUnknown pointer per object, so comparing identities compares objects whatever
// interface each pointer was obtained through.
ComPtr<IUnknown> Identity(IUnknown* object) {
  ComPtr<IUnknown> identity;
  EXPECT_EQ(object->QueryInterface(IID_IUnknown, identity.PutVoid()), S_OK);
  return identity;
}

using OleDMServerTest = OleDMTest;

TEST_F(OleDMServerTest, IsRegisteredUnderItsProgramIdentifierWithItsInterfaces) {
  CLSID clsid{};
  // The program identifier must resolve to the server's class identifier, since hosts create it by
  // that name.
  ASSERT_EQ(CLSIDFromProgID(u"Brenvik.OVCATIAOleDM.1", &clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_OVCATIAOleDM);
  HKEY key = nullptr;
  // The class key carries a Version subkey whose default value is read below.
  ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID\\{0FC543A4-8641-11D3-9BAF-004005A43208}\\Version", 0, KEY_READ,
                          &key),
            ERROR_SUCCESS);
  // The buffer starts zeroed, so a stored text shorter than 16 bytes compares as a C string even
  // if it was stored without a terminator.
  char version[16] = {};
  DWORD size = sizeof version;
  EXPECT_EQ(RegQueryValueExA(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(version), &size), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_STREQ(version, "2.0");
  ComPtr<IUnknown> made;
  ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, made.PutVoid()), S_OK);
  // Each of these must be answered by the object that CoCreateInstance made.
  for (const IID* iid : {&IID_IOVCATIAOleDM, &IID_IDispatch, &IID_ISupportErrorInfo, &IID_IOVAttributeHolder,
                         &IID_DMSolidContainer, &IID_DMRenderable, &IID_DMBoundingBox, &IID_DMMonikerSource,
                         &IID_IPersistFile, &IID_IPersist}) {
    ComPtr<IUnknown> answer;
    EXPECT_EQ(made->QueryInterface(*iid, answer.PutVoid()), S_OK);
  }
  ComPtr<IUnknown> none;
  // The server holds solids but is not one: asking it for IID_IOVSolid is refused.
  EXPECT_EQ(made->QueryInterface(IID_IOVSolid, none.PutVoid()), E_NOINTERFACE);

  auto file = As<IPersistFile>(made.get());
  CLSID reported{};
  EXPECT_EQ(file->GetClassID(&reported), S_OK);
  EXPECT_EQ(reported, CLSID_OVCATIAOleDM);
  // In the IPersistFile convention S_OK from IsDirty means there are changes to save; saving under
  // another name is then accepted.
  EXPECT_EQ(file->IsDirty(), S_OK);
  EXPECT_EQ(file->Save(u"elsewhere.ovp", TRUE), S_OK);
  EXPECT_EQ(file->SaveCompleted(u"elsewhere.ovp"), S_OK);
  // The name is seeded with a non-null value so the test sees GetCurFile write null rather than
  // leave it untouched.
  LPOLESTR name = reinterpret_cast<LPOLESTR>(1);
  EXPECT_EQ(file->GetCurFile(&name), S_OK);
  EXPECT_EQ(name, nullptr);
  auto monikers = As<DMMonikerSource>(made.get());
  // The moniker methods are unimplemented and say so even when given null arguments.
  EXPECT_EQ(monikers->EnumMonikers(0, 0, nullptr), E_NOTIMPL);
  EXPECT_EQ(monikers->Reserved2(nullptr, nullptr, nullptr), E_NOTIMPL);
  EXPECT_EQ(As<ISupportErrorInfo>(made.get())->InterfaceSupportsErrorInfo(IID_IOVCATIAOleDM), S_OK);
}

TEST_F(OleDMServerTest, WithoutSolids) {
  // Seeded with a non-null value: with no solids EnumSolids answers S_FALSE and must also clear
  // the pointer.
  DMSolidEnum* solids = reinterpret_cast<DMSolidEnum*>(1);
  EXPECT_EQ(server_->EnumSolids(&solids), S_FALSE);
  EXPECT_EQ(solids, nullptr);
  // A null out-pointer gets E_HANDLE here, whereas GetBox below answers E_POINTER for the same
  // mistake.
  EXPECT_EQ(server_->EnumSolids(nullptr), E_HANDLE);

  std::array<double, 6> box{};
  // The box starts as zeros. The server must write the empty box rather than merge into what it
  // was given, or the answer would stay all zeros.
  EXPECT_EQ(server_->GetBox(0, box.data()), S_OK);
  EXPECT_EQ(box, kEmptyBox);
  EXPECT_EQ(server_->GetBox(0, nullptr), E_POINTER);
  // Drawing nothing succeeds even when no renderer is given.
  EXPECT_EQ(server_->Render(0, nullptr), S_OK);

  IOVCATIAOleDM& automation = *server_.get();
  IOVCATIAPartsCollection* parts = nullptr;
  ASSERT_EQ(automation.get_Parts(&parts), S_OK);
  LONG count = -1;
  EXPECT_EQ(parts->get_Count(&count), S_OK);
  EXPECT_EQ(count, 0);
  VARIANT item;
  VariantInit(&item);
  // With no parts every index is out of range: E_INVALIDARG, and the item stays VT_EMPTY. Once
  // parts exist the index is clamped instead.
  EXPECT_EQ(parts->get_Item(0, &item), E_INVALIDARG);
  EXPECT_EQ(item.vt, VT_EMPTY);
  EXPECT_EQ(parts->get_Count(nullptr), E_POINTER);
  EXPECT_EQ(parts->get_Item(0, nullptr), E_POINTER);
  EXPECT_EQ(parts->get__NewEnum(nullptr), E_POINTER);

  // Nothing to save: no file is written.
  EXPECT_EQ(automation.SaveAsOVP(nullptr), S_OK);
  EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

TEST_F(OleDMServerTest, PartsCollectionServesTheSolidsInOrder) {
  const ComPtr<IOVSolid> solids[] = {NewSolid(), NewSolid(), NewSolid()};
  for (const auto& solid : solids) server_->AppendSolid(solid.get());

  IOVCATIAPartsCollection* parts = nullptr;
  ASSERT_EQ(server_->get_Parts(&parts), S_OK);
  // The collection is the object's own: the same each time, and releasing it frees nothing.
  IOVCATIAPartsCollection* again = nullptr;
  ASSERT_EQ(server_->get_Parts(&again), S_OK);
  EXPECT_EQ(parts, again);
  // After this AddRef and two Releases the test goes on using parts, so the collection must stay
  // alive whatever its own count. It lives with the server.
  parts->AddRef();
  parts->Release();
  parts->Release();
  // All three interfaces are answered with the same pointer: one object, not separate pieces.
  for (const IID* iid : {&IID_IOVCATIAPartsCollection, &IID_IDispatch, &IID_IUnknown}) {
    void* answer = nullptr;
    EXPECT_EQ(parts->QueryInterface(*iid, &answer), S_OK);
    EXPECT_EQ(answer, parts);
    parts->Release();
  }
  void* other = nullptr;
  // The collection does not lead back to the server's automation interface.
  EXPECT_EQ(parts->QueryInterface(IID_IOVCATIAOleDM, &other), E_NOINTERFACE);

  LONG count = 0;
  EXPECT_EQ(parts->get_Count(&count), S_OK);
  EXPECT_EQ(count, 3);
  struct Case {
    LONG index;
    int solid;
  };
  // The index is zero-based and clamped to the three parts: -1 gives solid 0, while 3 and 5 give
  // solid 2.
  for (const Case c : {Case{-1, 0}, Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 2}, Case{5, 2}}) {
    SCOPED_TRACE(c.index);
    VARIANT item;
    VariantInit(&item);
    ASSERT_EQ(parts->get_Item(c.index, &item), S_OK);
    ASSERT_EQ(item.vt, VT_DISPATCH);
    EXPECT_EQ(Identity(item.pdispVal), Identity(solids[c.solid].get()));
    // A held value is cleared before the answer replaces it.
    EXPECT_EQ(parts->get_Item(c.index, &item), S_OK);
    // The second get_Item left a fresh reference in item, which this releases.
    VariantClear(&item);
  }

  ComPtr<IUnknown> made;
  // _NewEnum answers a plain IUnknown, which is then asked for IEnumVARIANT.
  ASSERT_EQ(parts->get__NewEnum(made.Put()), S_OK);
  auto variants = As<IEnumVARIANT>(made.get());
  VARIANT got[4];
  ULONG fetched = 0;
  // Asking for 4 of the 3 solids gives S_FALSE with fetched set to 3, the enumerator convention
  // for a short batch.
  EXPECT_EQ(variants->Next(4, got, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 3u);
  for (ULONG i = 0; i < fetched; ++i) {
    EXPECT_EQ(got[i].vt, VT_DISPATCH);
    EXPECT_EQ(Identity(got[i].pdispVal), Identity(solids[i].get()));
    VariantClear(&got[i]);
  }
  EXPECT_EQ(variants->Reset(), S_OK);
  // After Reset, Skip(2) leaves the cursor on the third solid. Clone copies that position, so the
  // copy's first Next gives solids[2].
  EXPECT_EQ(variants->Skip(2), S_OK);
  ComPtr<IEnumVARIANT> copy;
  ASSERT_EQ(variants->Clone(copy.Put()), S_OK);
  EXPECT_EQ(copy->Next(1, got, &fetched), S_OK);
  EXPECT_EQ(Identity(got[0].pdispVal), Identity(solids[2].get()));
  VariantClear(&got[0]);
}

TEST_F(OleDMServerTest, RemoveByPositionIsClampedAndTakesTheFirstOfTheSameObject) {
  const auto a = NewSolid(), b = NewSolid();
  struct Case {
    LONG position;
    std::vector<IOVSolid*> left;
  };
  // Positions are one-based and clamped to 1..count. Removing unlinks the first node holding the
  // same object as the one at that position. With a, b, a: position 3 names a, so the first a goes
  // and b, a remain, as with position 1.
  const Case cases[] = {
      {1, {b.get(), a.get()}},  // the first node: a
      {2, {a.get(), a.get()}},  // b
      {3, {b.get(), a.get()}},  // the second a unlinks the first one
      {9, {b.get(), a.get()}},  // clamped to the last
      {0, {b.get(), a.get()}},  // clamped to the first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    // Each case starts from a new server because Remove changes the list.
    auto server = ComObject<CATIAOleDM>::Create();
    for (IOVSolid* solid : {a.get(), b.get(), a.get()}) server->AppendSolid(solid);
    server->Parts().Remove(c.position);
    LONG count = 0;
    ASSERT_EQ(server->Parts().get_Count(&count), S_OK);
    ASSERT_EQ(count, static_cast<LONG>(c.left.size()));
    for (LONG i = 0; i < count; ++i) {
      VARIANT item;
      VariantInit(&item);
      ASSERT_EQ(server->Parts().get_Item(i, &item), S_OK);
      EXPECT_EQ(Identity(item.pdispVal), Identity(c.left[static_cast<std::size_t>(i)]));
      VariantClear(&item);
    }
  }
  auto empty = ComObject<CATIAOleDM>::Create();
  // Removing from an empty list must simply return; nothing is checked but that it does.
  empty->Parts().Remove(1);  // nothing to remove
}

TEST_F(OleDMServerTest, EnumSolidsGivesEachSolidsTopology) {
  const auto first = NewSolid(), second = NewSolid();
  server_->AppendSolid(first.get());
  server_->AppendSolid(second.get());
  // Parts().Add and AppendSolid both append. This part has no topology, so the enumerator skips
  // it.
  server_->Parts().Add(ComObject<BareSolid>::Create().get());  // no topology: left out

  ComPtr<DMSolidEnum> solids;
  ASSERT_EQ(server_->EnumSolids(solids.Put()), S_OK);
  const auto items = Drain(solids.get());
  ASSERT_EQ(items.size(), 2u);
  // Raw pointers are compared, so the enumerator must hand out exactly the DMSolidTopology pointer
  // each solid answers.
  EXPECT_EQ(items[0], As<DMSolidTopology>(first.get()).get());
  EXPECT_EQ(items[1], As<DMSolidTopology>(second.get()).get());
  ComPtr<IUnknown> answer;
  // The enumerator answers its own interface.
  EXPECT_EQ(solids->QueryInterface(IID_DMSolidEnum, answer.PutVoid()), S_OK);
}

TEST_F(OleDMServerTest, BoxAndDrawingGoOverEverySolid) {
  std::vector<std::string> log;
  server_->Parts().Add(ComObject<LoggingSolid>::Create("a", std::array<double, 6>{0, 1, 2, 3, 4, 5}, &log).get());
  server_->Parts().Add(ComObject<LoggingSolid>::Create("empty", kEmptyBox, &log).get());
  server_->Parts().Add(ComObject<LoggingSolid>::Create("b", std::array<double, 6>{-1, 2, 1, 1, 6, 4}, &log).get());
  // A real solid with no faces reports the empty box, so it moves no bound.
  server_->AppendSolid(NewSolid().get());  // a real solid without faces boxes empty

  std::array<double, 6> box{};
  ASSERT_EQ(server_->GetBox(0, box.data()), S_OK);
  // Lows take the minimum and highs the maximum: min(0, -1) = -1, min(1, 2) = 1, min(2, 1) = 1,
  // max(3, 1) = 3, max(4, 6) = 6, max(5, 4) = 5.
  EXPECT_EQ(box, (std::array<double, 6>{-1, 1, 1, 3, 6, 5}));

  auto renderer = ComObject<BareSolid>::Create();
  ASSERT_EQ(server_->Render(7, renderer.get()), S_OK);
  // Only the logging solids write. The real one draws without a log line, and the order follows
  // the parts.
  EXPECT_EQ(log, (std::vector<std::string>{"a 7 renderer", "empty 7 renderer", "b 7 renderer"}));

  // A solid that cannot box or draw stops both with E_POINTER.
  server_->Parts().Add(ComObject<BareSolid>::Create().get());
  // The bare solid answers neither box nor drawing, and that turns both whole answers into
  // E_POINTER.
  EXPECT_EQ(server_->GetBox(0, box.data()), E_POINTER);
  EXPECT_EQ(server_->Render(0, nullptr), E_POINTER);
}

TEST_F(OleDMServerTest, AutomationReachesThePartsByName) {
  const ComPtr<IOVSolid> solids[] = {NewSolid(), NewSolid()};
  for (const auto& solid : solids) server_->AppendSolid(solid.get());
  // The server has several IDispatch bases; the cast picks the one of its automation interface.
  IDispatch& server = *static_cast<IOVCATIAOleDM*>(server_.get());
  struct Named {
    const char16_t* name;
    DISPID id;
  };
  // The automation names map to fixed DISPIDs: Parts to 1 and SaveAsOVP to 2.
  for (const Named n : {Named{u"Parts", 1}, Named{u"SaveAsOVP", 2}}) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(n.name)};
    DISPID id = 0;
    ASSERT_EQ(server.GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    EXPECT_EQ(id, n.id);
  }
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  VARIANT parts;
  VariantInit(&parts);
  // A property get with no arguments on DISPID 1 answers the collection as VT_DISPATCH.
  ASSERT_EQ(server.Invoke(1, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &parts, nullptr, nullptr), S_OK);
  ASSERT_EQ(parts.vt, VT_DISPATCH);
  VARIANT index;
  VariantInit(&index);
  index.vt = VT_I4;
  index.lVal = 1;
  // One positional VT_I4 argument goes to DISPID_VALUE, the collection's default member. The index
  // is zero-based, so 1 gives the second solid.
  DISPPARAMS second{&index, nullptr, 1, 0};
  VARIANT item;
  VariantInit(&item);
  ASSERT_EQ(parts.pdispVal->Invoke(DISPID_VALUE, IID_NULL, 0, DISPATCH_PROPERTYGET, &second, &item, nullptr, nullptr),
            S_OK);
  ASSERT_EQ(item.vt, VT_DISPATCH);
  EXPECT_EQ(Identity(item.pdispVal), Identity(solids[1].get()));
  VariantClear(&item);
  // Both variants hold references that must be released.
  VariantClear(&parts);
}

TEST_F(OleDMServerTest, KeepsAttributes) {
  IOVAttributeHolder& holder = *server_.get();
  const auto label = NewSolid(), other = NewSolid();
  // Removing from an empty list fails with E_FAIL rather than S_FALSE.
  EXPECT_EQ(holder.RemoveAttribute(label.get()), E_FAIL);  // empty list
  ASSERT_EQ(holder.AddAttribute(label.get()), S_OK);
  ASSERT_EQ(holder.AddAttribute(other.get()), S_OK);
  // Only the named attribute goes; the other stays in the list enumerated below.
  EXPECT_EQ(holder.RemoveAttribute(label.get()), S_OK);
  ComPtr<IEnumUnknown> all;
  ASSERT_EQ(holder.EnumAllAttributes(all.Put()), S_OK);
  const auto items = Drain(all.get());
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(Identity(items[0]), Identity(other.get()));
}

}  // namespace
}  // namespace ov::addin_test
