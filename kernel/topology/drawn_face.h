#pragma once
// A face's shaded drawing held apart from the faceter that made it: read once,
// so that the faces of a shell can be made to meet along their edges
// (drawing_seams.h) before any of them is drawn, and released with the
// faceter at once.
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "kernel/geo_vector.h"
#include "kernel/gl_renderer.h"

namespace ov::topology {

class Face;

struct DrawnVertex {
  GeoVector3 point;
  // The side to show: the faceter's vertex normal negated.
  GeoVector3 shown;
  GeoVector2 texture;
};

using DrawnCorners = std::array<std::uint32_t, 3>;

struct DrawnFace {
  std::vector<DrawnVertex> vertices;
  // Wound as they are drawn.
  std::vector<DrawnCorners> triangles;
  // How far a side of the mesh's boundary may lie from the edges it follows.
  double border = 0.0;
  // The faceter laid the loops finer than the border asked: the face is
  // narrower than its chords would have bulged.
  bool laidFiner = false;
  // Where the surface has no normal (a cone's apex, a sphere's pole) a vertex
  // is drawn once per triangle round it, each copy with the normal of that
  // triangle's way from it: the vertex each one copies, or itself. Empty
  // when nothing is copied; the copies are one point.
  std::vector<std::uint32_t> copyOf;
};

// A face's drawing is within this fraction of its own extent of its surface
// (of a few times its radius of bend where it bends tighter, drawn_face.cpp).
inline constexpr double kDrawingDeviation = 1e-3;

// The face meshed for drawing (tolerances from its extent, the boundary
// shared with its neighbours, its loops laid within borderCap of its edges)
// and read back. Raises the faceter's failures.
DrawnFace MeshForDrawing(Face& face, double borderCap = HUGE_VAL);

// The triangles as one primitive, each corner with its normal and texture
// coordinates. A triangle without area is left out; a corner whose normal to
// show disagrees with its triangle's winding takes the triangle's normal.
// Nothing is drawn for a face without triangles.
void DrawTriangles(DMGLRenderer& gl, const DrawnFace& face);

}  // namespace ov::topology
