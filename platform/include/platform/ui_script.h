#pragma once
// The scripted user interface: a test queues the answers its user would give
// and reads back a transcript of everything that was shown.
//
//   ov::ScriptedUi ui;                         // scripted until ui goes
//   ui.Answer(IDYES);                          // the next message box: Yes
//   ui.Answer(ov::DialogAnswer("Catia to SOLIDWORKS").Select(1003, {0, 2}).Press(IDOK));
//   ... code under test ...
//   EXPECT_EQ(ui.Transcript()[0], R"(MessageBox "Title" "Text" [Yes No] -> Yes)");
//
// Answers are taken in the order queued. A prompt the queue does not answer (an
// empty queue, a message box where a dialog was expected, a caption that does
// not match, a button the prompt lacks) is a failure; so is an answer left in
// the queue when the ScriptedUi goes. Each failure is reported to the failure
// handler with the reason and the transcript so far; the prompt then takes its
// default answer, as unattended. Test programs use the GoogleTest
// form in testing/ui_script.h, whose handler fails the running test.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/export.h"

namespace ov {

// What the user does in one dialog: fields typed, boxes checked, entries
// selected, in that order, then one button pressed (or the caption's close box).
struct OV_PLATFORM_API DialogAnswer {
  DialogAnswer() = default;
  // The dialog's caption must be this text; an empty title matches any dialog.
  explicit DialogAnswer(std::string expectedTitle) : title(std::move(expectedTitle)) {}

  DialogAnswer& Type(int editId, std::string text);
  DialogAnswer& Check(int buttonId, int state);
  // List entries by position (0-based, as the list shows them) or by text.
  DialogAnswer& Select(int listId, std::vector<int> positions);
  DialogAnswer& SelectText(int listId, std::vector<std::string> texts);
  DialogAnswer& Press(int buttonId);
  DialogAnswer& Close();
  // For a modeless dialog: the user acts while the caller pumps messages,
  // after this many pumps have passed with the dialog shown (0: at the first).
  DialogAnswer& AfterPumps(int pumps);

  std::string title;
  std::vector<std::pair<int, std::string>> texts;
  std::vector<std::pair<int, int>> checks;
  std::vector<std::pair<int, std::vector<int>>> selections;
  std::vector<std::pair<int, std::vector<std::string>>> textSelections;
  int button = 0;  // 0 with close set: the close box
  bool close = false;
  std::optional<int> pumps;  // set: an answer for a modeless dialog
};

class OV_PLATFORM_API ScriptedUi {
 public:
  using FailureHandler = std::function<void(const std::string& report)>;

  // Scripted from now until the object goes; the previous backend comes back
  // then. Without a handler a failure prints the report and aborts.
  explicit ScriptedUi(FailureHandler onFailure = {});
  ~ScriptedUi();
  ScriptedUi(const ScriptedUi&) = delete;
  ScriptedUi& operator=(const ScriptedUi&) = delete;

  // The next message box: this button (IDOK ... IDCONTINUE); with a title,
  // the box must carry that caption.
  ScriptedUi& Answer(int button);
  ScriptedUi& Answer(int button, std::string expectedTitle);
  // The next dialog (modal), or an open modeless one while the caller pumps.
  ScriptedUi& Answer(DialogAnswer answer);

  // One entry per line shown: message boxes with their answer, dialogs with
  // their controls, changes to shown controls, answers and closings.
  const std::vector<std::string>& Transcript() const;
  std::string TranscriptText() const;
  void ClearTranscript();

  // Answers not used yet.
  std::size_t Pending() const;
  // Reports the answers not used yet as a failure now (the destructor does
  // the same) and drops them.
  void ExpectAllUsed();
  // Failure reports so far.
  const std::vector<std::string>& Failures() const;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace ov
