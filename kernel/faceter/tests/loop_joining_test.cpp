// Tidying of trimming loops: close loops joined through a double edge,
// points near their predecessor or near an edge taken out, short loops dropped.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "loop_joining.h"
#include "platform/com_error.h"
#include "vertex_store.h"

namespace ov::faceter {
namespace {

using Points = std::vector<GeoVector2>;
using Loops = std::vector<Points>;

// The join distance and tolerance the faceting driver passes.
constexpr double kJoin = 81 * 1e-7;
constexpr double kTolerance = 1e-7;

// A loop list over a store of plain (unmerged) vertices, one per point given.
struct LoopFixture {
  explicit LoopFixture(const Loops& loops) : list(store) {
    for (const Points& loop : loops) {
      list.StartLoop(store.AddVertex(loop.front(), kTagBoundary));
      for (std::size_t k = 1; k < loop.size(); ++k) list.AppendLoopItem(store.AddVertex(loop[k], kTagBoundary));
    }
  }

  // Each loop's points from its head, once round (a damaged cycle stops at
  // the item count, so a failing test cannot hang).
  Loops Result() const {
    Loops loops;
    for (USHORT l = 0; l < list.LoopCount(); ++l) {
      Points& points = loops.emplace_back();
      USHORT i = list.Head(l);
      do {
        points.push_back(store.VertexUV(list.Item(i).vertex));
        i = list.Item(i).next;
      } while (i != list.Head(l) && points.size() <= list.ItemCount());
    }
    return loops;
  }

  VertexStore store;
  LoopList list;
};

std::string Describe(const Loops& loops) {
  std::string text;
  for (const Points& loop : loops) {
    text += "[";
    for (const GeoVector2& p : loop) text += " (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
    text += " ] ";
  }
  return text;
}

// Exact comparison: the routines only relink items, they never move a point.
bool Same(const Loops& a, const Loops& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t l = 0; l < a.size(); ++l) {
    if (a[l].size() != b[l].size()) return false;
    for (std::size_t k = 0; k < a[l].size(); ++k)
      if (a[l][k].x != b[l][k].x || a[l][k].y != b[l][k].y) return false;
  }
  return true;
}

Points Square(double u, double v, double side = 1.0) {
  return {{u, v}, {u + side, v}, {u + side, v + side}, {u, v + side}};
}
Points ClockwiseSquare(double u, double v, double side = 1.0) {
  return {{u, v}, {u, v + side}, {u + side, v + side}, {u + side, v}};
}

struct TidyCase {
  const char* name;
  Loops in;
  Loops out;
};

TEST(JoinCloseLoopsTest, JoinsCloseLoopsAndCleansEveryLoop) {
  const double far = 1.00001;  // the second square 1e-5 away: beyond the join distance
  const TidyCase cases[] = {
      {"squares 1e-6 apart become one loop without the facing sides",
       {Square(0, 0), Square(1.000001, 0)},
       {{{0, 0}, {1, 0}, {2.000001, 0}, {2.000001, 1}, {1, 1}, {0, 1}}}},
      {"squares 1e-5 apart stay as they are", {Square(0, 0), Square(far, 0)}, {Square(0, 0), Square(far, 0)}},
      {"three loops far apart stay unchanged and in order",
       {Square(0, 0), Square(2, 0), Square(0, 2, 0.5)},
       {Square(0, 0), Square(2, 0), Square(0, 2, 0.5)}},
      {"of two points 1e-6 apart the second goes",
       {{{0, 0}, {1, 0}, {1.000001, 0}, {1, 1}}},
       {{{0, 0}, {1, 0}, {1, 1}}}},
      {"a point 1e-6 from an edge goes and the loop left with two items is dropped",
       {Square(5, 5), {{0, 0}, {1, 0}, {0.5, 0.000001}}},
       {Square(5, 5)}},
      {"a loop within the join distance of its head shrinks to it and is dropped",
       {{{0, 0}, {4e-6, 0}, {4e-6, 4e-6}, {0, 4e-6}}, Square(5, 5)},
       {Square(5, 5)}},
      {"a point beyond an edge's end, on its line, is not taken out by that edge",
       {{{0, 0}, {1, 0}, {1.5, 0.5}, {2, 0}, {2, 2}, {0, 2}}},
       {{{0, 0}, {1, 0}, {1.5, 0.5}, {2, 0}, {2, 2}, {0, 2}}}},
      // The holes meet along the sides x = 2 and x = 2.000001: one hole, the
      // union, is left. Where the walks start decides which points on its
      // long sides stay.
      {"two holes 1e-6 apart, from their lower left corners, become one",
       {Square(0, 0, 10), ClockwiseSquare(1, 1), ClockwiseSquare(2.000001, 1)},
       {Square(0, 0, 10), {{1, 1}, {1, 2}, {2, 2}, {3.000001, 2}, {3.000001, 1}}}},
      {"two holes 1e-6 apart, from their upper left corners, become one",
       {Square(0, 0, 10), {{1, 2}, {2, 2}, {2, 1}, {1, 1}}, {{2.000001, 2}, {3.000001, 2}, {3.000001, 1}, {2.000001, 1}}},
       {Square(0, 0, 10), {{1, 2}, {2, 2}, {3.000001, 2}, {3.000001, 1}, {2, 1}, {1, 1}}}},
      {"a last point next to the head takes its place",
       {{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {1e-6, 0}}},
       {{{1e-6, 0}, {1, 0}, {1, 1}, {0, 1}}}},
      {"three squares in a row join one after the other into the first",
       {Square(0, 0), Square(1.000001, 0), Square(2.000002, 0)},
       {{{0, 0}, {1, 0}, {2.000001, 0}, {3.000002, 0}, {3.000002, 1}, {2.000001, 1}, {1, 1}, {0, 1}}}},
  };
  for (const TidyCase& c : cases) {
    LoopFixture f(c.in);
    JoinCloseLoops(f.list, kJoin, kTolerance);
    EXPECT_TRUE(Same(f.Result(), c.out)) << c.name << ": " << Describe(f.Result());
  }
}

TEST(JoinCloseLoopsTest, AJoinAddsTwoItemsAndTakenOutItemsKeepTheirSlots) {
  LoopFixture f({Square(0, 0), Square(1.000001, 0)});
  JoinCloseLoops(f.list, kJoin, kTolerance);
  EXPECT_EQ(f.list.LoopCount(), 1);
  EXPECT_EQ(f.list.ItemCount(), 10);
  // Taken out: the second square's first and last corners (its facing
  // side) and the two copies the join made.
  for (USHORT i : {USHORT{4}, USHORT{7}, USHORT{8}, USHORT{9}}) EXPECT_EQ(f.list.Item(i).next, kNone) << "item " << i;
}

// A third loop far away fills the list to one item short of the 16-bit
// limit; the join's two items no longer fit.
TEST(JoinCloseLoopsTest, AJoinWithoutRoomFailsAndLeavesThePairApart) {
  Points filler;
  const std::size_t fill = kMaxMeshRecords - 8 - 1;
  for (std::size_t k = 0; k < fill; ++k) {
    const double a = 2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(fill);
    filler.push_back({1000.0 + 100.0 * std::cos(a), 1000.0 + 100.0 * std::sin(a)});
  }
  LoopFixture f({Square(0, 0), Square(1.000001, 0), filler});
  const Loops before = f.Result();
  try {
    JoinCloseLoops(f.list, kJoin, kTolerance);
    ADD_FAILURE() << "no error raised";
  } catch (const ComError& e) {
    EXPECT_EQ(e.hr(), E_FAIL);
  }
  EXPECT_TRUE(Same(f.Result(), before)) << Describe(f.Result());
  EXPECT_EQ(f.list.ItemCount(), kMaxMeshRecords - 1);
}

struct DistanceCase {
  const char* name;
  Loops loops;
  double distance;
  USHORT closeI, closeJ;  // items; kNone where nothing is written
};

TEST(LoopDistanceTest, MeasuresLoopIVerticesAgainstLoopJEdgesAndLoopJHeadAgainstLoopIEdges) {
  const DistanceCase cases[] = {
      {"j's head above the middle of i's top side",
       {Square(0, 0, 4), {{2, 4.5}, {3, 6}, {1, 6}}},
       0.5, 2, 4},
      {"a corner of i below the middle of j's bottom side",
       {Square(0, 0, 4), {{6, 8}, {3, 4.3}, {5, 4.3}}},
       0.3, 2, 5},
      {"of equal distances the first pair found stays",
       {Square(0, 0, 4), {{0, 5}, {4, 5}, {2, 7}}},
       1.0, 2, 4},
      // j's other corners lie 0.1 above i's top side, but are never measured.
      {"only j's head is measured against i's edges",
       {Square(0, 0, 40), {{20, 47}, {20.5, 40.1}, {19.5, 40.1}}},
       7.0, 2, 4},
      {"edges shorter than the tolerance are far from everything",
       {{{0, 0}, {1e-8, 0}, {0, 1e-8}}, {{1, 1}, {1 + 1e-8, 1}, {1, 1 + 1e-8}}},
       1e6, kNone, kNone},
  };
  for (const DistanceCase& c : cases) {
    LoopFixture f(c.loops);
    USHORT ci = kNone, cj = kNone;
    EXPECT_NEAR(LoopDistance(f.list, 0, 1, ci, cj, kTolerance), c.distance, 1e-12) << c.name;
    EXPECT_EQ(ci, c.closeI) << c.name;
    EXPECT_EQ(cj, c.closeJ) << c.name;
  }
}

// Nothing is nearer than "far" here, so no pair of items is ever found; a
// join distance beyond it must not join at items that were never named.
TEST(JoinCloseLoopsTest, AJoinDistanceBeyondFarJoinsNothing) {
  LoopFixture f({{{0, 0}, {1e-8, 0}, {0, 1e-8}}, {{1, 1}, {1 + 1e-8, 1}, {1, 1 + 1e-8}}});
  EXPECT_NO_THROW(JoinCloseLoops(f.list, 2e6, kTolerance));
  EXPECT_EQ(f.list.ItemCount(), 6) << "no join";
}

// The points an edge takes out, found by walking the whole loop for every
// edge: what the bucket grid of the clean-up must reproduce point for point,
// head included.
Points RemoveNearEdgesByWalking(Points loop, double join) {
  auto distance = [](const GeoVector2& x, const GeoVector2& p, const GeoVector2& e, double len) {
    const GeoVector2 xp = Sub2(x, p);
    const double along = Dot2(xp, e);
    if (along < 0.0) return Length2(xp);
    if (along <= len) return std::abs(e.x * xp.y - e.y * xp.x);
    return 1e6;
  };
  std::size_t c = 0;
  for (;;) {
    const std::size_t h = (c + 1) % loop.size();
    const GeoVector2 p = loop[c], q = loop[h];
    const double len = Length2(Sub2(q, p));
    std::size_t head = 0;
    if (len >= join && len > 0.0) {
      const GeoVector2 e{(q.x - p.x) / len, (q.y - p.y) / len};
      Points kept;
      std::size_t newC = 0, newH = 0;
      bool headGone = false;
      std::size_t lastKept = h;  // the walk's prev starts at h
      std::vector<bool> gone(loop.size(), false);
      for (std::size_t f = (h + 1) % loop.size(); f != c && f != h; f = (f + 1) % loop.size()) {
        if (distance(loop[f], p, e, len) < join) {
          gone[f] = true;
          if (f == 0) headGone = true, head = lastKept;
        } else {
          lastKept = f;
        }
      }
      // Rebuild from the head (moved to the kept item before it when it went).
      const std::size_t start = headGone ? head : 0;
      for (std::size_t k = 0; k < loop.size(); ++k) {
        const std::size_t i = (start + k) % loop.size();
        if (gone[i]) continue;
        if (i == c) newC = kept.size();
        if (i == h) newH = kept.size();
        kept.push_back(loop[i]);
      }
      loop = kept;
      c = newC;
      (void)newH;
    }
    c = (c + 1) % loop.size();
    if (c == 0) return loop;
  }
}

TEST(RemovePointsNearEdgesTest, TheBucketGridTakesOutWhatAWalkRoundTheLoopWould) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int round = 0; round < 300; ++round) {
    // A wobbly circle whose points now and then fall back near an earlier edge.
    const int n = 5 + static_cast<int>(unit(random) * 60);
    const double join = unit(random) < 0.5 ? kJoin : 0.05;
    Points loop;
    for (int k = 0; k < n; ++k) {
      const double a = 2 * 3.141592653589793 * k / n;
      const double r = 1.0 + (unit(random) < 0.2 ? (unit(random) - 0.5) * 0.1 : 0.0);
      loop.push_back({r * std::cos(a), r * std::sin(a)});
      if (unit(random) < 0.15 && k > 1) loop.push_back(Lerp2(loop[k - 2], loop[k - 1], unit(random)));
    }
    LoopFixture f({loop});
    RemovePointsNearEdges(f.list, 0, join);
    const Loops expected{RemoveNearEdgesByWalking(loop, join)};
    ASSERT_TRUE(Same(f.Result(), expected)) << "round " << round << ": " << Describe(f.Result()) << " instead of "
                                            << Describe(expected);
  }
}

}  // namespace
}  // namespace ov::faceter
