#pragma once
// The interfaces of the faceter server: IOVFaceter of the faceter class
// OVFaceter (one trimmed face in, a triangle mesh in the face's (u, v) space
// out, with points, normals and curvatures evaluated on the face's surface
// when first asked for), and IOVDispTesselator of the tessellator class
// OVTesselator (plane polygons with holes in, triangles out).
//
// Dual: its methods follow IDispatch's seven. The getters take an index below
// the matching count. Triangles come out with their stored vertices in reverse
// order (ip1 is stored vertex 2); mates come out in stored order, 0xFFFF for none.
#include "kernel/kernel_ids.h"
#include "kernel/topology_interfaces.h"
#include "platform/oleauto.h"

// Option bits of Triangulate: mates between all triangles, and an emptied
// parameter box before the run. The topology passes neither.
inline constexpr ULONG FACETER_WANT_MATES = 1;
inline constexpr ULONG FACETER_EMPTY_BOX = 2;
// The boundary laid along the loops' edges exactly as every face sharing an
// edge lays it, and kept whole by the mesh: the meshes of a solid's faces
// then meet without cracks. The topology's drawing passes it.
inline constexpr ULONG FACETER_SHARED_BOUNDARY = 4;

struct IOVFaceter : IDispatch {
  // PREC_CORPS: largest distance of the grid's iso lines from their chords;
  // PREC_BORD: largest distance of a trimming curve from its chords.
  STDMETHOD(Triangulate)(DMFaceTopology* CYC, double PREC_CORPS, double PREC_BORD, ULONG Flags_) = 0;
  STDMETHOD(GetExtent)(double* pLower, double* pUpper) = 0;
  STDMETHOD(GetBorderError)(double* pResult) = 0;
  STDMETHOD(GetInsideError)(double* pResult) = 0;
  STDMETHOD(GetInsideErrorObtained)(double* pResult) = 0;
  STDMETHOD(GetTriangleCount)(USHORT* pCount) = 0;
  STDMETHOD(GetVerticesCount)(USHORT* pCount) = 0;
  STDMETHOD(GetATriangle)(USHORT I, USHORT* ip1, USHORT* ip2, USHORT* ip3) = 0;
  STDMETHOD(GetVertexXYZ)(USHORT I, double* pPoint) = 0;
  STDMETHOD(GetUV)(USHORT I, double* pUV) = 0;
  STDMETHOD(GetNormal)(USHORT I, double* pNormal) = 0;
  STDMETHOD(GetTriangleXYZ)(USHORT I, double* XYZ1, double* XYZ2, double* XYZ3) = 0;
  STDMETHOD(GetTriangleMate)(USHORT I, USHORT* IB1, USHORT* IB2, USHORT* IB3) = 0;
  STDMETHOD(GetCurvatures)(USHORT I, double* pMinCurvature, double* pMaxCurvature) = 0;
};
OV_BIND_IID(IOVFaceter);

// Dual. Contours are handed in point by point: the first is the outer
// boundary (counter-clockwise), the others holes (clockwise); each closes
// implicitly. Every extent getter names its output pLower.
struct IOVDispTesselator : IDispatch {
  STDMETHOD(StartContour)(double X, double Y) = 0;
  STDMETHOD(AppendVertex)(double X, double Y) = 0;
  STDMETHOD(CloseContour)() = 0;
  STDMETHOD(Execute)() = 0;
  STDMETHOD(GetExtentXLower)(double* pLower) = 0;
  STDMETHOD(GetExtentXUpper)(double* pLower) = 0;
  STDMETHOD(GetExtentYLower)(double* pLower) = 0;
  STDMETHOD(GetExtentYUpper)(double* pLower) = 0;
  STDMETHOD(GetTriangleCount)(USHORT* pCount) = 0;
  STDMETHOD(GetVerticesCount)(USHORT* pCount) = 0;
  STDMETHOD(GetATriangle)(USHORT I, LONG Side, LONG* ip1) = 0;
  STDMETHOD(GetVertexU)(USHORT I, double* U) = 0;
  STDMETHOD(GetVertexV)(USHORT I, double* V) = 0;
  STDMETHOD(GetTriangleMateBySide)(USHORT I, LONG Side, LONG* IB1) = 0;
};
OV_BIND_IID(IOVDispTesselator);
