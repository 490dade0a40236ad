#pragma once
// Part documents as a client makes them: the part, persistence, geometry and
// topology servers registered into a private registry, every object created by
// class identifier; files in a folder of the test's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "kernel/part_interfaces.h"
#include "kernel/persist_interfaces.h"
#include "kernel/record_io.h"
#include "platform/com.h"
#include "platform/com_object.h"
#include "platform/oleauto.h"
#include "platform/owned_values.h"
#include "platform/storage.h"
#include "testing/temp_registry.h"

namespace ov::part::testing {

class DocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    for (const char* server : {"OVPart.so", "OVPersist.so", "OVGeometry.so", "OVSolid.so"})
      ASSERT_EQ(ov::testing::RegisterServer(server), 0) << server;
    folder_ = std::filesystem::temp_directory_path() /
              ("ovpart-docs-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    CoUninitialize();
  }

  template <class I = IUnknown>
  static ComPtr<I> Create(const CLSID& clsid) {
    ComPtr<I> object;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IidOf<I>(), object.PutVoid()), S_OK);
    return object;
  }
  template <class I>
  static ComPtr<I> As(IUnknown* object) {
    ComPtr<I> result;
    EXPECT_EQ(object->QueryInterface(IidOf<I>(), result.PutVoid()), S_OK);
    return result;
  }

  std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }
  static std::vector<char> Bytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }

  std::filesystem::path folder_;
  ov::testing::TempRegistry registry_;
};

// A record written by hand: it saves under the class identifier it is given,
// with its schema and the values that write puts down.
class HandRecord : public IOVPersistObject {
 public:
  OV_INTERFACE_TABLE(HandRecord, OV_INTERFACE(IOVPersistObject), OV_INTERFACE(IPersist))
  using Writer = std::function<void(RecordWriter&)>;
  HandRecord(const CLSID& clsid, LONG schema, Writer write) : clsid_(clsid), schema_(schema), write_(std::move(write)) {}

  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override {
    *clsid = clsid_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Save(IOVPersist* persist) override {
    return ComBoundary([&] {
      RecordWriter writer(*persist);
      writer.Schema(schema_);
      write_(writer);
    });
  }
  HRESULT STDMETHODCALLTYPE Load(IOVPersist*) override { return E_NOTIMPL; }

 private:
  CLSID clsid_;
  LONG schema_;
  Writer write_;
};

inline ComPtr<IUnknown> MakeRecord(const CLSID& clsid, LONG schema, HandRecord::Writer write) {
  auto record = ComObject<HandRecord>::Create(clsid, schema, std::move(write));
  return ComPtr<IUnknown>(static_cast<IOVPersistObject*>(record.get()));
}

// Writes the graph of root (a hand record) as the "Contents" of a new compound
// file at path, with the class clsid.
inline void WriteDocument(const std::string& path, const CLSID& clsid, IUnknown* root) {
  ComPtr<IStorage> storage;
  ASSERT_EQ(StgCreateDocfile(Utf8ToUtf16(path).c_str(), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0,
                             storage.Put()),
            S_OK);
  ASSERT_EQ(storage->SetClass(clsid), S_OK);
  ComPtr<IStream> contents;
  ASSERT_EQ(storage->CreateStream(u"Contents", STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0,
                                  contents.Put()),
            S_OK);
  ComPtr<IOVPersistB> service;
  ASSERT_EQ(CoCreateInstance(CLSID_OVPersist, nullptr, CLSCTX_INPROC_SERVER, IID_IOVPersistB, service.PutVoid()),
            S_OK);
  ASSERT_EQ(service->Save(contents.get(), root), S_OK);
  ASSERT_EQ(storage->Commit(STGC_DEFAULT), S_OK);
}

}  // namespace ov::part::testing
