// CATIA surfaces of several patches, read from written files, become kernel
// B-spline surfaces that are the polynomial the patches cut up.
#include <filesystem>
#include <fstream>

#include "catia/conversion.h"
#include "catia/model_list.h"
#include "catia/model_load.h"
#include "catia_testing/container_writer.h"
#include "catia_testing/polynomial_grid.h"
#include "surface_fixture.h"
#include "toolkit/conf_record.h"

namespace ov::kernelwriter_test {
namespace {

using namespace catia_testing;

// Each parameter is a pair of patch counts (u, v) for the known polynomial grid; every instance
// writes that grid as a model file, reads it back and converts it into a kernel surface.
class PatchGridSurfaceTest : public SurfaceTest, public ::testing::WithParamInterface<std::pair<int, int>> {
 protected:
  void SetUp() override {
    SurfaceTest::SetUp();
    // A fresh conf record is made current before its defaults are set; TearDown frees the loaded
    // model first and this record after it.
    set_current_conf(new_conf_record());
    conf_defaults();
  }
  void TearDown() override {
    catia::free_model();
    free_conf_record();
    SurfaceTest::TearDown();
  }
  // The surface's patch grid, as the reader converts it.
  select_ref* ReadSurface(const PolynomialGrid& known) {
    // The surface is written as the only entry, "GRID", of a container, which is then saved as a
    // binary file in the registry's folder so that the reader can load it by path.
    ModelWriter w;
    const Handle surface = AddPatchSurface(w, known.Spec());
    const Bytes bytes = WriteContainer({w.Entry("GRID")});
    const std::string path = (std::filesystem::path(registry_.folder()) / "grid.model").string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    int count = 0, error = 0, model = 1;
    // The file is scanned and then loaded as model 1, and the load is expected to answer 0.
    catia::gimnum_scan(path.c_str(), &count, &error);
    EXPECT_EQ(catia::gimrea_load(&model, path.c_str(), 0, 0, 0, &error), 0);
    auto* grid = new_patch_grid_surface();
    // The converter finds the surface by the number the writer gave it and fills the empty patch
    // grid; an answer of 1 is expected.
    EXPECT_EQ(catia::convert_catia_surface(w.NumberOf(surface), grid, 1), 1);
    return Select(patch_grid_surface::kCode, grid);
  }
};

TEST_P(PatchGridSurfaceTest, KernelSurfaceHasEveryPatchCornerAsAPoleAndIsThePolynomial) {
  const PolynomialGrid known(GetParam().first, GetParam().second);
  const double tolerance = 1e-9 * known.Size();
  ComPtr<IOVGeoSurface3> surface = writer_->CreateNurbsKernelSurface(*ReadSurface(known));
  ASSERT_TRUE(surface);

  ComPtr<DMBSplineSurfaceData> data;
  ASSERT_EQ(surface->QueryInterface(IidOf<DMBSplineSurfaceData>(), data.PutVoid()), S_OK);
  LONG order[2], poles[2], knots[2];
  BYTE rational = 0, closed[2], periodic[2], planar = 0;
  ASSERT_EQ(data->GetBSplineInfo(order, poles, knots, &rational, closed, periodic, &planar), S_OK);
  // Neighbouring patches share their edge row of poles, so each patch adds three poles in a
  // direction: nu = 2 gives 3 * 2 + 1 = 7 poles in u.
  ASSERT_EQ(poles[0], 3 * known.nu + 1);
  ASSERT_EQ(poles[1], 3 * known.nv + 1);
  const LONG count = poles[0] * poles[1];
  std::vector<double> xyz(3 * static_cast<std::size_t>(count)), uk(static_cast<std::size_t>(knots[0])),
      vk(static_cast<std::size_t>(knots[1])), weights(static_cast<std::size_t>(count));
  // Weights are asked for only when the surface reports itself rational; otherwise their count is
  // passed as 0.
  ASSERT_EQ(data->GetBSplineData(count, knots[0], knots[1], rational ? count : 0, xyz.data(), uk.data(), vk.data(),
                                 weights.data()),
            S_OK);
  for (int i = 0; i <= known.nu; ++i)
    for (int j = 0; j <= known.nv; ++j) {
      // Corner (i, j) of the patch grid is pole (3i, 3j), stored three doubles each with u
      // fastest: with poles[0] = 7, corner (1, 1) is pole 3 * 7 + 3 = 24, at offset 72.
      const std::size_t at = 3 * static_cast<std::size_t>(3 * j * poles[0] + 3 * i);  // u index fastest
      const Vec3 want = known.At(i, j);
      ExpectNear({xyz[at], xyz[at + 1], xyz[at + 2]}, {want.x, want.y, want.z}, tolerance);
    }
  // The kernel surface is evaluated straight at (u, v) counted in patches, so patch i covers [i, i
  // + 1]; for nu = 1, u takes 0, 0.25, 0.5, 0.75 and 1.
  for (double u = 0.0; u <= known.nu; u += 0.25)
    for (double v = 0.0; v <= known.nv; v += 0.2) {
      const Vec3 want = known.At(u, v);
      ExpectNear(PointAt(surface.get(), {u, v}), {want.x, want.y, want.z}, tolerance);
    }
}

// The cases are one patch, a row, a column, a 2 by 2 grid and a row of three.
INSTANTIATE_TEST_SUITE_P(Grids, PatchGridSurfaceTest,
                         ::testing::Values(std::pair{1, 1}, std::pair{1, 2}, std::pair{2, 1}, std::pair{2, 2},
                                           std::pair{1, 3}));

}  // namespace
}  // namespace ov::kernelwriter_test
