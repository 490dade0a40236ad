// The toolkit's formatted output: the conversion table, %k's decimals and cut
// zeros, the argument widths of stored reports, texts that are not
// conversions, whole lines, and the "C" decimal point under any locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "platform/process.h"
#include "testing/temp_registry.h"
#include "toolkit/vx_format.h"
#include "toolkit_test_support.h"

namespace {

using ov::vx_format;
using ov::toolkit_test::CapturedStream;

struct FormatCase {
  const char* what;
  std::string got;
  const char* expected;
};

// Each mismatch is reported with the case's description.
void ExpectCases(const std::vector<FormatCase>& cases) {
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

// Evaluated when called, so that the cases see the locale and decimals of the test.
std::vector<FormatCase> NumberCases() {
  return {
      {"width and precision", vx_format("%8.3f", 3.14159), "   3.142"},
      {"%k ignores its flags", vx_format("%.10k", 2.5), "2.5"},
      {"%k keeps one decimal", vx_format("%5k", 1.0), "1.0"},
      {"%k of a negative zero", vx_format("%k", -0.0), "-0.0"},
      {"%k cuts only zeros", vx_format("%k", 0.125), "0.125"},
      {"%k with ten decimals", vx_format("%k", 1.0 / 3.0), "0.3333333333"},
      {"zero padding after the sign", vx_format("%06.2f", -2.5), "-02.50"},
      {"left aligned exponent", vx_format("%-10.2e|", 12345.678), "1.23e+04  |"},
      {"%lg is a double", vx_format("%+lg", 0.0001), "+0.0001"},
      {"%Lf reads a double", vx_format("%Lf", 1.5), "1.500000"},
      {"%Lf of a long double", vx_format("%.2Lf", 2.25L), "2.25"},
      {"infinity is not zero padded", vx_format("%06f", 1.0 / 0.0), "   inf"},
  };
}

TEST(VxFormat, ConversionTable) {
  ExpectCases(NumberCases());
  // Length letters keep fixed widths: h keeps 16 bits (40000 − 65536 = −25536, 70000 − 65536 =
  // 4464) and l keeps 32 (2^32 + 1 gives 1, −1 unsigned gives 4294967295); malformed conversions
  // are copied as text and take no argument, so in "%*d|%d" the 5 goes to the second.
  ExpectCases({
      {"%hd cuts to 16 bits with sign", vx_format("%hd", 40000), "-25536"},
      {"%hi", vx_format("%hi", 70000), "4464"},
      {"%hu of a negative", vx_format("%hu", -1), "65535"},
      {"%ld reads 32 bits", vx_format("%ld", 4294967297LL), "1"},
      {"%ld of a negative long", vx_format("%ld", -5L), "-5"},
      {"%lu", vx_format("%lu", -1), "4294967295"},
      {"%x", vx_format("%x", -1), "ffffffff"},
      {"%5d", vx_format("[%5d]", 42), "[   42]"},
      {"%-6s", vx_format("%-6s|", "ab"), "ab    |"},
      {"%.2s", vx_format("%.2s", std::string("abc")), "ab"},
      {"null text", vx_format("%s", static_cast<const char*>(nullptr)), "(null)"},
      {"%c", vx_format("%c%c", 'o', 'k'), "ok"},
      {"%c of zero adds nothing", vx_format("a%cb", 0), "ab"},
      {"any other letter is a character", vx_format("%q", 65), "A"},
      {"%% is a percent sign and takes nothing", vx_format("%% %d%%", 7), "% 7%"},
      {"a missing argument reads as zero", vx_format("%d %s", 1), "1 (null)"},
      {"a star is not a conversion", vx_format("%*d|%d", 5), "%*d|5"},
      {"%h before a letter outside the table", vx_format("%hz|%d", 3), "%hz|3"},
      {"a trailing percent", vx_format("50%"), "50%"},
      {"a percent with no letter after it", vx_format("ab%.3", 4), "ab%.3"},
      {"a width of six digits", vx_format("%123456d", 1), "%123456d"},
  });
}

TEST(VxFormat, DecimalsFollowTheBoundConfiguration) {
  int nbDecimale = 3;
  // Only a pointer is bound, so each later change to nbDecimale takes effect on the next call
  // without binding again.
  ov::vx_bind_decimals(&nbDecimale);
  EXPECT_EQ(vx_format("%k", 3.14159), "3.142");
  nbDecimale = 0;
  EXPECT_EQ(vx_format("%k", 100.0), "100") << "no decimals, no '.', nothing cut";
  // A negative count acts like zero.
  nbDecimale = -4;
  EXPECT_EQ(vx_format("%k", 2.0), "2");
  // A count above 100 is capped at 100.
  nbDecimale = 1000;
  EXPECT_EQ(ov::vx_decimals(), 100);
  ov::vx_bind_decimals(nullptr);
  EXPECT_EQ(ov::vx_decimals(), 10) << "no configuration means ten decimals";
  EXPECT_EQ(vx_format("%k", 0.5), "0.5");
}

TEST(VxFprintf, WritesALongLineWholeInOneWriteAndRefusesANullStream) {
  CapturedStream stream;
  const std::string text(5000, 'x');
  // 5000 characters plus "|42\n" make 5004, the count returned.
  EXPECT_EQ(ov::vx_fprintf(stream.get(), "%s|%d\n", text, 42), 5004);
  const std::string literal = std::string(4990, 'y') + "%d\n";
  // With 123456 in place of %d the line is 4990 + 6 + 1 = 4997 characters.
  EXPECT_EQ(ov::vx_fprintf(stream.get(), literal.c_str(), 123456), 4997);
  EXPECT_EQ(stream.Text(), text + "|42\n" + std::string(4990, 'y') + "123456\n");
  // A null stream returns −1, and an empty format writes 0 characters.
  EXPECT_EQ(ov::vx_fprintf(nullptr, "%d", 1), -1);
  EXPECT_EQ(ov::vx_fprintf(stream.get(), ""), 0);
}

TEST(VxSprintf, SetsTheBufferToTheText) {
  // The buffer starts with other text to show each call replaces it whole, even with an empty
  // result.
  char buffer[32] = "stale contents here";
  ov::vx_sprintf(buffer, "%s=%k", "x", 0.25);
  EXPECT_STREQ(buffer, "x=0.25");
  ov::vx_sprintf(buffer, "");
  EXPECT_STREQ(buffer, "");
}

// A locale whose decimal point is a comma, made with localedef in a private
// folder; the test is skipped where localedef is not installed.
class CommaLocale {
 public:
  CommaLocale() {
    // The source defines only LC_NUMERIC, with a comma as decimal point and a point as thousands
    // separator.
    const std::string source = folder_.Write("comma.src",
                                             "LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"<U002E>\"\n"
                                             "grouping 3;3\nEND LC_NUMERIC\n");
    const std::string command = "localedef -c -i '" + source + "' '" + folder_.Path("comma") + "' >/dev/null 2>&1";
    // Output and failure of localedef are silenced; a failure shows later as setlocale refusing
    // the name.
    ov::testing::RunProgram("/bin/sh", {"-c", command});
    // LOCPATH makes setlocale look for "comma" in the private folder.
    ov::SetEnv("LOCPATH", folder_.Path(""));
    active_ = std::setlocale(LC_NUMERIC, "comma") != nullptr;
  }
  ~CommaLocale() {
    // The destructor body runs before folder_ is destroyed, so the locale is back to "C" before
    // its files are removed.
    std::setlocale(LC_NUMERIC, "C");
    ov::UnsetEnv("LOCPATH");
  }
  bool active() const { return active_; }

 private:
  ov::toolkit_test::TempFolder folder_;
  bool active_ = false;
};

TEST(VxFormat, NumbersUseAPointUnderACommaLocale) {
  CommaLocale locale;
  if (!locale.active()) GTEST_SKIP() << "localedef could not make a comma locale here";
  char plain[16];
  // This shows the C library itself now prints a comma, so the cases below prove vx_format keeps
  // the point on its own.
  std::snprintf(plain, sizeof plain, "%.1f", 2.5);
  ASSERT_STREQ(plain, "2,5") << "the locale is in force for the runtime library";
  ExpectCases(NumberCases());
}

}  // namespace
