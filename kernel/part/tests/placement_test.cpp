// Placements: their transform and what they hand a renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "part_fixture.h"
#include "testing/recording_renderer.h"

namespace ov::part::testing {
namespace {

using PlacementTest = PartTest;

// A new placement starts at translation zero with an identity rotation. Whatever is set afterwards
// is read back unchanged.
TEST_F(PlacementTest, NewPlacementIsTheIdentityAndKeepsWhatItIsGiven) {
  auto placement = Make<IOVPlacementMatrix>(CLSID_OVPlacement);
  // t starts as 9s so the zeros checked below can only have been written by GetTranslation.
  double t[3] = {9, 9, 9}, m[9] = {};
  ASSERT_EQ(placement->GetTranslation(t), S_OK);
  ASSERT_EQ(placement->GetRotation(m), S_OK);
  EXPECT_EQ(std::vector<double>(t, t + 3), (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(std::vector<double>(m, m + 9), (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}));

  // Not a rotation at all; SetRotation stores it without checking.
  const double skew[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};  // stored unchecked
  ASSERT_EQ(placement->SetRotation(skew), S_OK);
  ASSERT_EQ(placement->set_Translation(1, 2, 3), S_OK);
  placement->GetRotation(m);
  placement->GetTranslation(t);
  EXPECT_EQ(std::vector<double>(m, m + 9), std::vector<double>(skew, skew + 9));
  EXPECT_EQ(std::vector<double>(t, t + 3), (std::vector<double>{1, 2, 3}));
  // A null output pointer is refused with E_POINTER.
  EXPECT_EQ(placement->GetRotation(nullptr), E_POINTER);

  // IOVPlacement, IOVPlacementMatrix and IDispatch are one pointer.
  ComPtr<IOVPlacement> plain;
  ComPtr<IDispatch> dispatch;
  ASSERT_EQ(placement.As(plain), S_OK);
  ASSERT_EQ(placement.As(dispatch), S_OK);
  // The interfaces compare equal as void pointers, so all three share one vtable pointer.
  EXPECT_EQ(static_cast<void*>(plain.get()), static_cast<void*>(placement.get()));
  EXPECT_EQ(static_cast<void*>(dispatch.get()), static_cast<void*>(placement.get()));
}

// Each case expects exactly one Translated call carrying the translation, plus Rotated calls of
// angle in degrees and axis. An identity rotation produces none.
TEST_F(PlacementTest, ApplyToRendererTranslatesThenRotatesAboutTheAxis) {
  struct Case {
    const char* name;
    double rotation[9];
    double translation[3];
    std::vector<std::vector<double>> rotated;  // the Rotated calls expected
  };
  const Case cases[] = {
      {"identity", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}, {}},
      {"+90 degrees about z", {0, 1, 0, -1, 0, 0, 0, 0, 1}, {0, 0, 0}, {{-90, 0, 0, -1}}},
      {"180 degrees about x", {1, 0, 0, 0, -1, 0, 0, 0, -1}, {1, 2, 3}, {{180, 1, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto placement = Make<IOVPlacementMatrix>(CLSID_OVPlacement);
    placement->SetRotation(c.rotation);
    placement->set_Translation(c.translation[0], c.translation[1], c.translation[2]);
    ComPtr<IOVPlacementGL> gl;
    ASSERT_EQ(placement.As(gl), S_OK);
    auto renderer = ov::testing::MakeRecordingRenderer();
    ASSERT_EQ(gl->ApplyToRenderer(static_cast<DMGLRenderer*>(renderer.get())), S_OK);
    // The identity case expects a single call: Translated alone.
    EXPECT_EQ(renderer->calls().size(), 1 + c.rotated.size());
    EXPECT_EQ(renderer->ArgsOf("Translated"),
              (std::vector<std::vector<double>>{{c.translation[0], c.translation[1], c.translation[2]}}));
    const auto rotated = renderer->ArgsOf("Rotated");
    ASSERT_EQ(rotated.size(), c.rotated.size());
    for (std::size_t i = 0; i < rotated.size(); ++i)
      for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(rotated[i][k], c.rotated[i][k], 1e-12);
  }
}

TEST_F(PlacementTest, ApplyToRendererRefusesWhatIsNoRenderer) {
  auto placement = Make<IOVPlacementGL>(CLSID_OVPlacement);
  EXPECT_EQ(placement->ApplyToRenderer(nullptr), E_INVALIDARG);
  // The placement itself is passed as a non-renderer; like null, it gets E_INVALIDARG.
  EXPECT_EQ(placement->ApplyToRenderer(placement.get()), E_INVALIDARG);
}

}  // namespace
}  // namespace ov::part::testing
