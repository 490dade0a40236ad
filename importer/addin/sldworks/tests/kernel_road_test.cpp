// Bodies built by the inner kernel writer and handed to the host transfer.
#include <gtest/gtest.h>

#include <filesystem>

#include "kernelwriter/kernel_calls.h"
#include "platform/com.h"
#include "sldworks_fixture.h"
#include "toolkit/addin_options.h"

namespace ov::sldworks_test {
namespace {

class KernelRoadTest : public SldWorksTest {
 protected:
  // Copies the registry file the kernel writer reads into this test's registry. CoInitialize is
  // undone in the destructor only if it succeeded.
  KernelRoadTest() {
    std::filesystem::copy_file(OV_KERNELWRITER_REGISTRY, registry_.path(),
                               std::filesystem::copy_options::overwrite_existing);
    initialised_ = SUCCEEDED(CoInitialize(nullptr));
  }
  ~KernelRoadTest() override {
    if (initialised_) CoUninitialize();
  }

 private:
  bool initialised_ = false;
};

// The tolerance is read once and set twice, to the gap and then back. It ends at 5e-5 even though
// EndBody throws, and FinishBody is never reached.
TEST_F(KernelRoadTest, BodyRefusedByTheKernelLeavesTheHostToleranceAsItWas) {
  session_->knitTolerance = 5e-5;
  write_option(kKnitGapWidth, 2e-4);
  CSldWorksWriter writer(host());
  ASSERT_NE(writer.inner_writer(), nullptr);
  writer.BeginPart();
  writer.NewPartDocument();
  writer.BeginBody();
  EXPECT_EQ(writer.host_body(), nullptr);
  EXPECT_TRUE(Journal("HostPartDocument.GetPartBody").empty());
  // The kernel makes no solid of a body without faces.
  EXPECT_THROW(writer.EndBody(), KernelCallError);
  EXPECT_EQ(Journal("HostModeller.GetKnitTolerance").size(), 1u);
  EXPECT_EQ(Journal("HostModeller.SetKnitTolerance").size(), 2u);
  EXPECT_DOUBLE_EQ(session_->knitTolerance, 5e-5);
  EXPECT_TRUE(Journal("HostBody.FinishBody").empty());
}

}  // namespace
}  // namespace ov::sldworks_test
