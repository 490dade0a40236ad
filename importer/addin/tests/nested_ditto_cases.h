#pragma once
// Details placed inside details, a mirror possible at each level: the
// placements the nested DITTO tests draw from, and their table of cases.
#include <cmath>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "catia_testing/nested_ditto_models.h"

namespace ov::addin_test {

struct NestedCase {
  std::string label;
  std::vector<std::vector<catia_testing::KnownPlacement>> levels;
};
inline void PrintTo(const NestedCase& c, std::ostream* out) { *out << c.label; }

namespace nested {

using catia_testing::KnownPlacement;

// The turn of `degrees` about axis 0 (x), 1 (y) or 2 (z), then the move.
inline KnownPlacement Turn(int axis, double degrees, double x, double y, double z) {
  const double t = degrees * std::numbers::pi / 180, c = std::cos(t), s = std::sin(t);
  KnownPlacement p{1, 0, 0, 0, 1, 0, 0, 0, 1, x, y, z};
  const int a = (axis + 1) % 3, b = (axis + 2) % 3;
  p[static_cast<std::size_t>(3 * a + a)] = c;
  p[static_cast<std::size_t>(3 * a + b)] = s;
  p[static_cast<std::size_t>(3 * b + a)] = -s;
  p[static_cast<std::size_t>(3 * b + b)] = c;
  return p;
}

// The placement with the image of `axis` negated: a mirror.
inline KnownPlacement Mirrored(KnownPlacement p, int axis) {
  for (int row = 0; row < 3; ++row) p[static_cast<std::size_t>(3 * axis + row)] = -p[static_cast<std::size_t>(3 * axis + row)];
  return p;
}

// Each level's plain and mirrored placement: turns about different axes,
// mirrors across different planes, moves that keep every leaf apart.
inline KnownPlacement Plain(int level) {
  const KnownPlacement plain[3] = {Turn(2, 90, 500, 0, 0), Turn(2, 0, 0, 0, 10), Turn(0, 90, 0, -70, 5)};
  return plain[level];
}
inline KnownPlacement Mirror(int level) {
  const KnownPlacement mirror[3] = {Mirrored(Turn(2, 0, 0, 300, 0), 0), Mirrored(Turn(2, 0, 50, 0, 0), 1),
                                    Mirrored(Turn(1, 30, 20, 15, -40), 2)};
  return mirror[level];
}

}  // namespace nested

inline std::vector<NestedCase> NestedCases() {
  using nested::Mirror;
  using nested::Plain;
  std::vector<NestedCase> cases;
  // A detail holding a y-mirrored and a plain instance of a box, placed
  // x-mirrored and turned.
  cases.push_back({"outer_mirrored_and_turned", {{Mirror(0), Plain(0)}, {Mirror(1), Plain(1)}}});
  // Three levels, each placing the next plainly and mirrored, in either
  // order: every leaf is one combination of mirrors along its path, and each
  // order writes a different instance of each detail first.
  for (int first_mirrored = 0; first_mirrored < 8; ++first_mirrored) {
    NestedCase c;
    c.label = "three_levels";
    for (int level = 0; level < 3; ++level) {
      const bool mirror_first = (first_mirrored >> level) & 1;
      c.label += mirror_first ? "_mp" : "_pm";
      c.levels.push_back(mirror_first ? std::vector{Mirror(level), Plain(level)}
                                      : std::vector{Plain(level), Mirror(level)});
    }
    cases.push_back(c);
  }
  // One instance a level, mirrored or not at each: a mirrored copy met with
  // no plain one beside it.
  for (int mirrors = 0; mirrors < 8; ++mirrors) {
    NestedCase c;
    c.label = "chain";
    for (int level = 0; level < 3; ++level) {
      const bool mirror = (mirrors >> level) & 1;
      c.label += mirror ? "_m" : "_p";
      c.levels.push_back({mirror ? Mirror(level) : Plain(level)});
    }
    cases.push_back(c);
  }
  return cases;
}

}  // namespace ov::addin_test
