// Writes a saved graph as a compound file for an independent reader to check.
// Usage: persist_interop_tool FOLDER. Registers the servers into a private
// registry, saves a small graph with SaveToFile into FOLDER/graph.ovp, and
// prints what the file must hold: the root's class and the graph's bytes.
#include <cstdio>
#include <string>

#include "kernel/persist_interfaces.h"
#include "platform/com.h"
#include "platform/com_ptr.h"
#include "platform/owned_values.h"
#include "testing/memory_stream.h"
#include "testing/temp_registry.h"
#include "testing/test_node.h"

namespace {

using ov::ComPtr;

ComPtr<ITestNode> NewBag(LONG schema) {
  ComPtr<ITestNode> node;
  if (SUCCEEDED(CoCreateInstance(CLSID_TestBag, nullptr, CLSCTX_INPROC_SERVER, IID_ITestNode, node.PutVoid())))
    node->SetSchema(schema);
  return node;
}

void AppendObject(ITestNode* node, IUnknown* object) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_UNKNOWN;
  v.punkVal = object;
  node->Append(v);
}

int Run(const std::string& folder) {
  ComPtr<IOVPersistB> service;
  if (FAILED(CoCreateInstance(CLSID_OVPersist, nullptr, CLSCTX_INPROC_SERVER, IID_IOVPersistB, service.PutVoid())))
    return 2;
  ComPtr<ITestNode> root = NewBag(1);
  ComPtr<ITestNode> child = NewBag(2);
  if (!root || !child) return 2;
  AppendObject(root.get(), child.get());
  AppendObject(child.get(), root.get());
  ov::OwnedVariant text;
  VARIANT* value = text.Put();
  value->bstrVal = ov::BstrText(u"Contents of a part document").Detach();
  value->vt = VT_BSTR;
  child->Append(text.get());

  const ov::BstrText file(folder + "/graph.ovp");
  HRESULT hr = service->SaveToFile(file.get(), root.get());
  auto expected = ov::ComObject<ov::testing::MemoryStream>::Create();
  if (SUCCEEDED(hr)) hr = service->Save(expected.get(), root.get());
  child->Clear();
  root->Clear();
  if (FAILED(hr)) return 3;

  std::printf("%s\n", ov::GuidToString(CLSID_TestBag).c_str());
  for (BYTE b : expected->bytes()) std::printf("%02x", b);
  std::printf("\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 1;
  ov::testing::TempRegistry registry;
  for (const char* server : {"OVPersist.so", "OVPersistTestNodes.so"})
    if (ov::testing::RegisterServer(server) != 0)
      return 2;
  if (FAILED(CoInitialize(nullptr))) return 2;
  int status = Run(argv[1]);
  CoUninitialize();
  return status;
}
