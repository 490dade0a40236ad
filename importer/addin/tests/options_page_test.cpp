// The options page in a sheet, answered by a scripted user: what it shows,
// what it accepts, and what OK and Apply write.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "addin/options_page.h"
#include "registry_values.h"
#include "testing/temp_registry.h"
#include "testing/ui_script.h"
#include "toolkit/addin_options.h"

namespace ov::addin_test {
namespace {

using namespace options_page;
using ::testing::Contains;
using ::testing::HasSubstr;

// registry_ is declared before page_, so it is built before the page and torn down after it.
class OptionsPageTest : public ::testing::Test {
 protected:
  // Shows the page alone in a sheet titled "Options".
  INT_PTR Run() {
    // The page is the sheet's only page.
    PropertyPage* pages[] = {&page_};
    return RunPropertySheet("Options", pages);
  }

  testing::TempRegistry registry_;
  CBrenvikProp page_;
};

// With nothing stored, the page shows the defaults and OK writes all six values as text.
TEST_F(OptionsPageTest, FirstShowFillsTheKeyWithDefaults) {
  testing::UiScript ui;
  ui.Answer(DialogAnswer("Options").Press(IDOK));
  EXPECT_EQ(Run(), IDOK);
  EXPECT_THAT(ui.Transcript(), Contains("  edit 1007 \"0.0001\""));
  EXPECT_THAT(ui.Transcript(), Contains("  edit 1009 \"1\""));
  EXPECT_THAT(ui.Transcript(), Contains("  check 1005 \"&Use OLEDM to SolidWorks\" [x]"));
  EXPECT_THAT(ui.Transcript(), Contains("  check 1003 \"&Planar Surfaces\" [ ]"));
  const std::pair<const char*, const char*> written[] = {
      {kKnitGapWidth, "0.0001"},      {kScaleFactor, "1"},          {kUseOLEDM2SW, "1"},
      {kGetMaskedEntities, "0"},      {kConvertPlanarSurfaces, "0"}, {kConvertAnalyticalSurfaces, "0"}};
  // The values are compared as the texts stored, not as numbers.
  for (const auto& [name, text] : written) EXPECT_EQ(OptionText(name), text) << name;
}

TEST_F(OptionsPageTest, PageShowsStoredValuesAsTheyAre) {
  // "0.5e-3" is stored in a form the page would never write, to show it is displayed
  // unreformatted.
  SetRegistryText(HKEY_CURRENT_USER, kOptionsKey, kKnitGapWidth, "0.5e-3");
  SetRegistryText(HKEY_CURRENT_USER, kOptionsKey, kConvertPlanarSurfaces, "1");
  // 7 is neither 0 nor 1.
  SetRegistryText(HKEY_CURRENT_USER, kOptionsKey, kGetMaskedEntities, "7");
  testing::UiScript ui;
  ui.Answer(DialogAnswer("Options").Press(IDCANCEL));
  EXPECT_EQ(Run(), IDCANCEL);
  EXPECT_THAT(ui.Transcript(), Contains("  edit 1007 \"0.5e-3\""));
  EXPECT_THAT(ui.Transcript(), Contains("  check 1003 \"&Planar Surfaces\" [x]"));
  // 7 is no flag: the box shows the default, the stored text stays.
  EXPECT_THAT(ui.Transcript(), Contains("  check 1010 \"&Get Masked Entities\" [ ]"));
  // The text is kept as stored, yet the page reads it as the number 0.0005.
  EXPECT_EQ(page_.tolerance(), 0.0005);
  // Cancel writes nothing back.
  EXPECT_EQ(OptionText(kKnitGapWidth), "0.5e-3");
  EXPECT_EQ(OptionText(kGetMaskedEntities), "7");
}

// What is typed into the two edits, and the texts OK must store for them.
struct Typed {
  const char* tolerance;
  const char* scale;
  const char* storedTolerance;
  const char* storedScale;
};

class OptionsPageEntries : public OptionsPageTest, public ::testing::WithParamInterface<Typed> {};

// Only the two edits are typed; OK then writes both values.
TEST_P(OptionsPageEntries, AcceptedOrReplaced) {
  const Typed& typed = GetParam();
  testing::UiScript ui;
  ui.Answer(DialogAnswer("Options").Type(kTolerance, typed.tolerance).Type(kScale, typed.scale).Press(IDOK));
  EXPECT_EQ(Run(), IDOK);
  EXPECT_EQ(OptionText(kKnitGapWidth), typed.storedTolerance);
  EXPECT_EQ(OptionText(kScaleFactor), typed.storedScale);
}

// Taken values are stored as %.17g, so 25.4 becomes "25.399999999999999". The bounds shown are a
// tolerance of 1e-9 to 0.01 and a scale of 1e-6 to 1e6: 0.5 and 0.05 store 0.01, 1e7 stores
// 1000000, and 1e-12 and 1e-7 store their lower bounds.
INSTANTIATE_TEST_SUITE_P(
    Edits, OptionsPageEntries,
    ::testing::Values(Typed{"0.002", "25.4", "0.002", "25.399999999999999"},  // taken, stored as %.17g
                      Typed{"-5", "0", "-1", "1"},         // negative tolerance -1; no scale 1
                      Typed{"0", "0", "0.0001", "1"},      // 0 keeps the tolerance shown before
                      Typed{"abc", "abc", "0.0001", "1"},  // no number reads as 0
                      Typed{"nan", "inf", "0.0001", "1"},  // neither is a length
                      Typed{"2e-6", "-2", "1.9999999999999999e-06", "1"},
                      // beyond the bounds: the bound passed, never the value shown before
                      Typed{"0.5", "1e7", "0.01", "1000000"}, Typed{"0.05", "1", "0.01", "1"},
                      Typed{"1e-12", "1e-7", "1.0000000000000001e-09", "9.9999999999999995e-07"}));

TEST_F(OptionsPageTest, BoundedEntriesAreSaidOnThePage) {
  testing::UiScript ui;
  // Two Applies, then Cancel. The first is bounded and noted, the second is taken as typed, and
  // Cancel does not undo what the Applies stored.
  ui.Answer(DialogAnswer("Options").Type(kTolerance, "0.05").Type(kScale, "1e7").Press(kApplyNowButton))
      .Answer(DialogAnswer("Options").Type(kTolerance, "0.002").Type(kScale, "2").Press(kApplyNowButton))
      .Answer(DialogAnswer("Options").Press(IDCANCEL));
  EXPECT_EQ(Run(), IDCANCEL);
  const std::string transcript = ui.TranscriptText();
  // After a bounded Apply the edit shows the bound, not what was typed.
  EXPECT_THAT(transcript, HasSubstr("edit 1007 \"0.01\""));
  EXPECT_THAT(transcript, HasSubstr("Tolerance 0.05 m is above the largest knit gap: 0.01 m is used"));
  EXPECT_THAT(transcript, HasSubstr("Scale 1e+07 is above the largest scale: 1e+06 is used"));
  EXPECT_EQ(OptionText(kKnitGapWidth), "0.002");
  // A value taken as typed clears the note.
  const auto last = transcript.rfind("Tolerance 0.05 m");
  EXPECT_THAT(transcript.substr(last), HasSubstr("static 1011 \"\""));
}

TEST_F(OptionsPageTest, StoredValueBeyondTheBoundsIsSaidWhenThePageOpens) {
  SetRegistryText(HKEY_CURRENT_USER, kOptionsKey, kKnitGapWidth, "0.05");
  testing::UiScript ui;
  ui.Answer(DialogAnswer("Options").Press(IDCANCEL));
  EXPECT_EQ(Run(), IDCANCEL);
  // A stored value beyond the bounds is shown as stored, and only the note says the bound is used.
  EXPECT_THAT(ui.Transcript(), Contains("  edit 1007 \"0.05\""));
  EXPECT_THAT(ui.TranscriptText(), HasSubstr("Tolerance is beyond the bounds: 0.01 is used"));
}

// OK on a page whose edits still hold stored texts the readers refuse: the
// texts stay as the user stored them (the readers take the defaults and the
// log says so), never a number nobody typed: a refused knit gap once became
// 0, no knit gap at all, and a refused scale 1, without a word.
TEST_F(OptionsPageTest, RefusedStoredTextsLeftAsShownAreKeptOnOk) {
  const struct {
    const char* tolerance;
    const char* scale;
  } stored[] = {{"wide", "abc"}, {"nan", "-3"}};
  // Each pair is written, then the page opens and OK is pressed without typing. The registry must
  // still hold both texts exactly.
  for (const auto& texts : stored) {
    SCOPED_TRACE(texts.tolerance);
    SetRegistryText(HKEY_CURRENT_USER, kOptionsKey, kKnitGapWidth, texts.tolerance);
    SetRegistryText(HKEY_CURRENT_USER, kOptionsKey, kScaleFactor, texts.scale);
    testing::UiScript ui;
    ui.Answer(DialogAnswer("Options").Press(IDOK));
    EXPECT_EQ(Run(), IDOK);
    EXPECT_EQ(OptionText(kKnitGapWidth), texts.tolerance);
    EXPECT_EQ(OptionText(kScaleFactor), texts.scale);
  }
  // Typed over, the edit is taken as the page takes what is typed.
  testing::UiScript ui;
  // Only the scale is typed: it is stored as "2", while the untouched tolerance edit keeps the
  // refused "nan" from the previous pass.
  ui.Answer(DialogAnswer("Options").Type(kScale, "2").Press(IDOK));
  EXPECT_EQ(Run(), IDOK);
  EXPECT_EQ(OptionText(kScaleFactor), "2");
  EXPECT_EQ(OptionText(kKnitGapWidth), "nan");
}

// Each note names the field as the page labels it, never the registry's name.
TEST_F(OptionsPageTest, StoredValuesRefusedAreNotedUnderTheFieldsLabels) {
  // One text the reader refuses and one beyond the bounds, to get both kinds of note.
  SetRegistryText(HKEY_CURRENT_USER, kOptionsKey, kKnitGapWidth, "wide");
  SetRegistryText(HKEY_CURRENT_USER, kOptionsKey, kScaleFactor, "1e9");
  testing::UiScript ui;
  ui.Answer(DialogAnswer("Options").Press(IDCANCEL));
  EXPECT_EQ(Run(), IDCANCEL);
  const std::string transcript = ui.TranscriptText();
  EXPECT_THAT(transcript, HasSubstr("Tolerance is refused: 0.0001 (the default) is used"));
  EXPECT_THAT(transcript, HasSubstr("Scale Factor is beyond the bounds: 1e+06 is used"));
  EXPECT_THAT(transcript, ::testing::Not(HasSubstr("KnitGapWidth")));
  EXPECT_THAT(transcript, ::testing::Not(HasSubstr("ScaleFactor")));
}

TEST_F(OptionsPageTest, RefusedToleranceIsPutBackInTheEdit) {
  testing::UiScript ui;
  // The first Apply stores 0.003. Then "abc" is refused and the edit goes back to that stored
  // value, while the scale "0" becomes 1.
  ui.Answer(DialogAnswer("Options").Type(kTolerance, "0.003").Press(kApplyNowButton))
      .Answer(DialogAnswer("Options").Type(kTolerance, "abc").Type(kScale, "0").Press(kApplyNowButton))
      .Answer(DialogAnswer("Options").Press(IDCANCEL));
  EXPECT_EQ(Run(), IDCANCEL);
  // The value comes back as its %.17g text, 0.0030000000000000001.
  EXPECT_THAT(ui.Transcript(), Contains("\"Options\": edit 1007 \"0.0030000000000000001\""));
  EXPECT_THAT(ui.Transcript(), Contains("\"Options\": edit 1009 \"1\""));
  EXPECT_EQ(OptionText(kKnitGapWidth), "0.0030000000000000001");
}

TEST_F(OptionsPageTest, ClearingUseKernelGreysTheSurfaceBoxes) {
  std::vector<std::string> failures;
  // This UI object reports a scripted action it cannot carry out to the callback instead of
  // failing the test, so the refused click can be counted.
  ScriptedUi ui([&](const std::string& report) { failures.push_back(report); });
  // Clearing the kernel box greys both surface boxes, so checking Planar Surfaces afterwards is
  // refused and its stored value stays 0.
  ui.Answer(DialogAnswer("Options").Check(kUseKernel, BST_UNCHECKED).Check(kPlanarSurfaces, BST_CHECKED).Press(IDOK));
  EXPECT_EQ(Run(), IDOK);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_THAT(failures[0], HasSubstr("check box 1003 is disabled"));
  EXPECT_THAT(ui.Transcript(), Contains("\"Options\": check 1004 \"&Analytical Surfaces\" [ ] disabled"));
  EXPECT_EQ(OptionText(kUseOLEDM2SW), "0");
  EXPECT_EQ(OptionText(kConvertPlanarSurfaces), "0");
}

TEST_F(OptionsPageTest, CheckBoxesAreWrittenAsTheControlsHoldThem) {
  // UseOLEDM2SW is stored as 0 first, so checking its box is a real change.
  SetRegistryText(HKEY_CURRENT_USER, kOptionsKey, kUseOLEDM2SW, "0");
  testing::UiScript ui;
  ui.Answer(DialogAnswer("Options")
                .Check(kUseKernel, BST_CHECKED)
                .Check(kPlanarSurfaces, BST_CHECKED)
                .Check(kAnalyticalSurfaces, BST_CHECKED)
                .Check(kMaskedEntities, BST_CHECKED)
                .Press(IDOK));
  EXPECT_EQ(Run(), IDOK);
  // Each box checked by the script is written as "1".
  for (const char* name : {kUseOLEDM2SW, kConvertPlanarSurfaces, kConvertAnalyticalSurfaces, kGetMaskedEntities})
    EXPECT_EQ(OptionText(name), "1") << name;
}

TEST(OptionsPageTemplate, IsDialog106AsTheHostShowsIt) {
  const DialogTemplate page = OptionsPageTemplate();
  EXPECT_EQ(page.caption, "Brenvik");
  EXPECT_EQ(page.font, "MS Sans Serif");
  EXPECT_EQ(page.pointSize, 8);
  EXPECT_EQ(page.cx, 216);
  EXPECT_EQ(page.cy, 217);
  std::vector<std::string> texts;
  for (const DialogItem& item : page.items) texts.push_back(item.text);
  EXPECT_THAT(texts, ::testing::IsSupersetOf({"Conversions", "Tolerances", "&Scale Factor:",
                                              "SolidWorks &Tolerance ( Meters):", "&Get Masked Entities"}));
  // Every check box must toggle by itself when clicked.
  for (const DialogItem& item : page.items) {
    if (item.kind == ControlKind::CheckBox) {
      // BS_TYPEMASK keeps only the button-type bits of the style for the comparison.
      EXPECT_EQ(item.style & BS_TYPEMASK, BS_AUTOCHECKBOX) << item.id;
    }
  }
}

}  // namespace
}  // namespace ov::addin_test
