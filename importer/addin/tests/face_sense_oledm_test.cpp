// Solids whose faces say their side every way a CATIA face can, through the
// CATIA file server as a client uses it, sewn and not: every face of the
// solid it serves has its normal into the material (drawing shows the other
// side), the faces meshed one by one and each turned as drawing turns it
// enclose the solid's volume, and the drawing of the saved document is the
// solid, closed with its volume and box.
//
// The shapes are convex: a face's normal points into the material exactly
// when it points towards the middle of the solid's box.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "catia_testing/drawn_solids.h"
#include "face_sense_cases.h"
#include "kernel/faceter_interfaces.h"
#include "kernel/geo_vector.h"
#include "kernel/part_interfaces.h"
#include "kernel/vrml_interfaces.h"
#include "ole_dm_fixture.h"
#include "platform/com.h"
#include "platform/owned_values.h"
#include "testing/solid_checker.h"
#include "toolkit/addin_options.h"

namespace ov::addin_test {
namespace {

using catia_testing::AcceptanceModel;
using catia_testing::KnownSolid;

double SizeOf(const KnownSolid& s) {
  return std::max({s.box.max.x - s.box.min.x, s.box.max.y - s.box.min.y, s.box.max.z - s.box.min.z});
}

GeoVector3 MiddleOf(const KnownSolid& s) {
  return {(s.box.min.x + s.box.max.x) / 2, (s.box.min.y + s.box.max.y) / 2, (s.box.min.z + s.box.max.z) / 2};
}

std::vector<ComPtr<IUnknown>> Drain(DMFaceEnum* faces) {
  std::vector<ComPtr<IUnknown>> all;
  for (;;) {
    IUnknown* item = nullptr;
    if (faces->Next(1, &item, nullptr) != S_OK) break;
    all.push_back(ComPtr<IUnknown>::Attach(item));
  }
  return all;
}

// Where the face's normal points, seen from the middle of its (u, v) box:
// above 0 away from `middle`.
double NormalAwayFrom(IUnknown* face, const GeoVector3& middle) {
  ComPtr<DMSurfaceEval> surface;
  EXPECT_EQ(face->QueryInterface(IID_DMSurfaceEval, surface.PutVoid()), S_OK);
  double range[4] = {};
  EXPECT_EQ(surface->GetParamRange(range, range + 2), S_OK);
  const double uv[2] = {(range[0] + range[2]) / 2, (range[1] + range[3]) / 2};
  double p[3], n[3];
  EXPECT_EQ(surface->ParamsToPoints(1, uv, p), S_OK);
  EXPECT_EQ(surface->GetNormals(1, uv, n), S_OK);
  return Dot3(Normalized3({n[0], n[1], n[2]}), Normalized3(Sub3({p[0], p[1], p[2]}, middle)));
}

// Six times the volume the face's mesh closes against the world origin, its
// triangles wound as drawing winds them: against the face's normals.
double SixVolumeOfFace(IUnknown* face, double tolerance) {
  ComPtr<IOVFaceter> faceter;
  EXPECT_EQ(CoCreateInstance(CLSID_OVFaceter, nullptr, CLSCTX_INPROC_SERVER, IID_IOVFaceter, faceter.PutVoid()), S_OK);
  ComPtr<DMFaceTopology> topology;
  EXPECT_EQ(face->QueryInterface(IID_DMFaceTopology, topology.PutVoid()), S_OK);
  EXPECT_EQ(faceter->Triangulate(topology.get(), tolerance, tolerance, 0), S_OK);
  USHORT count = 0;
  EXPECT_EQ(faceter->GetTriangleCount(&count), S_OK);
  EXPECT_GT(count, 0);
  double volume = 0.0, agreement = 0.0;
  for (USHORT i = 0; i < count; ++i) {
    USHORT v[3];
    EXPECT_EQ(faceter->GetATriangle(i, &v[0], &v[1], &v[2]), S_OK);
    GeoVector3 p[3], shown{};
    for (int k = 0; k < 3; ++k) {
      double xyz[3], n[3];
      EXPECT_EQ(faceter->GetVertexXYZ(v[k], xyz), S_OK);
      EXPECT_EQ(faceter->GetNormal(v[k], n), S_OK);
      p[k] = {xyz[0], xyz[1], xyz[2]};
      shown = Sub3(shown, {n[0], n[1], n[2]});
    }
    const GeoVector3 winding = Cross3(Sub3(p[1], p[0]), Sub3(p[2], p[0]));
    agreement += Dot3(winding, shown);
    volume += Dot3(p[0], Cross3(p[1], p[2]));
  }
  return agreement < 0.0 ? -volume : volume;
}

struct Road {
  const char* label;
  bool sew;
  bool analytic = false;  // cylinders from their analytic sections
};
void PrintTo(const Road& road, std::ostream* out) { *out << road.label; }

class FaceSenseOleDMTest : public OleDMTest, public ::testing::WithParamInterface<std::tuple<SenseCase, Road>> {
 protected:
  std::string WriteModel(const AcceptanceModel& model) {
    const std::string path = Path(model.name + ".model");
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(model.file.data()), static_cast<std::streamsize>(model.file.size()));
    return path;
  }

  ComPtr<IUnknown> TheServedSolid() {
    ComPtr<DMSolidEnum> all;
    EXPECT_EQ(server_->EnumSolids(all.Put()), S_OK);
    std::vector<ComPtr<IUnknown>> solids;
    for (IUnknown* solid = nullptr; all && all->Next(1, &solid, nullptr) == S_OK; solid = nullptr)
      solids.push_back(ComPtr<IUnknown>::Attach(solid));
    EXPECT_EQ(solids.size(), 1u);
    return solids.empty() ? ComPtr<IUnknown>() : solids.front();
  }

  // The document saved and drawn by the part server.
  std::string SavedDrawing(const std::string& name) {
    const std::string saved = Path(name + ".ovp");
    EXPECT_EQ(server_->SaveAsOVP(BstrText(saved).get()), S_OK);
    ComPtr<IOVPart> part;
    EXPECT_EQ(CoCreateInstance(CLSID_OVPart, nullptr, CLSCTX_INPROC_SERVER, IID_IOVPart, part.PutVoid()), S_OK);
    if (!part) return {};
    EXPECT_EQ(part->LoadFrom(BstrText(saved).get()), S_OK);
    BstrText text;
    EXPECT_EQ(As<IOVVrml>(part.get())->ExportVRML(2.0f, text.Put()), S_OK);
    return BstrUtf8(text.get());
  }
};

TEST_P(FaceSenseOleDMTest, EveryFaceHasItsOutsideOutAndTheDrawingIsTheSolid) {
  const auto& [c, road] = GetParam();
  const AcceptanceModel model = c.make();
  const KnownSolid& known = model.solids.front();
  write_option(kUseOLEDMSew, road.sew ? 1 : 0);
  if (road.analytic) write_option(kConvertAnalyticalSurfaces, 1);
  ASSERT_EQ(server_->Load(Wide(WriteModel(model)).c_str(), 0), S_OK) << ::testing::PrintToString(ui_->Transcript());
  const ComPtr<IUnknown> solid = TheServedSolid();
  ASSERT_TRUE(solid);
  const auto report = testing::InspectSolid(solid.get());
  if (road.sew) {
    EXPECT_TRUE(testing::IsClosedShell(report)) << report.Describe();
  } else {
    EXPECT_TRUE(testing::IsSoundShell(report)) << report.Describe();
  }

  ComPtr<DMSolidTopology> topology;
  ASSERT_EQ(solid->QueryInterface(IID_DMSolidTopology, topology.PutVoid()), S_OK);
  ComPtr<DMFaceEnum> enumerator;
  ASSERT_EQ(topology->EnumFaces(enumerator.Put()), S_OK);
  const auto faces = Drain(enumerator.get());
  ASSERT_EQ(faces.size(), known.faceNumbers.size());
  const GeoVector3 middle = MiddleOf(known);
  double sixVolume = 0.0;
  for (std::size_t k = 0; k < faces.size(); ++k) {
    EXPECT_LT(NormalAwayFrom(faces[k].get(), middle), -0.1) << "face " << k << " is drawn inside out";
    sixVolume += SixVolumeOfFace(faces[k].get(), 1e-3 * SizeOf(known));
  }
  const double relative = known.curved ? 3e-2 : 1e-9;
  EXPECT_NEAR(sixVolume / 6, known.volume, relative * known.volume);

  catia_testing::ExpectDrawnAsKnown(SavedDrawing(model.name), model.solids);
}

std::string TestName(const ::testing::TestParamInfo<std::tuple<SenseCase, Road>>& param) {
  return std::get<0>(param.param).label + "_" + std::get<1>(param.param).label;
}

constexpr Road kRoads[] = {{"unsewn", false}, {"sewn", true}, {"analytic", false, true}};

INSTANTIATE_TEST_SUITE_P(Models, FaceSenseOleDMTest,
                         ::testing::Combine(::testing::ValuesIn(SenseCases()), ::testing::ValuesIn(kRoads)), TestName);
INSTANTIATE_TEST_SUITE_P(Turned, FaceSenseOleDMTest,
                         ::testing::Combine(::testing::ValuesIn(TurnedSenseCases()), ::testing::ValuesIn(kRoads)),
                         TestName);

}  // namespace
}  // namespace ov::addin_test
