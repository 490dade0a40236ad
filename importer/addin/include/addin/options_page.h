#pragma once
// The add-in's options page, shown in the host's options dialog: six of the
// options under "Software\Orvane\Brenvik", loaded when the page is shown and
// written back by Apply and OK.
#include <memory>
#include <string>

#include "platform/dialog_template.h"
#include "platform/property_page.h"

namespace ov {

// The page's controls (dialog 106).
namespace options_page {
inline constexpr int kDialogId = 106;
inline constexpr int kPlanarSurfaces = 1003;
inline constexpr int kAnalyticalSurfaces = 1004;
inline constexpr int kUseKernel = 1005;
inline constexpr int kTolerance = 1007;
inline constexpr int kScale = 1009;
inline constexpr int kMaskedEntities = 1010;
// What the page made of a number it could not take as typed (empty when it took it).
inline constexpr int kToleranceNote = 1011;
inline constexpr int kScaleNote = 1012;
}  // namespace options_page

// Dialog 106: caption "Brenvik", "MS Sans Serif" 8, 216 by 217.
DialogTemplate OptionsPageTemplate();

class CBrenvikProp : public PropertyPage {
 public:
  CBrenvikProp();

  // Load: the options into the controls, the surface boxes greyed unless
  // "&Use OLEDM to SolidWorks" is checked; a stored number the readers hold
  // to a bound is noted beside its edit. Save: the check boxes into the
  // members; a tolerance above 0 is taken, held to the knit gap's bounds, 0
  // (or no number) puts the previous one back, a negative one becomes -1; a
  // scale above 0 is taken, held to its bounds, anything else becomes 1.
  // Whatever is not taken as typed is written into the edit and said in the
  // edit's note.
  bool DoDataExchange(bool save) override;
  // "&Use OLEDM to SolidWorks" clicked: the surface boxes follow it at once.
  bool OnCommand(int id, WORD code) override;
  bool OnApply() override;
  void OnOK() override;

  double tolerance() const { return tolerance_; }
  double scale() const { return scale_; }

 private:
  void WriteOptions() const;
  void FollowUseKernel();
  void TakeTolerance(double typed);
  void TakeScale(double typed);
  void Note(int note, const std::string& text);
  void NoteStored(const char* option, int note, const char* label);

  // Whether an edit still holds the stored text the readers refuse, as the
  // page showed it: OK leaves that text stored as it is (the readers take the
  // default and the log says so) rather than turn it into a number the user
  // never typed.
  bool KeepsRefusedText(const char* option, int edit, const std::string& shown) const;

  int use_kernel_ = 0;
  int get_masked_entities_ = 0;
  double tolerance_ = -1.0;
  double scale_ = 1.0;  // set by the first load
  std::string shown_tolerance_, shown_scale_;  // the stored texts the page showed
  bool keep_tolerance_ = false, keep_scale_ = false;
};

// The pages handed to the host live until the module unloads: the host's
// dialog may outlive any single event, and the add-in cannot know when the
// host has let go of them.
void KeepOptionsPage(std::unique_ptr<CBrenvikProp> page);

}  // namespace ov
