#pragma once
// A kernel writer over the geometry server registered at build time (a
// private copy of that registry per test), with builders of small neutral
// surfaces in the toolkit's pool, which each test frees whole.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "kernel/dm_eval.h"
#include "kernel/geo_constants.h"
#include "kernelwriter/kernel_calls.h"
#include "kernelwriter/ole_dm_writer.h"
#include "platform/com.h"
#include "testing/temp_registry.h"
#include "toolkit/pool.h"

namespace ov::kernelwriter_test {

// The writer with its surface construction open to the tests.
class TestWriter : public COleDMWriter {
 public:
  TestWriter() : COleDMWriter(nullptr, false) {}
  using COleDMWriter::BuildPlaneSurface;
  const GeoTransform2& face_transform() const { return face_transform_; }
  bool has_parameter_transform() const { return has_parameter_transform_ != 0; }
  bool split_parameter() const { return split_parameter_ != 0; }
  std::int32_t split_count() const { return split_count_; }
  const GeoTransform2& lower_split_transform() const { return lower_split_transform_; }
  const GeoTransform2& upper_split_transform() const { return upper_split_transform_; }
  void set_no_3d_boundary(bool flag) { no_3d_boundary_ = flag ? 1 : 0; }
};

class SurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(OV_KERNELWRITER_REGISTRY, registry_.path(),
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    writer_ = std::make_unique<TestWriter>();
  }
  void TearDown() override {
    writer_.reset();
    CoUninitialize();
    st_free_all();
    unit_factor = 1.0;
  }

  // The kernel surface's point at (u, v).
  static GeoVector3 PointAt(IUnknown* surface, const GeoVector2& uv) {
    ComPtr<DMSurfaceEval> eval;
    EXPECT_EQ(surface->QueryInterface(IidOf<DMSurfaceEval>(), eval.PutVoid()), S_OK);
    GeoVector3 point;
    EXPECT_EQ(eval->ParamsToPoints(1, &uv.x, &point.x), S_OK);
    return point;
  }
  static void ExpectNear(const GeoVector3& actual, const GeoVector3& expected, double tolerance = 1e-9) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
  }

  testing::TempRegistry registry_;
  std::unique_ptr<TestWriter> writer_;
};

// Neutral records in the pool.
cartesian_point* Point(const GeoVector3& p);
direction* Direction(const GeoVector3& d);
select_ref* Select(entity_code code, void* target);
// The face over basis.
curve_bounded_surface* FaceOver(select_ref* basis);
plane* Plane(const GeoVector3& origin, const GeoVector3& x, const GeoVector3& z);
// The revolution of the line p1 -> p2 about the axis through a along w.
surface_of_revolution* Revolution(const GeoVector3& p1, const GeoVector3& p2, const GeoVector3& a,
                                  const GeoVector3& w);
rectangular_trimmed_surface* Trimmed(select_ref* basis, double u1, double u2, double v1, double v2);
// A rational surface from a u-major grid of points and weights, each knot
// vector given as distinct values with multiplicities.
nurbs_surface* Nurbs(int u_degree, int v_degree, const std::vector<std::vector<GeoVector3>>& points,
                     const std::vector<std::vector<double>>& weights, const std::vector<double>& u_knots,
                     const std::vector<int>& u_multiplicities, const std::vector<double>& v_knots,
                     const std::vector<int>& v_multiplicities);

// p turned by angle about the axis through a along the unit w (right-handed).
GeoVector3 Rotate(const GeoVector3& p, const GeoVector3& a, const GeoVector3& w, double angle);

}  // namespace ov::kernelwriter_test
