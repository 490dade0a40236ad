#pragma once
// Registers the persistence server, the geometry server and the test node
// server into a private registry, initialises COM, and offers the small steps
// every graph test takes: make nodes, save a graph to bytes, load bytes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <unordered_set>
#include <vector>

#include "kernel/persist_interfaces.h"
#include "platform/com.h"
#include "platform/com_ptr.h"
#include "platform/owned_values.h"
#include "testing/test_node.h"
#include "testing/memory_stream.h"
#include "testing/temp_registry.h"

namespace ov::persist::testing {

using Bytes = std::vector<BYTE>;

inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}
inline Bytes I32(std::int32_t v) {
  auto u = static_cast<std::uint32_t>(v);
  return {BYTE(u), BYTE(u >> 8), BYTE(u >> 16), BYTE(u >> 24)};
}
inline Bytes U16(std::uint16_t v) { return {BYTE(v), BYTE(v >> 8)}; }
inline Bytes F64(double d) {
  Bytes out(8);
  std::memcpy(out.data(), &d, 8);
  return out;
}
inline Bytes Guid(const GUID& g) {
  return Concat({I32(static_cast<std::int32_t>(g.Data1)), U16(g.Data2), U16(g.Data3),
                 Bytes(g.Data4, g.Data4 + 8)});
}
// A first reference: the id and the class identifier.
inline Bytes NewRef(std::int32_t id, const CLSID& clsid) { return Concat({I32(id), Guid(clsid)}); }
inline const Bytes kMagic = {0x01, 0x01, 0x00, 0x00};

// Variants made and released by the test.
class Var {
 public:
  Var() { VariantInit(&v); }
  ~Var() { VariantClear(&v); }
  Var(const Var&) = delete;
  Var& operator=(const Var&) = delete;
  static Var I4(LONG value) {
    Var r;
    r.v.vt = VT_I4;
    r.v.lVal = value;
    return r;
  }
  static Var Object(IUnknown* object) {
    Var r;
    r.v.vt = VT_UNKNOWN;
    r.v.punkVal = object;
    if (object) object->AddRef();
    return r;
  }
  Var(Var&& o) noexcept : v(o.v) { VariantInit(&o.v); }
  VARIANT v;
};

// The thread's error information, taken (and so cleared) as a client would.
struct ErrorRecord {
  bool present = false;
  std::u16string description;
  std::u16string source;
  GUID guid{};
};
inline ErrorRecord TakeErrorInfo() {
  ErrorRecord record;
  ComPtr<IErrorInfo> info;
  if (GetErrorInfo(0, info.Put()) != S_OK || !info) return record;
  record.present = true;
  BstrText text;
  info->GetDescription(text.Put());
  record.description = BstrChars(text.get());
  info->GetSource(text.Put());
  record.source = BstrChars(text.get());
  info->GetGUID(&record.guid);
  return record;
}
// Leaves a recognisable record with the thread.
inline void SetMarkerErrorInfo() {
  ComPtr<ICreateErrorInfo> create;
  CreateErrorInfo(create.Put());
  std::u16string marker = u"marker";
  create->SetDescription(marker.data());
  ComPtr<IErrorInfo> info;
  create.As(info);
  SetErrorInfo(0, info.get());
}

class PersistServers : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    for (const char* server : {"OVPersist.so", "OVGeometry.so", "OVPersistTestNodes.so"})
      ASSERT_EQ(ov::testing::RegisterServer(server), 0)
          << server;
    ASSERT_EQ(CoCreateInstance(CLSID_OVPersist, nullptr, CLSCTX_INPROC_SERVER, IID_IOVPersistB, service_.PutVoid()),
              S_OK);
  }
  void TearDown() override {
    for (auto& node : made_) node->Clear();
    made_.clear();
    service_.Reset();
    CoUninitialize();
  }

  template <class I = ITestNode>
  ComPtr<I> Create(const CLSID& clsid) {
    ComPtr<I> object;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IidOf<I>(), object.PutVoid()), S_OK);
    return object;
  }

  // A node whose links the fixture cuts at the end of the test, so cycles do not leak.
  ComPtr<ITestNode> Node(const CLSID& clsid = CLSID_TestBag, LONG schema = 1) {
    ComPtr<ITestNode> node = Create(clsid);
    if (node) {
      node->SetSchema(schema);
      made_.push_back(node);
    }
    return node;
  }
  // Keeps the fixture's hands on every node reachable from root (loaded ones too).
  void Adopt(IUnknown* root);

  static void Append(ITestNode* node, IUnknown* object) { node->Append(Var::Object(object).v); }
  static void AppendI4(ITestNode* node, LONG value) { node->Append(Var::I4(value).v); }
  // The object held in value index of node (null when it holds none).
  static ComPtr<IUnknown> ObjectAt(ITestNode* node, LONG index);

  HRESULT SaveToBytes(IUnknown* root, Bytes& bytes) {
    auto stream = ComObject<ov::testing::MemoryStream>::Create();
    HRESULT hr = service_->Save(stream.get(), root);
    bytes = stream->bytes();
    return hr;
  }
  Bytes Saved(IUnknown* root) {
    Bytes bytes;
    EXPECT_EQ(SaveToBytes(root, bytes), S_OK);
    return bytes;
  }
  // Loads bytes into root; the stream is positioned at the start.
  HRESULT LoadBytes(const Bytes& bytes, IUnknown* root) {
    auto stream = ComObject<ov::testing::MemoryStream>::Create(bytes);
    HRESULT hr = service_->Load(stream.get(), root);
    Adopt(root);
    return hr;
  }

  ov::testing::TempRegistry registry_;
  ComPtr<IOVPersistB> service_;
  std::vector<ComPtr<ITestNode>> made_;
};

inline ComPtr<IUnknown> PersistServers::ObjectAt(ITestNode* node, LONG index) {
  Var value;
  if (FAILED(node->Value(index, &value.v))) return nullptr;
  if (value.v.vt != VT_UNKNOWN && value.v.vt != VT_DISPATCH) return nullptr;
  return ComPtr<IUnknown>(value.v.punkVal);
}

inline void PersistServers::Adopt(IUnknown* root) {
  if (!root) return;
  std::vector<ComPtr<IUnknown>> pending{ComPtr<IUnknown>(root)};
  std::unordered_set<IUnknown*> seen;
  while (!pending.empty()) {
    ComPtr<IUnknown> object = pending.back();
    pending.pop_back();
    ComPtr<IUnknown> identity;
    if (FAILED(object->QueryInterface(IID_IUnknown, identity.PutVoid()))) continue;
    if (!seen.insert(identity.get()).second) continue;
    ComPtr<ITestNode> node;
    if (FAILED(object.As(node))) continue;
    made_.push_back(node);
    LONG count = 0;
    node->Count(&count);
    for (LONG i = 0; i < count; ++i) {
      Var value;
      node->Value(i, &value.v);
      if ((value.v.vt == VT_UNKNOWN || value.v.vt == VT_DISPATCH) && value.v.punkVal)
        pending.emplace_back(value.v.punkVal);
      if (value.v.vt == (VT_ARRAY | VT_UNKNOWN) && value.v.parray) {
        IUnknown** items = static_cast<IUnknown**>(value.v.parray->pvData);
        for (ULONG k = 0; k < value.v.parray->rgsabound[0].cElements; ++k)
          if (items[k]) pending.emplace_back(items[k]);
      }
    }
  }
}

}  // namespace ov::persist::testing
