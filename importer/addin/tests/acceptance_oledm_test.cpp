// Models of known shape through the CATIA file server as a client uses it:
// Load, the solids it serves, SaveAsOVP, the document read back through the
// part server, its solids checked, and its VRML 2.0 drawing measured: each
// body's mesh closed, enclosing the model's volume with its normals out, its
// box the model's, and the text read cleanly by an independent reader.
#include <gmock/gmock.h>

#include <fstream>
#include <vector>

#include "catia_testing/acceptance_models.h"
#include "catia_testing/drawn_solids.h"
#include "kernel/part_interfaces.h"
#include "kernel/vrml_interfaces.h"
#include "ole_dm_fixture.h"
#include "platform/com.h"
#include "platform/owned_values.h"
#include "served_faces.h"
#include "testing/outside_tools.h"
#include "testing/solid_checker.h"
#include "toolkit/addin_options.h"

namespace ov::addin_test {
namespace {

using catia_testing::AcceptanceModel;

template <class I>
ComPtr<I> Create(const CLSID& clsid) {
  ComPtr<I> made;
  EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IidOf<I>(), made.PutVoid()), S_OK);
  return made;
}

class AcceptanceOleDMTest : public OleDMTest, public ::testing::WithParamInterface<std::tuple<std::string, ServerRoad>> {
 protected:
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
  ASSERT_EQ(server_->Load(Wide(WriteModel(model.name + ".model", model.file)).c_str(), 0), S_OK)
      << ::testing::PrintToString(ui_->Transcript());

  // The solids as the server serves them, in the order of the model's bodies.
  const auto served = ServedSolids();
  ASSERT_EQ(served.size(), model.solids.size());
  for (std::size_t k = 0; k < served.size(); ++k) {
    SCOPED_TRACE("served solid " + std::to_string(k));
    const auto report = testing::InspectSolid(served[k].get());
    EXPECT_EQ(report.faces, model.solids[k].faceNumbers.size());
    if (road.sew && model.solids[k].closed && model.solids[k].pointSides == 0) {
      EXPECT_TRUE(testing::IsClosedShell(report, model.solids[k].genus)) << report.Describe();
    } else if (road.sew && model.solids[k].closed) {
      EXPECT_TRUE(testing::IsSoundShell(report)) << report.Describe();
      EXPECT_EQ(report.unmated, static_cast<std::size_t>(model.solids[k].pointSides)) << report.Describe();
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

  catia_testing::ExpectDrawnAsKnown(vrml, model.solids);
  ExpectReadable(vrml);
}

std::string TestName(const ::testing::TestParamInfo<std::tuple<std::string, ServerRoad>>& model_road) {
  return std::get<0>(model_road.param) + "_" + std::get<1>(model_road.param).label;
}

constexpr ServerRoad kRoads[] = {{"unsewn", false}, {"sewn", true}, {"analytic", true, true}};

INSTANTIATE_TEST_SUITE_P(Models, AcceptanceOleDMTest,
                         ::testing::Combine(::testing::ValuesIn(catia_testing::AcceptanceModelNames()),
                                            ::testing::ValuesIn(kRoads)),
                         TestName);

}  // namespace
}  // namespace ov::addin_test
