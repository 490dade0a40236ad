#include "bench_models.h"

#include "catia_testing/container_writer.h"
#include "catia_testing/conversion_builders.h"
#include "catia_testing/entity_builders.h"
#include "catia_testing/model_writer.h"

namespace ov::import_bench {
namespace {

using namespace catia_testing;

Vec3 Plus(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 Minus(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// The parallelogram p0, p1, p1 + p2 - p0, p2 on the plane patch
// S(u, v) = p0 + u (p1 - p0) + v (p2 - p0), bounded by the unit square of
// (u, v); (p1 - p0) x (p2 - p0) is its outward normal.
Handle AddQuadFace(ModelWriter& w, Vec3 p0, Vec3 p1, Vec3 p2) {
  const Vec3 du = Minus(p1, p0), dv = Minus(p2, p0);
  PatchSpec patch;
  patch.ndu = patch.ndv = 2;
  patch.c[0] = {p0.x, du.x, dv.x, 0};
  patch.c[1] = {p0.y, du.y, dv.y, 0};
  patch.c[2] = {p0.z, du.z, dv.z, 0};
  SurfaceSpec surface;
  surface.patches = {patch};
  const Handle support = AddPatchSurface(w, surface);
  // Corners in (u, v); a boundary arc's first polynomial runs in v, its
  // second in u, as the surface's patch layout counts them.
  const double uv[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
  std::vector<Handle> arcs;
  for (int i = 0; i < 4; ++i) {
    SplineArc arc;
    arc.c[0] = {uv[i][1], uv[i + 1][1] - uv[i][1]};
    arc.c[1] = {uv[i][0], uv[i + 1][0] - uv[i][0]};
    SplineSpec pcurve;
    pcurve.arcs = {arc};
    arcs.push_back(AddBoundaryArc(w, support, pcurve));
  }
  return AddBoundedFace(w, arcs, {4});
}

void AddCube(ModelWriter& w, Vec3 o) {
  const auto at = [o](double x, double y, double z) { return Plus(o, {x, y, z}); };
  AddSolid(w, {AddQuadFace(w, at(0, 0, 0), at(0, 1, 0), at(1, 0, 0)), AddQuadFace(w, at(0, 0, 1), at(1, 0, 1), at(0, 1, 1)),
               AddQuadFace(w, at(0, 0, 0), at(1, 0, 0), at(0, 0, 1)), AddQuadFace(w, at(0, 1, 0), at(0, 1, 1), at(1, 1, 0)),
               AddQuadFace(w, at(0, 0, 0), at(0, 0, 1), at(0, 1, 0)), AddQuadFace(w, at(1, 0, 0), at(1, 1, 0), at(1, 0, 1))});
}

// The coefficients of ((i + u) / n)^3 in powers of u.
std::vector<double> CubeOfPiece(int i, int n) {
  const double s = 1.0 / n, a = i * s;
  return {a * a * a, 3 * a * a * s, 3 * a * s * s, s * s * s};
}

ModelWriter NewModel() {
  ModelWriter w;
  w.SetRecord35Ring(Record35Ring::kAfterRoot);
  return w;
}

}  // namespace

Bytes BoxesModel(int count) {
  ModelWriter w = NewModel();
  for (int i = 0; i < count; ++i) AddCube(w, {2.0 * i, 0, 0});
  return WriteContainer({w.Entry("BOXES")});
}

Bytes PointsAndLinesModel(int count) {
  ModelWriter w = NewModel();
  for (int i = 0; i < count; ++i) {
    const double x = i;
    if (i % 2 == 0) {
      AddPoint(w, x, 1, 2);
    } else {
      const double from[3] = {x, 0, 0}, to[3] = {x, 1, 1};
      AddLine(w, from, to);
    }
  }
  return WriteContainer({w.Entry("WIRES")});
}

Bytes PatchSurfaceModel(int nu, int nv) {
  ModelWriter w = NewModel();
  SurfaceSpec surface;
  surface.nu = nu;
  surface.nv = nv;
  for (int j = 0; j < nv; ++j) {
    for (int i = 0; i < nu; ++i) {
      PatchSpec patch;
      patch.ndu = patch.ndv = 4;
      for (auto& list : patch.c) list.assign(16, 0.0);
      // [l * ndu + m]: the coefficient of u^m v^l.
      patch.c[0][0] = static_cast<double>(i) / nu;
      patch.c[0][1] = 1.0 / nu;
      patch.c[1][0] = static_cast<double>(j) / nv;
      patch.c[1][4] = 1.0 / nv;
      const auto zu = CubeOfPiece(i, nu), zv = CubeOfPiece(j, nv);
      for (int k = 0; k < 4; ++k) {
        patch.c[2][static_cast<std::size_t>(k)] += zu[static_cast<std::size_t>(k)];
        patch.c[2][static_cast<std::size_t>(4 * k)] += zv[static_cast<std::size_t>(k)];
      }
      surface.patches.push_back(patch);
    }
  }
  AddPatchSurface(w, surface);
  return WriteContainer({w.Entry("SURFACE")});
}

}  // namespace ov::import_bench
