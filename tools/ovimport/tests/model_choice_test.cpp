// --models against the chooser's entries, as the scripted user's transcript
// shows them.
#include <gmock/gmock.h>

#include "model_choice.h"

namespace ov::ovimport {
namespace {

using ::testing::ElementsAre;

TEST(ModelChoiceTest, TheChoosersEntriesAreReadFromItsListLine) {
  // Only the list line under the "Catia to SOLIDWORKS" dialog counts; the "Other" dialog's list is
  // skipped.
  const std::vector<std::string> transcript = {
      R"(MessageBox caption="Note" text="x" buttons=OK -> OK)",
      R"(Dialog "Other" modal shown)",
      R"(  list 1003 multiple ["NOT THIS"])",
      R"(Dialog "Catia to SOLIDWORKS" modal shown)",
      R"(  button 1 "OK" default)",
      R"(  list 1003 multiple ["ALPHA TOP" *"SAY \"HI\"" "BACK\\SLASH" "BELL\a"])",
      R"(Answer "Catia to SOLIDWORKS": press Cancel)",
  };
  const auto entries = ChooserEntries(transcript);
  ASSERT_TRUE(entries);
  EXPECT_THAT(*entries, ElementsAre("ALPHA TOP", "SAY \"HI\"", "BACK\\SLASH", "BELL\\a"));
  // No such dialog gives no entries at all, not an empty list.
  EXPECT_FALSE(ChooserEntries({R"(Dialog "Catia ->SolidWorks" modeless shown)"}));
}

TEST(ModelChoiceTest, NumbersTheFileLacksAreNamedWithEveryModelNumbered) {
  const std::vector<std::string> entries = {"ALPHA", "BETA", "GAMMA"};
  // Numbers from 1 to 3 in any order match.
  EXPECT_EQ(ChoiceMismatch({3, 1}, entries, "f.model"), "");
  // Only the numbers out of range are named, in the order given.
  EXPECT_EQ(ChoiceMismatch({2, 9, 4}, entries, "f.model"),
            "--models 2,9,4: f.model holds 3 models, so there are no models 9,4; their numbers are 1 to 3:\n"
            "  1  ALPHA\n  2  BETA\n  3  GAMMA\n");
}

}  // namespace
}  // namespace ov::ovimport
