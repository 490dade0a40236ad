// Save and load of graphs shaped like a kernel model: a root that lists every
// object in one array, each object holding a value, a back reference to the
// root and a reference to an object met earlier (so most references are to
// known objects, as in a B-rep where edges and vertices are shared).
//
// Run: persist_bench (registers the servers into a private registry first).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "kernel/persist_interfaces.h"
#include "platform/com.h"
#include "platform/com_object.h"
#include "platform/com_ptr.h"
#include "testing/memory_stream.h"
#include "testing/temp_registry.h"
#include "testing/test_node.h"

namespace {

using ov::ComPtr;

// Through the class object, as the registry is read once per CoCreateInstance.
ComPtr<ITestNode> NewBag() {
  static IClassFactory* bags = [] {
    IClassFactory* factory = nullptr;
    if (FAILED(CoGetClassObject(CLSID_TestBag, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                reinterpret_cast<void**>(&factory))))
      std::abort();
    return factory;
  }();
  ComPtr<ITestNode> node;
  if (FAILED(bags->CreateInstance(nullptr, IID_ITestNode, node.PutVoid()))) std::abort();
  return node;
}

void AppendObject(ITestNode* node, IUnknown* object) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_UNKNOWN;
  v.punkVal = object;
  node->Append(v);  // the node keeps its own copy
}

void AppendI4(ITestNode* node, LONG value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  node->Append(v);
}

// The objects of a graph, kept so the cycles through the root can be cut.
struct Graph {
  ComPtr<ITestNode> root;
  std::vector<ComPtr<ITestNode>> members;

  ~Graph() {
    for (auto& member : members) member->Clear();
    if (root) root->Clear();
  }
};

void Build(Graph& graph, long count) {
  graph.root = NewBag();
  graph.members.reserve(count);
  SAFEARRAY* list = SafeArrayCreateVector(VT_UNKNOWN, 0, static_cast<ULONG>(count));
  auto** items = static_cast<IUnknown**>(list->pvData);
  for (long i = 0; i < count; ++i) {
    ComPtr<ITestNode> member = NewBag();
    AppendI4(member.get(), static_cast<LONG>(i));
    AppendObject(member.get(), graph.root.get());
    AppendObject(member.get(), i > 0 ? graph.members[i / 2].get() : nullptr);
    items[i] = member.CopyOut();
    graph.members.push_back(std::move(member));
  }
  VARIANT array;
  VariantInit(&array);
  array.vt = VT_ARRAY | VT_UNKNOWN;
  array.parray = list;
  graph.root->Append(array);
  VariantClear(&array);
}

// Collects what a load made, so it can be released.
void Gather(Graph& graph) {
  VARIANT array;
  VariantInit(&array);
  graph.root->Value(0, &array);
  if (array.vt == (VT_ARRAY | VT_UNKNOWN)) {
    auto** items = static_cast<IUnknown**>(array.parray->pvData);
    for (ULONG i = 0; i < array.parray->rgsabound[0].cElements; ++i) {
      ComPtr<ITestNode> member;
      items[i]->QueryInterface(IID_ITestNode, member.PutVoid());
      graph.members.push_back(std::move(member));
    }
  }
  VariantClear(&array);
}

// The same graph of the smallest objects that write the same bodies: a leaf
// holds its value and its two references in place (40 bytes), where a test bag
// keeps a vector of VARIANTs in a second block and copies each value out
// through ITestNode. What a save of leaves costs is the service's part.
class Leaf : public IOVPersistObject {
 public:
  OV_INTERFACE_TABLE(Leaf, OV_INTERFACE(IOVPersistObject), OV_INTERFACE(IPersist))
  Leaf(LONG value, IUnknown* root, IUnknown* earlier) : value_(value), root_(root), earlier_(earlier) {}

  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override {
    *clsid = CLSID_TestBag;  // a bag's body, so the saved graph loads as bags
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Save(IOVPersist* service) override {
    if (HRESULT hr = service->SetSchema(0); FAILED(hr)) return hr;
    for (const VARIANT& value : {I4(3), I4(value_), Object(root_.get()), Object(earlier_.get())})
      if (HRESULT hr = service->Write(nullptr, value); FAILED(hr)) return hr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Load(IOVPersist*) override { return E_NOTIMPL; }
  // Cuts the cycle through the root.
  void Forget() { root_.Reset(); }

 private:
  static VARIANT I4(LONG value) {
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = value;
    return v;
  }
  static VARIANT Object(IUnknown* object) {
    VARIANT v;
    v.vt = VT_UNKNOWN;
    v.punkVal = object;
    return v;
  }

  LONG value_;
  ComPtr<IUnknown> root_;
  ComPtr<IUnknown> earlier_;
};

struct LeafGraph {
  ComPtr<ITestNode> root;
  std::vector<ComPtr<ov::ComObject<Leaf>>> members;

  ~LeafGraph() {
    for (auto& member : members) member->Forget();
    if (root) root->Clear();
  }
};

void Build(LeafGraph& graph, long count) {
  graph.root = NewBag();
  graph.members.reserve(count);
  SAFEARRAY* list = SafeArrayCreateVector(VT_UNKNOWN, 0, static_cast<ULONG>(count));
  auto** items = static_cast<IUnknown**>(list->pvData);
  for (long i = 0; i < count; ++i) {
    IUnknown* earlier = i > 0 ? static_cast<IOVPersistObject*>(graph.members[i / 2].get()) : nullptr;
    auto member = ov::ComObject<Leaf>::Create(static_cast<LONG>(i), graph.root.get(), earlier);
    items[i] = static_cast<IOVPersistObject*>(member.get());
    items[i]->AddRef();
    graph.members.push_back(std::move(member));
  }
  VARIANT array;
  VariantInit(&array);
  array.vt = VT_ARRAY | VT_UNKNOWN;
  array.parray = list;
  graph.root->Append(array);
  VariantClear(&array);
}

ComPtr<IOVPersistB> NewService() {
  ComPtr<IOVPersistB> service;
  if (FAILED(CoCreateInstance(CLSID_OVPersist, nullptr, CLSCTX_INPROC_SERVER, IID_IOVPersistB, service.PutVoid())))
    std::abort();
  return service;
}

void BM_SaveGraph(benchmark::State& state) {
  Graph graph;
  Build(graph, state.range(0));
  auto service = NewService();
  // One stream, emptied before each save, so that neither its growth nor the
  // first touch of its memory (a test stream's, not the service's) is timed.
  auto stream = ov::ComObject<ov::testing::MemoryStream>::Create();
  if (service->Save(stream.get(), graph.root.get()) != S_OK) std::abort();
  const std::size_t bytes = stream->bytes().size();
  for (auto _ : state) {
    state.PauseTiming();
    stream->SetSize(ULARGE_INTEGER{});
    stream->Rewind();
    state.ResumeTiming();
    if (service->Save(stream.get(), graph.root.get()) != S_OK) state.SkipWithError("save failed");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.SetComplexityN(state.range(0));
}

// As BM_SaveGraph, over leaves; the bytes are the same as the bags'.
void BM_SaveLeaves(benchmark::State& state) {
  LeafGraph graph;
  Build(graph, state.range(0));
  auto service = NewService();
  auto stream = ov::ComObject<ov::testing::MemoryStream>::Create();
  if (service->Save(stream.get(), graph.root.get()) != S_OK) std::abort();
  const std::size_t bytes = stream->bytes().size();
  for (auto _ : state) {
    state.PauseTiming();
    stream->SetSize(ULARGE_INTEGER{});
    stream->Rewind();
    state.ResumeTiming();
    if (service->Save(stream.get(), graph.root.get()) != S_OK) state.SkipWithError("save failed");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.SetComplexityN(state.range(0));
}

void BM_LoadGraph(benchmark::State& state) {
  Graph source;
  Build(source, state.range(0));
  auto service = NewService();
  auto saved = ov::ComObject<ov::testing::MemoryStream>::Create();
  if (service->Save(saved.get(), source.root.get()) != S_OK) std::abort();
  for (auto _ : state) {
    state.PauseTiming();
    auto stream = ov::ComObject<ov::testing::MemoryStream>::Create(saved->bytes());
    {
      Graph loaded;
      loaded.root = NewBag();
      state.ResumeTiming();
      if (service->Load(stream.get(), loaded.root.get()) != S_OK) state.SkipWithError("load failed");
      state.PauseTiming();
      Gather(loaded);
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}

// Every size is timed after a warm-up, on memory the process has touched
// before, as the small sizes are by their hundreds of iterations. Without it
// the 10^6 figure is one first run, which pays for the process's first touch
// of some 200 MB, mostly the test objects' (in a virtual machine several times
// the cost of the work done in that memory), while the smaller sizes reuse
// memory from their earlier iterations.
BENCHMARK(BM_SaveGraph)
    ->Arg(10'000)->Arg(100'000)->Arg(1'000'000)
    ->MinWarmUpTime(1.0)->MinTime(2.0)
    ->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_SaveLeaves)
    ->Arg(10'000)->Arg(100'000)->Arg(1'000'000)
    ->MinWarmUpTime(1.0)->MinTime(2.0)
    ->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_LoadGraph)
    ->Arg(10'000)->Arg(100'000)->Arg(1'000'000)
    ->MinWarmUpTime(1.0)->MinTime(2.0)
    ->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) {
  ov::testing::TempRegistry registry;
  for (const char* server : {"OVPersist.so", "OVPersistTestNodes.so"})
    if (ov::testing::RegisterServer(server) != 0)
      return 1;
  if (FAILED(CoInitialize(nullptr))) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  CoUninitialize();
  return 0;
}
