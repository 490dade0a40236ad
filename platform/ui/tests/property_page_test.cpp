// Property pages run as one sheet: load on show, save and apply on OK and
// Apply, commands routed to the page that owns the control.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/property_page.h"
#include "platform/ui_script.h"
#include "testing/ui_script.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

// A page with one edit and one check box that greys the edit; it records what
// the sheet asked of it.
class NamePage : public ov::PropertyPage {
 public:
  // The template is built from the two control ids, so two pages can use different ids in one
  // sheet.
  NamePage(int edit, int check, std::string initial)
      : PropertyPage(Template(edit, check)), text(std::move(initial)), edit_(edit), check_(check) {}

  // Loads or saves the edit and the check box, records the direction, and greys the edit to match
  // on. Returning false on a save with empty text refuses the OK or Apply.
  bool DoDataExchange(bool save) override {
    calls.push_back(save ? "save" : "load");
    ExchangeText(save, edit_, text);
    ExchangeCheck(save, check_, on);
    EnableWindow(Item(edit_), on);
    return !(save && text.empty());  // an empty name keeps the sheet open
  }
  // Handles only clicks of its own check box. UpdateData(true) runs a save, which is why "command"
  // is followed by "save" in the records.
  bool OnCommand(int id, WORD code) override {
    if (id != check_ || code != BN_CLICKED) return false;
    calls.push_back("command");
    return UpdateData(true);
  }
  bool OnApply() override {
    calls.push_back("apply " + text);
    return PropertyPage::OnApply();
  }
  void OnOK() override { calls.push_back("ok"); }
  void OnCancel() override { calls.push_back("cancel"); }

  std::vector<std::string> calls;
  std::string text;
  int on = 1;

 private:
  // The edit and the check box sit one above the other inside the 120 by 40 page.
  static ov::DialogTemplate Template(int edit, int check) {
    ov::DialogTemplate t("Names", 0, 0, 120, 40);
    t.Edit(edit).At(7, 7, 100, 12).CheckBox(check, "&Named").At(7, 22, 100, 10);
    return t;
  }
  int edit_, check_;
};

// On OK every page is saved, then applied, then told ok. Afterwards Window is null. The sheet adds
// its own Apply button with id 12321.
TEST(PropertySheet, OkSavesEveryPageThenAppliesEach) {
  NamePage first(1001, 1002, "a"), second(1011, 1012, "b");
  ov::PropertyPage* pages[] = {&first, &second};
  ov::testing::UiScript ui;
  ui.Answer(ov::DialogAnswer("Options").Type(1001, "x").Type(1011, "y").Press(IDOK));
  EXPECT_EQ(ov::RunPropertySheet("Options", pages), IDOK);
  EXPECT_THAT(first.calls, ElementsAre("load", "save", "apply x", "ok"));
  EXPECT_THAT(second.calls, ElementsAre("load", "save", "apply y", "ok"));
  EXPECT_EQ(first.Window(), nullptr);  // detached once the sheet is gone
  EXPECT_THAT(ui.Transcript(), Contains("  button 12321 \"&Apply\""));
}

// Apply saves, applies and calls OnOK, then stays open. The following Cancel only cancels, so the
// text typed after Apply never reaches text.
TEST(PropertySheet, ApplyStaysOpenAndCancelOnlyCancels) {
  NamePage page(1001, 1002, "a");
  ov::PropertyPage* pages[] = {&page};
  ov::testing::UiScript ui;
  ui.Answer(ov::DialogAnswer("Options").Type(1001, "x").Press(ov::kApplyNowButton))
      .Answer(ov::DialogAnswer("Options").Type(1001, "z").Press(IDCANCEL));
  EXPECT_EQ(ov::RunPropertySheet("Options", pages), IDCANCEL);
  EXPECT_THAT(page.calls, ElementsAre("load", "save", "apply x", "ok", "cancel"));
  EXPECT_EQ(page.text, "x");
}

// The empty name makes the save return false, so the sheet stays open for the second answer, and
// only that answer is applied.
TEST(PropertySheet, PageThatRefusesKeepsTheSheetOpen) {
  NamePage page(1001, 1002, "a");
  ov::PropertyPage* pages[] = {&page};
  ov::testing::UiScript ui;
  ui.Answer(ov::DialogAnswer("Options").Type(1001, "").Press(IDOK))
      .Answer(ov::DialogAnswer("Options").Type(1001, "b").Press(IDOK));
  EXPECT_EQ(ov::RunPropertySheet("Options", pages), IDOK);
  EXPECT_THAT(page.calls, ElementsAre("load", "save", "save", "apply b", "ok"));
}

// Unchecking 1002 sends the command, whose save sets on to 0 and greys edit 1001. The OK that
// follows saves again.
TEST(PropertySheet, CommandOfAPageControlReachesThatPage) {
  NamePage page(1001, 1002, "a");
  ov::PropertyPage* pages[] = {&page};
  ov::testing::UiScript ui;
  ui.Answer(ov::DialogAnswer("Options").Check(1002, BST_UNCHECKED).Press(IDOK));
  EXPECT_EQ(ov::RunPropertySheet("Options", pages), IDOK);
  EXPECT_THAT(page.calls, ElementsAre("load", "command", "save", "save", "apply a", "ok"));
  EXPECT_EQ(page.on, 0);
  EXPECT_THAT(ui.Transcript(), Contains("\"Options\": edit 1001 \"a\" disabled"));
}

// BeginModalState greys all the page's controls. EndModalState re-enables only those it greyed
// itself, so the edit that was greyed beforehand stays greyed. Probe's OnApply runs during OK,
// after the page's apply.
TEST(PropertySheet, ModalStateGreysThePageAndGivesBackWhatItTook) {
  NamePage page(1001, 1002, "a");
  page.on = 0;  // the edit starts greyed and must stay so
  struct Probe : ov::PropertyPage {
    NamePage* target;
    explicit Probe(NamePage* t) : PropertyPage(ov::DialogTemplate("Probe")), target(t) {}
    bool OnApply() override {
      target->BeginModalState();
      greyed = !IsWindowEnabled(target->Item(1002)) && !IsWindowEnabled(target->Item(1001));
      target->EndModalState();
      check_back = IsWindowEnabled(target->Item(1002)) != FALSE;
      edit_back = IsWindowEnabled(target->Item(1001)) != FALSE;
      return true;
    }
    // Each flag starts opposite to its expected value, so the test fails if OnApply never runs.
    bool greyed = false, check_back = false, edit_back = true;
  } probe(&page);
  ov::PropertyPage* pages[] = {&page, &probe};
  ov::testing::UiScript ui;
  ui.Answer(ov::DialogAnswer("Options").Press(IDOK));
  EXPECT_EQ(ov::RunPropertySheet("Options", pages), IDOK);
  EXPECT_TRUE(probe.greyed);
  EXPECT_TRUE(probe.check_back);
  EXPECT_FALSE(probe.edit_back);
}

// The second page's edit 1002 clashes with the first page's check box. Both this and an empty page
// list give -1 before any page is loaded.
TEST(PropertySheet, NoPagesOrSharedControlIdentifiersAreRefused) {
  NamePage first(1001, 1002, "a"), second(1002, 1003, "b");
  ov::PropertyPage* clash[] = {&first, &second};
  EXPECT_EQ(ov::RunPropertySheet("Options", clash), -1);
  EXPECT_EQ(ov::RunPropertySheet("Options", {}), -1);
  EXPECT_TRUE(first.calls.empty());
}

}  // namespace
