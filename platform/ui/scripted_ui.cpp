// The test-facing side of the scripted backend.
#include "platform/ui_script.h"

#include "scripted_backend.h"

namespace ov {

// Each builder call appends to or sets one field and returns *this, so an answer reads as a chain
// such as Type(1009, "2.5").Check(1003, 1).Press(IDOK).
DialogAnswer& DialogAnswer::Type(int editId, std::string text) {
  texts.emplace_back(editId, std::move(text));
  return *this;
}

DialogAnswer& DialogAnswer::Check(int buttonId, int state) {
  checks.emplace_back(buttonId, state);
  return *this;
}

DialogAnswer& DialogAnswer::Select(int listId, std::vector<int> positions) {
  selections.emplace_back(listId, std::move(positions));
  return *this;
}

DialogAnswer& DialogAnswer::SelectText(int listId, std::vector<std::string> entries) {
  textSelections.emplace_back(listId, std::move(entries));
  return *this;
}

// Press and Close each reset what the other sets, so whichever is called last decides how the
// dialog ends.
DialogAnswer& DialogAnswer::Press(int buttonId) {
  button = buttonId;
  close = false;
  return *this;
}

DialogAnswer& DialogAnswer::Close() {
  button = 0;
  close = true;
  return *this;
}

// A negative count is stored as zero, so AfterPumps(-3) means answer at once.
DialogAnswer& DialogAnswer::AfterPumps(int count) {
  pumps = count < 0 ? 0 : count;
  return *this;
}

// The state is the scripted backend itself, taking over its constructor unchanged.
struct ScriptedUi::State : public ui::ScriptedBackend {
  using ScriptedBackend::ScriptedBackend;
};

// From here on, prompts go to this backend, and answers queued later are used by the prompts shown
// after them.
ScriptedUi::ScriptedUi(FailureHandler onFailure) : state_(std::make_unique<State>(std::move(onFailure))) {
  ui::InstallBackend(state_.get());
}

// The backend is taken out before the leftover check, so answers still queued at destruction fail
// through the same failure handler.
ScriptedUi::~ScriptedUi() {
  ui::RemoveBackend(state_.get());
  state_->ExpectAllUsed();
}

ScriptedUi& ScriptedUi::Answer(int button) {
  state_->Queue(ui::BoxAnswer{button, std::nullopt});
  return *this;
}

ScriptedUi& ScriptedUi::Answer(int button, std::string expectedTitle) {
  state_->Queue(ui::BoxAnswer{button, std::move(expectedTitle)});
  return *this;
}

ScriptedUi& ScriptedUi::Answer(DialogAnswer answer) {
  state_->Queue(std::move(answer));
  return *this;
}

const std::vector<std::string>& ScriptedUi::Transcript() const { return state_->Transcript(); }
std::string ScriptedUi::TranscriptText() const { return state_->TranscriptText(); }
void ScriptedUi::ClearTranscript() { state_->ClearTranscript(); }
std::size_t ScriptedUi::Pending() const { return state_->Pending(); }
void ScriptedUi::ExpectAllUsed() { state_->ExpectAllUsed(); }
const std::vector<std::string>& ScriptedUi::Failures() const { return state_->Failures(); }

}  // namespace ov
