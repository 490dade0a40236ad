// The CATIA file server loading coloured files again and again in one
// process, a new server object each time as separate clients make them:
// every load must give the solids the first load of its file gave.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "catia/model_list.h"
#include "catia/model_load.h"
#include "catia_samples.h"
#include "ole_dm_fixture.h"
#include "platform/com.h"
#include "testing/solid_checker.h"
#include "toolkit/addin_options.h"

namespace ov::addin_test {
namespace {

class OleDMRepeatedLoadTest : public OleDMTest {
 protected:
  // Loads the file into a new server object; answers its solids' box and
  // each solid's topology.
  std::string Load(const std::string& file) {
    auto server = ComObject<CATIAOleDM>::Create();
    EXPECT_EQ(server->Load(Wide(file).c_str(), 0), S_OK) << ::testing::PrintToString(ui_->Transcript());
    std::string text;
    std::array<double, 6> box{};
    EXPECT_EQ(server->GetBox(0, box.data()), S_OK);
    for (const double value : box) {
      char number[32];
      std::snprintf(number, sizeof number, "%.17g ", value);
      text += number;
    }
    ComPtr<DMSolidEnum> solids;
    EXPECT_EQ(server->EnumSolids(solids.Put()), S_OK);
    for (IUnknown* solid = nullptr; solids && solids->Next(1, &solid, nullptr) == S_OK;) {
      const ComPtr<IUnknown> held = ComPtr<IUnknown>::Attach(solid);
      text += "\nsolid: " + testing::InspectSolid(held.get()).Describe();
    }
    return text;
  }
};

TEST_F(OleDMRepeatedLoadTest, EveryLoadOfAColouredFileGivesTheSolidsTheFirstGave) {
  const std::string first = WriteBytes(Path("first.model"), ColouredTetrahedronModel(1.0, 0x0F3));
  const std::string second = WriteBytes(Path("second.model"), ColouredTetrahedronModel(2.0, 0x700));
  write_option(kUseOLEDMSew, 1);  // one closed solid of the four faces
  const std::string once = Load(first);
  // The tetrahedron of the model's millimetres in the kernel's metres.
  ASSERT_EQ(once.rfind("0 0 0 0.001 0.001 0.001 \nsolid: 4 faces,", 0), 0u) << once;
  // The same file three times, then the two files in turn.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(Load(first), once) << "load " << i + 2;
  const std::string other = Load(second);
  EXPECT_NE(other, once);
  EXPECT_EQ(Load(first), once);
  EXPECT_EQ(Load(second), other);
}

// The model as read (its data section, directory entries and index) serves
// the conversion only: once Load returns, before any client saves the
// solids, none of it is held, and the next Load reads its file afresh.
TEST_F(OleDMRepeatedLoadTest, TheModelAsReadIsGoneOnceLoadReturns) {
  const std::string file = WriteBytes(Path("held.model"), ColouredTetrahedronModel(1.0, 0x0F3));
  int count = 0, error = 0;
  catia::gimnum_scan(file.c_str(), &count, &error);
  ASSERT_EQ(error, 0);
  const int model = 1;
  catia::gimrea_load(&model, file.c_str(), 0, 0, 0, &error);
  ASSERT_EQ(error, 0);
  // What a loaded model holds: its data section at the least.
  int data_length = 0, data_offset = 0;
  catia::model_data_section(model, &data_length, &data_offset);
  ASSERT_GT(data_length, 0);
  EXPECT_GE(catia::model_bytes_held(), static_cast<std::size_t>(data_length));
  catia::free_model();

  const std::string once = Load(file);
  ASSERT_NE(once.find("solid: "), std::string::npos) << once;
  EXPECT_FALSE(catia::model_loaded());
  EXPECT_EQ(catia::model_bytes_held(), 0u);
  EXPECT_FALSE(catia::model_list_held());
  EXPECT_EQ(Load(file), once);
  EXPECT_EQ(catia::model_bytes_held(), 0u);
}

}  // namespace
}  // namespace ov::addin_test
