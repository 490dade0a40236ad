// Rings, mates and loop membership as tables: a sequence of relinking or
// adding and removing steps, and the links, members and survivors it must
// leave. Releasing everything afterwards must bring the live count to zero
// (the fixture checks), so no sequence may leak or release twice.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "half_edge.h"
#include "loop.h"
#include "topology_fixture.h"

namespace ov::topology::testing {
namespace {

// ---- Relinking: SetMate, ChainAfter, ChainBefore ---------------------------

enum class Op { Mate, After, Before };
// One setter call: `op` is applied to half-edge `self`, with half-edge `other` as its argument;
// both are indices into the four half-edges of a case.
struct Step {
  Op op;
  int self;
  int other;  // -1: null
};
// What the four half-edges must hold once every step has run, given as indices per half-edge, so
// that the next, previous and mate links can be compared without pointers.
struct RelinkCase {
  const char* name;
  std::vector<Step> steps;
  std::array<int, 4> next, previous, mate;  // -1: none
};

// Example, the first case: 1 is mated to 3 and 2 to 0, then 1 is mated to 2; 3 and 0 are left with
// no mate, so the mates read {-1, 2, 1, -1}.
const RelinkCase kRelinkCases[] = {
    {"a new mate unlinks both former mates",
     {{Op::Mate, 1, 3}, {Op::Mate, 2, 0}, {Op::Mate, 1, 2}},
     {-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, 2, 1, -1}},
    {"the current mate again changes nothing",
     {{Op::Mate, 0, 1}, {Op::Mate, 0, 1}},
     {-1, -1, -1, -1}, {-1, -1, -1, -1}, {1, 0, -1, -1}},
    {"a null mate unlinks both sides",
     {{Op::Mate, 0, 1}, {Op::Mate, 0, -1}},
     {-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}},
    {"chaining after P takes P from its former next",
     {{Op::After, 1, 0}, {Op::After, 2, 3}, {Op::After, 2, 0}},
     {2, -1, -1, -1}, {-1, -1, 0, -1}, {-1, -1, -1, -1}},
    {"chaining before F takes F from its former previous",
     {{Op::Before, 0, 1}, {Op::Before, 3, 2}, {Op::Before, 0, 2}},
     {2, -1, -1, -1}, {-1, -1, 0, -1}, {-1, -1, -1, -1}},
    {"chaining after null unlinks the previous one",
     {{Op::After, 1, 0}, {Op::After, 1, -1}},
     {-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}},
    {"chaining after itself makes a ring of one",
     {{Op::Before, 0, 1}, {Op::After, 0, 0}},
     {0, -1, -1, -1}, {0, -1, -1, -1}, {-1, -1, -1, -1}},
    {"a ring of four closed by one ChainBefore",
     {{Op::After, 1, 0}, {Op::After, 2, 1}, {Op::After, 3, 2}, {Op::Before, 3, 0}},
     {1, 2, 3, 0}, {3, 0, 1, 2}, {-1, -1, -1, -1}},
};

using RelinkTest = TopologyTest;

// Each case gets four fresh half-edges, so no links carry over from an earlier case; every step
// must return S_OK before any link is checked.
TEST_F(RelinkTest, MateAndRingSettersLinkBothSides) {
  for (const RelinkCase& c : kRelinkCases) {
    SCOPED_TRACE(c.name);
    // `h` keeps the half-edges alive for the whole case, and the internal pointers in `raw` stay
    // valid only as long as it does.
    std::array<ComPtr<IOVHEdge>, 4> h;
    std::array<HalfEdge*, 4> raw{};
    for (int i = 0; i < 4; ++i) raw[i] = Internal<HalfEdge>(h[i] = Make<IOVHEdge>(CLSID_OVHEdge));
    for (const Step& s : c.steps) {
      // An `other` of -1 passes nullptr, which the null-mate and null-chain cases rely on.
      IOVHEdge* other = s.other < 0 ? nullptr : h[s.other].get();
      HRESULT hr = s.op == Op::Mate    ? h[s.self]->SetMate(other)
                   : s.op == Op::After ? h[s.self]->ChainAfter(other)
                                       : h[s.self]->ChainBefore(other);
      ASSERT_EQ(hr, S_OK);
    }
    // Maps a link back to its index, or to -1 for null or any pointer that is not one of the four
    // half-edges.
    auto index = [&](const HalfEdge* p) {
      for (int i = 0; i < 4; ++i)
        if (raw[i] == p) return i;
      return -1;
    };
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(index(raw[i]->Next()), c.next[i]) << "next of " << i;
      EXPECT_EQ(index(raw[i]->Previous()), c.previous[i]) << "previous of " << i;
      EXPECT_EQ(index(raw[i]->Mate()), c.mate[i]) << "mate of " << i;
    }
  }
}

// Mates made and let go of in numbers beyond one block of life cells: a link
// reads as absent once its target died, and the cells given back serve new
// links without touching the ones still live.
TEST_F(RelinkTest, LinksOutliveTheirTargetsAcrossReusedCells) {
  // 1200 half-edges are alive at once before any of them dies.
  constexpr int kPairs = 600;
  std::vector<ComPtr<IOVHEdge>> kept, mates, later;
  for (int i = 0; i < kPairs; ++i) {
    kept.push_back(Make<IOVHEdge>(CLSID_OVHEdge));
    mates.push_back(Make<IOVHEdge>(CLSID_OVHEdge));
    ASSERT_EQ(kept[i]->SetMate(mates[i].get()), S_OK);
  }
  // Dropping the only reference each even mate has ends its life while its kept partner still
  // links to it.
  for (int i = 0; i < kPairs; i += 2) mates[i] = nullptr;  // the even mates die
  for (int i = 0; i < kPairs; ++i)
    EXPECT_EQ(Internal<HalfEdge>(kept[i])->Mate(), i % 2 ? Internal<HalfEdge>(mates[i]) : nullptr) << i;
  // 300 new half-edges, made after the even mates died; kept[i] for even i gets later[i / 2], so
  // kept[4] is mated to later[2].
  for (int i = 0; i < kPairs; i += 2) {
    later.push_back(Make<IOVHEdge>(CLSID_OVHEdge));
    ASSERT_EQ(kept[i]->SetMate(later.back().get()), S_OK);
  }
  for (int i = 0; i < kPairs; ++i) {
    const HalfEdge* mate = Internal<HalfEdge>(kept[i])->Mate();
    EXPECT_EQ(mate, Internal<HalfEdge>(i % 2 ? mates[i] : later[i / 2])) << i;
    // SetMate links both sides, so every new mate must point back at its kept half-edge.
    EXPECT_EQ(mate->Mate(), Internal<HalfEdge>(kept[i])) << i;
  }
}

// ---- Loop membership -------------------------------------------------------

struct Bench {
  std::array<ComPtr<IOVLoop>, 2> loop;
  std::array<ComPtr<IOVHEdge>, 4> h;
  // Chains each member before the next one in the list and the last before the first: {0, 1, 2}
  // gives 0 to 1 to 2 to 0, and {0} chains 0 before itself.
  void Ring(std::initializer_list<int> members) {  // links the ring, adds nothing
    std::vector<int> order(members);
    for (std::size_t k = 0; k < order.size(); ++k)
      EXPECT_EQ(h[order[k]]->ChainBefore(h[order[(k + 1) % order.size()]].get()), S_OK);
  }
};

// One sequence of steps, run on a fresh Bench, and the loop contents it must leave behind.
struct MembershipCase {
  const char* name;
  std::function<void(Bench&)> steps;
  std::array<std::size_t, 2> members;  // half-edges each loop holds
  std::array<int, 2> first;            // each loop's first half-edge, -1: none
  // Counts half-edges that something other than the test's own references keeps alive, such as a
  // loop holding them.
  int survivors;                       // half-edges alive once the test lets go of them
};

// The cases are built once on the first call and live in a function-local static, since their
// steps are lambdas held in std::function.
const std::vector<MembershipCase>& MembershipCases() {
  static const std::vector<MembershipCase> cases = {
      {"adding twice holds once; the first moves on to the missing next",
       [](Bench& b) {
         EXPECT_EQ(b.loop[0]->AddSubTopo(b.h[0].get()), S_OK);
         EXPECT_EQ(b.loop[0]->AddSubTopo(b.h[0].get()), S_OK);
       },
       {1, 0}, {-1, -1}, 1},
      {"re-adding in a ring moves the first on to its next",
       [](Bench& b) {
         b.Ring({0, 1, 2});
         // 2 is added twice, yet the table expects three members with 0 first.
         for (int i : {0, 1, 2, 2}) {
           EXPECT_EQ(b.loop[0]->AddSubTopo(b.h[i].get()), S_OK);
         }
       },
       {3, 0}, {0, -1}, 3},
      {"removed and added again",
       [](Bench& b) {
         b.Ring({0, 1});
         for (int i : {0, 1}) {
           EXPECT_EQ(b.loop[0]->AddSubTopo(b.h[i].get()), S_OK);
         }
         EXPECT_EQ(b.loop[0]->RemoveSubTopo(b.h[0].get()), S_OK);
         // The second removal fails because 0 is no longer a member.
         EXPECT_EQ(b.loop[0]->RemoveSubTopo(b.h[0].get()), E_INVALIDARG);
         EXPECT_EQ(b.loop[0]->AddSubTopo(b.h[0].get()), S_OK);
       },
       {2, 0}, {0, -1}, 2},
      {"removing the first of a ring makes its next the first",
       [](Bench& b) {
         b.Ring({0, 1, 2});
         for (int i : {0, 1, 2}) {
           EXPECT_EQ(b.loop[0]->AddSubTopo(b.h[i].get()), S_OK);
         }
         EXPECT_EQ(b.loop[0]->RemoveSubTopo(b.h[2].get()), S_OK);
       },
       {2, 0}, {0, -1}, 2},
      {"removing the only half-edge of a ring of one leaves no first",
       [](Bench& b) {
         b.Ring({0});
         EXPECT_EQ(b.loop[0]->AddSubTopo(b.h[0].get()), S_OK);
         EXPECT_EQ(b.loop[0]->RemoveSubTopo(b.h[0].get()), S_OK);
       },
       {0, 0}, {-1, -1}, 0},
      {"a member the ring does not reach cannot be removed",
       [](Bench& b) {
         b.Ring({0, 1});
         for (int i : {3, 0}) {
           EXPECT_EQ(b.loop[0]->AddSubTopo(b.h[i].get()), S_OK);
         }
         // Both 3 and 0 are members here (members 2), but the table expects removing 3 to fail,
         // since the ring {0, 1} through the first member does not include it.
         EXPECT_EQ(b.loop[0]->RemoveSubTopo(b.h[3].get()), E_INVALIDARG);
         // Loop 1 holds nothing, so removing from it fails, and so does removing null.
         EXPECT_EQ(b.loop[1]->RemoveSubTopo(b.h[0].get()), E_INVALIDARG) << "not its owner";
         EXPECT_EQ(b.loop[1]->RemoveSubTopo(nullptr), E_INVALIDARG);
       },
       {2, 0}, {0, -1}, 2},
      {"a ring linked past AddSubTopo is neither held nor released by the loop",
       [](Bench& b) {
         b.Ring({0, 1, 2, 3});
         EXPECT_EQ(b.loop[0]->AddSubTopo(b.h[0].get()), S_OK);
       },
       {1, 0}, {0, -1}, 1},
      {"moving a half-edge to another loop",
       [](Bench& b) {
         b.Ring({0, 1});
         for (int i : {1, 0}) {
           EXPECT_EQ(b.loop[0]->AddSubTopo(b.h[i].get()), S_OK);
         }
         // 0 ends up in loop 1 only: loop 0 keeps 1 as its first, and loop 1 holds 0 as its first.
         EXPECT_EQ(b.loop[1]->AddSubTopo(b.h[0].get()), S_OK);
       },
       {1, 1}, {1, 0}, 2},
      {"moving the first of a ring of one leaves it first of both",
       [](Bench& b) {
         b.Ring({0});
         EXPECT_EQ(b.loop[0]->AddSubTopo(b.h[0].get()), S_OK);
         // The table expects 0 to count once in each loop and to be first of both.
         EXPECT_EQ(b.loop[1]->AddSubTopo(b.h[0].get()), S_OK);
       },
       {1, 1}, {0, 0}, 1},
  };
  return cases;
}

using MembershipTest = TopologyTest;

TEST_F(MembershipTest, LoopsHoldEachMemberOnceWhateverTheSequence) {
  for (const MembershipCase& c : MembershipCases()) {
    SCOPED_TRACE(c.name);
    // A fresh Bench for each case keeps one case's objects and links from reaching the next.
    Bench b;
    for (auto& l : b.loop) l = Make<IOVLoop>(CLSID_OVLoop);
    for (auto& h : b.h) h = Make<IOVHEdge>(CLSID_OVHEdge);
    std::array<HalfEdge*, 4> raw{};
    // Raw pointers are taken before the steps run, because the steps leave the ComPtrs alone but
    // the checks need fixed identities to compare against.
    for (int i = 0; i < 4; ++i) raw[i] = Internal<HalfEdge>(b.h[i]);
    c.steps(b);
    for (int l = 0; l < 2; ++l) {
      const Loop* loop = Internal<Loop>(b.loop[l]);
      EXPECT_EQ(loop->MemberCount(), c.members[l]) << "loop " << l;
      EXPECT_EQ(loop->First(), c.first[l] < 0 ? nullptr : raw[c.first[l]]) << "loop " << l;
    }
    // Once the test lets go of its half-edges, only the loops can keep them alive: in the moving
    // case, 2 loops plus 2 survivors give 4 live objects.
    for (auto& h : b.h) h.Reset();
    EXPECT_EQ(Live(), 2 + c.survivors);
    // Releasing the loops must also free every half-edge they held, including rings of one and
    // members shared by both loops.
    for (auto& l : b.loop) l.Reset();
    EXPECT_EQ(Live(), 0);
  }
}

}  // namespace
}  // namespace ov::topology::testing
