#pragma once
// ovimport's own phases once the server has imported the file: the saving of
// the document and its drawing, each with its bar, in a modeless dialog as
// the import's progress is (on a terminal a block redrawn in place, Ctrl-C
// pressing its Abort; with no one there nothing, unless OV_VERBOSE). Without
// it a big import's bar stood at 100 % for the seconds these take.
#include "platform/ui.h"

namespace ov::ovimport {

enum class Phase { Saving, Drawing };

inline constexpr const char* kPhasesTitle = "ovimport";
inline constexpr int kSavingPercent = 1101;   // the edit beside the saving bar
inline constexpr int kDrawingPercent = 1103;  // the edit beside the drawing bar

class PhaseDialog {
 public:
  PhaseDialog();
  ~PhaseDialog();
  PhaseDialog(const PhaseDialog&) = delete;
  PhaseDialog& operator=(const PhaseDialog&) = delete;

  // The phase's bar at done of total (total 0: nothing to do, done).
  void Show(Phase phase, long long done, long long total);
  // Whether the user pressed Abort (Ctrl-C on a terminal).
  bool Aborted() const;

 private:
  HWND window_ = nullptr;
  int shown_[2] = {-1, -1};  // the percentages shown, per phase
};

}  // namespace ov::ovimport
