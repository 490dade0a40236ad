#pragma once
// The invariants of a boundary representation, checked on a solid's first
// shell through the OLE for Design and Modeling navigation interfaces and
// IOVFace only, so that a solid of any making (built, sewn, loaded, imported)
// is checked the same way:
//
//   - every face has a surface and at least one loop;
//   - every loop is a closed ring: each coedge's next is the one after it in
//     the loop's enumeration, the last one's next is the first, each one's
//     previous is the one before, each one names the loop it is in, and each
//     ends at the vertex where its next one starts;
//   - every coedge has an edge with two vertices, and an edge names one of
//     its coedges as its own (the walks around a vertex start there);
//   - a coedge's partner names it back, runs along the same edge the other
//     way, and lies in the same shell; an edge is used by two coedges at
//     most, and two coedges on one edge are partners;
//   - the walk around every vertex finds at least one face, each of this shell.
//
// What a sheet may lack and a closed shell may not are openings, counted
// apart from faults: coedges without a partner, and vertices whose walk
// finds fewer faces than there are coedges ending there.
//
//   const auto report = ov::testing::InspectSolid(solid.get());
//   EXPECT_TRUE(ov::testing::IsClosedShell(report));
//   EXPECT_EQ(report.unmated, 4 * n);
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/unknown.h"

namespace ov::testing {

struct SolidReport {
  std::size_t faces = 0;
  std::size_t loops = 0;
  std::size_t coedges = 0;
  std::size_t edges = 0;     // distinct edge objects
  std::size_t vertices = 0;  // distinct vertex objects
  std::size_t partnered = 0;  // coedges with a partner
  std::size_t unmated = 0;    // coedges without one
  std::size_t partialFans = 0;  // vertices whose walk misses some of their faces
  // Each broken rule, where and what: the first kMaxListed of them, and how many in all.
  std::vector<std::string> faults;
  std::size_t faultCount = 0;

  static constexpr std::size_t kMaxListed = 20;

  // V - E + F - (L - F): 2 (1 - genus) for a closed shell, the inner loops
  // counted as rings; 1 for a sheet that is one disc.
  long long EulerCharacteristic() const;
  std::string Describe() const;
};

// Walks the first shell of the solid (any of its interfaces). A solid that
// answers no DMSolidTopology, or cannot enumerate its faces, is a fault.
SolidReport InspectSolid(IUnknown* solid);

// No fault. Openings are allowed.
::testing::AssertionResult IsSoundShell(const SolidReport& report);
// No fault, no opening, and the Euler characteristic of a closed shell of the genus.
::testing::AssertionResult IsClosedShell(const SolidReport& report, int genus = 0);

}  // namespace ov::testing
