// The triangles the tessellator and the trimmed-grid path cut from a few
// shapes, pinned as digests of the whole result (every vertex's (u, v) and
// every triangle's corners, in order): work on the speed of either must leave
// the results exactly as they are.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "grid_sampler.h"
#include "kernel/geo_constants.h"
#include "loop_list.h"
#include "mesh_holder.h"
#include "tesselator.h"
#include "testing/surface_fakes.h"
#include "trimmed_grid.h"
#include "vertex_store.h"

namespace {

using namespace ov;
using namespace ov::faceter;
using Contour = std::vector<GeoVector2>;

// FNV-1a over the bytes handed in.
class Digest {
 public:
  void Add(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t k = 0; k < size; ++k) value_ = (value_ ^ bytes[k]) * 0x100000001b3ull;
  }
  void Add(double d) { Add(&d, sizeof d); }
  void Add(LONG l) { Add(&l, sizeof l); }
  std::uint64_t Value() const { return value_; }

 private:
  std::uint64_t value_ = 0xcbf29ce484222325ull;
};

Contour Circle(GeoVector2 centre, double radius, int n, bool clockwise) {
  Contour c;
  for (int k = 0; k < n; ++k) {
    const double a = (clockwise ? -2 : 2) * kPi * k / n;
    c.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
  }
  return c;
}

Contour Star(int n) {
  Contour c;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * kPi * k / n, r = k % 2 ? 0.5 : 1.0;
    c.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return c;
}

Contour Comb(int teeth) {
  const double right = 2.0 * teeth + 1.0;
  Contour c{{0, 0}, {right, 0}, {right, 0.5}, {right - 0.5, 1}};
  for (int k = teeth - 1; k >= 0; --k) {
    const double x0 = 2.0 * k + 1.0, x1 = x0 + 1.0;
    c.insert(c.end(), {{x1, 1}, {x1, 10}, {x0, 10}, {x0, 1}});
  }
  return c;
}

// A square of side 100 with columns x rows unit holes; with shifted, the
// holes are moved off the even grid so that some lie level with others.
std::vector<Contour> HoledSquare(int columns, int rows, bool shifted) {
  std::vector<Contour> s{{{0, 0}, {100, 0}, {100, 100}, {0, 100}}};
  for (int i = 0; i < columns; ++i)
    for (int j = 0; j < rows; ++j) {
      double x = 100.0 / columns * (i + 0.5) - 0.5, y = 100.0 / rows * (j + 0.5) - 0.5;
      if (shifted) x += 0.3 * (j % 3), y += 0.7 * (i % 4);
      s.push_back({{x, y}, {x, y + 1}, {x + 1, y + 1}, {x + 1, y}});
    }
  return s;
}

std::uint64_t TessellationDigest(const std::vector<Contour>& contours) {
  ComPtr<IOVDispTesselator> t;
  EXPECT_EQ(TesselatorClassEntry().factory()->CreateInstance(nullptr, IID_IOVDispTesselator, t.PutVoid()), S_OK);
  for (const Contour& c : contours)
    for (std::size_t k = 0; k < c.size(); ++k)
      EXPECT_EQ(k == 0 ? t->StartContour(c[k].x, c[k].y) : t->AppendVertex(c[k].x, c[k].y), S_OK);
  EXPECT_EQ(t->Execute(), S_OK);
  Digest digest;
  USHORT vertices = 0, triangles = 0;
  t->GetVerticesCount(&vertices);
  t->GetTriangleCount(&triangles);
  for (USHORT v = 0; v < vertices; ++v) {
    double u = 0, w = 0;
    t->GetVertexU(v, &u);
    t->GetVertexV(v, &w);
    digest.Add(u);
    digest.Add(w);
  }
  for (USHORT i = 0; i < triangles; ++i)
    for (LONG side = 0; side < 3; ++side) {
      LONG corner = 0;
      t->GetATriangle(i, side, &corner);
      digest.Add(corner);
    }
  return digest.Value();
}

TEST(TriangleSets, TessellatorCutsTheSameTriangles) {
  struct Case {
    const char* name;
    std::vector<Contour> contours;
    std::uint64_t digest;
  };
  const Case cases[] = {
      {"star of 400 corners", {Star(400)}, 15374378553305615625ull},
      {"comb of 60 teeth", {Comb(60)}, 13833198323958553481ull},
      // Long thin ears along the base, searched for through the ear grid's
      // pyramid.
      {"comb of 749 teeth", {Comb(749)}, 16601564336261363192ull},
      {"square with 7 x 7 holes", HoledSquare(7, 7, false), 5387554726652089871ull},
      {"square with 11 x 9 shifted holes", HoledSquare(11, 9, true), 3910831630882056287ull},
      {"circle with 12 circular holes",
       [] {
         std::vector<Contour> c{Circle({0, 0}, 10, 200, false)};
         for (int h = 0; h < 12; ++h)
           c.push_back(Circle({6 * std::cos(h * kPi / 6), 6 * std::sin(h * kPi / 6)}, 1, 16, true));
         return c;
       }(),
       18038651326772637864ull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TessellationDigest(c.contours), c.digest);
  }
}

// A plate of side 10 with holes circles of radius 0.2 on a grid, faceted on
// the plane by the trimmed-grid path as the driver lays its loops.
std::uint64_t PlateDigest(int columns, int rows, int holePoints) {
  VertexStore store;
  LoopList loops(store);
  const Contour outer{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  std::vector<Contour> contours{outer};
  for (int i = 0; i < columns; ++i)
    for (int j = 0; j < rows; ++j)
      contours.push_back(
          Circle({10.0 / columns * (i + 0.5), 10.0 / rows * (j + 0.5)}, 0.2, holePoints, true));
  for (const Contour& c : contours)
    for (std::size_t k = 0; k < c.size(); ++k) {
      const USHORT v = store.AddVertex(c[k], kTagBoundary);
      k == 0 ? loops.StartLoop(v) : loops.AppendLoopItem(v);
    }
  auto plane = ov::faceter::testing::MakePlane();
  GridSampler sampler(*plane.get(), loops.LoopBox(), loops.LoopCount(), 0.01, kTurningLimit);
  MeshHolder mesh;
  mesh.options = kOptionMates;
  EXPECT_TRUE(FacetTrimmedGrid(mesh, *plane.get(), sampler, loops, 81.0));
  Digest digest;
  for (USHORT v = 0; v < mesh.store->Count(); ++v) {
    digest.Add(mesh.store->VertexUV(v).x);
    digest.Add(mesh.store->VertexUV(v).y);
  }
  for (USHORT i = 0; i < mesh.TriangleCount(); ++i) {
    for (USHORT corner : mesh.Triangle(i).vertices) digest.Add(LONG{corner});
    for (USHORT mate : mesh.Triangle(i).mates) digest.Add(LONG{mate});
  }
  return digest.Value();
}

TEST(TriangleSets, TrimmedGridCutsTheSamePlates) {
  struct Case {
    int columns, rows, holePoints;
    std::uint64_t digest;
  };
  const Case cases[] = {
      {2, 2, 24, 6280091603895298049ull}, {5, 2, 24, 9089009787651916635ull}, {8, 6, 32, 14084820960547221783ull}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.columns << " x " << c.rows << " holes");
    EXPECT_EQ(PlateDigest(c.columns, c.rows, c.holePoints), c.digest);
  }
}

}  // namespace
