// An import the user aborts through the progress dialog: Load keeps none of
// its solids and answers E_ABORT, so neither Load nor a SaveAsOVP after it
// passes part of the file for the whole.
#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>

#include "bench_models.h"
#include "catia_samples.h"
#include "kernel/part_interfaces.h"
#include "ole_dm_fixture.h"
#include "platform/com.h"
#include "platform/owned_values.h"

namespace ov::addin_test {
namespace {

constexpr int kModelList = 1003;

class OleDMAbortTest : public OleDMTest {
 protected:
  std::size_t SolidCount() {
    LONG count = -1;
    EXPECT_EQ(server_->Parts().get_Count(&count), S_OK);
    return static_cast<std::size_t>(count);
  }
  // The line of the scripted user's press of Abort, and the lines where
  // progress dialogs were shown, in transcript order.
  std::vector<std::size_t> Lines(const std::string& start) const {
    std::vector<std::size_t> found;
    const auto& lines = ui_->Transcript();
    for (std::size_t k = 0; k < lines.size(); ++k)
      if (lines[k].starts_with(start)) found.push_back(k);
    return found;
  }
};

// Two models: one box, then many. The first converts whole and hands over
// its solid; Abort comes while the second is converted. Once, Load answered
// S_OK and kept the first model's solid, which SaveAsOVP then saved.
TEST_F(OleDMAbortTest, AbortInTheSecondModelKeepsNoSolidOfTheImportAndAnswersEAbort) {
  server_->AppendSolid(NewSolid().get());  // an earlier load's, which stays
  std::vector<std::uint8_t> bytes = import_bench::BoxesModel(1);
  const std::vector<std::uint8_t> many = import_bench::BoxesModel(40);
  bytes.insert(bytes.end(), many.begin(), many.end());
  const std::string file = WriteBytes(Path("two.model"), bytes);
  ui_->Answer(DialogAnswer("Catia to SOLIDWORKS").Select(kModelList, {0, 1}).Press(IDOK));
  // A model's conversion pumps the dialog once per point a bar gains, so
  // the one box takes far fewer pumps than this; the forty boxes more.
  ui_->Answer(DialogAnswer("Catia ->SolidWorks").AfterPumps(150).Press(IDCANCEL));

  EXPECT_EQ(server_->Load(Wide(file).c_str(), 0), E_ABORT);
  const auto shown = Lines("Dialog \"Catia ->SolidWorks\" modeless shown");
  const auto pressed = Lines("Answer \"Catia ->SolidWorks\"");
  ASSERT_EQ(shown.size(), 2u) << ui_->TranscriptText();
  ASSERT_EQ(pressed.size(), 1u) << ui_->TranscriptText();
  ASSERT_GT(pressed[0], shown[1]) << "the abort came in the first model";
  EXPECT_EQ(SolidCount(), 1u);

  // What SaveAsOVP saves is the earlier load's solid alone: a part document.
  ASSERT_EQ(server_->SaveAsOVP(BstrText(Path("after.ovp")).get()), S_OK);
  ComPtr<IOVPart> part;
  ASSERT_EQ(CoCreateInstance(CLSID_OVPart, nullptr, CLSCTX_INPROC_SERVER, IID_IOVPart, part.PutVoid()), S_OK);
  EXPECT_EQ(part->LoadFrom(BstrText(Path("after.ovp")).get()), S_OK);
}

TEST_F(OleDMAbortTest, AbortAtTheFirstStepOfAOneModelFileAnswersEAbortWithNoSolid) {
  const std::string file = WriteBytes(Path("one.model"), import_bench::BoxesModel(2));
  ui_->Answer(DialogAnswer("Catia ->SolidWorks").AfterPumps(0).Press(IDCANCEL));
  EXPECT_EQ(server_->Load(Wide(file).c_str(), 0), E_ABORT);
  EXPECT_EQ(SolidCount(), 0u);
  // No solid, so SaveAsOVP answers S_OK and writes nothing, as always.
  EXPECT_EQ(server_->SaveAsOVP(BstrText(Path("none.ovp")).get()), S_OK);
  EXPECT_FALSE(std::filesystem::exists(Path("none.ovp")));
  // The next load is not aborted.
  const std::string again = WriteBytes(Path("again.model"), import_bench::BoxesModel(2));
  EXPECT_EQ(server_->Load(Wide(again).c_str(), 0), S_OK);
  EXPECT_EQ(SolidCount(), 2u);
}

}  // namespace
}  // namespace ov::addin_test
