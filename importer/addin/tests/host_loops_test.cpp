// Solids of known shape imported by the add-in in the host stand-in, on each
// road the options give: every trimming loop the host receives closes in the
// order sent, runs so that its face lies on the solid's outside (the volume
// the loops enclose is the solid's, positive), and the body knits closed
// with the solid's box.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "catia_samples.h"
#include "host/cad_host.h"
#include "host_import_fixture.h"
#include "host/trim_geometry.h"
#include "planar_solids.h"
#include "platform/com.h"
#include "testing/temp_registry.h"
#include "testing/ui_script.h"
#include "toolkit/addin_options.h"

namespace ov::addin_test {
namespace {

using host::Xyz;

struct Model {
  const char* name;
  std::vector<std::uint8_t> (*bytes)();
  std::array<double, 6> box;  // metres
  double volume;              // cubic metres
};

std::vector<std::uint8_t> Box() { return PlanarSolidModel("BOX", BoxFaces(2, 3, 4)); }
std::vector<std::uint8_t> BoxWithHole() { return PlanarSolidModel("HOLED", BoxWithHoleFaces(4, 4, 2, 1, 3)); }

const Model kModels[] = {
    {"tetrahedron", &TetrahedronModel, {0, 0, 0, 1e-3, 1e-3, 1e-3}, 1e-9 / 6},
    {"box", &Box, {0, 0, 0, 2e-3, 3e-3, 4e-3}, 24e-9},
    {"box with a hole", &BoxWithHole, {0, 0, 0, 4e-3, 4e-3, 2e-3}, 24e-9},
};

struct Road {
  const char* name;
  const char* option;  // none: the defaults
  int value;
};

class HostLoopsTest : public HostImportTest, public ::testing::WithParamInterface<Road> {
 protected:
  void SetUp() override { StartHost(false, false); }

  // The body of the part the import saved.
  const host::Body* Import(const Model& model) {
    const std::string file = WriteBytes((dir_ / "solid.model").string(), model.bytes());
    const std::size_t before = host_->session().saved.size();
    const host::RunResult opened = host_->OpenFile(file);
    EXPECT_TRUE(opened.ok) << opened.message;
    EXPECT_EQ(opened.value, 1) << ui_.TranscriptText();
    for (const std::string& why : host_->journal().Refusals()) ADD_FAILURE() << "the host refused: " << why;
    const auto& saved = host_->session().saved;
    for (std::size_t i = before; i < saved.size(); ++i)
      if (saved[i]->kind == host::DocumentKind::Part && saved[i]->body) return saved[i]->body.get();
    return nullptr;
  }

  testing::UiScript ui_;
};

// A loop's corners in space, each curve's start: the loop's sides are straight.
std::vector<Xyz> Corners(const host::Surface& surface, const host::TrimLoop& loop) {
  std::vector<Xyz> corners;
  for (const auto& curve : host::LoopCurvePoints(surface, loop, 1)) corners.push_back(curve.front());
  return corners;
}

Xyz Cross(const Xyz& a, const Xyz& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// The volume the plane faces' loops enclose, each face on the side its loops
// leave to their left: a third of each loop's first corner against its
// vector area, summed.
double EnclosedVolume(const host::Body& body) {
  double volume = 0.0;
  for (const auto& face : body.faces)
    for (const host::TrimLoop& loop : face->surface->loops) {
      const std::vector<Xyz> q = Corners(*face->surface, loop);
      Xyz area{};
      for (std::size_t i = 0; i < q.size(); ++i) {
        const Xyz c = Cross(q[i], q[(i + 1) % q.size()]);
        for (int k = 0; k < 3; ++k) area[k] += c[k] / 2;
      }
      volume += (q[0][0] * area[0] + q[0][1] * area[1] + q[0][2] * area[2]) / 3;
    }
  return volume;
}

TEST_P(HostLoopsTest, EveryLoopClosesInTheOrderSentAndTheBodyKnitsToTheSolid) {
  if (GetParam().option) write_option(GetParam().option, GetParam().value);
  ASSERT_TRUE(host_->LoadAddIn("Brenvik").ok);
  for (const Model& model : kModels) {
    SCOPED_TRACE(model.name);
    const host::Body* body = Import(model);
    ASSERT_TRUE(body);
    for (const auto& face : body->faces) {
      ASSERT_TRUE(face->surface);
      ASSERT_FALSE(face->surface->loops.empty()) << "face " << face->index << " untrimmed";
      for (const host::TrimLoop& loop : face->surface->loops) {
        const auto curves = host::LoopCurvePoints(*face->surface, loop, 4);
        for (std::size_t i = 0; i < curves.size(); ++i) {
          const Xyz& end = curves[i].back();
          const Xyz& next = curves[(i + 1) % curves.size()].front();
          EXPECT_NEAR(std::hypot(end[0] - next[0], end[1] - next[1], end[2] - next[2]), 0.0, 1e-12)
              << "face " << face->index << ", the end of curve " << i;
        }
      }
    }
    EXPECT_NEAR(EnclosedVolume(*body), model.volume, 1e-9 * model.volume);
    const host::BodyShape shape = host::KnitBody(*body, body->finishTolerance);
    EXPECT_TRUE(shape.closed);
    ASSERT_TRUE(shape.box);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR((*shape.box)[i], model.box[i], 1e-15) << "box " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Roads, HostLoopsTest,
                         ::testing::Values(Road{"Defaults", nullptr, 0}, Road{"NotReoriented", kUseOLEDMReorientate, 0},
                                           Road{"Sewn", kUseOLEDMSew, 1}, Road{"SpaceCurves", kUseOLEDM2DCurvesForSW, 0},
                                           Road{"WithoutTheKernel", kUseOLEDM2SW, 0}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace ov::addin_test
