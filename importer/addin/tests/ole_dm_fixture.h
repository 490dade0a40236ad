#pragma once
// The CATIA file server under test: made in-process (so solids can be handed
// to it through its owner interface, as the kernel writer hands them), with
// the kernel servers it meets registered in a private registry, and a private
// current directory for the import's reports and the saved documents.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "addin/ole_dm_server.h"
#include "kernel/topology_interfaces.h"
#include "platform/com_ptr.h"
#include "testing/temp_registry.h"
#include "testing/ui_script.h"

namespace ov::addin_test {

class OleDMTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A new empty solid of the topology server.
  static ComPtr<IOVSolid> NewSolid();
  template <class I>
  static ComPtr<I> As(IUnknown* object) {
    ComPtr<I> result;
    EXPECT_EQ(object->QueryInterface(IidOf<I>(), result.PutVoid()), S_OK);
    return result;
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  static int OpenFileCount();
  // A model file of these bytes in the private directory; its path.
  std::string WriteModel(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
  // The solids the server serves after a load, in its order.
  std::vector<ComPtr<IUnknown>> ServedSolids() const;
  // A saved part document read back through the part server, drawn as VRML 2.0.
  static std::string DrawnDocument(const std::string& path);

  testing::TempRegistry registry_;
  std::filesystem::path dir_;
  std::filesystem::path previous_directory_;
  std::unique_ptr<testing::UiScript> ui_;
  ComPtr<ComObject<CATIAOleDM>> server_;
};

// An OLECHAR copy of UTF-8 text.
std::u16string Wide(const std::string& text);

}  // namespace ov::addin_test
