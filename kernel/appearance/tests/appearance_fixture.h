#pragma once
// Appearance objects as a client makes them: created by class identifier from
// the servers registered at build time (a private copy of that registry per
// test), saved and loaded through the real persistence service.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "kernel/appearance_interfaces.h"
#include "kernel/persist_interfaces.h"
#include "kernel/record_io.h"
#include "kernel/vrml_interfaces.h"
#include "platform/com.h"
#include "platform/com_object.h"
#include "platform/oleauto.h"
#include "platform/owned_values.h"
#include "platform/storage.h"
#include "testing/temp_registry.h"

namespace ov::appearance::testing {

class AppearanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(OV_APPEARANCE_REGISTRY, registry_.path(),
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
  }
  void TearDown() override { CoUninitialize(); }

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

  // What the persistence service answers when it saves saved into memory and
  // loads that back into target.
  static HRESULT SaveAndLoad(IUnknown* saved, IUnknown* target) {
    auto service = Create<IOVPersistB>(CLSID_OVPersist);
    ComPtr<IStream> stream;
    EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, stream.Put()), S_OK);
    if (const HRESULT hr = service->Save(stream.get(), saved); FAILED(hr)) return hr;
    LARGE_INTEGER start{};
    EXPECT_EQ(stream->Seek(start, STREAM_SEEK_SET, nullptr), S_OK);
    return service->Load(stream.get(), target);
  }
  // A new object of clsid loaded from what object saved.
  template <class I>
  static ComPtr<I> RoundTrip(const CLSID& clsid, IUnknown* object) {
    auto copy = Create<I>(clsid);
    EXPECT_EQ(SaveAndLoad(object, copy.get()), S_OK);
    return copy;
  }

  // The text of a BSTR, which it frees.
  static std::string Take(BSTR text) {
    const std::string result = text ? BstrUtf8(text) : "<null>";
    SysFreeString(text);
    return result;
  }

  // The VRML text of object for version.
  static std::string VrmlOf(IUnknown* object, float version = 1.0f) {
    BSTR text = nullptr;
    EXPECT_EQ(As<IOVVrml>(object)->ExportVRML(version, &text), S_OK);
    return Take(text);
  }

  ov::testing::TempRegistry registry_;
};

// A record written by hand under the class identifier it is given, so that a
// load meets values a real object would never write.
class HandRecord : public IOVPersistObject {
 public:
  OV_INTERFACE_TABLE(HandRecord, OV_INTERFACE(IOVPersistObject), OV_INTERFACE(IPersist))
  using Writer = std::function<void(RecordWriter&)>;
  HandRecord(const CLSID& clsid, Writer write) : clsid_(clsid), write_(std::move(write)) {}

  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override {
    *clsid = clsid_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Save(IOVPersist* persist) override {
    return ComBoundary([&] {
      RecordWriter writer(*persist);
      writer.Schema(1);
      write_(writer);
    });
  }
  HRESULT STDMETHODCALLTYPE Load(IOVPersist*) override { return E_NOTIMPL; }

 private:
  CLSID clsid_;
  Writer write_;
};

inline ComPtr<IUnknown> MakeRecord(const CLSID& clsid, HandRecord::Writer write) {
  auto record = ComObject<HandRecord>::Create(clsid, std::move(write));
  return ComPtr<IUnknown>(static_cast<IOVPersistObject*>(record.get()));
}

}  // namespace ov::appearance::testing
