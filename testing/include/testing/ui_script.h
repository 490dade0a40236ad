#pragma once
// The scripted user interface for GoogleTest programs: queue the answers, run
// the code, read the transcript. An unexpected prompt, or an answer still
// queued when the object goes, fails the running test with the transcript.
//
//   ov::testing::UiScript ui;
//   ui.Answer(IDOK, "Interface VEXA");
//   fatal_report(1);
//   EXPECT_THAT(ui.Transcript(), ElementsAre(HasSubstr("Memoire")));
#include "platform/ui.h"
#include "platform/ui_script.h"

namespace ov::testing {

class UiScript : public ov::ScriptedUi {
 public:
  UiScript();
};

}  // namespace ov::testing
