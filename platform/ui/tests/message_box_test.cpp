// Message boxes through the scripted and unattended backends: every button
// set with its return values, the transcript, and the failures of a script.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui.h"
#include "platform/ui_script.h"
#include "testing/ui_script.h"
#include "unattended_backend.h"

namespace {

using ::testing::HasSubstr;

// ids lists the buttons in the order the box shows them.
struct ButtonSetCase {
  UINT flags;
  std::vector<int> ids;
  std::string buttons;  // as the transcript names them
};

// Covers seven button sets, one entry for each set flag that the tests treat as known.
const std::vector<ButtonSetCase> kButtonSets{
    {MB_OK, {IDOK}, "OK"},
    {MB_OKCANCEL, {IDOK, IDCANCEL}, "OK/Cancel"},
    {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}, "Abort/Retry/Ignore"},
    {MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}, "Yes/No/Cancel"},
    {MB_YESNO, {IDYES, IDNO}, "Yes/No"},
    {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, "Retry/Cancel"},
    {MB_CANCELTRYCONTINUE, {IDCANCEL, IDTRYAGAIN, IDCONTINUE}, "Cancel/Try Again/Continue"},
};

// Gives the transcript label of a button id. Any other id gives "?".
const char* Label(int id) {
  switch (id) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDABORT: return "Abort";
    case IDRETRY: return "Retry";
    case IDIGNORE: return "Ignore";
    case IDYES: return "Yes";
    case IDNO: return "No";
    case IDTRYAGAIN: return "Try Again";
    case IDCONTINUE: return "Continue";
    default: return "?";
  }
}

// A fresh script for each answer keeps every transcript to exactly one line, ending with "->" and
// the label of the button pressed.
TEST(ScriptedMessageBox, EveryButtonOfEverySetIsAnsweredAndTranscribed) {
  for (const auto& set : kButtonSets) {
    for (int id : set.ids) {
      ov::testing::UiScript ui;
      ui.Answer(id);
      EXPECT_EQ(MessageBoxA(nullptr, "Proceed?", "Title", set.flags), id) << set.buttons;
      ASSERT_EQ(ui.Transcript().size(), 1u);
      EXPECT_EQ(ui.Transcript()[0], "MessageBox caption=\"Title\" text=\"Proceed?\" buttons=" + set.buttons +
                                        " -> " + Label(id));
    }
  }
}

// Pins the numeric values, so a box maps onto the usual Win32 return codes and flags.
TEST(ScriptedMessageBox, ReturnValuesAreTheWindowsOnes) {
  EXPECT_EQ(IDOK, 1);
  EXPECT_EQ(IDCANCEL, 2);
  EXPECT_EQ(IDABORT, 3);
  EXPECT_EQ(IDRETRY, 4);
  EXPECT_EQ(IDIGNORE, 5);
  EXPECT_EQ(IDYES, 6);
  EXPECT_EQ(IDNO, 7);
  EXPECT_EQ(MB_ICONERROR, 0x10u);
  EXPECT_EQ(MB_ICONINFORMATION, 0x40u);
  EXPECT_EQ(MB_DEFBUTTON2, 0x100u);
}

// An answer that carries a caption only fits a box with that caption. Control characters in the
// text are written as escapes, and the icon is named. default= appears for the second box, whose
// flags include MB_DEFBUTTON2.
TEST(ScriptedMessageBox, TranscriptNamesIconDefaultAndEscapesControlCharacters) {
  ov::testing::UiScript ui;
  ui.Answer(IDOK, "Interface VEXA").Answer(IDNO);
  MessageBoxA(nullptr, " ERREUR Memoire lors des allocations.\n\a\a", "Interface VEXA", MB_OK | MB_ICONERROR);
  MessageBoxA(nullptr, "Confirm quit Installation ?", "Orvane Installer", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
  EXPECT_THAT(ui.Transcript(),
              ::testing::ElementsAre(
                  "MessageBox caption=\"Interface VEXA\" text=\" ERREUR Memoire lors des allocations.\\n\\a\\a\" "
                  "buttons=OK icon=error -> OK",
                  "MessageBox caption=\"Orvane Installer\" text=\"Confirm quit Installation ?\" buttons=Yes/No "
                  "icon=question default=No -> No"));
}

// A null caption reads as "Error", so an answer expecting "Error" fits it. MessageBoxW converts
// UTF-16 to the narrow text of the transcript.
TEST(ScriptedMessageBox, NullCaptionReadsErrorAndWideTextIsConverted) {
  ov::testing::UiScript ui;
  ui.Answer(IDOK, "Error").Answer(IDOK, "Titre é");
  MessageBoxA(nullptr, nullptr, nullptr, MB_OK);
  EXPECT_EQ(MessageBoxW(nullptr, u"Fichier “x”", u"Titre é", MB_OK), IDOK);
  EXPECT_THAT(ui.Transcript()[1], HasSubstr("text=\"Fichier “x”\""));
}

// Flag values with no entry in the button-set table return 0, write no transcript line and use no
// answer.
TEST(ScriptedMessageBox, UnknownButtonSetAnswersZeroAndShowsNothing) {
  ov::testing::UiScript ui;
  EXPECT_EQ(MessageBoxA(nullptr, "x", "y", 0x7), 0);
  EXPECT_EQ(MessageBoxA(nullptr, "x", "y", 0xF | MB_ICONERROR), 0);
  EXPECT_TRUE(ui.Transcript().empty());
}

// A script whose failures are collected instead of failing the test.
struct CollectingScript {
  std::vector<std::string> reports;
  ov::ScriptedUi ui{[this](const std::string& r) { reports.push_back(r); }};
};

// The first box uses the queued answer. The second is unexpected: the report carries the
// transcript so far plus the prompt, and MB_DEFBUTTON2 makes IDNO the result.
TEST(ScriptedMessageBox, UnexpectedPromptFailsWithTheTranscriptAndTakesTheDefault) {
  CollectingScript s;
  s.ui.Answer(IDOK);
  MessageBoxA(nullptr, "first", "One", MB_OK);
  EXPECT_EQ(MessageBoxA(nullptr, "second", "Two", MB_YESNO | MB_DEFBUTTON2), IDNO);
  ASSERT_EQ(s.reports.size(), 1u);
  EXPECT_THAT(s.reports[0], HasSubstr("unexpected message box"));
  EXPECT_THAT(s.reports[0], HasSubstr("text=\"first\""));   // the transcript so far
  EXPECT_THAT(s.reports[0], HasSubstr("text=\"second\""));  // and the prompt itself
}

// In both cases the answer is used up anyway, so Pending is 0, and the box ends by its default,
// IDOK.
TEST(ScriptedMessageBox, QueuedAnswersThatDoNotFitFail) {
  struct Case {
    const char* what;
    int answer;
    const char* expectedCaption;
    UINT flags;
    const char* reason;
    int result;
  };
  const Case cases[] = {
      {"button the box lacks", IDYES, nullptr, MB_OKCANCEL, "is not a button", IDOK},
      {"caption differs", IDOK, "Fatal...", MB_OK, "where the script expected \"Fatal...\"", IDOK},
  };
  for (const auto& c : cases) {
    CollectingScript s;
    if (c.expectedCaption)
      s.ui.Answer(c.answer, c.expectedCaption);
    else
      s.ui.Answer(c.answer);
    EXPECT_EQ(MessageBoxA(nullptr, "text", "Caption", c.flags), c.result) << c.what;
    ASSERT_EQ(s.reports.size(), 1u) << c.what;
    EXPECT_THAT(s.reports[0], HasSubstr(c.reason)) << c.what;
    EXPECT_EQ(s.ui.Pending(), 0u) << c.what;
  }
}

// A message box does not use a dialog answer, so that answer stays queued, and ExpectAllUsed
// reports it a second time.
TEST(ScriptedMessageBox, DialogAnswerQueuedForAMessageBoxFails) {
  CollectingScript s;
  s.ui.Answer(ov::DialogAnswer("Catia to SOLIDWORKS").Press(IDOK));
  MessageBoxA(nullptr, "text", "Caption", MB_OK);
  ASSERT_EQ(s.reports.size(), 1u);
  EXPECT_THAT(s.reports[0], HasSubstr("expected dialog \"Catia to SOLIDWORKS\""));
  s.ui.ExpectAllUsed();  // the dialog answer is still there
  EXPECT_EQ(s.reports.size(), 2u);
}

// The block ends the script before the checks. Its destruction reports the unused IDYES answer
// together with the transcript.
TEST(ScriptedMessageBox, AnswerLeftUnusedFailsWhenTheScriptGoes) {
  std::vector<std::string> reports;
  {
    ov::ScriptedUi ui([&](const std::string& r) { reports.push_back(r); });
    ui.Answer(IDOK).Answer(IDYES);
    MessageBoxA(nullptr, "text", "Caption", MB_OK);
  }
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_THAT(reports[0], HasSubstr("1 answer(s) never asked for, the first: message box Yes"));
  EXPECT_THAT(reports[0], HasSubstr("text=\"text\""));
}

// The inner script answers while it exists, and the outer answer is kept for the box shown after
// it.
TEST(ScriptedMessageBox, InnerScriptAnswersUntilItGoes) {
  ov::testing::UiScript outer;
  outer.Answer(IDCANCEL);
  {
    ov::testing::UiScript inner;
    inner.Answer(IDOK);
    EXPECT_EQ(MessageBoxA(nullptr, "inner", "", MB_OKCANCEL), IDOK);
  }
  EXPECT_EQ(MessageBoxA(nullptr, "outer", "", MB_OKCANCEL), IDCANCEL);
}

// The answer is the default button. MB_DEFBUTTON4 on a two-button box falls back to the first
// button. The newline in the text is logged as an escape, so each box writes exactly one line.
TEST(UnattendedMessageBox, TakesTheDefaultButtonAndLogsOneLine) {
  struct Case {
    UINT flags;
    int answer;
    const char* logged;
  };
  const Case cases[] = {
      {MB_OK | MB_ICONERROR, IDOK, "buttons=OK icon=error -> OK"},
      {MB_YESNO | MB_DEFBUTTON2, IDNO, "buttons=Yes/No default=No -> No"},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL, "default=Cancel -> Cancel"},
      // A default past the last button falls back to the first.
      {MB_OKCANCEL | MB_DEFBUTTON4, IDOK, "buttons=OK/Cancel -> OK"},
  };
  ov::ui::UnattendedBackend unattended;
  ov::ui::InstallBackend(&unattended);
  for (const auto& c : cases) {
    ::testing::internal::CaptureStderr();
    const int answer = MessageBoxA(nullptr, "two\nlines", "Caption", c.flags);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, c.answer) << c.logged;
    EXPECT_THAT(log, HasSubstr(c.logged));
    EXPECT_THAT(log, HasSubstr("text=\"two\\nlines\""));
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  }
  ov::ui::RemoveBackend(&unattended);
}

}  // namespace
