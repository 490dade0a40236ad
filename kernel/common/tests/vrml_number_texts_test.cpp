// The kept texts of numbers: each written as the shortest text that reads
// back, whatever was written before it, and the tables lent to writings.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "kernel/vrml_number_texts.h"
#include "platform/com_error.h"

namespace ov {
namespace {

// The oracle: the standard library's shortest text, one number at a time.
std::string Shortest(double value) {
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  EXPECT_EQ(error, std::errc());
  return std::string(buffer, end);
}

std::string Written(VrmlNumberTexts& table, double value) {
  char room[VrmlNumberTexts::kRoom];
  return std::string(room, table.Write(room, value));
}

// Numbers written one after another, many of them again and again (as a
// drawing's coordinates come) and many evicting each other from the table.
TEST(VrmlNumberTextsTest, EachNumberIsItsShortestTextWhateverCameBefore) {
  std::vector<double> pool = {0.0, -0.0, 1.5, -1.5707963267948966, 1e-7, 1e20, 5e-324, -2.2250738585072014e-308,
                              std::numeric_limits<double>::max(), -1.2345678901234567e-300, 0.1, 0.30000000000000004};
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> coordinate(-1000.0, 1000.0);
  while (pool.size() < 20000) pool.push_back(coordinate(random));
  const LentVrmlNumberTexts table;
  std::uniform_int_distribution<std::size_t> recent(0, 40), any(0, pool.size() - 1);
  for (int n = 0; n < 200000; ++n) {
    const double value = pool[n % 3 == 0 ? any(random) : recent(random)];
    ASSERT_EQ(Written(*table, value), Shortest(value)) << "number " << n;
  }
  EXPECT_EQ(Written(*table, 0.0) + Written(*table, -0.0), "0-0") << "+0 and -0 are two texts";
}

// A number that is not finite is refused, again after it was refused once,
// and writes nothing; what was kept before it is still right.
TEST(VrmlNumberTextsTest, NumbersThatAreNotFiniteAreRefusedAndNeverKept) {
  const LentVrmlNumberTexts table;
  EXPECT_EQ(Written(*table, 0.0), "0");
  for (double value : {std::nan(""), -std::nan(""), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()})
    for (int again = 0; again < 2; ++again) {
      char room[VrmlNumberTexts::kRoom];
      EXPECT_EQ(ComBoundary([&] { (*table).Write(room, value); }), E_INVALIDARG) << value << " time " << again;
    }
  EXPECT_EQ(Written(*table, 0.0), "0");
}

// A table given back is lent again (its texts need not be made anew), and
// two writings at once never share one.
TEST(VrmlNumberTextsTest, TablesGivenBackAreLentAgainAndNeverTwiceAtOnce) {
  const VrmlNumberTexts* first = nullptr;
  {
    const LentVrmlNumberTexts lent;
    first = &*lent;
  }
  const LentVrmlNumberTexts again;
  EXPECT_EQ(&*again, first);
  const LentVrmlNumberTexts beside;
  EXPECT_NE(&*beside, &*again);
  EXPECT_EQ(Written(*beside, 2.5) + Written(*again, 2.5), "2.52.5");
}

}  // namespace
}  // namespace ov
