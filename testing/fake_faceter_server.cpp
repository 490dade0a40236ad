// OVFakeFaceter.so: registers under the faceter's class and answers
// IOVFaceter with the mesh a test set, copied when each object is made. The
// mesh and the call log live here, in the module that COM loads, and the test
// reaches them through two exports (see testing/fake_faceter.h).
#include <array>
#include <cstring>
#include <mutex>
#include <span>
#include <vector>

#include "kernel/faceter_interfaces.h"
#include "kernel/geo_constants.h"
#include "platform/class_factory.h"
#include "platform/com.h"
#include "platform/com_module.h"
#include "platform/dispatch.h"
// The server target has no include path of the test support; the layout comes
// from the one header both sides share.
#include "testing/fake_faceter.h"

namespace {

namespace abi = ov::testing::fake_faceter_abi;
using ov::testing::FakeMeshVertex;

// The mesh each object copies at construction, so a later SetMesh never changes an existing
// object's answers.
struct Mesh {
  std::vector<FakeMeshVertex> vertices;
  std::vector<std::array<USHORT, 3>> triangles;
  HRESULT triangulateResult = S_OK;
  HRESULT triangleCountResult = S_OK;
};

// Everything the test set and everything the objects did, shared by the
// test thread and whatever thread a faceter is used from.
struct State {
  // Every accessor below locks this, because the test thread and the faceter objects may touch
  // mesh and log from different threads.
  std::mutex mutex;
  Mesh mesh;
  abi::Log log{};
};

// A function-local static, built on its first use in this module, so it exists before any object
// or export needs it.
State& Shared() {
  static State state;
  return state;
}

// Called from the FakeFaceter constructor. The counts and the copy happen under one lock, so a
// concurrent SetMesh cannot separate a count from the mesh it belongs to.
Mesh CopyCurrentMesh() {
  State& state = Shared();
  std::lock_guard guard(state.mutex);
  ++state.log.created;
  ++state.log.alive;
  return state.mesh;
}

// Only the last tolerances are kept. The triangulated count includes calls that Triangulate then
// refuses for a null face.
void CountTriangulation(double interior, double border) {
  State& state = Shared();
  std::lock_guard guard(state.mutex);
  ++state.log.triangulated;
  state.log.interior = interior;
  state.log.border = border;
}

// Runs from the destructor and is the only place alive decreases; SetMesh leaves alive as it is.
void CountRelease() {
  State& state = Shared();
  std::lock_guard guard(state.mutex);
  --state.log.alive;
}

// Puts error information naming IOVFaceter on the thread. If CreateErrorInfo fails, the caller
// still gets the failing HRESULT, only with no description.
void SetFailureInfo() {
  ov::ComPtr<ICreateErrorInfo> create;
  if (FAILED(CreateErrorInfo(create.Put()))) return;
  std::u16string source = u"OVFacet.OVFaceter";
  std::u16string description = u"fake faceter failure";
  create->SetGUID(IID_IOVFaceter);
  create->SetSource(source.data());
  create->SetDescription(description.data());
  ov::ComPtr<IErrorInfo> info;
  if (SUCCEEDED(create.As(info))) SetErrorInfo(0, info.get());
}

// IDispatch is answered through the IOVFaceter vtable, without type information. ISupportErrorInfo
// lets callers know that IOVFaceter failures carry error information.
class FakeFaceter : public ov::NoTypeInfoDispatch<IOVFaceter>, public ISupportErrorInfo {
 public:
  OV_INTERFACE_TABLE(FakeFaceter, OV_INTERFACE(IOVFaceter), OV_INTERFACE_AS(IID_IDispatch, IOVFaceter),
                     OV_INTERFACE(ISupportErrorInfo))

  FakeFaceter() : mesh_(CopyCurrentMesh()) {}
  ~FakeFaceter() { CountRelease(); }
  FakeFaceter(const FakeFaceter&) = delete;
  FakeFaceter& operator=(const FakeFaceter&) = delete;

  HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID riid) override {
    return riid == IID_IOVFaceter ? S_OK : S_FALSE;
  }

  // Logs before validating, so a call with a null face still shows in FakeFaceterLog with its
  // tolerances.
  HRESULT STDMETHODCALLTYPE Triangulate(DMFaceTopology* CYC, double PREC_CORPS, double PREC_BORD, ULONG) override {
    CountTriangulation(PREC_CORPS, PREC_BORD);
    if (!CYC) return E_POINTER;
    // The faceter keeps its face for the mesh's on-demand evaluation, so a
    // caller that forgets to release the faceter leaks the face as well.
    face_ = ov::ComPtr<DMFaceTopology>(CYC);
    // The stored tolerances are what GetInsideError, GetInsideErrorObtained and GetBorderError
    // report; the first two report the same value.
    insideError_ = PREC_CORPS;
    borderError_ = PREC_BORD;
    if (FAILED(mesh_.triangulateResult)) SetFailureInfo();
    return mesh_.triangulateResult;
  }
  // Reports an empty box: each lower bound is HUGE_EXTENT and each upper bound is its negative, so
  // lower exceeds upper on all three axes.
  HRESULT STDMETHODCALLTYPE GetExtent(double* pLower, double* pUpper) override {
    if (!pLower || !pUpper) return E_POINTER;
    for (int c = 0; c < 3; ++c) {
      pLower[c] = ov::HUGE_EXTENT;
      pUpper[c] = -ov::HUGE_EXTENT;
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetBorderError(double* pResult) override { return Give(pResult, borderError_); }
  HRESULT STDMETHODCALLTYPE GetInsideError(double* pResult) override { return Give(pResult, insideError_); }
  HRESULT STDMETHODCALLTYPE GetInsideErrorObtained(double* pResult) override { return Give(pResult, insideError_); }
  HRESULT STDMETHODCALLTYPE GetTriangleCount(USHORT* pCount) override {
    if (!pCount) return E_POINTER;
    // On a failing result the output is left untouched. A success code other than S_OK is still
    // returned, after the count is written.
    if (FAILED(mesh_.triangleCountResult)) return mesh_.triangleCountResult;
    *pCount = static_cast<USHORT>(mesh_.triangles.size());
    return mesh_.triangleCountResult;
  }
  HRESULT STDMETHODCALLTYPE GetVerticesCount(USHORT* pCount) override {
    return Give(pCount, static_cast<USHORT>(mesh_.vertices.size()));
  }
  HRESULT STDMETHODCALLTYPE GetATriangle(USHORT I, USHORT* ip1, USHORT* ip2, USHORT* ip3) override {
    // The index is checked before the pointers, so an out-of-range index with null outputs yields
    // E_INVALIDARG.
    if (I >= mesh_.triangles.size()) return E_INVALIDARG;
    if (!ip1 || !ip2 || !ip3) return E_POINTER;
    const auto& t = mesh_.triangles[I];
    *ip1 = t[0];
    *ip2 = t[1];
    *ip3 = t[2];
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetVertexXYZ(USHORT I, double* pPoint) override {
    return CopyOf(I, &FakeMeshVertex::xyz, pPoint);
  }
  HRESULT STDMETHODCALLTYPE GetUV(USHORT I, double* pUV) override { return CopyOf(I, &FakeMeshVertex::uv, pUV); }
  HRESULT STDMETHODCALLTYPE GetNormal(USHORT I, double* pNormal) override {
    return CopyOf(I, &FakeMeshVertex::normal, pNormal);
  }
  HRESULT STDMETHODCALLTYPE GetTriangleXYZ(USHORT I, double* XYZ1, double* XYZ2, double* XYZ3) override {
    USHORT v[3];
    // Failures pass through unchanged, and outputs already filled stay filled. For example, if the
    // second corner's vertex number is past the vertex list, XYZ1 is written and E_INVALIDARG is
    // returned.
    if (HRESULT hr = GetATriangle(I, &v[0], &v[1], &v[2]); FAILED(hr)) return hr;
    double* out[3] = {XYZ1, XYZ2, XYZ3};
    for (int k = 0; k < 3; ++k)
      if (HRESULT hr = GetVertexXYZ(v[k], out[k]); FAILED(hr)) return hr;
    return S_OK;
  }
  // A fixed mesh knows no neighbours.
  HRESULT STDMETHODCALLTYPE GetTriangleMate(USHORT I, USHORT* IB1, USHORT* IB2, USHORT* IB3) override {
    if (I >= mesh_.triangles.size()) return E_INVALIDARG;
    if (!IB1 || !IB2 || !IB3) return E_POINTER;
    *IB1 = *IB2 = *IB3 = 0xFFFF;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetCurvatures(USHORT I, double* pMinCurvature, double* pMaxCurvature) override {
    if (I >= mesh_.vertices.size()) return E_INVALIDARG;
    if (!pMinCurvature || !pMaxCurvature) return E_POINTER;
    *pMinCurvature = *pMaxCurvature = 0.0;
    return S_OK;
  }

 private:
  // The null check and store for the scalar getters: E_POINTER for a null output, otherwise the
  // value is written and S_OK returned.
  template <class T>
  static HRESULT Give(T* out, T value) {
    if (!out) return E_POINTER;
    *out = value;
    return S_OK;
  }
  template <std::size_t N>
  HRESULT CopyOf(USHORT I, double (FakeMeshVertex::*field)[N], double* out) const {
    if (I >= mesh_.vertices.size()) return E_INVALIDARG;
    if (!out) return E_POINTER;
    std::memcpy(out, mesh_.vertices[I].*field, sizeof(double) * N);
    return S_OK;
  }

  Mesh mesh_;
  // Holds a reference to the face from the latest Triangulate until the next call replaces it or
  // the object is destroyed.
  ov::ComPtr<DMFaceTopology> face_;
  double insideError_ = 0.0;
  double borderError_ = 0.0;
};

// Uses the real faceter's CLSID and ProgIDs, so once this module is registered, COM creates the
// fake wherever the faceter class is asked for.
constexpr ov::ClassDescription kFakeFaceter{.clsid = &CLSID_OVFaceter,
                                           .description = "OVFaceter Class",
                                           .progId = "OVFacet.OVFaceter.1",
                                           .independentProgId = "OVFacet.OVFaceter",
                                           .programmable = true};

const ov::ClassEntry kClasses[] = {ov::MakeClassEntry<FakeFaceter>(kFakeFaceter)};

}  // namespace

// Built on first use and returned by reference, so every caller shares one module object.
ov::ComModule& ov::ServerModule() {
  static ComModule module(kClasses, nullptr, &kClasses);
  return module;
}

OV_SERVER_EXPORTS(ov::ServerModule())

// Replaces the mesh that new objects copy and starts a fresh log; objects
// already made keep theirs, and alive keeps counting them.
OV_SERVER_EXPORT void OvFakeFaceterSetMesh(const abi::MeshView* view) {
  // A null view is ignored, leaving both the mesh and the log unchanged.
  if (!view) return;
  Mesh mesh;
  const std::span vertices(view->vertices, view->vertexCount);
  // Three vertex numbers per triangle. A triangleCount of 2 gives six corners, grouped as (c0, c1,
  // c2) and (c3, c4, c5).
  const std::span corners(view->corners, std::size_t{view->triangleCount} * 3);
  mesh.vertices.assign(vertices.begin(), vertices.end());
  for (std::size_t i = 0; i < corners.size(); i += 3)
    mesh.triangles.push_back({corners[i], corners[i + 1], corners[i + 2]});
  mesh.triangulateResult = view->triangulateResult;
  mesh.triangleCountResult = view->triangleCountResult;

  // The mesh is built before locking, so copying the caller's arrays never holds the mutex. Only
  // created and triangulated are reset; alive and the last tolerances carry over.
  State& state = Shared();
  std::lock_guard guard(state.mutex);
  state.mesh = std::move(mesh);
  state.log.created = 0;
  state.log.triangulated = 0;
}

OV_SERVER_EXPORT void OvFakeFaceterReadLog(abi::Log* log) {
  if (!log) return;
  State& state = Shared();
  // The whole log is copied under the lock, so all five values come from the same moment.
  std::lock_guard guard(state.mutex);
  *log = state.log;
}
