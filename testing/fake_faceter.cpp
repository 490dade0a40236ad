#include "testing/fake_faceter.h"

#include <stdexcept>
#include <string>

#include "platform/library.h"
#include "testing/temp_registry.h"

namespace ov::testing {

namespace {

namespace abi = fake_faceter_abi;

std::string ServerPath() { return BinDir() + "/OVFakeFaceter.so"; }

// The server module, loaded once and never freed: COM may drop its own
// handle when the module says it can unload, and the mesh a test set must
// outlive that.
HMODULE Server() {
  static const HMODULE module = [] {
    HMODULE loaded = LoadLibraryA(ServerPath().c_str());
    if (!loaded) throw std::runtime_error("cannot load the fake faceter: " + LastLibraryError());
    return loaded;
  }();
  return module;
}

template <class Fn>
Fn Export(const char* name) {
  FARPROC proc = GetProcAddress(Server(), name);
  if (!proc) throw std::runtime_error(std::string("the fake faceter lacks ") + name);
  return reinterpret_cast<Fn>(proc);
}

}  // namespace

void RegisterFakeFaceter() {
  Server();
  if (RunProgram(BinDir() + "/regsvr32", {"/s", ServerPath()}) != 0)
    throw std::runtime_error("regsvr32 could not register the fake faceter");
}

void SetFakeMesh(const FakeMesh& mesh) {
  std::vector<USHORT> corners;
  corners.reserve(mesh.triangles.size() * 3);
  for (const auto& t : mesh.triangles) corners.insert(corners.end(), t.begin(), t.end());
  const abi::MeshView view{mesh.vertices.data(),   static_cast<ULONG>(mesh.vertices.size()),
                           corners.data(),         static_cast<ULONG>(mesh.triangles.size()),
                           mesh.triangulateResult, mesh.triangleCountResult};
  Export<abi::SetMeshFn>(abi::kSetMesh)(&view);
}

FakeFaceterCalls FakeFaceterLog() {
  abi::Log log{};
  Export<abi::ReadLogFn>(abi::kReadLog)(&log);
  return {log.created, log.triangulated, log.alive, log.interior, log.border};
}

}  // namespace ov::testing
