// What the geometry an import makes costs in memory: the bytes asked of
// operator new and taken from the shared pool (where the objects live) to
// make an object through its class factory and give it its data, as the
// kernel writer does. A model of 10,000 boxes holds some 240,000
// straight pcurves, 120,000 lines and 60,000 planes, so a few bytes more
// each is megabytes.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "geometry_classes.h"
#include "kept_evaluator.h"
#include "kernel/dm_eval.h"
#include "kernel/geometry_interfaces.h"
#include "platform/com.h"
#include "platform/com_module.h"
#include "platform/com_ptr.h"
#include "platform/slab_pool.h"
#include "testing/counted_new.h"

namespace ov::geometry {
namespace {

using ov::testing::AskedBy;

class GeometryFootprint : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(CoInitialize(nullptr), S_OK); }
  void TearDown() override {
    made_.clear();
    EXPECT_EQ(ServerModule().LockCount(), 0);
    CoUninitialize();
  }

  // The slots of the shared pool in use, of every size, and their bytes.
  static ov::testing::Asked PoolInUse() {
    ov::testing::Asked used{};
    for (std::size_t size = SlabPool::kGrain; size <= SlabPool::kLargest; size += SlabPool::kGrain) {
      const std::size_t slots = SlabPool::Shared().UsageOf(size).slots;
      used.bytes += slots * size;
      used.blocks += slots;
    }
    return used;
  }

  // The bytes and blocks (heap blocks and pool slots) to make one object of
  // the factory's class and hand it its data, the factory already in hand and
  // one object made before (a model makes many; what the first one sets up
  // once is not its share).
  template <class I>
  ov::testing::Asked MakeAndGive(IClassFactory* factory, HRESULT (*give)(I*)) {
    ov::testing::Asked asked{};
    for (int i = 0; i < 2; ++i) {
      ComPtr<I> object;
      const ov::testing::Asked pooled = PoolInUse();
      asked = AskedBy([&] {
        ASSERT_EQ(factory->CreateInstance(nullptr, IidOf<I>(), object.PutVoid()), S_OK);
        EXPECT_EQ(give(object.get()), S_OK);
      });
      const ov::testing::Asked pooledAfter = PoolInUse();
      asked.bytes += pooledAfter.bytes - pooled.bytes;
      asked.blocks += pooledAfter.blocks - pooled.blocks;
      made_.push_back(ComPtr<IUnknown>(object.get()));
    }
    return asked;
  }

  std::vector<ComPtr<IUnknown>> made_;
};

// A straight pcurve as the kernel writer gives it: order 2, two poles,
// clamped knots, weights 1.
HRESULT GiveStraightPCurve(IOVGeoNurbs2* curve) {
  std::array<double, 4> poles{0.0, 0.0, 25.0, 0.0};
  std::array<double, 4> knots{0.0, 0.0, 25.0, 25.0};
  std::array<double, 2> weights{1.0, 1.0};
  return curve->SetBSplineData(2, 2, 1, 0, 0, poles.data(), knots.data(), weights.data());
}

HRESULT GiveLine(IOVGeoLine3* line) {
  std::array<double, 3> origin{1.0, 2.0, 3.0};
  std::array<double, 3> direction{0.0, 0.0, 1.0};
  return line->SetLineData(origin.data(), direction.data());
}

HRESULT GivePoint(IOVGeoPoint3* point) {
  std::array<double, 3> xyz{1.0, 2.0, 3.0};
  return point->set_COORD(xyz.data());
}

// A box's face as the kernel writer gives it: a flat patch of degree 1 by 1.
HRESULT GiveFlatPatch(IOVGeoNurbsSurface* surface) {
  std::array<INT, 2> order{2, 2};
  std::array<INT, 2> poleCount{2, 2};
  std::array<CHAR, 2> closed{0, 0};
  std::array<CHAR, 2> periodic{0, 0};
  std::array<double, 12> poles{0, 0, 0, 10, 0, 0, 0, 10, 0, 10, 10, 0};
  std::array<double, 4> knots{0.0, 0.0, 10.0, 10.0};
  std::array<double, 4> weights{1.0, 1.0, 1.0, 1.0};
  return surface->SetBSplineData(order.data(), poleCount.data(), 0, closed.data(), periodic.data(), 1, poles.data(),
                                 knots.data(), knots.data(), weights.data());
}

HRESULT GivePlane(IOVGeoPlane3* plane) {
  std::array<double, 3> origin{1.0, 2.0, 3.0};
  std::array<double, 3> normal{0.0, 0.0, 1.0};
  std::array<double, 3> xDirection{1.0, 0.0, 0.0};
  return plane->SetPlaneData2(origin.data(), normal.data(), xDirection.data());
}

// The most each may take, and in how many blocks. Before it was slimmed, a
// straight pcurve took 288 bytes in four blocks: the object 208 (of it 96 for
// three vectors and the flags, 40 for the kept evaluator's bookkeeping) and
// its poles, knots and weights in three blocks of their own. Then 184 in two:
// the object 120 (its arrays behind one pointer, the bookkeeping in 18 bytes
// with the reference count in their padding) and one block of poles and
// knots, its weights of 1 shared. Now 168 in one: the poles and knots in the
// object's own room, its ISupportErrorInfo made on request; 160 in the shared
// pool, its IPersist and IPersistStream made on request too. A line took 120
// and a point 112, then 104 each: the line's dispatch twin and the point's
// moniker source are made on request, the line's classifying interface is
// its IOVGeoLine3; the line 88 now, its ISupportErrorInfo, IPersist and
// IPersistStream made on request. The point 64 now: its ISupportErrorInfo,
// persistence, IOVTransformable, DMRenderable and DMBoundingBox made on
// request (a vertex's drawing reads it through IOVDMPoint). A flat NURBS patch took 232 and its four
// arrays (poles, two rows of knots, weights) 192 in blocks of their own; its
// object 208 now (ISupportErrorInfo and the persistence interfaces made on
// request, the classifying IOVGeoSurface3 its IOVGeoNurbsSurface), 400 in
// five blocks with its arrays; now 280 in one, the poles and knots in the
// object's own room, its weights of 1 shared. Objects lie in the pool without
// the heap's header. A NURBS object's kept-evaluator bookkeeping is 14 bytes
// (a 32-bit owner token): the straight pcurve 152, the flat patch 272; the
// pcurve 144 with its DMBSplineCurve2Data made on request, the line 80 with
// its DMLine3Data. A plane takes 208,
// nearly all of it interface tables and coordinates, the reference count
// beside the change counter.
TEST_F(GeometryFootprint, ImportedGeometryTakesAtMostItsShare) {
  const ov::testing::Asked pcurve = MakeAndGive<IOVGeoNurbs2>(FactoryOf_OVGeoNurbs2(), GiveStraightPCurve);
  const ov::testing::Asked line = MakeAndGive<IOVGeoLine3>(FactoryOf_OVGeoLine3(), GiveLine);
  const ov::testing::Asked point = MakeAndGive<IOVGeoPoint3>(FactoryOf_OVGeoPoint3(), GivePoint);
  const ov::testing::Asked patch = MakeAndGive<IOVGeoNurbsSurface>(FactoryOf_OVGeoNurbsSurface(), GiveFlatPatch);
  const ov::testing::Asked plane = MakeAndGive<IOVGeoPlane3>(FactoryOf_OVGeoPlane3(), GivePlane);
  std::printf("straight pcurve: %zu bytes in %zu blocks, line: %zu, point: %zu, flat patch: %zu in %zu, plane: %zu\n",
              pcurve.bytes, pcurve.blocks, line.bytes, point.bytes, patch.bytes, patch.blocks, plane.bytes);
  EXPECT_LE(pcurve.bytes, 144u);
  EXPECT_EQ(pcurve.blocks, 1u) << "the poles and knots in the object's block";
  EXPECT_LE(line.bytes, 80u);
  EXPECT_LE(point.bytes, 64u);
  EXPECT_LE(patch.bytes, 272u);
  EXPECT_EQ(patch.blocks, 1u) << "the poles and knots in the object's slot";
  EXPECT_LE(plane.bytes, 208u);
  EXPECT_GT(pcurve.bytes, 0u) << "the counter sees the curve made";
}

// Once the process's bound on kept evaluators is reached, every evaluator
// kept lets go of an older one: the new one takes the block of one let go of,
// and keeping asks the heap for nothing. An import past the bound keeps the
// evaluators of tens of thousands of objects so, one after another.
TEST(KeptEvaluatorBlocks, KeepingPastTheBoundAsksTheHeapForNothing) {
  struct Small {
    explicit Small(const int&) {}
    std::size_t BytesHeld() const { return sizeof(*this); }
  };
  using Kept = KeptEvaluator<Small, int>;
  KeptBudget& budget = KeptBudget::Process();
  const std::size_t bound = budget.Bound();
  const int data = 0;
  const auto keep = [&](Kept& kept) {
    for (std::uint32_t call = 0; call <= Kept::kFreshCalls; ++call) kept.With(data, [](Small&) { return 0; });
  };
  std::array<Kept, 40> objects;
  budget.SetBound(budget.Held());
  keep(objects[0]);
  keep(objects[1]);  // lets go of the first
  const ov::testing::Asked asked = AskedBy([&] {
    for (std::size_t i = 2; i < objects.size(); ++i) keep(objects[i]);
  });
  budget.SetBound(bound);
  EXPECT_EQ(asked.blocks, 0u);
  EXPECT_GT(objects.back().BytesHeld(), sizeof(Kept)) << "the last object keeps its evaluator";
  EXPECT_EQ(objects[objects.size() - 2].BytesHeld(), sizeof(Kept)) << "the one before was let go of";
}

}  // namespace
}  // namespace ov::geometry
