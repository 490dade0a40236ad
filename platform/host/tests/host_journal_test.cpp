// The journal: a line per call, and the faults a test sets on a slot.
#include "host_test_support.h"

namespace ov::host::test {
namespace {

using JournalTest = PartFixture;

TEST_F(JournalTest, RefusalCoversTheCallsItNames) {
  // The second and third faces are refused, the others made.
  host.journal().Refuse("HostBody.CreateFace", E_ACCESSDENIED, 1, 2);
  std::vector<HRESULT> results;
  for (int i = 0; i < 4; ++i) {
    ComPtr<HostSurface> surface;
    body->CreatePlanarSurface(Array::Doubles({0, 0, 0}), Array::Doubles({0, 0, 1}), surface.Put());
    // Status starts at 9 so that a refused call is seen to reset its output to 0.
    LONG status = 9;
    results.push_back(body->CreateFace(&status));
    if (FAILED(results.back())) {
      EXPECT_EQ(status, 0) << "outputs start empty";
    }
  }
  EXPECT_EQ(results, (std::vector<HRESULT>{S_OK, E_ACCESSDENIED, E_ACCESSDENIED, S_OK}));
  std::vector<HRESULT> recorded;
  // Only the journal lines for CreateFace are kept here, so the surface calls in between do not
  // disturb the comparison.
  for (const JournalEntry& e : host.journal().Entries())
    if (e.line.starts_with("HostBody.CreateFace")) recorded.push_back(e.result);
  EXPECT_EQ(recorded, results) << "refused calls are recorded too, with what they answered";
}

TEST_F(JournalTest, AnswerNothingGivesNoObjectAndNoEffect) {
  // AnswerNothing makes the call return S_OK with no object. The open list still holds only one
  // document afterwards, so nothing was created.
  host.journal().AnswerNothing("HostApplication.CreatePartDocument");
  ComPtr<HostPartDocument> another;
  ASSERT_EQ(host.Application()->CreatePartDocument(another.Put()), S_OK);
  EXPECT_FALSE(another);
  EXPECT_EQ(host.session().open.size(), 1u);

  host.journal().AnswerNothing("HostSurface.AddTrimmingLoop");
  ComPtr<HostSurface> surface;
  body->CreatePlanarSurface(Array::Doubles({0, 0, 0}), Array::Doubles({0, 0, 1}), surface.Put());
  // The flag starts true so the test can see the muted call leave it false.
  VARIANT_BOOL accepted = VARIANT_TRUE;
  ASSERT_EQ(surface->AddTrimmingLoop(1, Array::Longs({2}), Array::Longs({2}), Array::Longs({0}), Array::Longs({4}),
                                     Array::Longs({2}), Array::Doubles({0, 0, 1, 1}), Array::Doubles({0, 0, 1, 0}),
                                     &accepted),
            S_OK);
  EXPECT_EQ(accepted, VARIANT_FALSE);
  // ClearFaults removes both AnswerNothing settings, so creating a document works again.
  host.journal().ClearFaults();
  ASSERT_EQ(host.Application()->CreatePartDocument(another.Put()), S_OK);
  EXPECT_TRUE(another);
}

TEST_F(JournalTest, LinesNameTheSlotAndItsArguments) {
  // Clearing first leaves only the three calls below in the journal.
  host.journal().Clear();
  ComPtr<HostSurface> surface;
  body->CreatePlanarSurface(Array::Doubles({0, 0, 0.001}), Array::Doubles({0, -1, 0}), surface.Put());
  VARIANT uv;
  surface->ReverseEvaluate(1.5, -2, 1e-7, &uv);
  // VariantClear frees whatever ReverseEvaluate put in uv.
  VariantClear(&uv);
  ComPtr<HostAttributeDefinition> definition;
  host.Application()->DefineAttribute(BstrText("Tab\tQuote\"").get(), definition.Put());
  // Numbers are written in short form, so 1e-7 appears as 1e-07. The tab and the quote in the
  // attribute name are escaped as \t and \".
  EXPECT_EQ(host.journal().Lines(),
            (std::vector<std::string>{
                "HostBody.CreatePlanarSurface point=[0,0,0.001] normal=[0,-1,0]",
                "HostSurface.ReverseEvaluate surface=plane 1 x=1.5 y=-2 z=1e-07",
                "HostApplication.DefineAttribute name=\"Tab\\tQuote\\\"\"",
            }));
  EXPECT_EQ(host.journal().LinesStartingWith("HostSurface.").size(), 1u);
}

}  // namespace
}  // namespace ov::host::test
