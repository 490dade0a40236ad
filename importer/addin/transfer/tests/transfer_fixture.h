#pragma once
// The transfer under test: kernel solids in the real topology and geometry
// servers (registered once at build time into a registry each test copies),
// the host stand-in in-process with one new part document, and the CatiaID
// attribute definition the add-in would hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/cad_host.h"
#include "kernel_solids.h"
#include "kernelwriter/kernel_calls.h"
#include "platform/com.h"
#include "testing/temp_registry.h"
#include "transfer/body_transfer.h"

namespace ov::transfer_test {

class TransferTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The error a call raised, or S_OK.
  template <class F>
  static HRESULT Raised(F&& call) {
    try {
      call();
    } catch (const KernelCallError& e) {
      return e.hr();
    }
    return S_OK;
  }

  void BySurfaces(const ComPtr<DMSolidContainer>& solid, bool use_2d_curves = false, double tolerance = 1e-4) {
    TransferBodyBySurfaces(host_->Application(), part_.get(), solid.get(), tolerance, use_2d_curves);
  }

  host::Document& Part() { return *host_->session().active; }
  host::Body& Body() { return *Part().body; }
  // The trimming loops of the body's surface k, in the order they came.
  const std::vector<host::TrimLoop>& Loops(std::size_t k) { return Body().surfaces.at(k)->loops; }
  // The CatiaID instances of host face k: name and value.
  std::vector<std::pair<std::string, double>> CatiaIds(std::size_t k);

  testing::TempRegistry registry_;
  std::unique_ptr<host::CadHost> host_;
  ComPtr<HostPartDocument> part_;
  ComPtr<HostAttributeDefinition> definition_;
};

void ExpectValues(const std::vector<double>& actual, const std::vector<double>& expected, double tolerance = 1e-12);

}  // namespace ov::transfer_test
