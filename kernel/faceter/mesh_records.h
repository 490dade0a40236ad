#pragma once
// The records of the faceter's mesh: vertices, triangles with neighbour
// ("mate") links, and the edge records that pair triangles across a side.
// Indices are 16-bit and kNone (0xFFFF) means "none".
#include <cstddef>
#include <cstdint>

#include "kernel/faceter_interfaces.h"
#include "kernel/geo_box.h"
#include "kernel/geo_vector.h"
#include "platform/wintypes.h"

namespace ov::faceter {

inline constexpr USHORT kNone = 0xFFFF;

// The most vertices, triangles or loop items a mesh holds: every store grows
// as needed up to here, so that every index and every count handed out
// through the 16-bit interfaces stays below kNone. Beyond it a run is refused
// with E_FAIL.
inline constexpr std::size_t kMaxMeshRecords = 0xFFFE;

// Option bits of a run (the Flags_ word of a triangulation).
inline constexpr ULONG kOptionMates = 1;         // keep edge records and mate links
inline constexpr ULONG kOptionResetExtents = 2;  // empty the parameter box before the run
// The boundary is laid point by point along the loops' edges, as every face
// sharing an edge lays it, and kept as it is (shared_boundary.h).
inline constexpr ULONG kOptionSharedBoundary = FACETER_SHARED_BOUNDARY;

// Where a vertex came from; carried along, tested by no step.
enum VertexTag : LONG {
  kTagBoundary = 0,  // boundary or contour point
  kTagGrid = 1,      // grid node
  kTagInserted = 2,  // where a boundary meets the grid, or a bridge point
};

struct FacetVertex {
  GeoVector3 xyz;     // valid once xyzFlag is set
  GeoVector3 normal;  // valid once normalFlag is set
  GeoVector2 uv;      // the parameter point (the tessellator keeps x, y here)
  USHORT next = 0;    // the following vertex of the ordered ring
  double key = 0.0;   // abs(u) + abs(v), the ring's order
  LONG xyzFlag = 0;
  LONG normalFlag = 0;
  LONG tag = kTagBoundary;
  BYTE curvatureFlag = 0;
  double minCurvature = 0.0;
  double maxCurvature = 0.0;
};

// Triangle states; tested by bit, written whole.
inline constexpr ULONG kTriangleUnclassified = 0;
inline constexpr ULONG kTriangleKept = 1;
inline constexpr ULONG kTriangleDeleted = 2;
inline constexpr ULONG kTriangleCrossed = 4;  // crossed by the boundary, to be re-triangulated

// Side k runs from vertices[k] to vertices[(k + 1) % 3]; mates[k] is the
// triangle across it. With mates wanted, mates are symmetric.
struct FacetTriangle {
  ULONG state = kTriangleUnclassified;
  USHORT vertices[3] = {kNone, kNone, kNone};
  USHORT mates[3] = {kNone, kNone, kNone};
  GeoBox3 box;
};

// A side shared by at most two triangles; {va, vb} is unordered.
struct EdgeRecord {
  USHORT va = kNone, vb = kNone;
  USHORT t0 = kNone, t1 = kNone;  // the triangles on either side
  USHORT s0 = kNone, s1 = kNone;  // the side index within t0, t1
};

}  // namespace ov::faceter
