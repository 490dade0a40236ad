// Surface unification against the real geometry server: which face ends on
// which surface object, and that every object a face let go of lost exactly
// that face's reference (its only other holder is the test).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "geometry_server_test.h"
#include "kernel/geo_vector.h"
#include "kernel/geometry_interfaces.h"

namespace ov::topology::testing {
namespace {

enum class Kind { Plane, BSpline, Incomparable };

// A surface object of a case: a plane through (0, 0, z) with normal z, the
// same B-spline patch every time, or a surface that answers no same-surface test.
struct SurfaceMade {
  Kind kind;
  double z = 0.0;
};

ULONG RefCount(IUnknown* object) {
  object->AddRef();
  return object->Release();
}

class UnifyTest : public GeometryServerTest {
 protected:
  static ComPtr<IUnknown> MakeSurface(const SurfaceMade& made) {
    switch (made.kind) {
      case Kind::Plane: {
        auto plane = Create<IOVGeoPlane3>(CLSID_OVGeoPlane3);
        double root[3] = {0, 0, made.z}, normal[3] = {0, 0, 1};
        EXPECT_EQ(plane->SetPlaneData(root, normal), S_OK);
        return As<IUnknown>(ComPtr<IUnknown>(plane.get()));
      }
      case Kind::BSpline: {
        auto patch = Create<IOVGeoNurbsSurface>(CLSID_OVGeoNurbsSurface);
        INT order[2] = {2, 2}, count[2] = {2, 2};
        CHAR flags[2] = {0, 0};
        double poles[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 1};
        double knots[4] = {0, 0, 1, 1}, weights[4] = {1, 1, 1, 1};
        EXPECT_EQ(patch->SetBSplineData(order, count, 0, flags, flags, 0, poles, knots, knots, weights), S_OK);
        return As<IUnknown>(ComPtr<IUnknown>(patch.get()));
      }
      case Kind::Incomparable:
        return ComPtr<IUnknown>(ComObject<FakeSurface>::Create()->Identity());
    }
    return nullptr;
  }

  // A solid whose first shell has one face per entry of surfaces (null: a
  // face without a surface).
  static std::vector<ComPtr<IOVFace>> AddShell(IOVSolid& solid, const std::vector<IUnknown*>& surfaces) {
    auto shell = Make<IOVShell>(CLSID_OVShell);
    EXPECT_EQ(solid.AddSubTopo(shell.get()), S_OK);
    std::vector<ComPtr<IOVFace>> faces;
    for (IUnknown* surface : surfaces) {
      auto face = Make<IOVFace>(CLSID_OVFace);
      EXPECT_EQ(shell->AddSubTopo(face.get()), S_OK);
      if (surface) {
        EXPECT_EQ(face->SetGeometry(As<DMSurfaceEval>(ComPtr<IUnknown>(surface)).get()), S_OK);
      }
      faces.push_back(face);
    }
    return faces;
  }

  static IUnknown* SurfaceOf(const ComPtr<IOVFace>& face) {
    ComPtr<DMSurfaceEval> surface;
    EXPECT_EQ(face->GetGeometry(surface.Put()), S_OK);
    return Identity(surface);
  }
};

TEST_F(UnifyTest, FacesOnTheSameSurfaceEndOnOneObjectAndTheOthersAreReleased) {
  struct Case {
    const char* name;
    std::vector<SurfaceMade> objects;
    std::vector<int> faces;     // the object of each face, -1 for none
    std::vector<int> expected;  // the object each face holds afterwards
  };
  const SurfaceMade p0{Kind::Plane, 0.0};
  // Within the plane's 1e-6 of the two planes either side of it, which are
  // too far apart to match each other.
  const SurfaceMade pLow{Kind::Plane, 0.8e-6}, pHigh{Kind::Plane, 1.6e-6};
  const Case cases[] = {
      {"three plane objects on one plane share the first", {p0, p0, p0, {Kind::Plane, 1.0}}, {0, 1, 2, 3},
       {0, 0, 0, 3}},
      {"of several kept planes that match, the last one wins", {p0, pHigh, pLow}, {0, 1, 2}, {0, 1, 1}},
      {"a face on a kept object keeps it and lists it again as the latest match", {p0, pHigh, pLow},
       {0, 1, 0, 2}, {0, 1, 0, 0}},
      {"B-spline surfaces are never merged", {{Kind::BSpline}, {Kind::BSpline}}, {0, 1, 0}, {0, 1, 0}},
      {"a surface that cannot be compared, and a missing one, are left alone", {p0, {Kind::Incomparable}, p0},
       {0, 1, -1, 2}, {0, 1, -1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ComPtr<IUnknown>> objects;
    std::vector<ULONG> ownRefs;
    for (const SurfaceMade& made : c.objects) {
      objects.push_back(MakeSurface(made));
      ownRefs.push_back(RefCount(objects.back().get()));
    }
    std::vector<IUnknown*> surfaces;
    for (int i : c.faces) surfaces.push_back(i < 0 ? nullptr : objects[i].get());
    auto solid = Make<IOVSolid>(CLSID_OVSolid);
    const auto faces = AddShell(*solid.get(), surfaces);

    ASSERT_EQ(solid->UnifySurfaces(), S_OK);

    for (std::size_t f = 0; f < faces.size(); ++f) {
      const int j = c.expected[f];
      EXPECT_EQ(SurfaceOf(faces[f]), j < 0 ? nullptr : objects[j].get()) << "face " << f;
    }
    for (std::size_t j = 0; j < objects.size(); ++j) {
      const auto holders = static_cast<ULONG>(std::count(c.expected.begin(), c.expected.end(), static_cast<int>(j)));
      EXPECT_EQ(RefCount(objects[j].get()), ownRefs[j] + holders) << "object " << j;
    }
  }
}

TEST_F(UnifyTest, OnlyTheFirstShellIsUnifiedAndAMissingOrEmptyOneIsFine) {
  auto bare = Make<IOVSolid>(CLSID_OVSolid);
  EXPECT_EQ(bare->UnifySurfaces(), S_OK) << "no shell";

  auto p1 = MakeSurface({Kind::Plane});
  auto p2 = MakeSurface({Kind::Plane});
  auto solid = Make<IOVSolid>(CLSID_OVSolid);
  AddShell(*solid.get(), {});
  const auto second = AddShell(*solid.get(), {p1.get(), p2.get()});
  EXPECT_EQ(solid->UnifySurfaces(), S_OK) << "empty first shell";
  EXPECT_EQ(SurfaceOf(second[1]), p2.get()) << "the second shell is not touched";
}

// A surface given by its frame: a plane through the origin with normal z, or
// the cylinder of radius 1 about z; x is where u = 0 starts.
struct Framed {
  bool cylinder;
  GeoVector3 x;
};

// The (u, v) box of a face, and the points at its corners and middle.
struct ParamBox {
  double lo[2], hi[2];
};

class UnifyFrameTest : public UnifyTest {
 protected:
  static ComPtr<IUnknown> MakeFramed(const Framed& made) {
    double origin[3] = {0, 0, 0}, z[3] = {0, 0, 1}, x[3] = {made.x.x, made.x.y, made.x.z};
    if (made.cylinder) {
      auto cylinder = Create<IOVGeoCylinder3>(CLSID_OVGeoCylinder3);
      EXPECT_EQ(cylinder->SetCylinderData2(origin, z, x, 1.0), S_OK);
      return As<IUnknown>(ComPtr<IUnknown>(cylinder.get()));
    }
    auto plane = Create<IOVGeoPlane3>(CLSID_OVGeoPlane3);
    EXPECT_EQ(plane->SetPlaneData2(origin, z, x), S_OK);
    return As<IUnknown>(ComPtr<IUnknown>(plane.get()));
  }

  static std::vector<double> PointsOf(const ComPtr<IOVFace>& face, const ParamBox& box) {
    const double uv[] = {box.lo[0], box.lo[1], box.hi[0], box.hi[1], box.lo[0], box.hi[1],
                         box.hi[0], box.lo[1], (box.lo[0] + box.hi[0]) / 2, (box.lo[1] + box.hi[1]) / 2};
    std::vector<double> points(15);
    EXPECT_EQ(As<DMSurfaceEval>(ComPtr<IUnknown>(face.get()))->ParamsToPoints(5, uv, points.data()), S_OK);
    return points;
  }
};

// The surfaces' own test answers that each pair lies on one surface; a face
// takes another's surface only when the points at its parameters stay where
// they were.
TEST_F(UnifyFrameTest, FacesShareASurfaceOnlyWhereItsParametersGiveTheSamePoints) {
  struct Case {
    const char* name;
    std::vector<Framed> objects;  // one face on each
    std::vector<int> expected;    // the object each face holds afterwards
    ParamBox box{{0, 0}, {1, 1}};
  };
  const GeoVector3 x{1, 0, 0}, y{0, 1, 0};
  const double tiny = 1e-8;  // a turn that moves no point near the origin by 1e-6
  const Case cases[] = {
      {"coplanar planes turned against each other keep their own", {{false, x}, {false, y}, {false, x}}, {0, 1, 0}},
      {"planes turned the other way round keep their own", {{false, y}, {false, Negate3(y)}}, {0, 1}},
      {"cylinders with their seams apart keep their own", {{true, x}, {true, y}, {true, x}}, {0, 1, 0}},
      {"a turn too small to show near the origin shows across a face far out",
       {{false, x}, {false, {1, tiny, 0}}}, {0, 1}, {{0, 0}, {1000, 1000}}},
      {"the same turn over a small face is within the tolerance", {{false, x}, {false, {1, tiny, 0}}}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ComPtr<IUnknown>> objects;
    std::vector<IUnknown*> surfaces;
    for (const Framed& made : c.objects) surfaces.push_back((objects.emplace_back(MakeFramed(made))).get());
    auto solid = Make<IOVSolid>(CLSID_OVSolid);
    const auto faces = AddShell(*solid.get(), surfaces);
    std::vector<std::vector<double>> before;
    for (const auto& face : faces) {
      ASSERT_EQ(face->SetParamExtents(const_cast<double*>(c.box.lo), const_cast<double*>(c.box.hi)), S_OK);
      before.push_back(PointsOf(face, c.box));
    }

    ASSERT_EQ(solid->UnifySurfaces(), S_OK);

    for (std::size_t f = 0; f < faces.size(); ++f) {
      EXPECT_EQ(SurfaceOf(faces[f]), objects[c.expected[f]].get()) << "face " << f;
      const std::vector<double> after = PointsOf(faces[f], c.box);
      for (std::size_t i = 0; i < after.size(); ++i) EXPECT_NEAR(after[i], before[f][i], 1e-6) << "face " << f;
    }
  }
}

}  // namespace
}  // namespace ov::topology::testing
