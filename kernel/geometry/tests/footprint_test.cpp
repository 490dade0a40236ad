// What the geometry an import makes costs in memory: the bytes asked of
// operator new to make an object through its class factory and give it its
// data, as the kernel writer does. A model of 10,000 boxes holds some 240,000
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

  // The bytes to make one object of the factory's class and hand it its
  // data, the factory already in hand and one object made before (a model
  // makes many; what the first one sets up once is not its share).
  template <class I>
  std::size_t BytesToMake(IClassFactory* factory, HRESULT (*give)(I*)) {
    std::size_t bytes = 0;
    for (int i = 0; i < 2; ++i) {
      ComPtr<I> object;
      bytes = AskedBy([&] {
                ASSERT_EQ(factory->CreateInstance(nullptr, IidOf<I>(), object.PutVoid()), S_OK);
                EXPECT_EQ(give(object.get()), S_OK);
              }).bytes;
      made_.push_back(ComPtr<IUnknown>(object.get()));
    }
    return bytes;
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

HRESULT GivePlane(IOVGeoPlane3* plane) {
  std::array<double, 3> origin{1.0, 2.0, 3.0};
  std::array<double, 3> normal{0.0, 0.0, 1.0};
  std::array<double, 3> xDirection{1.0, 0.0, 0.0};
  return plane->SetPlaneData2(origin.data(), normal.data(), xDirection.data());
}

// The most each may take. Before it was slimmed, a straight pcurve took 288
// bytes in four blocks: the object 208 (of it 96 for three vectors and the
// flags, 40 for the kept evaluator's bookkeeping) and its poles, knots and
// weights in three blocks of their own. Now it takes 184 in two: the object
// 120 (its arrays behind one pointer, the bookkeeping in 18 bytes with the
// reference count in their padding) and one block of poles and knots, its
// weights of 1 shared. A line takes 120 and a plane 208, nearly all of it
// interface tables and coordinates, the reference count beside the change
// counter.
TEST_F(GeometryFootprint, ImportedGeometryTakesAtMostItsShare) {
  const std::size_t pcurve = BytesToMake<IOVGeoNurbs2>(FactoryOf_OVGeoNurbs2(), GiveStraightPCurve);
  const std::size_t line = BytesToMake<IOVGeoLine3>(FactoryOf_OVGeoLine3(), GiveLine);
  const std::size_t plane = BytesToMake<IOVGeoPlane3>(FactoryOf_OVGeoPlane3(), GivePlane);
  std::printf("straight pcurve: %zu bytes, line: %zu bytes, plane: %zu bytes\n", pcurve, line, plane);
  EXPECT_LE(pcurve, 184u);
  EXPECT_LE(line, 120u);
  EXPECT_LE(plane, 208u);
  EXPECT_GT(pcurve, 0u) << "the counter sees the curve made";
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
