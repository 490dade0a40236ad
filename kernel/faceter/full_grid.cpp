#include "full_grid.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/com_error.h"

namespace ov::faceter {

namespace {

// The ratio of a cell that gives no (u, v) to space conversion.
constexpr double kNoRatio = 1e6;
// Below this a cell's normal, or X2's distance from the plane of the other
// three, counts as zero: the cell is flat.
constexpr double kFlatness = 1e-7;

// The triangle and side of cell (i, j) that run between vertices p and q.
struct CellSide {
  USHORT triangle = kNone;
  USHORT side = kNone;
};

CellSide FindCellSide(const MeshHolder& mesh, const GridSampler& sampler, int i, int j, USHORT p, USHORT q) {
  const USHORT first = GridCellFirstTriangle(sampler, i, j);
  for (USHORT t = first; t <= first + 1; ++t) {
    const FacetTriangle& tri = mesh.Triangle(t);
    for (USHORT k = 0; k < 3; ++k) {
      const USHORT a = tri.vertices[k];
      const USHORT b = tri.vertices[(k + 1) % 3];
      if ((a == p && b == q) || (a == q && b == p)) return {t, k};
    }
  }
  return {};
}

// Links the two cells' triangles across the side from node p to node q.
void LinkAcross(MeshHolder& mesh, const GridSampler& sampler, int i0, int j0, int i1, int j1, USHORT p, USHORT q) {
  const CellSide a = FindCellSide(mesh, sampler, i0, j0, p, q);
  const CellSide b = FindCellSide(mesh, sampler, i1, j1, p, q);
  if (a.triangle == kNone || b.triangle == kNone) return;
  FacetTriangle& ta = mesh.Triangle(a.triangle);
  FacetTriangle& tb = mesh.Triangle(b.triangle);
  if ((ta.state & kTriangleDeleted) || (tb.state & kTriangleDeleted)) return;
  ta.mates[a.side] = b.triangle;
  tb.mates[b.side] = a.triangle;
}

}  // namespace

USHORT GridNodeVertex(const GridSampler& sampler, int i, int j) {
  return static_cast<USHORT>(i * (sampler.Nv() + 1) + j);
}

USHORT GridCellFirstTriangle(const GridSampler& sampler, int i, int j) {
  return static_cast<USHORT>(2 * ((i - 1) * sampler.Nv() + (j - 1)));
}

bool FacetFullGrid(MeshHolder& mesh, DMSurfaceEval& surface, const GridSampler& sampler, double /*joinFactor*/) {
  const int nu = sampler.Nu();
  const int nv = sampler.Nv();
  mesh.ResetTriangles(static_cast<USHORT>(2 * nu * nv));
  mesh.loops.reset();
  mesh.edges.reset();
  mesh.store = std::make_unique<VertexStore>(static_cast<USHORT>((nu + 1) * (nv + 1)), &surface);

  const double gridTolerance = BuildGridVertices(mesh, sampler, GridPath::kFull);
  mesh.store->SetMergeTolerance(gridTolerance / 3.0);
  BuildGridTriangles(mesh, sampler);
  return true;
}

double BuildGridVertices(MeshHolder& mesh, const GridSampler& sampler, GridPath path) {
  VertexStore& store = Deref(mesh.store.get());
  const int nu = sampler.Nu();
  const int nv = sampler.Nv();
  double ratioMin = kNoRatio;
  for (int i = 0; i <= nu; ++i) {
    for (int j = 0; j <= nv; ++j) {
      store.AddVertex(GridNodeUV(sampler, i, j), kTagGrid);
      if (i > 0 && j > 0) ratioMin = std::min(ratioMin, EvaluateGridCell(mesh, i, j, sampler, path));
    }
  }

  const GeoVector2 extent = Sub2(sampler.High(), sampler.Low());
  double step = std::max(extent.x, extent.y);
  for (GridDirection d : {kGridU, kGridV})
    for (int k = 0; k < sampler.IntervalCount(d); ++k)
      step = std::min(step, sampler.Value(d, k + 1) - sampler.Value(d, k));
  return std::min(step, ratioMin * sampler.InteriorTolerance());
}

double EvaluateGridCell(MeshHolder& mesh, int i, int j, const GridSampler& sampler, GridPath path) {
  VertexStore& store = Deref(mesh.store.get());
  const USHORT c0 = GridNodeVertex(sampler, i - 1, j - 1);
  const USHORT c1 = GridNodeVertex(sampler, i, j - 1);
  const USHORT c2 = GridNodeVertex(sampler, i, j);
  const USHORT c3 = GridNodeVertex(sampler, i - 1, j);
  const GeoVector3 x0 = store.EnsureVertexXYZ(c0);
  const GeoVector3 x1 = store.EnsureVertexXYZ(c1);
  const GeoVector3 x2 = store.EnsureVertexXYZ(c2);
  const GeoVector3 x3 = store.EnsureVertexXYZ(c3);

  double ratio = kNoRatio;
  if (path == GridPath::kTrimmed) {
    // A cell collapsed to a point in space has no conversion to offer; its
    // ratio, like a division by zero, leaves the grid's smallest in place.
    const double spaceLength = std::max(Length3(Sub3(x1, x0)), Length3(Sub3(x3, x1)));
    if (spaceLength > 0.0) ratio = Distance2(store.VertexUV(c0), store.VertexUV(c2)) / spaceLength;
  }

  const GeoVector3 normal = Cross3(Sub3(x1, x0), Sub3(x3, x0));
  const double normalLength = Length3(normal);
  const bool flat =
      normalLength < kFlatness || std::abs(Dot3(Sub3(x2, x0), DivScalar3(normal, normalLength))) < kFlatness;

  const bool kept = path == GridPath::kFull;
  // Flat cells take the diagonal c0-c2, curved ones c1-c3; either way side 1
  // of both triangles is the diagonal and all four are counter-clockwise in (u, v).
  const USHORT first = flat ? mesh.AddTriangleRecord(c1, c2, c0, kept) : mesh.AddTriangleRecord(c0, c1, c3, kept);
  const USHORT second = flat ? mesh.AddTriangleRecord(c3, c0, c2, kept) : mesh.AddTriangleRecord(c2, c3, c1, kept);
  mesh.Triangle(first).mates[1] = second;
  mesh.Triangle(second).mates[1] = first;
  return ratio;
}

void BuildGridTriangles(MeshHolder& mesh, const GridSampler& sampler) {
  if (!mesh.WantsMates()) return;
  const int nu = sampler.Nu();
  const int nv = sampler.Nv();
  for (int i = 1; i <= nu; ++i) {
    for (int j = 1; j <= nv; ++j) {
      // Each inner side once: the high-u side with the cell beyond it in u,
      // the high-v side with the cell beyond it in v.
      if (i < nu)
        LinkAcross(mesh, sampler, i, j, i + 1, j, GridNodeVertex(sampler, i, j - 1), GridNodeVertex(sampler, i, j));
      if (j < nv)
        LinkAcross(mesh, sampler, i, j, i, j + 1, GridNodeVertex(sampler, i, j), GridNodeVertex(sampler, i - 1, j));
    }
  }
}

}  // namespace ov::faceter
