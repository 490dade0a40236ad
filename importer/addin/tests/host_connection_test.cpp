// The add-in object connecting to the host stand-in in-process: events,
// file-open types, the CATIA ID attribute, the menu command, the options page
// and the end.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "addin/addin_commands.h"
#include "addin/options_page.h"
#include "hosted_addin_fixture.h"
#include "kernelwriter/kernel_calls.h"
#include "registry_values.h"
#include "testing/ui_script.h"
#include "toolkit/addin_options.h"

namespace ov::addin_test {
namespace {

using ::testing::ElementsAre;
using ::testing::SizeIs;

// Checks what one Connect leaves in the host session: a single advised sink, the two file-open
// types, two menu items under document type 1 and position 2, and the registered attribute
// definition.
TEST_F(HostedAddInTest, ConnectionSubscribesAndSetsUpTheHost) {
  Connect();
  const host::HostSession& session = host_.session();
  EXPECT_EQ(host_.SinkCount(), 1u);
  ASSERT_THAT(session.fileOpenTypes, SizeIs(2));
  EXPECT_EQ(session.fileOpenTypes[0].callback, "Brenvik@CatiaFelsmarkOpen");
  EXPECT_EQ(session.fileOpenTypes[0].description, "dlv\nCatia File (*.dlv)");
  EXPECT_EQ(session.fileOpenTypes[1].description, "model\nCatia File (*.model)");
  ASSERT_THAT(session.menuItems, SizeIs(2));
  EXPECT_EQ(session.menuItems[0].menu, "");
  EXPECT_EQ(session.menuItems[0].callback, "");
  EXPECT_EQ(session.menuItems[0].documentType, 1);
  EXPECT_EQ(session.menuItems[0].position, 2);
  EXPECT_EQ(session.menuItems[1].menu, "Get Catia ID");
  EXPECT_EQ(session.menuItems[1].callback, "Brenvik@CallBack1@UpdateMenu1\n\n");
  EXPECT_EQ(session.menuItems[1].documentType, 1);
  EXPECT_EQ(session.menuItems[1].position, 2);
  // Definition() is the definition the host holds; its CatiaID parameter defaults to -1, the same
  // number the Get Catia ID tests below expect for a face without a number.
  const auto definition = Definition();
  ASSERT_TRUE(definition);
  EXPECT_EQ(definition->name, "BrenvikLaberAttr");
  ASSERT_THAT(definition->parameters, SizeIs(1));
  EXPECT_EQ(definition->parameters[0].name, "CatiaID");
  EXPECT_EQ(definition->parameters[0].type, 0);
  EXPECT_EQ(definition->parameters[0].defaultValue, -1.0);
  EXPECT_EQ(definition->parameters[0].flags, 1);
  EXPECT_TRUE(definition->registered);
  EXPECT_NE(addin_->AttributeDefinition(), nullptr);

  // get_Host hands back the very application object the host offered.
  ComPtr<IDispatch> held;
  EXPECT_EQ(addin_->get_Host(held.Put()), S_OK);
  EXPECT_EQ(held.get(), static_cast<IDispatch*>(host_.Application()));
}

// A repeated Connect must not advise a second sink.
TEST_F(HostedAddInTest, SecondConnectionKeepsOneSubscription) {
  Connect();
  Connect();
  EXPECT_EQ(host_.SinkCount(), 1u);
}

// A host offering no connection points makes ConnectToHost answer E_FAIL before any file type,
// menu item or definition is registered.
TEST_F(HostedAddInTest, HostWithoutConnectionPointsGetsNothingSetUp) {
  HostWithoutEvents bare(host_.ApplicationUnknown());
  EXPECT_EQ(addin_->ConnectToHost(&bare), E_FAIL);
  EXPECT_TRUE(host_.session().fileOpenTypes.empty());
  EXPECT_TRUE(host_.session().menuItems.empty());
  EXPECT_TRUE(host_.session().definitions.empty());
  EXPECT_EQ(host_.SinkCount(), 0u);
  ComPtr<IDispatch> held;
  EXPECT_EQ(addin_->get_Host(held.Put()), S_OK);  // the host is held all the same
  // The reference is dropped and DestroyNotify called by hand, since no sink was advised through
  // which a host event could reach the add-in.
  held.Reset();
  addin_->DestroyNotify();
}

// When the host's own point serves IID_IDispatch the add-in advises its events interface there,
// not in the host's container, and DestroyNotify unadvises it exactly once.
TEST_F(HostedAddInTest, HostThatIsItsOwnEventPointIsAdvisedThere) {
  RecordingPoint own(IID_IDispatch);
  HostWithOlderEvents older(host_.ApplicationUnknown(), own);
  ASSERT_EQ(addin_->ConnectToHost(&older), S_OK);
  EXPECT_EQ(own.sink(), static_cast<IUnknown*>(static_cast<ISldWorksEvents*>(addin_.get())));
  EXPECT_EQ(host_.SinkCount(), 0u);
  EXPECT_THAT(host_.session().fileOpenTypes, SizeIs(2));
  EXPECT_EQ(addin_->DestroyNotify(), S_OK);
  EXPECT_EQ(own.unadvised, 1);
}

// A host point of another interface is passed over: the sink lands in the container, and a raised
// DestroyNotify removes it again.
TEST_F(HostedAddInTest, HostPointOfAnotherInterfaceFallsBackToTheContainersLastPoint) {
  RecordingPoint own(IID_IUnknown);
  HostWithOlderEvents older(host_.ApplicationUnknown(), own);
  ASSERT_EQ(addin_->ConnectToHost(&older), S_OK);
  EXPECT_EQ(own.sink(), nullptr);
  EXPECT_EQ(host_.SinkCount(), 1u);
  EXPECT_EQ(host_.RaiseDestroyNotify(), S_OK);
  EXPECT_EQ(host_.SinkCount(), 0u);
}

// After DestroyNotify the add-in holds no definition, is no longer the current add-in, and
// get_Host answers E_POINTER.
TEST_F(HostedAddInTest, DestroyNotifyLetsTheHostGo) {
  Connect();
  EXPECT_EQ(host_.RaiseDestroyNotify(), S_OK);
  EXPECT_EQ(host_.SinkCount(), 0u);
  EXPECT_EQ(addin_->AttributeDefinition(), nullptr);
  EXPECT_EQ(CurrentAddIn(), nullptr);
  ComPtr<IDispatch> held;
  EXPECT_EQ(addin_->get_Host(held.Put()), E_POINTER);
}

// Each round faults one host slot after clearing the previous fault, so each connection fails at
// exactly one step; either failure leaves no definition.
TEST_F(HostedAddInTest, RefusedParameterOrRegistrationLeavesNoDefinition) {
  for (const char* slot : {"HostAttributeDefinition.AddParameter", "HostAttributeDefinition.Register"}) {
    host_.journal().ClearFaults();
    host_.journal().AnswerNothing(slot);
    Connect();
    EXPECT_EQ(addin_->AttributeDefinition(), nullptr) << slot;
  }
  // Four items: both connections still added their two menu items.
  EXPECT_THAT(host_.session().menuItems, SizeIs(4));  // the menu still comes
}

// Only a property sheet of type 2 gets a page; type 1 gets none.
TEST_F(HostedAddInTest, OptionsSheetGetsOnePageOthersNone) {
  Connect();
  EXPECT_EQ(host_.RaisePropertySheetCreate(1), S_OK);
  EXPECT_TRUE(host_.session().propertyPages.empty());
  EXPECT_EQ(host_.RaisePropertySheetCreate(2), S_OK);
  ASSERT_THAT(host_.session().propertyPages, SizeIs(1));
  EXPECT_EQ(host_.session().propertyPages[0].type, 2);

  // The host runs the page it was given.
  auto* page = reinterpret_cast<PropertyPage*>(host_.session().propertyPages[0].page);
  PropertyPage* pages[] = {page};
  testing::UiScript ui;
  // A tolerance of -5 typed into the page is not stored as typed: the knit gap width reads -1
  // afterwards.
  ui.Answer(DialogAnswer("Options").Type(options_page::kTolerance, "-5").Press(IDOK));
  EXPECT_EQ(RunPropertySheet("Options", pages), IDOK);
  EXPECT_EQ(OptionText(kKnitGapWidth), "-1");
}

// A refused AddPage comes back as the event's own result, and no page is kept.
TEST_F(HostedAddInTest, RefusedPageIsAFailedEvent) {
  Connect();
  host_.journal().Refuse("HostPropertySheet.AddPage", E_ACCESSDENIED);
  EXPECT_EQ(host_.RaisePropertySheetCreate(2), E_ACCESSDENIED);
  EXPECT_TRUE(host_.session().propertyPages.empty());
}

// ---- Get Catia ID ----------------------------------------------------------------

class CatiaIdTest : public HostedAddInTest {
 protected:
  // Runs the command; answers the message box texts it showed.
  std::vector<std::string> Run(int boxes) {
    // One OK answer is queued per expected message box before the command runs; Run(0) expects the
    // command to show none.
    testing::UiScript ui;
    for (int i = 0; i < boxes; ++i) ui.Answer(IDOK, "Brenvik");
    ShowCatiaId();
    return ui.Transcript();
  }
  static std::string Shown(int number) {
    return "MessageBox caption=\"Brenvik\" text=\"The Catia ID for the selected face is: " + std::to_string(number) +
           "\" buttons=OK -> OK";
  }
};

// The stored 42.9 shows as 42: the fraction is dropped, not rounded.
TEST_F(CatiaIdTest, SelectedFaceShowsItsNumberTruncated) {
  Connect();
  host::Document& part = MakePart(2);
  LabelFace(part, 1, 42.9, Definition());
  ASSERT_TRUE(host_.SelectFace(part, 1));
  EXPECT_THAT(Run(1), ElementsAre(Shown(42)));
}

// Values past an int's range are held at INT_MAX and INT_MIN, and NaN shows -1; the selection is
// cleared each round so only one face is selected.
TEST_F(CatiaIdTest, NumbersBeyondAnIntAreHeldAtItsLimits) {
  Connect();
  host::Document& part = MakePart(3);
  LabelFace(part, 0, 1e12, Definition());
  LabelFace(part, 1, -1e12, Definition());
  LabelFace(part, 2, std::numeric_limits<double>::quiet_NaN(), Definition());
  const int shown[] = {std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), -1};
  for (int face = 0; face < 3; ++face) {
    host_.ClearSelection(part);
    ASSERT_TRUE(host_.SelectFace(part, face));
    EXPECT_THAT(Run(1), ElementsAre(Shown(shown[face]))) << face;
  }
}

// A face carrying no attribute instance shows -1.
TEST_F(CatiaIdTest, FaceWithoutAnInstanceShowsMinusOne) {
  Connect();
  host::Document& part = MakePart(1);
  ASSERT_TRUE(host_.SelectFace(part, 0));
  EXPECT_THAT(Run(1), ElementsAre(Shown(-1)));
}

// With Register answering nothing the add-in has no definition, so even a labelled face shows -1.
TEST_F(CatiaIdTest, AddInWithoutDefinitionShowsMinusOne) {
  host_.journal().AnswerNothing("HostAttributeDefinition.Register");
  Connect();
  host::Document& part = MakePart(1);
  LabelFace(part, 0, 7, Definition());
  ASSERT_TRUE(host_.SelectFace(part, 0));
  EXPECT_THAT(Run(1), ElementsAre(Shown(-1)));
}

// No box appears with nothing selected, nor when the first selected item is an edge, even though a
// face is selected after it.
TEST_F(CatiaIdTest, NothingSelectedOrAnEdgeFirstShowsNothing) {
  Connect();
  host::Document& part = MakePart(1);
  LabelFace(part, 0, 7, Definition());
  EXPECT_THAT(Run(0), ElementsAre());
  host_.Select(part, host_.Application(), 1);  // an edge
  ASSERT_TRUE(host_.SelectFace(part, 0));
  EXPECT_THAT(Run(0), ElementsAre());
}

// With no active document the command throws KernelCallError carrying E_POINTER instead of showing
// a box.
TEST_F(CatiaIdTest, NoActiveDocumentIsAComError) {
  Connect();
  try {
    ShowCatiaId();
    ADD_FAILURE() << "no error";
  } catch (const KernelCallError& e) {
    EXPECT_EQ(e.hr(), E_POINTER);
  }
}

// ---- Menus and toolbars ----------------------------------------------------------

TEST_F(HostedAddInTest, MenuEntryIntoAnUnknownMenuMakesTheMenu) {
  // Adding into a menu the host already has makes no AddMenu call; the callback gets the entry's
  // number and, after a comma, the hint.
  Connect();
  host_.journal().Clear();
  EXPECT_EQ(AddMenuEntry(1, "Convert@&Tools", 3, 2, "a hint"), 1);
  EXPECT_THAT(host_.journal().LinesOf("HostApplication.AddMenu"), SizeIs(0));
  EXPECT_EQ(host_.session().menuItems.back().callback, "Brenvik@CallBack2@UpdateMenu2,a hint");

  host_.journal().Clear();
  // For a menu the host lacks, AddMenuItem and AddMenu calls alternate, five in all, and the last
  // menu made is named Brenvik.
  EXPECT_EQ(AddMenuEntry(1, "Convert@Brenvik", 3, 2, ""), 1);
  std::vector<std::string> calls;
  for (const auto& line : host_.journal().Lines()) calls.push_back(line.substr(0, line.find(' ')));
  EXPECT_THAT(calls, ElementsAre("HostApplication.AddMenuItem", "HostApplication.AddMenu",
                                 "HostApplication.AddMenuItem", "HostApplication.AddMenu",
                                 "HostApplication.AddMenuItem"));
  EXPECT_EQ(host_.session().menus.back().name, "Brenvik");
}

// AddToolbar answers the table index 0 while the host knows the toolbar by toolbar_table()[0].id;
// a button's tip and hint are joined by a newline after the comma.
TEST_F(HostedAddInTest, ToolbarSwitchFollowsTheHostStateAndIsRemembered) {
  Connect();
  EXPECT_EQ(AddToolbar("Brenvik Tools", 11, 12), 0);
  const LONG id = toolbar_table()[0].id;
  ASSERT_NE(host_.session().FindToolbar(id), nullptr);
  AddToolbarButton(0, 4, 1, "tip", "hint");
  EXPECT_THAT(host_.session().FindToolbar(id)->buttons, SizeIs(1));
  EXPECT_EQ(host_.session().FindToolbar(id)->buttons[0].callback, "CallBack1@UpdateMenu1,tip\nhint");

  // Each switch stores its result under the toolbar's title: "1" when switched from state 1, "0"
  // when switched from state 3, with one HideToolbar call in all.
  EXPECT_EQ(ToolbarState(0), 1);  // shown
  SwitchToolbar(0);
  EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, kToolbarStateKey, "Brenvik Tools"), "1");
  host_.session().FindToolbar(id)->visible = false;
  EXPECT_EQ(ToolbarState(0), 3);
  SwitchToolbar(0);
  EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, kToolbarStateKey, "Brenvik Tools"), "0");
  EXPECT_THAT(host_.journal().LinesOf("HostApplication.HideToolbar"), SizeIs(1));
}

// Switching an entry that was never added reads toolbar id 0, hides it, and stores "0" under the
// empty value name.
TEST_F(HostedAddInTest, EmptyToolbarEntrySwitchesToolbarZeroUnderTheDefaultValue) {
  Connect();
  SwitchToolbar(3);
  ASSERT_THAT(host_.journal().LinesOf("HostApplication.GetToolbarState"), SizeIs(1));
  EXPECT_THAT(host_.journal().LinesOf("HostApplication.GetToolbarState")[0], ::testing::HasSubstr("toolbarId=0"));
  EXPECT_THAT(host_.journal().LinesOf("HostApplication.HideToolbar"), SizeIs(1));
  EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, kToolbarStateKey, ""), "0");
}

}  // namespace
}  // namespace ov::addin_test
