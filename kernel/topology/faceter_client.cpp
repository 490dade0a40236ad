#include "faceter_client.h"

#include "face.h"
#include "platform/com.h"

namespace ov::topology {

namespace {

// Every context a faceter may live in, as the topology has always asked.
constexpr DWORD kFaceterContext = 0x17;

ComPtr<IOVFaceter> CreateFaceter(NoFaceterInterface noInterface) {
  ComPtr<IOVFaceter> faceter;
  const HRESULT hr = CoCreateInstance(CLSID_OVFaceter, nullptr, kFaceterContext, IID_IOVFaceter, faceter.PutVoid());
  if (FAILED(hr) && (hr != E_NOINTERFACE || noInterface == NoFaceterInterface::AsFailure)) throw ComError(hr);
  if (!faceter) throw ComError(E_POINTER);
  return faceter;
}

}  // namespace

FaceMesh TriangulateFace(Face& face, const MeshTolerances& tolerances, NoFaceterInterface noInterface,
                         ULONG flags) {
  FaceMesh mesh{CreateFaceter(noInterface)};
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
