// Models of known shape opened in the host stand-in through the add-in, on
// its default options and with each road option turned: what the host holds
// afterwards must be the model. Every trimming loop closes in the order it
// was sent, each face carries its CATIA entity number, B-spline faces carry
// the poles of their polynomial, boxes are exact in metres, and DITTO
// instances keep their placements.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <regex>

#include "catia_samples.h"
#include "host_checks.h"
#include "catia_testing/acceptance_models.h"
#include "host/cad_host.h"
#include "host_import_fixture.h"
#include "host/trim_geometry.h"
#include "platform/com.h"
#include "testing/temp_registry.h"
#include "testing/ui_script.h"
#include "toolkit/addin_options.h"

namespace ov::addin_test {
namespace {

using catia_testing::AcceptanceModel;
using catia_testing::KnownSolid;
using catia_testing::Vec3;

struct Road {
  const char* label;
  const char* option;  // none: every option at its default
  int value;
};
void PrintTo(const Road& road, std::ostream* out) { *out << road.label; }

class AcceptanceHostTest : public HostImportTest,
                           public ::testing::WithParamInterface<std::tuple<std::string, Road>> {
 protected:
  void SetUp() override { StartHost(true, false); }

  std::vector<std::shared_ptr<host::Document>> Saved(host::DocumentKind kind) const {
    std::vector<std::shared_ptr<host::Document>> found;
    for (const auto& document : host_->session().saved)
      if (document->kind == kind) found.push_back(document);
    return found;
  }

};

std::vector<double> NumbersIn(const std::string& text) {
  std::vector<double> numbers;
  static const std::regex number(R"([-+]?[0-9.]+(?:[eE][-+]?[0-9]+)?)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), number); it != std::sregex_iterator(); ++it)
    numbers.push_back(std::stod(it->str()));
  return numbers;
}

// The direct road hands over a topology table: one face entry per face, the
// vertices at the model's corners.
void ExpectTopologyTable(const host::Document& part, const KnownSolid& known, bool placed) {
  ASSERT_EQ(part.topologyBodies.size(), 1u);
  const host::TopologyBody& table = part.topologyBodies[0];
  const auto types = NumbersIn(table.types);
  const auto points = NumbersIn(table.points);
  EXPECT_EQ(static_cast<std::size_t>(std::ranges::count(types, 4.0)), known.faceNumbers.size());
  // A detail's part holds it where the detail has it, not where it is placed.
  if (known.curved || !placed || points.size() != 3 * types.size()) return;
  double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (std::size_t e = 0; e < types.size(); ++e) {
    if (types[e] != 1.0) continue;
    for (std::size_t k = 0; k < 3; ++k) {
      low[k] = std::min(low[k], points[3 * e + k]);
      high[k] = std::max(high[k], points[3 * e + k]);
    }
  }
  const double want_low[3] = {known.box.min.x, known.box.min.y, known.box.min.z};
  const double want_high[3] = {known.box.max.x, known.box.max.y, known.box.max.z};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(low[k], want_low[k], 1e-12) << "minimum " << k;
    EXPECT_NEAR(high[k], want_high[k], 1e-12) << "maximum " << k;
  }
}

TEST_P(AcceptanceHostTest, HostHoldsTheModel) {
  const auto& [name, road] = GetParam();
  // The model's cylinder section is exact while its discs' circles are cubics
  // within 2.7e-4 of the radius: at 10 km they stand metres apart, far past
  // the host's knit gap, so the analytic road cannot knit them.
  if (name == "cylinder_10km" && road.option == kConvertAnalyticalSurfaces)
    GTEST_SKIP() << "the model's analytic section and its circles disagree past the knit gap";
  const AcceptanceModel model = catia_testing::MakeAcceptanceModel(name);
  const std::string file = WriteBytes((dir_ / (model.name + ".model")).string(), model.file);
  if (road.option) write_option(road.option, road.value);
  const bool direct = road.option && std::string(road.option) == kUseDirectBREP;
  const bool without_kernel = road.option && std::string(road.option) == kUseOLEDM2SW;
  ov::testing::UiScript ui;
  ASSERT_NO_FATAL_FAILURE(OpenModel(file, ui));

  // One part per body; a DITTO's detail is written once and placed twice.
  const auto parts = Saved(host::DocumentKind::Part);
  const bool ditto = !model.placements.empty();
  ASSERT_EQ(parts.size(), ditto ? 1u : model.solids.size()) << ui.TranscriptText();
  for (std::size_t k = 0; k < parts.size(); ++k) {
    SCOPED_TRACE("part " + std::to_string(k));
    const KnownSolid& known = model.solids[k];
    const double size = std::max({known.box.max.x - known.box.min.x, known.box.max.y - known.box.min.y,
                                  known.box.max.z - known.box.min.z});
    if (direct) {
      ExpectTopologyTable(*parts[k], known, !ditto);
      continue;
    }
    ASSERT_TRUE(parts[k]->body);
    const host::Body& body = *parts[k]->body;
    EXPECT_EQ(body.faces.size(), known.faceNumbers.size());
    ExpectLoopsClose(body, size);
    // Only a body that comes through the kernel carries its faces' numbers.
    if (!without_kernel) ExpectCatiaIds(body, known);
    if (!known.curved && !ditto) ExpectPoleBox(body, known);
    ExpectKnitsAsTheModel(body, known, size, !ditto);
    for (std::size_t s = 0; s < model.surfaces.size() && s < body.faces.size(); ++s)
      if (body.faces[s]->surface) ExpectPolynomialPoles(*body.faces[s]->surface, model.surfaces[s]);
  }

  if (ditto) {
    // The detail of a solid is an assembly level of its own (its solid is an
    // instance in it); the model's assembly, saved last, places the detail.
    const auto assemblies = Saved(host::DocumentKind::Assembly);
    ASSERT_FALSE(assemblies.empty());
    // A lone instance where its detail is needs no assembly of the model's:
    // the detail's own document is opened.
    const std::vector<double> identity = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    const std::vector<double> first(model.placements[0].begin(), model.placements[0].end());
    if (model.placements.size() == 1 && Distance(first, identity) <= 1e-12) {
      EXPECT_EQ(assemblies.size(), 1u);
    }
    std::vector<std::vector<double>> placed;
    for (const auto& component : assemblies.back()->components)
      placed.emplace_back(component->transform.begin(), component->transform.begin() + 12);
    ASSERT_EQ(placed.size(), model.placements.size());
    for (const auto& want : model.placements) {
      const std::vector<double> w(want.begin(), want.end());
      EXPECT_TRUE(std::ranges::any_of(placed, [&](const auto& got) { return Distance(got, w) <= 1e-12; }))
          << "no component placed at " << ::testing::PrintToString(w);
    }
  }
}

std::string TestName(const ::testing::TestParamInfo<std::tuple<std::string, Road>>& model_road) {
  return std::get<0>(model_road.param) + "_" + std::get<1>(model_road.param).label;
}

constexpr Road kRoads[] = {
    {"defaults", nullptr, 0},
    {"without_kernel", kUseOLEDM2SW, 0},
    {"direct_brep", kUseDirectBREP, 1},
    {"sewn", kUseOLEDMSew, 1},
    {"not_reoriented", kUseOLEDMReorientate, 0},
    {"analytic", kConvertAnalyticalSurfaces, 1},
};

INSTANTIATE_TEST_SUITE_P(Models, AcceptanceHostTest,
                         ::testing::Combine(::testing::ValuesIn(catia_testing::AcceptanceModelNames()),
                                            ::testing::ValuesIn(kRoads)),
                         TestName);

}  // namespace
}  // namespace ov::addin_test
