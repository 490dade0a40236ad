#pragma once
// The order in which a NURBS batch evaluates its parameters: sorted (by v,
// then u, for a surface), so that an evaluator that keeps its last span builds
// each span once whatever order the caller gave. Results still go to the
// caller's positions. A batch already in order (a single point always is) is
// visited as it stands, without an index array; NaN sorts last.
#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/wintypes.h"

namespace ov::geometry {

// A strict weak order on doubles with every NaN equal and above all numbers.
inline bool ParamLess(double a, double b) { return !std::isnan(a) && (std::isnan(b) || a < b); }

// Calls visit(i) for i = 0 .. count - 1 in span order; key(i) answers a
// double (a curve) or a pair (v, u) (a surface).
template <class Key, class Visit>
void InSpanOrder(ULONG count, Key key, Visit visit) {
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
  ULONG sortedUpTo = count == 0 ? 0 : 1;
  while (sortedUpTo < count && !less(sortedUpTo, sortedUpTo - 1)) ++sortedUpTo;
  if (sortedUpTo == count) {
    for (ULONG i = 0; i < count; ++i) visit(i);
    return;
  }
  // A small batch (a face's boundary samples, a grid row) is sorted in place
  // on the stack, by insertion, which is stable: the same order as the
  // stable sort of a larger one, without its index array and buffer.
  constexpr ULONG kInPlace = 64;
  if (count <= kInPlace) {
    std::array<ULONG, kInPlace> order;
    for (ULONG i = 0; i < count; ++i) {
      ULONG at = i;
      for (; at > 0 && less(i, order[at - 1]); --at) order[at] = order[at - 1];
      order[at] = i;
    }
    for (ULONG i = 0; i < count; ++i) visit(order[i]);
    return;
  }
  std::vector<ULONG> order(count);
  std::iota(order.begin(), order.end(), ULONG{0});
  std::stable_sort(order.begin(), order.end(), less);
  for (ULONG i : order) visit(i);
}

}  // namespace ov::geometry
