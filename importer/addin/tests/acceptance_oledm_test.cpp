// Models of known shape through the CATIA file server as a client uses it:
// Load, the solids it serves, SaveAsOVP, the document read back through the
// part server, its solids checked, and its VRML 2.0 drawing measured: each
// body's mesh closed, enclosing the model's volume with its normals out, its
// box the model's, and the text read cleanly by an independent reader.
#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <vector>

#include "catia_testing/acceptance_models.h"
#include "kernel/part_interfaces.h"
#include "kernel/vrml_interfaces.h"
#include "ole_dm_fixture.h"
#include "platform/com.h"
#include "platform/owned_values.h"
#include "testing/outside_tools.h"
#include "testing/solid_checker.h"
#include "testing/vrml_mesh.h"
#include "toolkit/addin_options.h"

namespace ov::addin_test {
namespace {

using catia_testing::AcceptanceModel;
using catia_testing::KnownSolid;

template <class I>
ComPtr<I> Create(const CLSID& clsid) {
  ComPtr<I> made;
  EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IidOf<I>(), made.PutVoid()), S_OK);
  return made;
}

double Size(const catia_testing::Box3& box) {
  return std::max({box.max.x - box.min.x, box.max.y - box.min.y, box.max.z - box.min.z});
}

// The box within tolerance relative to the model's size: exact for solids of
// planes, the faceting's chord error for curved ones.
void ExpectBox(const std::array<double, 3>& min, const std::array<double, 3>& max, const KnownSolid& known,
               double relative) {
  const double tolerance = relative * Size(known.box);
  const double want_min[3] = {known.box.min.x, known.box.min.y, known.box.min.z};
  const double want_max[3] = {known.box.max.x, known.box.max.y, known.box.max.z};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(min[static_cast<std::size_t>(k)], want_min[k], tolerance) << "minimum " << k;
    EXPECT_NEAR(max[static_cast<std::size_t>(k)], want_max[k], tolerance) << "maximum " << k;
  }
}

const KnownSolid& Nearest(const std::vector<KnownSolid>& solids, const testing::VrmlMeshFacts& facts) {
  auto distance = [&](const KnownSolid& s) {
    return std::abs(s.box.min.x - facts.min[0]) + std::abs(s.box.min.y - facts.min[1]) +
           std::abs(s.box.min.z - facts.min[2]) + std::abs(s.box.max.x - facts.max[0]) +
           std::abs(s.box.max.y - facts.max[1]) + std::abs(s.box.max.z - facts.max[2]);
  };
  return *std::ranges::min_element(solids, {}, distance);
}

struct Road {
  const char* label;
  bool sew;
  bool analytic = false;  // cylinders and cones from their analytic sections
};
void PrintTo(const Road& road, std::ostream* out) { *out << road.label; }

class AcceptanceOleDMTest : public OleDMTest, public ::testing::WithParamInterface<std::tuple<std::string, Road>> {
 protected:
  std::string WriteModel(const AcceptanceModel& model) {
    const std::string path = Path(model.name + ".model");
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(model.file.data()), static_cast<std::streamsize>(model.file.size()));
    return path;
  }

  std::vector<ComPtr<IUnknown>> ServedSolids() {
    std::vector<ComPtr<IUnknown>> solids;
    ComPtr<DMSolidEnum> all;
    if (server_->EnumSolids(all.Put()) != S_OK) return solids;
    for (;;) {
      IUnknown* solid = nullptr;
      if (all->Next(1, &solid, nullptr) != S_OK) break;
      solids.push_back(ComPtr<IUnknown>::Attach(solid));
    }
    return solids;
  }

  // The saved document read back: its solids and its VRML 2.0 text.
  void Reload(const std::string& path, std::size_t solids, std::vector<ComPtr<IUnknown>>& loaded, std::string& vrml) {
    ComPtr<IOVVrml> drawn;
    if (solids == 1) {
      auto part = Create<IOVPart>(CLSID_OVPart);
      ASSERT_EQ(part->LoadFrom(BstrText(path).get()), S_OK);
      ComPtr<IUnknown> solid;
      ASSERT_EQ(As<IOVPartContents>(part.get())->GetSolid(solid.Put()), S_OK);
      loaded.push_back(solid);
      drawn = As<IOVVrml>(part.get());
    } else {
      auto assembly = Create<IOVAssembly>(CLSID_OVAssembly);
      ASSERT_EQ(assembly->LoadFrom(BstrText(path).get()), S_OK);
      ComPtr<IOVAssemblyInstances> instances;
      ASSERT_EQ(assembly->get_Instances(instances.Put()), S_OK);
      for (std::size_t k = 1; k <= solids; ++k) {
        VARIANT item;
        VariantInit(&item);
        ASSERT_EQ(instances->get_Item(BstrText("Instance_" + std::to_string(k)).get(), &item), S_OK);
        auto instance = As<IOVInstance>(item.pdispVal);
        VariantClear(&item);
        ComPtr<IOVParts> part;
        ASSERT_EQ(instance->get_Part(part.Put()), S_OK);
        ComPtr<IUnknown> solid;
        ASSERT_EQ(As<IOVPartContents>(part.get())->GetSolid(solid.Put()), S_OK);
        loaded.push_back(solid);
      }
      drawn = As<IOVVrml>(assembly.get());
    }
    BstrText text;
    ASSERT_EQ(drawn->ExportVRML(2.0f, text.Put()), S_OK);
    vrml = BstrUtf8(text.get());
  }

  void ExpectReadable(const std::string& vrml) {
    const std::string tool = testing::FindTool("tovrmlx3d");
    if (tool.empty()) return;  // the interop tests say so; the shape checks stand without it
    const std::string path = Path("drawn.wrl");
    std::ofstream(path, std::ios::binary) << vrml;
    const auto run = testing::RunTool(tool, {path}, dir_.string());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.errors, "");
  }
};

TEST_P(AcceptanceOleDMTest, ServedSavedReloadedAndDrawnAsTheModelIs) {
  const auto& [name, road] = GetParam();
  const AcceptanceModel model = catia_testing::MakeAcceptanceModel(name);
  write_option(kUseOLEDMSew, road.sew ? 1 : 0);
  if (road.analytic) write_option(kConvertAnalyticalSurfaces, 1);
  ASSERT_EQ(server_->Load(Wide(WriteModel(model)).c_str(), 0), S_OK) << ::testing::PrintToString(ui_->Transcript());

  // The solids as the server serves them, in the order of the model's bodies.
  const auto served = ServedSolids();
  ASSERT_EQ(served.size(), model.solids.size());
  for (std::size_t k = 0; k < served.size(); ++k) {
    SCOPED_TRACE("served solid " + std::to_string(k));
    const auto report = testing::InspectSolid(served[k].get());
    EXPECT_EQ(report.faces, model.solids[k].faceNumbers.size());
    if (road.sew && model.solids[k].closed) {
      EXPECT_TRUE(testing::IsClosedShell(report, model.solids[k].genus)) << report.Describe();
    } else {
      EXPECT_TRUE(testing::IsSoundShell(report)) << report.Describe();
    }
  }

  // Saved and read back; each solid checks, and its drawing is the model's.
  const std::string saved = Path(model.name + ".ovp");
  ASSERT_EQ(server_->SaveAsOVP(BstrText(saved).get()), S_OK);
  std::vector<ComPtr<IUnknown>> loaded;
  std::string vrml;
  ASSERT_NO_FATAL_FAILURE(Reload(saved, model.solids.size(), loaded, vrml));
  for (const auto& solid : loaded) EXPECT_EQ(As<IOVSolid>(solid.get())->Check(), S_OK);

  // An assembly draws its instances in an order of its own: each body is
  // measured against the solid whose box is nearest.
  const auto bodies = testing::ReadVrmlBodies(vrml);
  ASSERT_EQ(bodies.size(), model.solids.size()) << vrml.substr(0, 2000);
  for (std::size_t k = 0; k < bodies.size(); ++k) {
    SCOPED_TRACE("drawn body " + std::to_string(k));
    const auto facts = testing::MeshFactsOf(bodies[k], 1e-9 * Size(model.solids[k].box));
    const KnownSolid& known = Nearest(model.solids, facts);
    if (known.closed) {
      EXPECT_EQ(facts.openEdges, 0u) << "of " << facts.edges << " edges";
      const double relative = known.curved ? 1e-2 : 1e-9;
      EXPECT_NEAR(facts.volume, known.volume, relative * known.volume);
    }
    ExpectBox(facts.min, facts.max, known, known.curved ? 1e-6 : 1e-9);
  }
  ExpectReadable(vrml);
}

std::string TestName(const ::testing::TestParamInfo<std::tuple<std::string, Road>>& model_road) {
  return std::get<0>(model_road.param) + "_" + std::get<1>(model_road.param).label;
}

constexpr Road kRoads[] = {{"unsewn", false}, {"sewn", true}, {"analytic", true, true}};

INSTANTIATE_TEST_SUITE_P(Models, AcceptanceOleDMTest,
                         ::testing::Combine(::testing::ValuesIn(catia_testing::AcceptanceModelNames()),
                                            ::testing::ValuesIn(kRoads)),
                         TestName);

}  // namespace
}  // namespace ov::addin_test
