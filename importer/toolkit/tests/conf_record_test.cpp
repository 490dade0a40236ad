// The configuration record: defaults, colour map, and the add-in options as
// they land in it.
#include "toolkit/conf_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>
#include <utility>

#include "platform/registry.h"
#include "testing/temp_registry.h"
#include "toolkit/addin_options.h"
#include "toolkit/pool.h"
#include "toolkit/vx_format.h"

namespace ov {
namespace {

class ConfRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // conf_defaults fills the current record, so the fresh record must be installed first; the
    // assert stops the test before defaults would be written through a null current record.
    set_current_conf(new_conf_record());
    ASSERT_NE(current_conf(), nullptr);
    conf_defaults();
  }
  void TearDown() override {
    // Freeing the record before st_free_all leaves current_conf() null (as
    // CurrentRecordDrivesTheDecimalsOfK checks), and the pool is emptied only after that.
    free_conf_record();
    st_free_all();
  }
  // Dereferences current_conf() unchecked, so it is only usable between SetUp and any
  // free_conf_record the test itself calls.
  conf_record& c() { return *current_conf(); }
  ov::testing::TempRegistry registry_;
};

// Writes one string value under kOptionsKey of HKEY_CURRENT_USER; as REG_SZ, the size counts the
// terminating NUL, hence strlen + 1. The ASSERT inside this void helper returns from the helper
// only, and the calling test goes on.
void SetOption(const char* name, const char* text) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kOptionsKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), static_cast<DWORD>(std::strlen(text) + 1));
  RegCloseKey(key);
}

// The record as conf_defaults leaves it: scalar defaults, an empty layer filter with no entries
// array, and sample rows of the hatch and text tables (row 9 of the text table has font 0, while
// row 0 has font 1).
TEST_F(ConfRecordTest, DefaultsAreThoseOfTheTables) {
  EXPECT_EQ(c().oldentity2d, 1);
  EXPECT_EQ(c().clipping, 1);
  EXPECT_DOUBLE_EQ(c().rapport_hl_text, 0.7333429);
  EXPECT_EQ(c().discretisation, 50);
  EXPECT_DOUBLE_EQ(c().tolerance_3d, 1e-7);
  EXPECT_EQ(c().max_restriction, 10000);
  EXPECT_EQ(c().convert_plan_to_bspline, 1);
  EXPECT_EQ(c().taille_max, 200000000);
  EXPECT_EQ(c().nb_pts_max_discret, 60);
  EXPECT_EQ(c().nb_decimale, 10);
  EXPECT_EQ(c().version, 3);
  EXPECT_DOUBLE_EQ(c().dxf_rapport_hl_text, 2.0 / 3.0);
  EXPECT_EQ(c().lt_form, 3);
  EXPECT_DOUBLE_EQ(c().tolerance_arcs, 1e-4);
  EXPECT_EQ(c().visibility, 0);
  EXPECT_EQ(c().layer_filter.count, 0);
  EXPECT_EQ(c().layer_filter.entries, nullptr);
  EXPECT_EQ(c().hatch_table[0].pattern, 1);
  EXPECT_DOUBLE_EQ(c().hatch_table[0].angle, 3.14159265358979 / 4);
  EXPECT_EQ(c().hatch_table[1].second, 17);
  EXPECT_DOUBLE_EQ(c().hatch_table[1].spacing, 2.0);
  EXPECT_EQ(c().text_graphism_table[0].font, 1);
  EXPECT_EQ(c().text_graphism_table[9].font, 0);
  EXPECT_FLOAT_EQ(c().text_graphism_table[19].width, 2.5666699f);
}

// A record straight from new_conf_record is all zero bytes, so any default a test sees comes from
// conf_defaults; this one is not current and is given back with st_free.
TEST_F(ConfRecordTest, NewRecordIsZeroed) {
  conf_record* fresh = new_conf_record();
  ASSERT_NE(fresh, nullptr);
  const auto* bytes = reinterpret_cast<const unsigned char*>(fresh);
  EXPECT_TRUE(std::all_of(bytes, bytes + sizeof(conf_record), [](unsigned char b) { return b == 0; }));
  st_free(fresh);
}

TEST_F(ConfRecordTest, ColourMapFollowsItsBands) {
  // Index and colour pairs at the ends of each band, for example 7 and 20 both give 8 and 21
  // through 35 give 2, so a shifted band boundary fails at one end.
  const int expected[][2] = {{0, 1},  {4, 5},  {5, 4},  {6, 7},   {7, 8},   {20, 8}, {21, 2},
                             {35, 2}, {36, 3}, {95, 6}, {110, 7}, {111, 4}, {125, 4}};
  for (const auto& [index, colour] : expected) EXPECT_EQ(c().colour_map[index], colour) << "index " << index;
}

TEST_F(ConfRecordTest, CurrentRecordDrivesTheDecimalsOfK) {
  // With 3 decimals on the current record, %k rounds 1.23456 to "1.235"; once the record is freed
  // there is none current and vx_decimals falls back to 10.
  c().nb_decimale = 3;
  EXPECT_EQ(vx_format("%k", 1.23456), "1.235");
  free_conf_record();
  EXPECT_EQ(current_conf(), nullptr);
  EXPECT_EQ(vx_decimals(), 10);
}

TEST_F(ConfRecordTest, DefaultOptionsGiveTheDriversRecordAndAreWrittenBack) {
  // With no options stored, the record gets the values listed here, and the flag options
  // apply_addin_options reads are written back as text with their defaults.
  apply_addin_options();
  EXPECT_EQ(c().visibility, -1);
  EXPECT_EQ(c().convert_plan_to_bspline, 1);
  EXPECT_EQ(c().read_analytique_surf, 0);
  EXPECT_EQ(c().super_surface, 0);
  EXPECT_EQ(c().explose_group, 1);
  EXPECT_EQ(c().frontiere_catia, 0);
  EXPECT_EQ(read_option_text(kGetMaskedEntities), "0");
  EXPECT_EQ(read_option_text(kUseOLEDM2SW), "1");
  EXPECT_EQ(read_option_text(kConvertPlanarSurfaces), "0");
  EXPECT_EQ(read_option_text(kConvertAnalyticalSurfaces), "0");
}

// Four texts stored under the options key, then the four record fields expected from them.
struct OptionCase {
  const char *kernel, *planar, *analytical, *masked;
  int convert_plan, read_analytic, super_surface, visibility;
};

// Kernel "1" with planar and analytical "1" gives 0, 1, 1. Kernel "0" leaves the conversion fields
// at 1, 0, 0 whatever the other two say. The masked option alone drives visibility: "1" gives 1,
// anything else -1.
TEST_F(ConfRecordTest, OptionMatrixSetsTheRecordFields) {
  // A value that is no flag (2, 5, "abc", the smallest int) counts as the
  // option's default.
  const OptionCase cases[] = {{"1", "0", "0", "0", 1, 0, 0, -1},           {"1", "1", "1", "0", 0, 1, 1, -1},
                              {"1", "1", "0", "1", 0, 0, 0, 1},            {"1", "0", "2", "0", 1, 0, 0, -1},
                              {"0", "1", "1", "0", 1, 0, 0, -1},           {"0", "1", "1", "5", 1, 0, 0, -1},
                              {"abc", "1", "1", "0", 0, 1, 1, -1},         {"1", "-2147483648", "0", "0", 1, 0, 0, -1},
                              {"1", "2147483647", "-2147483648", "1", 1, 0, 0, 1}};
  for (const auto& k : cases) {
    SetOption(kUseOLEDM2SW, k.kernel);
    SetOption(kConvertPlanarSurfaces, k.planar);
    SetOption(kConvertAnalyticalSurfaces, k.analytical);
    SetOption(kGetMaskedEntities, k.masked);
    // conf_defaults resets the record before each case, so fields set by the previous case cannot
    // leak into this one.
    conf_defaults();
    apply_addin_options();
    SCOPED_TRACE(std::string("UseOLEDM2SW=") + k.kernel + " planar=" + k.planar + " analytical=" + k.analytical);
    EXPECT_EQ(c().convert_plan_to_bspline, k.convert_plan);
    EXPECT_EQ(c().read_analytique_surf, k.read_analytic);
    EXPECT_EQ(c().super_surface, k.super_surface);
    EXPECT_EQ(c().visibility, k.visibility);
    // No case touches explose_group: it stays 1 throughout.
    EXPECT_EQ(c().explose_group, 1);
  }
}

// No fixture here, so no record exists; only the option readers run. A missing value reads as
// empty text, and each typed reader returns its default and stores it as text: 1e-4 as "0.0001",
// 1.0 as "1".
TEST(AddinOptionsTest, MissingValuesAreWrittenBackWithTheirDefaults) {
  ov::testing::TempRegistry registry;
  EXPECT_EQ(read_option_text(kKnitGapWidth), "");
  EXPECT_EQ(read_option_double(kKnitGapWidth, kDefaultKnitGapWidth), "0.0001");
  EXPECT_EQ(read_option_text(kKnitGapWidth), "0.0001");
  EXPECT_DOUBLE_EQ(read_option_value(kScaleFactor, kDefaultScaleFactor), 1.0);
  EXPECT_EQ(read_option_text(kScaleFactor), "1");
  EXPECT_EQ(read_option_int(kUseOLEDM2DCurvesForSW, 1), 1);
  EXPECT_EQ(read_option_text(kUseOLEDM2DCurvesForSW), "1");
  EXPECT_EQ(read_option_int(kConvert3DCurves, 0), 0);
  EXPECT_EQ(read_option_text(kConvert3DCurves), "0");
}

// The key as a first start leaves it: registration, then one conversion's
// options; the writers' own options come when they read them.
TEST(AddinOptionsTest, FirstStartFillsTheKeyStepByStep) {
  ov::testing::TempRegistry registry;
  // Kept because register_option_defaults writes only missing values; kUseOLEDM2SW's own default
  // is 1.
  SetOption(kUseOLEDM2SW, "0");  // set by the user before: kept
  register_option_defaults();
  const std::pair<const char*, const char*> registered[] = {
      {kConvertAnalyticalSurfaces, "0"}, {kConvertPlanarSurfaces, "0"}, {kUseOLEDMSew, "0"},
      {kUseOLEDMReorientate, "1"},       {kUseOLEDM2SW, "0"},           {kUseDirectBREP, "0"}};
  for (const auto& [name, text] : registered) EXPECT_EQ(read_option_text(name), text) << name;
  // The masked-entities option is not among those registered; it appears only once
  // apply_addin_options reads it, and kKnitGapWidth stays empty because that call never reads it.
  EXPECT_EQ(read_option_text(kGetMaskedEntities), "");
  // Without the fixture, this test creates, fills and frees its own current record and empties the
  // pool itself.
  set_current_conf(new_conf_record());
  conf_defaults();
  apply_addin_options();
  EXPECT_EQ(read_option_text(kGetMaskedEntities), "0");
  EXPECT_EQ(read_option_text(kKnitGapWidth), "");
  free_conf_record();
  st_free_all();
}

TEST(AddinOptionsTest, PresentValuesAreReadAndNotRewritten) {
  ov::testing::TempRegistry registry;
  SetOption(kUseOLEDMSew, "abc");
  SetOption(kScaleFactor, "2.5mm");
  SetOption(kUseDirectBREP, "");
  // A present value is read but never rewritten: "abc" and "2.5mm" give the defaults and stay as
  // text. Empty text is the one present value treated as missing, so its default "0" is written.
  EXPECT_EQ(read_option_int(kUseOLEDMSew, 1), 1);  // no number: the default
  EXPECT_EQ(read_option_text(kUseOLEDMSew), "abc");
  EXPECT_DOUBLE_EQ(read_option_value(kScaleFactor, 1.0), 1.0);  // a number with more after it is none
  EXPECT_EQ(read_option_text(kScaleFactor), "2.5mm");
  EXPECT_EQ(read_option_int(kUseDirectBREP, 0), 0);
  EXPECT_EQ(read_option_text(kUseDirectBREP), "0");  // empty counts as missing
  EXPECT_EQ(read_option_int(kUseOLEDMReorientate, 1), 1);
}

// Every option against the values a user may leave under the key: what the
// readers take, and what the conversion's log says of it. A number past an
// option's bounds reads as the bound it passed, not as the default.
enum class Verdict { Taken, Bounded, Refused };
struct Reading {
  double value;  // what is read; ignored where refused (the default is read)
  Verdict verdict;
};
constexpr Reading kRefusedReading{0, Verdict::Refused};
// missing marks the empty text, which counts as no value; noNumber marks text that parses as no
// number. flag, knit and scale are what the flag options, kKnitGapWidth and kScaleFactor read from
// the text.
struct StoredCase {
  const char* text;
  bool missing, noNumber;
  Reading flag, knit, scale;
};

TEST(AddinOptionsTest, EveryOptionTakesItsRangeAndLogsWhatItRefusesOrBounds) {
  struct Option {
    const char* name;
    double fallback;
    bool flag;
  };
  // Each option with the default its reader is given; flag options go through read_option_int, the
  // others through read_option_value.
  const Option options[] = {{kKnitGapWidth, 1e-4, false},
                            {kScaleFactor, 1.0, false},
                            {kUseOLEDM2SW, 1, true},
                            {kConvertPlanarSurfaces, 0, true},
                            {kConvertAnalyticalSurfaces, 0, true},
                            {kGetMaskedEntities, 0, true},
                            {kUseOLEDMSew, 0, true},
                            {kUseOLEDMReorientate, 1, true},
                            {kUseDirectBREP, 0, true},
                            {kUseOLEDM2DCurvesForSW, 1, true},
                            {kConvert3DCurves, 0, true}};
  const Reading refused = kRefusedReading;
  const auto taken = [](double v) { return Reading{v, Verdict::Taken}; };
  const auto bounded = [](double v) { return Reading{v, Verdict::Bounded}; };
  // For example, "0.05" is bounded to 1e-2 for the knit gap but taken for the scale, "1e-12" is
  // bounded to 1e-9 and 1e-6 respectively, and for a flag only "-0" and " 1 " are taken.
  const StoredCase cases[] = {
      {"", true, false, refused, refused, refused},
      {"abc", false, true, refused, refused, refused},
      {"1x", false, true, refused, refused, refused},
      {"-2147483648", false, false, refused, taken(-2147483648.0), refused},
      {"2147483647", false, false, refused, bounded(1e-2), bounded(1e6)},
      {"1e308", false, false, refused, bounded(1e-2), bounded(1e6)},
      {"-1e308", false, false, refused, taken(-1e308), refused},
      {"-0", false, false, taken(0), taken(-0.0), refused},
      {"nan", false, false, refused, refused, refused},
      {"-inf", false, false, refused, refused, refused},
      {" 1 ", false, false, taken(1), bounded(1e-2), taken(1)},
      {"0.002", false, false, refused, taken(0.002), taken(0.002)},
      {"0.05", false, false, refused, bounded(1e-2), taken(0.05)},
      {"1e-12", false, false, refused, bounded(1e-9), bounded(1e-6)},
      {"1e6", false, false, refused, bounded(1e-2), taken(1e6)},
  };
  for (const Option& option : options) {
    for (const StoredCase& stored : cases) {
      // A registry per option and text, so a default written back by one case is not seen by the
      // next.
      ov::testing::TempRegistry registry;
      SetOption(option.name, stored.text);
      SCOPED_TRACE(std::string(option.name) + " = \"" + stored.text + "\"");
      // Compares pointers: kKnitGapWidth is the same constant that stands in the options table.
      const Reading expected = option.flag ? stored.flag : option.name == kKnitGapWidth ? stored.knit : stored.scale;
      // A log line is expected only for present text that was refused or bounded; an empty value
      // is filled in silently.
      const bool said = !stored.missing && expected.verdict != Verdict::Taken;
      const double read = option.flag ? read_option_int(option.name, static_cast<int>(option.fallback))
                                      : read_option_value(option.name, option.fallback);
      // Refused reads give the option's default, otherwise the taken or bounded value: "0.05" for
      // the knit gap gives 1e-2, while "abc" for kUseOLEDM2SW gives 1.
      const double used = expected.verdict == Verdict::Refused ? option.fallback : expected.value;
      EXPECT_EQ(read, used);
      const std::vector<std::string> lines = refused_option_lines();
      if (!said) {
        // The streamed message is built only when the check fails, that is when lines has an
        // element, so front() then has one to give.
        EXPECT_TRUE(lines.empty()) << lines.front();
        continue;
      }
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_NE(lines[0].find(std::string("Option ") + option.name + ": \"" + stored.text + "\""),
                std::string::npos)
          << lines[0];
      // noNumber is tested first, so "1x" reads as no number; a bounded value names the bounds,
      // and any other refusal, such as "nan", is out of range.
      const char* why = stored.noNumber                         ? "is no number"
                        : expected.verdict == Verdict::Bounded ? "is beyond the option's bounds"
                                                                : "is out of range";
      EXPECT_NE(lines[0].find(why), std::string::npos) << lines[0];
      EXPECT_NE(lines[0].find(vx_format(", %.17g used instead", used)), std::string::npos) << lines[0];
      EXPECT_EQ(read_option_text(option.name), stored.text);  // the user's text stays
    }
  }
}

TEST(AddinOptionsTest, LongValueIsReadNotReplaced) {
  ov::testing::TempRegistry registry;
  // 2501 characters; the text reader returns 1999 of them, and as a number it is far beyond a
  // flag, so the flag reads its default 0 and the stored text is left as it was.
  const std::string digits = "2" + std::string(2500, '0');
  SetOption(kGetMaskedEntities, digits.c_str());
  EXPECT_EQ(read_option_text(kGetMaskedEntities).size(), 1999u);
  EXPECT_EQ(read_option_int(kGetMaskedEntities, 0), 0);  // beyond a flag: the default
  EXPECT_EQ(read_option_text(kGetMaskedEntities).size(), 1999u);  // still the user's value
}

TEST(AddinOptionsTest, WritesFormatIntegersAndDoubles) {
  ov::testing::TempRegistry registry;
  // Doubles are written with 17 significant digits (0.1 becomes "0.10000000000000001") and ints as
  // plain decimals.
  write_option(kKnitGapWidth, 0.1);
  write_option(kUseOLEDMSew, -7);
  EXPECT_EQ(read_option_text(kKnitGapWidth), "0.10000000000000001");
  EXPECT_EQ(read_option_text(kUseOLEDMSew), "-7");
  // Only the first 99 characters of a 120-digit text are converted.
  EXPECT_EQ(option_text_to_double(std::string(120, '1')), std::strtod(std::string(99, '1').c_str(), nullptr));
}

}  // namespace
}  // namespace ov
