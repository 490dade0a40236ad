// The CATIA file server's files: the import through IPersistFile::Load and
// SaveAsOVP's part and assembly documents, read back through the part server.
#include <gmock/gmock.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "catia/import_reports.h"
#include "catia_samples.h"
#include "catia_testing/acceptance_models.h"
#include "catia_testing/container_writer.h"
#include "catia_testing/conversion_builders.h"
#include "catia_testing/drawn_solids.h"
#include "catia_testing/entity_builders.h"
#include "kernel/curve_subdivision.h"
#include "kernel/dm_render.h"
#include "kernel/part_interfaces.h"
#include "kernel/vrml_interfaces.h"
#include "ole_dm_fixture.h"
#include "platform/com.h"
#include "platform/owned_values.h"
#include "platform/registry.h"
#include "testing/recording_renderer.h"
#include "testing/solid_checker.h"
#include "toolkit/addin_options.h"

namespace ov::addin_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

template <class I>
ComPtr<I> Create(const CLSID& clsid) {
  ComPtr<I> made;
  EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IidOf<I>(), made.PutVoid()), S_OK);
  return made;
}

class OleDMFilesTest : public OleDMTest {
 protected:
  ComPtr<IUnknown> SavedSolidOf(IOVParts* part) {
    ComPtr<IUnknown> solid;
    EXPECT_EQ(As<IOVPartContents>(part)->GetSolid(solid.Put()), S_OK);
    return solid;
  }
  std::size_t SolidCount() {
    LONG count = -1;
    EXPECT_EQ(server_->Parts().get_Count(&count), S_OK);
    return static_cast<std::size_t>(count);
  }
  std::string WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(Path(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return Path(name);
  }
};

TEST_F(OleDMFilesTest, OneSolidIsSavedAsAPartDocument) {
  server_->AppendSolid(NewSolid().get());
  ASSERT_EQ(server_->SaveAsOVP(BstrText(Path("one.ovp")).get()), S_OK);

  auto part = Create<IOVPart>(CLSID_OVPart);
  ASSERT_EQ(part->LoadFrom(BstrText(Path("one.ovp")).get()), S_OK);
  const auto solid = SavedSolidOf(part.get());
  ASSERT_TRUE(solid);
  As<IOVSolid>(solid.get());
}

TEST_F(OleDMFilesTest, SeveralSolidsAreSavedAsAnAssemblyOfInstancesAtTheOrigin) {
  server_->AppendSolid(NewSolid().get());
  server_->AppendSolid(NewSolid().get());
  ASSERT_EQ(server_->SaveAsOVP(BstrText(Path("two.ovp")).get()), S_OK);

  auto assembly = Create<IOVAssembly>(CLSID_OVAssembly);
  ASSERT_EQ(assembly->LoadFrom(BstrText(Path("two.ovp")).get()), S_OK);
  ComPtr<IOVAssemblyInstances> instances;
  ASSERT_EQ(assembly->get_Instances(instances.Put()), S_OK);
  LONG count = 0;
  ASSERT_EQ(instances->get_Count(&count), S_OK);
  EXPECT_EQ(count, 2);
  for (const char* name : {"Instance_1", "Instance_2"}) {
    SCOPED_TRACE(name);
    VARIANT item;
    VariantInit(&item);
    ASSERT_EQ(instances->get_Item(BstrText(name).get(), &item), S_OK);
    ASSERT_EQ(item.vt, VT_DISPATCH);
    auto instance = As<IOVInstance>(item.pdispVal);
    VariantClear(&item);
    ComPtr<IOVPlacement> placement;
    ASSERT_EQ(instance->get_Place(placement.Put()), S_OK);
    double translation[3] = {1, 1, 1};
    ASSERT_EQ(As<IOVPlacementMatrix>(placement.get())->GetTranslation(translation), S_OK);
    EXPECT_EQ(translation[0], 0.0);
    EXPECT_EQ(translation[1], 0.0);
    EXPECT_EQ(translation[2], 0.0);
    ComPtr<IOVParts> part;
    ASSERT_EQ(instance->get_Part(part.Put()), S_OK);
    EXPECT_TRUE(SavedSolidOf(part.get()));
  }
}

TEST_F(OleDMFilesTest, ASaveThatFailsAnswersItsErrorAndWritesNothing) {
  server_->AppendSolid(NewSolid().get());
  const std::string unreachable = Path("no such folder/one.ovp");
  EXPECT_TRUE(FAILED(server_->SaveAsOVP(BstrText(unreachable).get())));
  server_->AppendSolid(NewSolid().get());
  EXPECT_TRUE(FAILED(server_->SaveAsOVP(BstrText(unreachable).get())));
  EXPECT_FALSE(std::filesystem::exists(Path("no such folder")));
}

TEST_F(OleDMFilesTest, LoadOfAPlanarVolumeGivesOneClosedSolid) {
  const std::string file = WriteFile("tetra.model", TetrahedronModel());
  // The faces' edges are joined by the writer's sewing, an add-in option.
  write_option(kUseOLEDMSew, 1);
  ASSERT_EQ(server_->Load(Wide(file).c_str(), 0), S_OK) << ::testing::PrintToString(ui_->Transcript());
  ASSERT_EQ(SolidCount(), 1u);

  ComPtr<DMSolidEnum> solids;
  ASSERT_EQ(server_->EnumSolids(solids.Put()), S_OK);
  IUnknown* solid = nullptr;
  ASSERT_EQ(solids->Next(1, &solid, nullptr), S_OK);
  const ComPtr<IUnknown> held = ComPtr<IUnknown>::Attach(solid);
  const auto report = testing::InspectSolid(held.get());
  EXPECT_TRUE(testing::IsClosedShell(report)) << report.Describe();
  EXPECT_EQ(report.faces, 4u);

  std::array<double, 6> box{};
  ASSERT_EQ(server_->GetBox(0, box.data()), S_OK);
  // The model's millimetres are the kernel's metres.
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(box[static_cast<std::size_t>(i)], 0.0, 1e-9);
    EXPECT_NEAR(box[static_cast<std::size_t>(i + 3)], 0.001, 1e-9);
  }

  // A second load appends to the solids of the first and leaves no file open
  // (the first one opened what stays open for the process, the registry's).
  const int open = OpenFileCount();
  ASSERT_EQ(server_->Load(Wide(file).c_str(), 0), S_OK);
  EXPECT_EQ(SolidCount(), 2u);
  EXPECT_EQ(OpenFileCount(), open);
}

// One free surface whose data is short beside a good box: the box is served
// and saved, the surface is left out and the model's log says so.
TEST_F(OleDMFilesTest, AFreeSurfaceThatCannotBeConvertedCostsNothingButItself) {
  const auto model = catia_testing::MakeAcceptanceModel("box_beside_bad_surface");
  const std::string file = WriteFile("beside.model", model.file);
  write_option(kUseOLEDMSew, 1);
  ASSERT_EQ(server_->Load(Wide(file).c_str(), 0), S_OK) << ::testing::PrintToString(ui_->Transcript());
  for (const std::string& line : ui_->Transcript()) EXPECT_THAT(line, Not(HasSubstr("Unhandled condition")));
  ASSERT_EQ(SolidCount(), 1u);
  ComPtr<DMSolidEnum> solids;
  ASSERT_EQ(server_->EnumSolids(solids.Put()), S_OK);
  IUnknown* solid = nullptr;
  ASSERT_EQ(solids->Next(1, &solid, nullptr), S_OK);
  const ComPtr<IUnknown> held = ComPtr<IUnknown>::Attach(solid);
  const auto report = testing::InspectSolid(held.get());
  EXPECT_TRUE(testing::IsClosedShell(report)) << report.Describe();
  EXPECT_EQ(report.faces, 6u);
  std::array<double, 6> box{};
  ASSERT_EQ(server_->GetBox(0, box.data()), S_OK);
  const auto& known = model.solids[0].box;
  const double expected[6] = {known.min.x, known.min.y, known.min.z, known.max.x, known.max.y, known.max.z};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(box[static_cast<std::size_t>(i)], expected[i], 1e-9) << i;
  EXPECT_EQ(server_->SaveAsOVP(BstrText(Path("beside.ovp")).get()), S_OK);
  EXPECT_TRUE(std::filesystem::exists(Path("beside.ovp")));
  std::ifstream log(Path("ACCEPT.log"));
  const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_THAT(text, HasSubstr("Incorrect DATA Value"));
  EXPECT_THAT(text, HasSubstr("could not be converted: left out"));
}

// A face with a 2D curve above the kernel's degree (31, the kernel takes up
// to 29) beside a good box: the face is left out before any of its loops is
// built, with its line in the messages; the box comes out whole, the face's
// own solid keeps its five other faces, and the document is saved.
TEST_F(OleDMFilesTest, AFaceWithA2DCurveAboveTheKernelsDegreeIsLeftOutAndTheRestServed) {
  const auto model = catia_testing::MakeAcceptanceModel("box_beside_high_degree_side");
  const std::string file = WriteFile("high.model", model.file);
  write_option(kUseOLEDMSew, 1);
  ASSERT_EQ(server_->Load(Wide(file).c_str(), 0), S_OK) << ::testing::PrintToString(ui_->Transcript());
  for (const std::string& line : ui_->Transcript()) EXPECT_THAT(line, Not(HasSubstr("Unhandled condition")));
  const auto solids = ServedSolids();
  ASSERT_EQ(solids.size(), 2u);
  const std::size_t faces[2] = {6, 5};
  for (std::size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    const auto report = testing::InspectSolid(solids[k].get());
    EXPECT_TRUE(testing::IsSoundShell(report)) << report.Describe();
    EXPECT_EQ(report.faces, faces[k]);
    std::array<double, 6> box{};
    ASSERT_EQ(As<DMBoundingBox>(solids[k].get())->GetBox(0, box.data()), S_OK);
    const auto& known = model.solids[k].box;
    const double expected[6] = {known.min.x, known.min.y, known.min.z, known.max.x, known.max.y, known.max.z};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(box[static_cast<std::size_t>(i)], expected[i], 1e-9) << i;
  }
  // The box alone is closed; the other one is open where its top was.
  EXPECT_TRUE(testing::IsClosedShell(testing::InspectSolid(solids[0].get())));
  EXPECT_EQ(testing::InspectSolid(solids[1].get()).unmated, 4u);
  // The document saved holds both, as they were served: drawn, the box
  // closed with its volume, the other in its box.
  ASSERT_EQ(server_->SaveAsOVP(BstrText(Path("high.ovp")).get()), S_OK);
  auto assembly = Create<IOVAssembly>(CLSID_OVAssembly);
  ASSERT_EQ(assembly->LoadFrom(BstrText(Path("high.ovp")).get()), S_OK);
  BstrText drawn;
  ASSERT_EQ(As<IOVVrml>(assembly.get())->ExportVRML(2.0f, drawn.Put()), S_OK);
  catia_testing::ExpectDrawnAsKnown(BstrUtf8(drawn.get()), model.solids);
  std::ifstream messages(catia::kept_report_name(file, "STDERR.QFG"));
  const std::string text((std::istreambuf_iterator<char>(messages)), std::istreambuf_iterator<char>());
  EXPECT_THAT(text, HasSubstr("of degree 31 (the kernel takes up to 29) could not be converted: left out"));
  std::size_t lines = 0;
  for (std::size_t at = text.find("could not be converted"); at != std::string::npos;
       at = text.find("could not be converted", at + 1))
    ++lines;
  EXPECT_EQ(lines, 1u) << text;
}

TEST_F(OleDMFilesTest, AnImportThatBreaksShowsTheSupportBoxAndAnswersItsError) {
  const std::string file = WriteFile("tetra.model", TetrahedronModel());
  read_option_int(kUseOLEDMSew, 0);  // the registry's file stays open once used
  const int open = OpenFileCount();
  // Without the geometry server the writer's first kernel object cannot be made.
  ASSERT_EQ(RegDeleteTreeA(HKEY_CLASSES_ROOT, "CLSID"), ERROR_SUCCESS);
  ui_->Answer(IDOK, "Orvane Product Support Information");
  const HRESULT answer = server_->Load(Wide(file).c_str(), 0);
  EXPECT_TRUE(FAILED(answer)) << answer;
  std::vector<std::string> boxes;  // the progress dialog's lines aside
  for (const std::string& line : ui_->Transcript())
    if (line.starts_with("MessageBox")) boxes.push_back(line);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_THAT(boxes[0], HasSubstr("text=\"Unhandled condition from Catia To OLEDM. \\nAsk for support at "));
  EXPECT_THAT(boxes[0], HasSubstr("icon=information"));
  EXPECT_EQ(SolidCount(), 0u);
  EXPECT_EQ(OpenFileCount(), open);
}

TEST_F(OleDMFilesTest, AFileTheImportRefusesLoadsNothingAndLeavesNothingOpen) {
  const std::vector<std::uint8_t> whole = OneFaceModel();
  const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2));
  struct Refused {
    std::string file;
    const char* box;  // the caption of the one box shown
    HRESULT answer;   // a file the reader takes for one without models is no failure of Load
  };
  const Refused cases[] = {
      {Path("missing.model"), "Fatal...", S_FALSE},
      {WriteFile("cut.model", cut), "Error 8002", S_OK},
      {WriteFile("empty.model", {}), "Fatal...", S_FALSE},
  };
  read_option_int(kUseOLEDMSew, 0);  // the registry's file stays open once used
  const int open = OpenFileCount();
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.file);
    ui_->ClearTranscript();
    ui_->Answer(IDOK, c.box);
    EXPECT_EQ(server_->Load(Wide(c.file).c_str(), 0), c.answer);
    ASSERT_EQ(ui_->Transcript().size(), 1u);
    EXPECT_EQ(SolidCount(), 0u);
    EXPECT_EQ(OpenFileCount(), open);
    // The name is held all the same.
    LPOLESTR held = nullptr;
    ASSERT_EQ(server_->GetCurFile(&held), S_OK);
    EXPECT_EQ(std::u16string(held), Wide(c.file));
    CoTaskMemFree(held);
  }
  EXPECT_EQ(server_->Load(nullptr, 0), E_POINTER);
}

// A solid of triangles, each on a bicubic patch whose height swings by
// `height` model units over the unit square: faces far larger than the
// tolerances that draw and orient them.
std::vector<std::uint8_t> SteepPatchModel(int faces, double height) {
  namespace catia = catia_testing;
  catia::ModelWriter w;
  std::vector<catia::Handle> members;
  for (int f = 0; f < faces; ++f) {
    catia::PatchSpec patch;
    patch.ndu = patch.ndv = 4;
    for (auto& coefficients : patch.c) coefficients.assign(16, 0.0);
    patch.c[0][1] = 1.0;  // x = u + height u^3
    patch.c[0][3] = height;
    patch.c[1][4] = 1.0;  // y = v
    patch.c[2][0] = f;    // z = f + height (u v - u^3 v^3)
    patch.c[2][5] = height;
    patch.c[2][15] = -height;
    catia::SurfaceSpec surface;
    surface.patches = {patch};
    const catia::Handle support = catia::AddPatchSurface(w, surface);
    const double corners[3][2] = {{0.1, 0.1}, {0.9, 0.1}, {0.5, 0.9}};
    std::vector<catia::Handle> arcs;
    for (int i = 0; i < 3; ++i) {
      const auto& a = corners[i];
      const auto& b = corners[(i + 1) % 3];
      catia::SplineArc arc;
      arc.c[0] = {a[0], b[0] - a[0]};
      arc.c[1] = {a[1], b[1] - a[1]};
      catia::SplineSpec pcurve;
      pcurve.arcs = {arc};
      arcs.push_back(catia::AddBoundaryArc(w, support, pcurve));
    }
    members.push_back(catia::AddBoundedFace(w, arcs, {3}));
  }
  catia::AddSolid(w, members);
  return catia::WriteContainer({w.Entry("STEEP")});
}

// Each boundary was once cut into 2^18 chords for the drawing, and each face
// meshed to absolute tolerances while oriented: seconds for a file of a few
// kilobytes. The chords of a curve follow its size against its face's.
TEST_F(OleDMFilesTest, FacesFarLargerThanTheirTolerancesLoadAndDrawWithBoundedChords) {
  constexpr int kFaces = 2;
  const std::string file = WriteFile("steep.model", SteepPatchModel(kFaces, 1e15));
  ASSERT_EQ(server_->Load(Wide(file).c_str(), 0), S_OK) << ::testing::PrintToString(ui_->Transcript());
  ASSERT_EQ(SolidCount(), 1u);
  std::array<double, 6> box{};
  ASSERT_EQ(server_->GetBox(0, box.data()), S_OK);

  const auto renderer = testing::MakeRecordingRenderer();
  ASSERT_EQ(server_->Render(0, static_cast<DMGLRenderer*>(renderer.get())), S_OK);
  const std::size_t strips = renderer->Count("Begin");
  EXPECT_EQ(strips, 3u * kFaces);  // one per half-edge
  const std::vector<std::vector<double>> vertices = renderer->ArgsOf("Vertex3dv");
  EXPECT_LE(vertices.size(), strips * (kFewestChords + kChordsPerExtent + 1));
  EXPECT_GT(vertices.size(), strips * kFewestChords);  // the curves are followed, not cut short
  // The chords run between the corners the faces meet at, within the solid's box.
  const double slack = 1e-9 * (box[5] - box[2]);
  for (const auto& v : vertices) {
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_GE(v[i], box[i] - slack);
      EXPECT_LE(v[i], box[i + 3] + slack);
    }
  }
}

}  // namespace
}  // namespace ov::addin_test
