/*
 * Creates a faceter, triangulates a face with it and reads the triangles back. ExtentOf measures a
 * face as the diagonal of its box, and TriangulateFace passes that size to TriangulateFaceOfSize.
 * TriangulateFaceOfSize raises the asked tolerances to a floor set by the size, caps the border
 * tolerance, triangulates and records the triangle count. ReadTriangle must be called on a faceter
 * that has already triangulated; it reads one triangle's vertex indices and their points.
 */
#include "faceter_client.h"

#include <algorithm>
#include <cmath>

#include "face.h"
#include "kernel/geo_box.h"
#include "platform/com.h"

namespace ov::topology {

namespace {

// Every context a faceter may live in, as the topology has always asked.
constexpr DWORD kFaceterContext = 0x17;

ComPtr<IOVFaceter> CreateFaceter(NoFaceterInterface noInterface) {
  ComPtr<IOVFaceter> faceter;
  const HRESULT hr = CoCreateInstance(CLSID_OVFaceter, nullptr, kFaceterContext, IID_IOVFaceter, faceter.PutVoid());
  // E_NOINTERFACE is tolerated unless noInterface is AsFailure. The faceter pointer is then null,
  // so the next line answers E_POINTER instead.
  if (FAILED(hr) && (hr != E_NOINTERFACE || noInterface == NoFaceterInterface::AsFailure)) throw ComError(hr);
  if (!faceter) throw ComError(E_POINTER);
  return faceter;
}

// Written so that a NaN tolerance stays as given.
MeshTolerances ToExtent(MeshTolerances tolerances, double extent) {
  // An extent of 0, which ExtentOf answers on any failure, gives a floor of 0 and leaves
  // non-negative tolerances as asked.
  const double floor = kMeshExtentFraction * extent;
  if (floor > tolerances.interior) tolerances.interior = floor;
  if (floor > tolerances.border) tolerances.border = floor;
  return tolerances;
}

}  // namespace

double ExtentOf(Face& face) {
  double corners[6];
  // The array starts as an empty box, so a GetBox that succeeds without writing reads as empty and
  // gives 0.
  GeoBox3::Empty().CopyTo(corners);
  if (FAILED(face.GetBox(0, corners))) return 0.0;
  const GeoBox3 box = GeoBox3::FromArray(corners);
  if (box.IsEmpty()) return 0.0;
  const double extent = Length3(Sub3(box.Max(), box.Min()));
  return std::isfinite(extent) ? extent : 0.0;
}

FaceMesh TriangulateFace(Face& face, const MeshTolerances& asked, NoFaceterInterface noInterface, ULONG flags) {
  return TriangulateFaceOfSize(face, ExtentOf(face), asked, noInterface, flags);
}

FaceMesh TriangulateFaceOfSize(Face& face, double size, const MeshTolerances& asked, NoFaceterInterface noInterface,
                               ULONG flags, double borderCap) {
  FaceMesh mesh{CreateFaceter(noInterface)};
  MeshTolerances tolerances = ToExtent(asked, size);
  // The cap is applied after the floor, so it can set the border below the extent floor.
  tolerances.border = std::min(tolerances.border, borderCap);
  RaiseIfFailed(mesh.faceter->Triangulate(static_cast<DMFaceTopology*>(&face), tolerances.interior,
                                          tolerances.border, flags));
  RaiseIfFailed(mesh.faceter->GetTriangleCount(&mesh.triangleCount));
  return mesh;
}

MeshTriangle ReadTriangle(IOVFaceter& faceter, USHORT i) {
  MeshTriangle t{};
  RaiseIfFailed(faceter.GetATriangle(i, &t.vertex[0], &t.vertex[1], &t.vertex[2]));
  for (int k = 0; k < 3; ++k) {
    double xyz[3];
    RaiseIfFailed(faceter.GetVertexXYZ(t.vertex[k], xyz));
    t.point[k] = {xyz[0], xyz[1], xyz[2]};
  }
  return t;
}

}  // namespace ov::topology
