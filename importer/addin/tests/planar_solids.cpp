#include "planar_solids.h"

#include "catia_testing/container_writer.h"
#include "catia_testing/entity_builders.h"
#include "catia_testing/model_writer.h"

namespace ov::addin_test {

using namespace catia_testing;

namespace {

Handle PlanePatch(ModelWriter& w, const PlaneFace& face) {
  PatchSpec patch;
  patch.ndu = 2;
  patch.ndv = 2;
  patch.c[0] = {face.p0.x, face.pu.x - face.p0.x, face.pv.x - face.p0.x, 0};
  patch.c[1] = {face.p0.y, face.pu.y - face.p0.y, face.pv.y - face.p0.y, 0};
  patch.c[2] = {face.p0.z, face.pu.z - face.p0.z, face.pv.z - face.p0.z, 0};
  SurfaceSpec surface;
  surface.patches = {patch};
  return AddPatchSurface(w, surface);
}

// The boundary arcs of one loop: a straight piece from each corner to the
// next, round to the first. A boundary arc holds v first, then u.
void AddLoopArcs(ModelWriter& w, Handle support, const std::vector<std::array<double, 2>>& corners,
                 std::vector<Handle>& arcs) {
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const auto& from = corners[i];
    const auto& to = corners[(i + 1) % corners.size()];
    SplineArc arc;
    arc.c[0] = {from[1], to[1] - from[1]};
    arc.c[1] = {from[0], to[0] - from[0]};
    SplineSpec pcurve;
    pcurve.arcs = {arc};
    arcs.push_back(AddBoundaryArc(w, support, pcurve));
  }
}

const std::vector<std::array<double, 2>> kSquare{{0, 0}, {1, 0}, {1, 1}, {0, 1}};

}  // namespace

std::vector<std::uint8_t> PlanarSolidModel(const char* name, const std::vector<PlaneFace>& faces) {
  ModelWriter w;
  std::vector<Handle> made;
  for (const PlaneFace& face : faces) {
    const Handle support = PlanePatch(w, face);
    std::vector<Handle> arcs;
    std::vector<int> counts;
    for (const auto& loop : face.loops) {
      AddLoopArcs(w, support, loop, arcs);
      counts.push_back(static_cast<int>(loop.size()));
    }
    made.push_back(AddBoundedFace(w, arcs, counts));
  }
  AddSolid(w, made);
  return WriteContainer({w.Entry(name)});
}

std::vector<PlaneFace> BoxFaces(double x, double y, double z) {
  return {
      {{0, 0, 0}, {0, y, 0}, {x, 0, 0}, {kSquare}},  // bottom
      {{0, 0, z}, {x, 0, z}, {0, y, z}, {kSquare}},  // top
      {{0, 0, 0}, {x, 0, 0}, {0, 0, z}, {kSquare}},  // front, y = 0
      {{0, y, 0}, {0, y, z}, {x, y, 0}, {kSquare}},  // back
      {{0, 0, 0}, {0, 0, z}, {0, y, 0}, {kSquare}},  // left, x = 0
      {{x, 0, 0}, {x, y, 0}, {x, 0, z}, {kSquare}},  // right
  };
}

std::vector<PlaneFace> BoxWithHoleFaces(double x, double y, double z, double a, double b) {
  std::vector<PlaneFace> faces = BoxFaces(x, y, z);
  // The hole in the bottom (u along y, v along x) and in the top (u along x).
  faces[0].loops.push_back({{a / y, a / x}, {a / y, b / x}, {b / y, b / x}, {b / y, a / x}});
  faces[1].loops.push_back({{a / x, a / y}, {a / x, b / y}, {b / x, b / y}, {b / x, a / y}});
  // The hole's four walls.
  faces.push_back({{a, a, 0}, {a, a, z}, {b, a, 0}, {kSquare}});
  faces.push_back({{b, a, 0}, {b, a, z}, {b, b, 0}, {kSquare}});
  faces.push_back({{b, b, 0}, {b, b, z}, {a, b, 0}, {kSquare}});
  faces.push_back({{a, b, 0}, {a, b, z}, {a, a, 0}, {kSquare}});
  return faces;
}

}  // namespace ov::addin_test
