#pragma once
// The order in which a NURBS batch evaluates its parameters: sorted (by v,
// then u, for a surface), so that an evaluator that keeps its last span builds
// each span once whatever order the caller gave. Results still go to the
// caller's positions. A batch already in order is not sorted; NaN sorts last.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/wintypes.h"

namespace ov::geometry {

// A strict weak order on doubles with every NaN equal and above all numbers.
inline bool ParamLess(double a, double b) { return !std::isnan(a) && (std::isnan(b) || a < b); }

// key(i) answers a double (a curve) or a pair (v, u) (a surface).
template <class Key>
std::vector<ULONG> SpanOrder(ULONG count, Key key) {
  const auto less = [&](ULONG a, ULONG b) {
    const auto ka = key(a);
    const auto kb = key(b);
    if constexpr (std::is_same_v<decltype(ka), const double>) {
      return ParamLess(ka, kb);
    } else {
      if (ParamLess(ka.first, kb.first)) return true;
      if (ParamLess(kb.first, ka.first)) return false;
      return ParamLess(ka.second, kb.second);
    }
  };
  std::vector<ULONG> order(count);
  std::iota(order.begin(), order.end(), ULONG{0});
  if (!std::is_sorted(order.begin(), order.end(), less)) std::stable_sort(order.begin(), order.end(), less);
  return order;
}

}  // namespace ov::geometry
