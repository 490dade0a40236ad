// The object-graph loader: the input is a stream handed to the persistence
// service's Load with a test bag as the root, over a registry that holds the
// persistence, geometry and test-node servers, so the graph may name bags of
// every kind and any geometry class. A graph that loads is saved again. The
// bags' links are cut afterwards (bags may form cycles by design), so that
// whatever else is left alive is a leak of the loader.
#include <unordered_set>
#include <vector>

#include "fuzz_support.h"
#include "kernel/persist_interfaces.h"
#include "platform/com.h"
#include "platform/com_ptr.h"
#include "testing/test_node.h"
#include "testing/memory_stream.h"

namespace {

using ov::ComObject;
using ov::ComPtr;

// Every bag reachable from root, each with its own reference.
std::vector<ComPtr<ITestNode>> BagsFrom(IUnknown* root) {
  std::vector<ComPtr<ITestNode>> bags;
  std::vector<ComPtr<IUnknown>> pending{ComPtr<IUnknown>(root)};
  std::unordered_set<IUnknown*> seen;
  while (!pending.empty()) {
    const ComPtr<IUnknown> object = pending.back();
    pending.pop_back();
    ComPtr<IUnknown> identity;
    ComPtr<ITestNode> bag;
    if (FAILED(object->QueryInterface(IID_IUnknown, identity.PutVoid())) || !seen.insert(identity.get()).second ||
        FAILED(object.As(bag)))
      continue;
    bags.push_back(bag);
    LONG count = 0;
    bag->Count(&count);
    for (LONG i = 0; i < count; ++i) {
      VARIANT value;
      VariantInit(&value);
      bag->Value(i, &value);
      if ((value.vt == VT_UNKNOWN || value.vt == VT_DISPATCH) && value.punkVal) pending.emplace_back(value.punkVal);
      if (value.vt == (VT_ARRAY | VT_UNKNOWN) && value.parray) {
        LONG lower = 0, upper = -1;
        SafeArrayGetLBound(value.parray, 1, &lower);
        SafeArrayGetUBound(value.parray, 1, &upper);
        for (LONG k = lower; k <= upper; ++k) {
          ComPtr<IUnknown> item;
          if (SUCCEEDED(SafeArrayGetElement(value.parray, &k, item.PutVoid())) && item) pending.push_back(item);
        }
      }
      VariantClear(&value);
    }
  }
  return bags;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ov::fuzz::UseServers({"OVPersist.so", "OVGeometry.so", "OVPersistTestNodes.so"});
  ComPtr<IOVPersistB> service;
  ComPtr<IUnknown> root;
  if (FAILED(CoCreateInstance(CLSID_OVPersist, nullptr, CLSCTX_INPROC_SERVER, IID_IOVPersistB, service.PutVoid())) ||
      FAILED(CoCreateInstance(CLSID_TestBag, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, root.PutVoid())))
    ov::fuzz::Finding("the servers cannot be reached");
  auto stream = ComObject<ov::testing::MemoryStream>::Create(std::vector<BYTE>(data, data + size));
  if (SUCCEEDED(service->Load(stream.get(), root.get()))) {
    auto copy = ComObject<ov::testing::MemoryStream>::Create();
    service->Save(copy.get(), root.get());
  }
  for (const ComPtr<ITestNode>& bag : BagsFrom(root.get())) bag->Clear();
  return 0;
}
