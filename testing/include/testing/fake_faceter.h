#pragma once
// A stand-in for the faceter class: a small server (OVFakeFaceter.so) that
// registers itself under the faceter's class identifier and answers
// IOVFaceter with whatever mesh the test set, so drawing and projection can be
// tested before and apart from the real triangulation.
//
//   ov::testing::RegisterFakeFaceter();            // into the test's registry
//   ov::testing::SetFakeMesh(mesh);                // every new faceter answers it
//   face->Render(0, renderer.get());
//   EXPECT_EQ(ov::testing::FakeFaceterLog().triangulated, 1);
#include <array>
#include <vector>

#include "platform/wintypes.h"

namespace ov::testing {

struct FakeMeshVertex {
  double xyz[3];     // GetVertexXYZ
  double uv[2];      // GetUV
  double normal[3];  // GetNormal
};

struct FakeMesh {
  std::vector<FakeMeshVertex> vertices;
  // Vertex numbers as GetATriangle hands them out (ip1, ip2, ip3).
  std::vector<std::array<USHORT, 3>> triangles;
  // What Triangulate and GetTriangleCount answer; a failure of Triangulate
  // also sets error information whose description is "fake faceter failure".
  HRESULT triangulateResult = S_OK;
  HRESULT triangleCountResult = S_OK;
};

// What the faceters made since the last SetFakeMesh did.
struct FakeFaceterCalls {
  int created = 0;       // objects made by the class factory
  int triangulated = 0;  // Triangulate calls
  int alive = 0;         // objects not yet released, whenever they were made
  // The tolerances the last Triangulate was asked for (PREC_CORPS, PREC_BORD).
  double interior = 0.0;
  double border = 0.0;
};

// Registers OVFakeFaceter.so (beside the test program) as the faceter class in
// the current registry, as regsvr32 would.
void RegisterFakeFaceter();
// Sets the mesh of every faceter created from now on and clears the log
// (created and triangulated; alive keeps counting the objects still held).
// An object copies the mesh when it is made, so later calls do not reach it.
void SetFakeMesh(const FakeMesh& mesh);
FakeFaceterCalls FakeFaceterLog();

// The plain layout that crosses into the server module: the mesh and the log
// live inside OVFakeFaceter.so, so the test and the objects COM creates share
// one copy. Only this file and the server use it.
namespace fake_faceter_abi {

struct MeshView {
  const FakeMeshVertex* vertices;
  ULONG vertexCount;
  const USHORT* corners;  // three vertex numbers per triangle, as GetATriangle answers
  ULONG triangleCount;
  HRESULT triangulateResult;
  HRESULT triangleCountResult;
};

struct Log {
  LONG created;
  LONG triangulated;
  LONG alive;
  double interior, border;  // the tolerances of the last Triangulate
};

// The server's exports, found by name.
inline constexpr char kSetMesh[] = "OvFakeFaceterSetMesh";  // void (const MeshView*)
inline constexpr char kReadLog[] = "OvFakeFaceterReadLog";  // void (Log*)
using SetMeshFn = void (*)(const MeshView*);
using ReadLogFn = void (*)(Log*);

}  // namespace fake_faceter_abi

}  // namespace ov::testing
