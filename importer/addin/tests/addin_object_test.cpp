// The add-in object without a host: its automation interface, its events and
// the command operations that need no host.
#include <gtest/gtest.h>

#include "addin/addin_commands.h"
#include "addin/addin_object.h"
#include "kernelwriter/kernel_calls.h"
#include "platform/com.h"

namespace ov::addin_test {
namespace {

// An automation object that counts its references.
struct Counted : NoTypeInfoDispatch<IDispatch> {
  // QueryInterface refuses everything, so the add-in can only AddRef and Release this object, and
  // refs counts exactly what it holds. Release never deletes, because these objects live on the
  // stack with one reference of their own.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
  ULONG refs = 1;
};

// Both interfaces must be answered, and DispInterfaceProblems must find nothing wrong in the
// IOVAddIn dispatch description.
TEST(AddInObject, InterfaceTableAndDispatchDescriptionAreSound) {
  auto addin = ComObject<Brenvik>::Create();
  ComPtr<IOVAddIn> automation;
  EXPECT_EQ(addin->QueryInterface(IID_IOVAddIn, automation.PutVoid()), S_OK);
  ComPtr<ISldWorksEvents> events;
  EXPECT_EQ(addin->QueryInterface(IID_ISldWorksEvents, events.PutVoid()), S_OK);
  EXPECT_TRUE(DispInterfaceProblems(DispatchTraits<IOVAddIn>::Info()).empty());
}

// IOVAddInDoc has a buildable type description (its own guid, no functions), yet QueryInterface
// refuses it and leaves the out pointer null.
TEST(AddInObject, TheDocumentInterfaceIsDescribedButNotAnswered) {
  auto addin = ComObject<Brenvik>::Create();
  ComPtr<IOVAddInDoc> document;
  EXPECT_EQ(addin->QueryInterface(IID_IOVAddInDoc, document.PutVoid()), E_NOINTERFACE);
  EXPECT_FALSE(document);
  ComPtr<ITypeInfo> info;
  ASSERT_EQ(CreateTypeInfo(DispatchTraits<IOVAddInDoc>::Info(), info.Put()), S_OK);
  TYPEATTR* attributes = nullptr;
  ASSERT_EQ(info->GetTypeAttr(&attributes), S_OK);
  EXPECT_EQ(attributes->guid, IID_IOVAddInDoc);
  EXPECT_EQ(attributes->cFuncs, 0);
  info->ReleaseTypeAttr(attributes);
}

TEST(AddInObject, HostAndDocumentWithoutAHost) {
  auto addin = ComObject<Brenvik>::Create();
  // The out pointer starts pointing at itself, a value other than null, so the check after
  // get_ActiveDoc proves the call really wrote null.
  IDispatch* out = reinterpret_cast<IDispatch*>(&out);
  EXPECT_EQ(addin->get_ActiveDoc(&out), S_OK);
  EXPECT_EQ(out, nullptr);
  // With no host, get_Host answers E_POINTER even when given a valid out pointer, just as it does
  // for null.
  EXPECT_EQ(addin->get_Host(&out), E_POINTER);
  EXPECT_EQ(addin->get_Host(nullptr), E_POINTER);
}

// The counts step as follows. first starts at 1, and setting it twice leaves it at 2 (one held). A
// get makes it 3 and the Release returns it to 2. Swapping to second drops first to 1 and raises
// second to 2, and destroying the object brings second back to 1.
TEST(AddInObject, AppGlobalHoldsOneReferenceAndHandsOutCounted) {
  Counted first, second;
  {
    auto addin = ComObject<Brenvik>::Create();
    EXPECT_EQ(addin->putref_AppGlobal(&first), S_OK);
    EXPECT_EQ(addin->putref_AppGlobal(&first), S_OK);  // the same again changes nothing
    EXPECT_EQ(first.refs, 2u);
    IDispatch* out = nullptr;
    EXPECT_EQ(addin->get_AppGlobal(&out), S_OK);
    EXPECT_EQ(out, &first);
    EXPECT_EQ(first.refs, 3u);
    out->Release();
    EXPECT_EQ(addin->putref_AppGlobal(&second), S_OK);
    EXPECT_EQ(first.refs, 1u);
    EXPECT_EQ(addin->get_AppGlobal(nullptr), E_POINTER);
  }
  EXPECT_EQ(second.refs, 1u);  // released with the object
}

TEST(AddInObject, EventsAnswerSOkAndOtherSheetsGetNoPage) {
  auto addin = ComObject<Brenvik>::Create();
  EXPECT_EQ(addin->FileOpenNotify(nullptr), S_OK);
  EXPECT_EQ(addin->FileNewNotify(nullptr, 1), S_OK);
  EXPECT_EQ(addin->ActiveDocChangeNotify(), S_OK);
  EXPECT_EQ(addin->PropertySheetCreateNotify(nullptr, 1), S_OK);
  // The options sheet without a sheet interface to hand the page to.
  EXPECT_EQ(addin->PropertySheetCreateNotify(nullptr, 2), E_POINTER);
  EXPECT_EQ(addin->DestroyNotify(), S_OK);  // nothing held: nothing to release
}

TEST(AddInCommands, CallbackNamesNameTheModuleAndBothExports) {
  // The name has the form "Brenvik@CallBack<n>@UpdateMenu<n>", with the number written in decimal
  // in both places.
  EXPECT_EQ(MakeCallbackName(1), "Brenvik@CallBack1@UpdateMenu1");
  EXPECT_EQ(MakeCallbackName(12), "Brenvik@CallBack12@UpdateMenu12");
}

TEST(AddInCommands, WithoutAHostEveryHostCommandRaisesEPointer) {
  // Each command must throw KernelCallError carrying E_POINTER and IID_HostApplication. A command
  // that returns normally fails the test.
  auto expectPointer = [](auto&& command) {
    try {
      command();
      ADD_FAILURE() << "no error";
    } catch (const KernelCallError& e) {
      EXPECT_EQ(e.hr(), E_POINTER);
      EXPECT_EQ(e.iid(), IID_HostApplication);
    }
  };
  expectPointer([] { ShowCatiaId(); });
  expectPointer([] { AddMenuEntry(1, "Tools", 2, 1, ""); });
  expectPointer([] { SwitchToolbar(3); });
  expectPointer([] { ToolbarState(0); });
}

TEST(ToolbarTable, TwentyNamesFillItAndTheNextIsRefused) {
  // The names fill slots 0 to kToolbarSlots - 1, with slot 19 holding "Bar19". A further name
  // answers kToolbarSlots as its refusal and is stored nowhere, and AddToolbar answers the same
  // without asking a host.
  for (int i = 0; i < kToolbarSlots; ++i) EXPECT_EQ(RegisterToolbarName("Bar" + std::to_string(i)), i);
  EXPECT_EQ(RegisterToolbarName("Extra"), kToolbarSlots);
  EXPECT_EQ(AddToolbar("Extra", 1, 2), kToolbarSlots);  // no host needed: nothing is asked
  EXPECT_EQ(toolbar_table()[19].name, "Bar19");
  for (const ToolbarEntry& entry : toolbar_table()) EXPECT_NE(entry.name, "Extra");
  try {
    // The refused index is not a slot, so adding a button to it throws E_INVALIDARG.
    AddToolbarButton(kToolbarSlots, 0, 1, "tip", "hint");
    ADD_FAILURE() << "no error";
  } catch (const ComError& e) {
    EXPECT_EQ(e.hr(), E_INVALIDARG);
  }
  // The table is shared across the process, so it is reset to its value-initialised state; the
  // next test that registers a name here expects slot 0.
  toolbar_table() = {};
}

}  // namespace
}  // namespace ov::addin_test
