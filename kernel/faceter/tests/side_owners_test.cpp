// The owners of a mesh's directed sides against std::map, the table they
// stand in for: settings, erasures and look-ups at random, in the square
// table of a few vertices, through its growth as vertices come, its move to
// the hashed table (past the square's vertices, or an owner its cells cannot
// hold), and in the hashed table from the start. The square table's storage
// is the thread's: a table made after one let go with owners still set, or
// beside one that holds the thread's, finds none of the other's owners.
#include "side_owners.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <utility>

namespace ov::faceter {
namespace {

using Oracle = std::map<std::pair<std::uint16_t, std::uint16_t>, std::uint32_t>;

struct Case {
  const char* name;
  std::size_t startVertices;  // 0: the hashed table from the start
  std::size_t endVertices;    // vertices come one at a time up to this many
  std::uint32_t owners;       // owners drawn from 0 .. owners - 1
  int steps;
  std::size_t reserved = 0;   // room asked of the hashed table before the first owner
};

// Every pair of the vertices so far answers the oracle's owner, or none.
void ExpectSameOwners(const SideOwners& owners, const Oracle& oracle, std::size_t vertices, const char* name) {
  std::size_t checked = 0;
  for (std::uint16_t a = 0; a < vertices; ++a)
    for (std::uint16_t b = 0; b < vertices; ++b) {
      const auto it = oracle.find({a, b});
      ASSERT_EQ(owners.Find(a, b), it == oracle.end() ? SideOwners::kNoOwner : it->second)
          << name << ": side " << a << " -> " << b;
      ++checked;
    }
  EXPECT_GT(checked, 0u) << name;
}

TEST(SideOwners, AnswersAsAMapDoesInEitherTableAndAcrossTheMoves) {
  const Case cases[] = {
      {"square, its vertices fixed", 130, 130, 400, 20000},
      {"square, growing with its vertices", 20, 300, 600, 20000},
      {"square, then hashed past its vertices", 100, 600, 1200, 20000},
      {"square, then hashed for an owner its cells cannot hold", 60, 60, 70000, 4000},
      {"hashed from the start", 0, 200, 400, 20000},
      {"hashed from the start, room for a few owners reserved", 0, 200, 400, 20000, 40},
      {"hashed from the start, room for all its owners reserved", 0, 200, 400, 20000, 20000},
      {"square, room reserved for a hashed table it never uses", 130, 130, 400, 20000, 20000},
  };
  for (const Case& c : cases) {
    std::mt19937 random(20261217);
    SideOwners owners;
    Oracle oracle;
    std::size_t vertices = c.startVertices ? c.startVertices : 2;
    if (c.startVertices) owners.PreferSquare(vertices);
    if (c.reserved) owners.ReserveHashed(c.reserved);
    EXPECT_EQ(owners.IsSquare(), c.startVertices != 0) << c.name;
    for (int step = 0; step < c.steps; ++step) {
      if (vertices < c.endVertices && step % (c.steps / static_cast<int>(c.endVertices)) == 0)
        owners.AllowVertices(++vertices);
      const auto vertex = [&] { return static_cast<std::uint16_t>(random() % vertices); };
      const std::uint16_t a = vertex(), b = vertex();
      if (a == b) continue;
      switch (random() % 3) {
        case 0:
        case 1: {
          const std::uint32_t owner = static_cast<std::uint32_t>(random() % c.owners);
          owners.Set(a, b, owner);
          oracle[{a, b}] = owner;
          break;
        }
        default:
          owners.Erase(a, b);
          oracle.erase({a, b});
          break;
      }
      const auto it = oracle.find({a, b});
      ASSERT_EQ(owners.Find(a, b), it == oracle.end() ? SideOwners::kNoOwner : it->second) << c.name;
    }
    ExpectSameOwners(owners, oracle, vertices, c.name);
  }
}

TEST(SideOwners, ATableFindsNoneOfTheOwnersOfOneBeforeItOrBesideIt) {
  {
    SideOwners first;
    first.PreferSquare(200);
    ASSERT_TRUE(first.IsSquare());
    for (std::uint16_t a = 0; a < 200; ++a)
      for (std::uint16_t b = 0; b < 200; ++b)
        if (a != b) first.Set(a, b, 7);
    // Let go with every owner still set.
  }
  SideOwners second;
  second.PreferSquare(250);
  SideOwners beside;  // the thread's cells are lent to `second`
  beside.PreferSquare(150);
  ASSERT_TRUE(second.IsSquare());
  ASSERT_TRUE(beside.IsSquare());
  ExpectSameOwners(second, {}, 250, "after a table let go with its owners");
  second.Set(3, 4, 11);
  beside.Set(3, 4, 12);
  EXPECT_EQ(second.Find(3, 4), 11u);
  EXPECT_EQ(beside.Find(3, 4), 12u);
  second.Erase(3, 4);
  EXPECT_EQ(second.Find(3, 4), SideOwners::kNoOwner);
  EXPECT_EQ(beside.Find(3, 4), 12u);
}

}  // namespace
}  // namespace ov::faceter
