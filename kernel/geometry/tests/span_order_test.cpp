// The span order of a batch: its indices sorted stably by their keys (NaN
// last), whether the batch is sorted on the stack or through an index array.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <utility>
#include <vector>

#include "span_order.h"

namespace ov::geometry {
namespace {

// The oracle: the positions, stably sorted by (v, u) with NaN above all.
std::vector<ULONG> Expected(const std::vector<std::pair<double, double>>& keys) {
  std::vector<ULONG> order(keys.size());
  std::iota(order.begin(), order.end(), ULONG{0});
  const auto rank = [](double x) { return std::isnan(x) ? 1 : 0; };
  std::stable_sort(order.begin(), order.end(), [&](ULONG a, ULONG b) {
    const auto& [va, ua] = keys[a];
    const auto& [vb, ub] = keys[b];
    if (rank(va) != rank(vb)) return rank(va) < rank(vb);
    if (!std::isnan(va) && va != vb) return va < vb;
    if (rank(ua) != rank(ub)) return rank(ua) < rank(ub);
    return !std::isnan(ua) && ua < ub;
  });
  return order;
}

TEST(SpanOrder, EveryBatchIsVisitedStablyInKeyOrderWhateverItsSize) {
  std::mt19937 random(60);
  // Few distinct values, so that ties are many; sizes on both sides of the
  // batches sorted on the stack.
  for (const ULONG count : {2u, 3u, 17u, 63u, 64u, 65u, 200u}) {
    for (int trial = 0; trial < 20; ++trial) {
      std::vector<std::pair<double, double>> keys(count);
      for (auto& [v, u] : keys) {
        v = random() % 7 == 0 ? std::nan("") : double(random() % 4);
        u = random() % 9 == 0 ? std::nan("") : double(random() % 3);
      }
      std::vector<ULONG> visited;
      InSpanOrder(count, [&](ULONG i) { return keys[i]; }, [&](ULONG i) { visited.push_back(i); });
      EXPECT_EQ(visited, Expected(keys)) << count << " " << trial;
    }
  }
  // A curve's keys are plain doubles.
  const std::vector<double> ts{0.5, 0.25, 0.5, 0.0, 0.25};
  std::vector<ULONG> visited;
  InSpanOrder(ULONG(ts.size()), [&](ULONG i) { return ts[i]; }, [&](ULONG i) { visited.push_back(i); });
  EXPECT_EQ(visited, (std::vector<ULONG>{3, 1, 4, 0, 2}));
}

}  // namespace
}  // namespace ov::geometry
