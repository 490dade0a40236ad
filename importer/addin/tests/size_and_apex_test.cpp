// Parts of every size, and a cone that closes at its apex, through the CATIA
// file server, whose kernel writer builds each solid and sews and reorients
// it as the options say. A reoriented face has its normal into the material
// (drawing shows the other side), so every face is checked to have it so,
// and the faces, meshed to the part's own size and each turned by its normal
// as drawing turns it, must enclose the model's volume.
//
// The shapes are convex: a face's normal points into the material exactly
// when it points towards the middle of the solid's box.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "catia_testing/size_and_apex_models.h"
#include "kernel/faceter_interfaces.h"
#include "kernel/geo_vector.h"
#include "ole_dm_fixture.h"
#include "platform/com.h"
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
  bool analytic = false;  // cylinders and cones from their analytic sections
};

struct Case {
  std::string label;
  std::string shape;  // "box", "cylinder", or "cone_apex"
  double size = 0.0;  // metres, for the sized shapes
};
void PrintTo(const Case& c, std::ostream* out) { *out << c.label; }
void PrintTo(const Road& road, std::ostream* out) { *out << road.label; }

class SizeAndApexTest : public OleDMTest, public ::testing::WithParamInterface<std::tuple<Case, Road>> {
 protected:
  static AcceptanceModel ModelOf(const Case& c) {
    return c.shape == "cone_apex" ? catia_testing::MakeApexConeModel() : catia_testing::MakeSizeModel(c.shape, c.size);
  }

  std::string WriteModel(const AcceptanceModel& model) {
    const std::string path = Path("sized.model");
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
};

TEST_P(SizeAndApexTest, EveryFaceHasItsOutsideOutAndTheSolidEnclosesTheModelsVolume) {
  const auto& [c, road] = GetParam();
  const AcceptanceModel model = ModelOf(c);
  const KnownSolid& known = model.solids.front();
  write_option(kUseOLEDMSew, road.sew ? 1 : 0);
  if (road.analytic) write_option(kConvertAnalyticalSurfaces, 1);
  ASSERT_EQ(server_->Load(Wide(WriteModel(model)).c_str(), 0), S_OK) << ::testing::PrintToString(ui_->Transcript());
  const ComPtr<IUnknown> solid = TheServedSolid();
  ASSERT_TRUE(solid);
  const auto report = testing::InspectSolid(solid.get());
  if (road.sew && c.shape == "cone_apex") {
    // The quarters' sides at the apex are points: nothing runs along them.
    EXPECT_TRUE(testing::IsSoundShell(report)) << report.Describe();
    EXPECT_EQ(report.unmated, 4u) << report.Describe();
  } else if (road.sew) {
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
  // A face turned inward takes twice its share off the volume; the faces
  // checked one by one above catch one whose share is small. A curved face's
  // mesh at a micrometre strays by more than its chords would at a
  // millimetre, which is the faceter's to answer.
  const double relative = known.curved ? 3e-2 : 1e-9;
  EXPECT_NEAR(sixVolume / 6, known.volume, relative * known.volume);
}

std::string TestName(const ::testing::TestParamInfo<std::tuple<Case, Road>>& param) {
  return std::get<0>(param.param).label + "_" + std::get<1>(param.param).label;
}

const Case kCases[] = {
    {"box_1um", "box", 1e-6},          {"box_10um", "box", 1e-5},          {"box_10km", "box", 1e4},
    {"cylinder_1um", "cylinder", 1e-6}, {"cylinder_10um", "cylinder", 1e-5}, {"cylinder_10km", "cylinder", 1e4},
    // Where a tolerance that follows the part stops following it
    // (kernel/part_size.h): the knit and reorientation at 1 cm, sewing at
    // 2 cm, the drawing's seams at 10 cm and 100 m.
    {"box_1mm", "box", 1e-3},          {"cylinder_1mm", "cylinder", 1e-3}, {"cylinder_15mm", "cylinder", 0.015},
    {"box_100m", "box", 100.0},        {"cylinder_100m", "cylinder", 100.0},
    {"cone_apex", "cone_apex"},
};
constexpr Road kRoads[] = {{"unsewn", false}, {"sewn", true}, {"analytic", true, true}};

INSTANTIATE_TEST_SUITE_P(Models, SizeAndApexTest, ::testing::Combine(::testing::ValuesIn(kCases), ::testing::ValuesIn(kRoads)),
                         TestName);

}  // namespace
}  // namespace ov::addin_test
