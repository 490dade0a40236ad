// Creating an object of a class whose server is loaded: through
// CoCreateInstance (which must still notice a changed registry) and through
// the class factory held by the caller, the floor of any activation.
//
// Run: activation_bench (registers the test server into a private registry first).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/com.h"
#include "platform/com_ptr.h"
#include "test_widget.h"
#include "testing/temp_registry.h"

namespace {

using ov::ComPtr;

void BM_CoCreateInstance(benchmark::State& state) {
  for (auto _ : state) {
    ComPtr<IUnknown> widget;
    if (FAILED(CoCreateInstance(CLSID_TestWidget, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, widget.PutVoid())))
      state.SkipWithError("CoCreateInstance failed");
    benchmark::DoNotOptimize(widget.get());
  }
}
BENCHMARK(BM_CoCreateInstance);

void BM_ClassFactoryPeer(benchmark::State& state) {
  ComPtr<IClassFactory> factory;
  if (FAILED(CoGetClassObject(CLSID_TestWidget, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, factory.PutVoid())))
    std::abort();
  for (auto _ : state) {
    ComPtr<IUnknown> widget;
    if (FAILED(factory->CreateInstance(nullptr, IID_IUnknown, widget.PutVoid())))
      state.SkipWithError("CreateInstance failed");
    benchmark::DoNotOptimize(widget.get());
  }
}
BENCHMARK(BM_ClassFactoryPeer);

}  // namespace

int main(int argc, char** argv) {
  ov::testing::TempRegistry registry;
  if (ov::testing::RegisterServer("OVTestServer.so") != 0) return 1;
  if (FAILED(CoInitialize(nullptr))) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  CoUninitialize();
  return 0;
}
