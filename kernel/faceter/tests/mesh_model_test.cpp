// The mesh model's record operations: the merge ring of the vertex store,
// evaluation on first use, loop lists, triangles and their edge records.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

#include <random>
#include <vector>

#include "kernel/dm_unsupported.h"
#include "mesh_holder.h"
#include "platform/com_object.h"

namespace ov::faceter {
namespace {

// The keys of the ordered ring, from its first (smallest) vertex round to the anchor.
std::vector<USHORT> Ring(const VertexStore& store) {
  std::vector<USHORT> ring;
  USHORT i = store[store.RingAnchor()].next;
  for (std::size_t n = 0; n <= store.Count(); ++n) {
    ring.push_back(i);
    if (i == store.RingAnchor()) break;
    i = store[i].next;
  }
  return ring;
}

TEST(VertexStoreTest, NearbyPointsMergeAndOthersJoinTheRingInKeyOrder) {
  VertexStore store(16);
  store.SetMergeTolerance(0.1);
  const USHORT a = store.AddOrFindVertex({1.0, 1.0}, kTagGrid);
  EXPECT_EQ(store.AddOrFindVertex({1.05, 0.98}, kTagBoundary), a) << "within the tolerance";
  EXPECT_EQ(store.Count(), 1);
  const USHORT sameKey = store.AddOrFindVertex({2.0, 0.0}, kTagBoundary);  // key 2 as a's, 1.41 away
  EXPECT_NE(sameKey, a);
  const USHORT largest = store.AddOrFindVertex({3.0, 3.0}, kTagBoundary);
  EXPECT_EQ(store.RingAnchor(), largest) << "the largest key becomes the anchor";
  const USHORT smallest = store.AddOrFindVertex({0.1, 0.0}, kTagBoundary);
  // An equal key is not smaller, so the new vertex goes in front of a.
  EXPECT_EQ(Ring(store), (std::vector<USHORT>{smallest, sameKey, a, largest}));
  EXPECT_EQ(store[sameKey].key, 2.0);
}

TEST(VertexStoreTest, TheRingStaysSortedAndCompleteUnderManyInsertions) {
  VertexStore store(500);
  store.SetMergeTolerance(1e-3);
  std::mt19937 random(7);
  std::uniform_real_distribution<double> coordinate(-5.0, 5.0);
  for (int i = 0; i < 400; ++i) store.AddOrFindVertex({coordinate(random), coordinate(random)}, kTagGrid);
  const auto ring = Ring(store);
  ASSERT_EQ(ring.size(), store.Count());
  for (std::size_t i = 1; i < ring.size(); ++i) EXPECT_LE(store[ring[i - 1]].key, store[ring[i]].key);
}

// Keys are abs(u) + abs(v): two points less than the tolerance apart along
// a diagonal differ in key by up to sqrt(2) times it, and must still merge.
TEST(VertexStoreTest, NearPointsMergeInEveryDirection) {
  const double step = 0.00099 / std::sqrt(2.0);
  const GeoVector2 offsets[] = {{step, step}, {-step, -step}, {0.00099, 0}, {0, -0.00099}, {step, -step}};
  for (const GeoVector2& d : offsets) {
    VertexStore store;
    store.SetMergeTolerance(1e-3);
    const USHORT first = store.AddOrFindVertex({1, 1}, kTagBoundary);
    EXPECT_EQ(store.AddOrFindVertex({1 + d.x, 1 + d.y}, kTagBoundary), first) << d.x << ", " << d.y;
    EXPECT_EQ(store.Count(), 1);
    EXPECT_NE(store.AddOrFindVertex({1 + 2 * d.x, 1 + 2 * d.y}, kTagBoundary), first) << "twice as far";
  }
}

// Counts its calls and answers (u, v, u + v) everywhere, normal (0, 0, 1),
// curvatures 1 then 2.
class CountingSurface : public SurfaceEvalUnsupported {
 public:
  OV_INTERFACE_TABLE(CountingSurface, OV_INTERFACE(DMSurfaceEval))
  int calls = 0;
  HRESULT STDMETHODCALLTYPE ParamsToPoints(ULONG, const double* uv, double* p) override {
    ++calls;
    p[0] = uv[0], p[1] = uv[1], p[2] = uv[0] + uv[1];
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetNormals(ULONG, const double*, double* n) override {
    ++calls;
    n[0] = 0, n[1] = 0, n[2] = 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetCurvatures(ULONG, const double*, double* directions, double* k1, double* k2) override {
    ++calls;
    EXPECT_EQ(directions, nullptr);
    *k1 = 1.0, *k2 = 2.0;
    return S_OK;
  }
};

// A grid's nodes share keys all along its diagonals, so a lookup meets long
// stretches of equal keys; whatever way it takes, it answers the vertex a
// walk of the ring in order meets first within the tolerance (and key reach).
TEST(VertexStoreTest, LookupsAlongLongStretchesOfEqualKeysAnswerTheFirstInRingOrder) {
  VertexStore store;
  const double tolerance = 0.02;
  store.SetMergeTolerance(tolerance);
  const auto firstInRing = [&](const GeoVector2& p) -> USHORT {
    if (store.Count() == 0) return kNone;
    const double key = std::abs(p.x) + std::abs(p.y);
    for (USHORT v : Ring(store))
      if (std::abs(store[v].key - key) < tolerance * 1.4143 && Distance2(store.VertexUV(v), p) < tolerance) return v;
    return kNone;
  };
  std::mt19937 random(11);
  std::uniform_int_distribution<int> node(0, 40);
  std::uniform_real_distribution<double> jitter(-0.015, 0.015);
  for (int i = 0; i < 3000; ++i) {
    // Grid nodes 0.025 apart (closer than twice the tolerance), some moved a little.
    GeoVector2 p{0.025 * node(random), 0.025 * node(random)};
    if (i % 3 == 0) p = {p.x + jitter(random), p.y + jitter(random)};
    const USHORT expected = firstInRing(p);
    const USHORT count = store.Count();
    const USHORT found = store.AddOrFindVertex(p, kTagGrid);
    if (expected != kNone) {
      EXPECT_EQ(found, expected) << "lookup " << i;
      EXPECT_EQ(store.Count(), count);
    } else {
      EXPECT_EQ(found, count) << "lookup " << i << " adds a vertex";
    }
  }
}

// A store that nothing has looked into keeps its ring unthreaded; it answers
// every lookup as a store threaded all along does, through a change of
// tolerance and among many equal keys (points mirrored about the axes), and
// threads the same ring when first looked into.
TEST(VertexStoreTest, AnUnthreadedRingAnswersAsAThreadedOne) {
  VertexStore deferred, threaded;
  deferred.SetMergeTolerance(0.02);
  threaded.SetMergeTolerance(0.02);
  threaded.RingAnchor();  // looked into before the first vertex
  std::mt19937 random(5);
  std::uniform_int_distribution<int> node(-20, 20);
  std::uniform_real_distribution<double> jitter(-0.015, 0.015);
  for (int i = 0; i < 2000; ++i) {
    if (i == 1000) {
      deferred.SetMergeTolerance(0.005);
      threaded.SetMergeTolerance(0.005);
    }
    GeoVector2 p{0.025 * node(random), 0.025 * node(random)};
    if (i % 3 == 0) p = {p.x + jitter(random), p.y + jitter(random)};
    ASSERT_EQ(deferred.AddOrFindVertex(p, kTagGrid), threaded.AddOrFindVertex(p, kTagGrid)) << "lookup " << i;
  }
  EXPECT_EQ(Ring(deferred), Ring(threaded));
  EXPECT_EQ(deferred.RingAnchor(), threaded.RingAnchor());
}

// The deferred lookup sees the cells round a point from where the point lies
// in its own cell: points just inside, on and just beyond the tolerance of a
// cell's end, near the origin and far out (where the cells are worked out one
// by one), are answered as a threaded store answers them.
TEST(VertexStoreTest, PointsAtTheEndsOfHashCellsAreFoundAsInAThreadedRing) {
  const double tolerance = 0.02;
  const double cell = 4 * tolerance;  // the hash's cells, their ends at odd multiples of half a cell
  const double offsets[] = {-1.5, -1.01, -1, -0.99, -0.5, 0, 0.5, 0.99, 1, 1.01, 1.5};
  for (const double origin : {0.0, 1e6, 1e11}) {
    VertexStore deferred, threaded;
    deferred.SetMergeTolerance(tolerance);
    threaded.SetMergeTolerance(tolerance);
    threaded.RingAnchor();
    std::mt19937 random(3);
    std::uniform_int_distribution<int> end(-3, 3), offset(0, static_cast<int>(std::size(offsets)) - 1);
    for (int i = 0; i < 1500; ++i) {
      const auto near = [&] { return origin + (end(random) + 0.5) * cell + offsets[offset(random)] * tolerance; };
      const GeoVector2 p{near(), near()};
      ASSERT_EQ(deferred.AddOrFindVertex(p, kTagGrid), threaded.AddOrFindVertex(p, kTagGrid))
          << "origin " << origin << ", lookup " << i;
    }
    EXPECT_EQ(Ring(deferred), Ring(threaded)) << origin;
  }
}

// Two vertices of one key, each within the tolerance of a point but not of
// each other: the ring holds the newer first, so the lookup answers it,
// whether the ring is threaded or not.
TEST(VertexStoreTest, OfTwoCandidatesOfOneKeyTheNewerIsFound) {
  for (const bool threadFirst : {false, true}) {
    VertexStore store;
    store.SetMergeTolerance(0.25);
    if (threadFirst) store.RingAnchor();
    const USHORT older = store.AddOrFindVertex({1.125, 0.875}, kTagGrid);
    const USHORT newer = store.AddOrFindVertex({0.875, 1.125}, kTagGrid);  // key 2 too, 0.35 away
    ASSERT_NE(older, newer);
    EXPECT_EQ(store.AddOrFindVertex({1.0, 1.0}, kTagGrid), newer) << "threaded first: " << threadFirst;
    EXPECT_EQ(Ring(store), (std::vector<USHORT>{newer, older}));
  }
}

TEST(VertexStoreTest, SurfaceValuesAreEvaluatedOnceWhenFirstAskedFor) {
  auto surface = ComObject<CountingSurface>::Create();
  VertexStore store(4, surface.get());
  const USHORT v = store.AddVertex({2.0, 3.0}, kTagGrid);
  EXPECT_EQ(surface->calls, 0);
  for (int twice = 0; twice < 2; ++twice) {
    const GeoVector3 p = store.EnsureVertexXYZ(v);
    EXPECT_EQ(p.z, 5.0);
    EXPECT_EQ(store.EnsureVertexNormal(v).z, 1.0);
    const auto [minimum, maximum] = store.EnsureVertexCurvatures(v);
    EXPECT_EQ(minimum, 2.0) << "the second curvature is the minimum";
    EXPECT_EQ(maximum, 1.0);
  }
  EXPECT_EQ(surface->calls, 3);
}

TEST(LoopListTest, LoopsStayClosedAndOnlyTheFirstMakesTheBox) {
  VertexStore store(8);
  LoopList loops(store, 8);
  EXPECT_TRUE(loops.LoopBox().IsEmpty());
  const USHORT v0 = store.AddVertex({0, 0}, kTagBoundary);
  const USHORT v1 = store.AddVertex({2, 0}, kTagBoundary);
  const USHORT v2 = store.AddVertex({2, 1}, kTagBoundary);
  const USHORT far = store.AddVertex({9, 9}, kTagBoundary);
  const USHORT head = loops.StartLoop(v0);
  EXPECT_EQ(loops.Item(head).next, head);
  loops.AppendLoopItem(v1);
  const USHORT last = loops.AppendLoopItem(v2);
  EXPECT_EQ(loops.Item(last).next, head);
  const USHORT hole = loops.StartLoop(far);
  loops.AppendLoopItem(v0);
  EXPECT_EQ(loops.Item(loops.ItemCount() - 1).next, hole);
  EXPECT_EQ(loops.LoopCount(), 2);
  const GeoBox2 box = loops.LoopBox();
  EXPECT_EQ(box.Min().x, 0.0);
  EXPECT_EQ(box.Max().x, 2.0);
  EXPECT_EQ(box.Max().y, 1.0);
}

// Every store grows as needed; only the 16-bit indices bound it, so that no
// index or count handed out reaches kNone.
TEST(LoopListTest, StoresGrowUpToTheSixteenBitLimitAndRefuseBeyond) {
  VertexStore store;
  store.SetMergeTolerance(1e-6);
  store.AddOrFindVertex({0, 0}, kTagBoundary);
  // A point of the store itself handed back in, while the store grows.
  for (std::size_t k = 1; k < 1000; ++k) store.AddVertex(store.VertexUV(static_cast<USHORT>(k - 1)), kTagBoundary);
  EXPECT_EQ(store.VertexUV(999).x, 0.0);
  for (std::size_t k = store.Count(); k < kMaxMeshRecords; ++k)
    store.AddVertex({static_cast<double>(k), 0}, kTagBoundary);
  EXPECT_THROW(store.AddVertex({0, 0}, kTagBoundary), ComError) << "vertex 65535 would be kNone";
  EXPECT_THROW(store.AddOrFindVertex({5, 5}, kTagBoundary), ComError);
  EXPECT_EQ(store.Count(), kMaxMeshRecords);

  LoopList loops(store);
  EXPECT_THROW(loops.AppendLoopItem(0), ComError) << "no loop to append to";
  for (USHORT k = 0; k < 200; ++k) loops.StartLoop(k);
  EXPECT_EQ(loops.LoopCount(), 200) << "no cap on loops";
  while (loops.ItemCount() < kMaxMeshRecords) loops.AppendLoopItem(0);
  EXPECT_THROW(loops.AppendLoopItem(0), ComError) << "item limit";
  EXPECT_THROW(loops.StartLoop(0), ComError) << "item limit";
  EXPECT_EQ(loops.LoopCount(), 200) << "a refused loop is not opened";
}

TEST(MeshHolderTest, EdgeRecordsPairTrianglesOnlyWhenMatesAreWanted) {
  MeshHolder mesh;
  mesh.ResetTriangles(8);
  mesh.AddTriangle(kNone, 0, 1, 2);
  EXPECT_EQ(mesh.Triangle(0).state, kTriangleKept);

  mesh.options = kOptionMates;
  mesh.edges = std::make_unique<EdgeList>(16);
  const USHORT t1 = mesh.AddTriangle(kNone, 0, 1, 2);
  const USHORT t2 = mesh.AddTriangle(kNone, 2, 1, 3);  // shares side 1-2
  ASSERT_EQ(mesh.edges->Count(), 5);
  const EdgeRecord& shared = (*mesh.edges)[mesh.edges->Find(1, 2)];
  EXPECT_EQ(shared.t0, t1);
  EXPECT_EQ(shared.s0, 1);
  EXPECT_EQ(shared.t1, t2);
  EXPECT_EQ(shared.s1, 0);
  for (const FacetTriangle& t : mesh.Triangles())
    for (USHORT mate : t.mates) EXPECT_EQ(mate, kNone) << "mates come from the records later";
}

TEST(MeshHolderTest, ANewTriangleTakesTheSlotOfTheOneItReplaces) {
  MeshHolder mesh;
  mesh.options = kOptionMates;
  mesh.ResetTriangles(8);
  mesh.edges = std::make_unique<EdgeList>(16);
  mesh.AddTriangle(kNone, 0, 1, 2);                  // 0: the outside neighbour
  mesh.AddTriangle(kNone, 1, 0, 3);                  // 1: replaced below
  const USHORT t = mesh.AddTriangle(1, 0, 1, 4);    // shares 0-1 with 0 and replaces 1
  const EdgeRecord& r = (*mesh.edges)[mesh.edges->Find(0, 1)];
  EXPECT_EQ(r.t0, 0);
  EXPECT_EQ(r.t1, t);
  EXPECT_EQ(r.s1, 0);
}

TEST(MeshHolderTest, DeletingATriangleUnlinksItFromItsMates) {
  MeshHolder mesh;
  mesh.ResetTriangles(4);
  const USHORT a = mesh.AddTriangleRecord(0, 1, 2, false);
  const USHORT b = mesh.AddTriangleRecord(2, 1, 3, false);
  const USHORT lone = mesh.AddTriangleRecord(4, 5, 6, true);
  mesh.Triangle(a).mates[1] = b;
  mesh.Triangle(b).mates[0] = a;
  mesh.DeleteTriangle(a);
  EXPECT_EQ(mesh.Triangle(a).state, kTriangleDeleted);
  EXPECT_EQ(mesh.Triangle(a).mates[1], kNone);
  EXPECT_EQ(mesh.Triangle(b).mates[0], kNone);
  mesh.DeleteTriangle(lone);
  EXPECT_EQ(mesh.Triangle(lone).state, kTriangleDeleted);
  EXPECT_EQ(mesh.Triangle(lone).vertices[2], 6);
}

TEST(MeshHolderTest, TrianglesGrowUpToTheSixteenBitLimit) {
  MeshHolder mesh;
  mesh.ResetTriangles(4);
  for (std::size_t k = 0; k < kMaxMeshRecords; ++k) mesh.AddTriangleRecord(0, 1, 2, true);
  EXPECT_THROW(mesh.AddTriangleRecord(0, 1, 2, true), ComError);
  EXPECT_EQ(mesh.TriangleCount(), kMaxMeshRecords);
}

}  // namespace
}  // namespace ov::faceter
