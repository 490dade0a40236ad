// Solids whose circles' sides carry 3D arc records, through the CATIA file
// server: a turned cylinder whose rims and discs are arcs round a whole turn
// (each arc's two ends one point) or in quarters, as written and through a
// DITTO that mirrors it (the placement turns each arc round). Each is served
// closed (sewn, as the option asks), each rim's edges the lengths of their
// pieces of the circle, and the document saved draws it closed with the
// cylinder's volume, in its box. A whole turn's two trimming points are
// one point only up to round-off: where it falls short of the start the
// turn wraps round anyway, so the whole turns are also written from their
// planes' axes, where its end is its start in every bit (its range none
// unless the writer goes by the trims' angles).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "catia_testing/drawn_solids.h"
#include "catia_testing/turned_models.h"
#include "kernel/dm_eval.h"
#include "kernel/geo_vector.h"
#include "kernel/topology_interfaces.h"
#include "ole_dm_fixture.h"
#include "platform/com.h"
#include "platform/owned_values.h"
#include "served_faces.h"
#include "testing/solid_checker.h"
#include "toolkit/addin_options.h"

namespace ov::addin_test {
namespace {

// The lengths of the solid's edges, each once: chords along its curve over
// its own range.
std::vector<double> EdgeLengths(IUnknown* solid) {
  constexpr int kSteps = 512;
  std::set<IUnknown*> seen;
  std::vector<ComPtr<IUnknown>> held;
  std::vector<double> lengths;
  for (const ComPtr<IUnknown>& face : FacesOf(solid)) {
    ComPtr<DMFaceTopology> topology;
    ComPtr<DMEdgeEnum> edges;
    if (face->QueryInterface(IID_DMFaceTopology, topology.PutVoid()) != S_OK || topology->EnumEdges(edges.Put()) != S_OK)
      continue;
    for (IUnknown* item = nullptr; edges->Next(1, &item, nullptr) == S_OK; item = nullptr) {
      ComPtr<IUnknown> identity;
      const ComPtr<IUnknown> edge = ComPtr<IUnknown>::Attach(item);
      if (edge->QueryInterface(IID_IUnknown, identity.PutVoid()) != S_OK || !seen.insert(identity.get()).second) continue;
      held.push_back(identity);
      ComPtr<DMCurve3Eval> curve;
      double first = 0.0, last = 0.0;
      if (edge->QueryInterface(IID_DMCurve3Eval, curve.PutVoid()) != S_OK || curve->GetParamRange(&first, &last) != S_OK)
        continue;
      std::vector<double> params(kSteps + 1);
      for (int i = 0; i <= kSteps; ++i) params[static_cast<std::size_t>(i)] = first + (last - first) * i / kSteps;
      std::vector<GeoVector3> points(params.size());
      if (curve->ParamsToPoints(static_cast<ULONG>(params.size()), params.data(), &points[0].x) != S_OK) continue;
      double length = 0.0;
      for (std::size_t i = 1; i < points.size(); ++i) length += Length3(Sub3(points[i], points[i - 1]));
      lengths.push_back(length);
    }
  }
  return lengths;
}

// The arcs a circle is written in, mirrored, from the arc records' axes.
using ArcSides = std::tuple<int, bool, bool>;

std::string NameOf(const ArcSides& sides) {
  return catia_testing::TurnedArcsModelName(std::get<0>(sides), std::get<1>(sides), std::get<2>(sides));
}

class ArcSidesOleDMTest : public OleDMTest, public ::testing::WithParamInterface<ArcSides> {};

TEST_P(ArcSidesOleDMTest, CylinderIsServedAndDrawnClosedWithItsVolumeInItsBox) {
  const int arcs = std::get<0>(GetParam());
  const auto model = catia_testing::MakeTurnedModel(NameOf(GetParam()));
  const std::string path = WriteModel("arcs.model", model.file);
  write_option(kUseOLEDMSew, 1);
  ASSERT_EQ(server_->Load(Wide(path).c_str(), 0), S_OK) << ::testing::PrintToString(ui_->Transcript());
  const auto solids = ServedSolids();
  ASSERT_EQ(solids.size(), 1u);
  const testing::SolidReport report = testing::InspectSolid(solids[0].get());
  EXPECT_TRUE(testing::IsClosedShell(report)) << report.Describe();
  EXPECT_EQ(report.faces, 3u);
  // Each rim is its arcs' edges, each its share of the circle (radius 20
  // mm), beside the side's seam up its height (50 mm): a piece that ran the
  // other way round would be the rest of the turn, a whole turn taken for
  // none or a sliver nothing.
  const std::vector<double> lengths = EdgeLengths(solids[0].get());
  EXPECT_EQ(lengths.size(), 2u * static_cast<std::size_t>(arcs) + 1u);
  const double share = 2 * std::numbers::pi * 0.02 / arcs, height = 0.05;
  std::size_t seams = 0;
  for (const double length : lengths) {
    if (std::abs(length - height) < 1e-9) {
      ++seams;
      continue;
    }
    EXPECT_NEAR(length, share, 1e-3 * share);
  }
  EXPECT_EQ(seams, 1u);
  const std::string saved = Path("arcs.ovp");
  ASSERT_EQ(server_->SaveAsOVP(BstrText(saved).get()), S_OK);
  catia_testing::ExpectDrawnAsKnown(DrawnDocument(saved), model.solids);
}

INSTANTIATE_TEST_SUITE_P(Arcs, ArcSidesOleDMTest,
                         ::testing::Combine(::testing::Values(1, 4), ::testing::Bool(), ::testing::Values(false)),
                         [](const ::testing::TestParamInfo<ArcSides>& p) { return NameOf(p.param); });

INSTANTIATE_TEST_SUITE_P(WholeTurnsFromTheAxis, ArcSidesOleDMTest,
                         ::testing::Combine(::testing::Values(1), ::testing::Bool(), ::testing::Values(true)),
                         [](const ::testing::TestParamInfo<ArcSides>& p) { return NameOf(p.param); });

}  // namespace
}  // namespace ov::addin_test
