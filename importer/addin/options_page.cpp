// The options page: its template, its exchange with the registry options and
// the acceptance rules of its two numbers.
#include "addin/options_page.h"

#include <cmath>
#include <vector>

#include "toolkit/addin_options.h"
#include "toolkit/vx_format.h"

namespace ov {

using namespace options_page;

namespace {

// strtod of an edit's text (its first 99 characters); text that is no
// number, and NaN or infinity, read as 0 so they are refused like 0.
double EditValue(const std::string& text) {
  const double value = option_text_to_double(text);
  // Example: "abc" or "inf" reads as 0, which TakeTolerance treats as "put the previous value
  // back" and TakeScale turns into 1.
  return std::isfinite(value) ? value : 0.0;
}

std::vector<std::unique_ptr<CBrenvikProp>>& KeptPages() {
  // The pages are created on first use and destroyed only with the other statics, when the module
  // unloads.
  static std::vector<std::unique_ptr<CBrenvikProp>> pages;
  return pages;
}

}  // namespace

DialogTemplate OptionsPageTemplate() {
  DialogTemplate page("Brenvik", 0, 0, 216, 217);
  page.GroupBox("Conversions").At(7, 7, 202, 62);
  page.CheckBox(kUseKernel, "&Use OLEDM to SolidWorks").At(14, 20, 150, 10);
  page.CheckBox(kPlanarSurfaces, "&Planar Surfaces").At(26, 35, 130, 10);
  page.CheckBox(kAnalyticalSurfaces, "&Analytical Surfaces").At(26, 50, 130, 10);
  page.GroupBox("Tolerances").At(7, 76, 202, 60);
  page.Static("&Scale Factor:").At(14, 92, 110, 8);
  page.Edit(kScale).At(130, 90, 70, 12);
  page.Static("SolidWorks &Tolerance ( Meters):").At(14, 114, 110, 8);
  page.Edit(kTolerance).At(130, 112, 70, 12);
  page.CheckBox(kMaskedEntities, "&Get Masked Entities").At(14, 146, 150, 10);
  // The two notes start empty; Note fills them and clears them.
  page.Static("", kToleranceNote).At(14, 162, 195, 16);
  page.Static("", kScaleNote).At(14, 182, 195, 16);
  return page;
}

CBrenvikProp::CBrenvikProp() : PropertyPage(OptionsPageTemplate()) {}

bool CBrenvikProp::DoDataExchange(bool save) {
  if (!save) {
    // A stored value above 0 checks the box and any other value clears it: 2 gives 1, -3 gives 0.
    // Use kernel defaults to checked when nothing is stored.
    use_kernel_ = read_option_int(kUseOLEDM2SW, 1) > 0 ? 1 : 0;
    get_masked_entities_ = read_option_int(kGetMaskedEntities, 0) > 0 ? 1 : 0;
  }
  ExchangeCheck(save, kUseKernel, use_kernel_);
  ExchangeCheck(save, kMaskedEntities, get_masked_entities_);
  if (save) {
    // The surface boxes are greyed again from the use_kernel_ just read, which is how a click on
    // the check box reaches them.
    FollowUseKernel();
    // The keep flags are set before any number is taken, so an untouched refused text is neither
    // parsed nor overwritten, and WriteOptions then skips those options.
    keep_tolerance_ = KeepsRefusedText(kKnitGapWidth, kTolerance, shown_tolerance_);
    keep_scale_ = KeepsRefusedText(kScaleFactor, kScale, shown_scale_);
    if (!keep_tolerance_) TakeTolerance(EditValue(ItemText(kTolerance)));
    if (!keep_scale_) TakeScale(EditValue(ItemText(kScale)));
    return true;
  }
  // The stored option comes back as text. The exact text shown is kept so that KeepsRefusedText
  // can tell later whether the user touched the edit.
  std::string text = read_option_double(kKnitGapWidth, kDefaultKnitGapWidth);
  // This parse of the stored text is the value that a typed 0 puts back.
  tolerance_ = option_text_to_double(text);
  shown_tolerance_ = text;
  ExchangeText(false, kTolerance, text);
  text = read_option_double(kScaleFactor, kDefaultScaleFactor);
  scale_ = option_text_to_double(text);
  shown_scale_ = text;
  ExchangeText(false, kScale, text);
  NoteStored(kKnitGapWidth, kToleranceNote, "Tolerance");
  NoteStored(kScaleFactor, kScaleNote, "Scale Factor");
  // The surface boxes go straight from the registry into the controls with no members behind them;
  // WriteOptions reads them back from the controls.
  CheckDlgButton(Window(), kAnalyticalSurfaces, read_option_int(kConvertAnalyticalSurfaces, 0) > 0);
  CheckDlgButton(Window(), kPlanarSurfaces, read_option_int(kConvertPlanarSurfaces, 0) > 0);
  FollowUseKernel();
  return true;
}

// A positive tolerance is held to the knit gap's bounds (the readers do the
// same with the stored value: toolkit/addin_options.h says why there are bounds).
void CBrenvikProp::TakeTolerance(double typed) {
  Note(kToleranceNote, "");
  if (typed > 0) {
    tolerance_ = bounded_knit_gap_width(typed);
    // A value inside the bounds comes back equal and leaves the edit as typed, with no note.
    if (tolerance_ == typed) return;
    SetDlgItemTextA(Window(), kTolerance, vx_format("%.17g", tolerance_).c_str());
    Note(kToleranceNote, vx_format("Tolerance %g m is %s: %g m is used", typed,
                                   typed > tolerance_ ? "above the largest knit gap" : "below the smallest knit gap",
                                   tolerance_));
  } else if (typed == 0) {
    // 0 leaves tolerance_ as it was, so the edit shows the previous value again, with no note.
    SetDlgItemTextA(Window(), kTolerance, vx_format("%.17g", tolerance_).c_str());
  } else {
    // Any negative value, such as -0.5, is stored as exactly -1.
    tolerance_ = -1.0;
    SetDlgItemTextA(Window(), kTolerance, "-1");
  }
}

void CBrenvikProp::TakeScale(double typed) {
  Note(kScaleNote, "");
  // Example: 0 or -2 gives 1; the edit is rewritten and the note says a scale must be above 0.
  scale_ = typed > 0 ? bounded_scale_factor(typed) : 1.0;
  // A positive value inside the bounds equals its bounded value and returns here; any other value
  // is rewritten into the edit.
  if (scale_ == typed) return;
  SetDlgItemTextA(Window(), kScale, vx_format("%.17g", scale_).c_str());
  if (typed > 0)
    Note(kScaleNote, vx_format("Scale %g is %s: %g is used", typed,
                               typed > scale_ ? "above the largest scale" : "below the smallest scale", scale_));
  else
    Note(kScaleNote, "A scale must be a number above 0: 1 is used");
}

bool CBrenvikProp::KeepsRefusedText(const char* option, int edit, const std::string& shown) const {
  // Any edit of the text, even the same number written another way, counts as a new typed value.
  if (ItemText(edit) != shown) return false;
  const OptionReading::Verdict verdict = read_option_text_as(option, shown).verdict;
  // A stored text that was only held to a bound is not kept: it is parsed and bounded like a typed
  // one.
  return verdict == OptionReading::kNoNumber || verdict == OptionReading::kOutOfRange;
}

void CBrenvikProp::Note(int note, const std::string& text) { SetDlgItemTextA(Window(), note, text.c_str()); }

// The stored text is shown as it is; what the conversions read of it, when
// that differs, is said beside it, under the field's own label.
void CBrenvikProp::NoteStored(const char* option, int note, const char* label) {
  const std::string text = read_option_text(option);
  const OptionReading reading = read_option_text_as(option, text);
  std::string said;
  // Other verdicts leave said empty, which clears any earlier note.
  if (reading.verdict == OptionReading::kBounded)
    said = vx_format("%s is beyond the bounds: %g is used", label, reading.value);
  else if (reading.verdict == OptionReading::kNoNumber || reading.verdict == OptionReading::kOutOfRange)
    said = vx_format("%s is refused: %g (the default) is used", label, reading.value);
  Note(note, said);
}

void CBrenvikProp::FollowUseKernel() {
  // Only whether the boxes can be used follows use_kernel_; their checks stay, and WriteOptions
  // writes them even while greyed.
  EnableWindow(Item(kPlanarSurfaces), use_kernel_ != 0);
  EnableWindow(Item(kAnalyticalSurfaces), use_kernel_ != 0);
}

bool CBrenvikProp::OnCommand(int id, WORD code) {
  // Any other command or notification answers false.
  if (id != kUseKernel || code != BN_CLICKED) return false;
  UpdateData(true);
  return true;
}

bool CBrenvikProp::OnApply() {
  WriteOptions();
  return PropertyPage::OnApply();
}

void CBrenvikProp::OnOK() {
  WriteOptions();
  PropertyPage::OnOK();
}

void CBrenvikProp::WriteOptions() const {
  // The surface options are read from the controls at the moment of writing.
  write_option(kConvertAnalyticalSurfaces, static_cast<int>(IsDlgButtonChecked(Window(), kAnalyticalSurfaces)));
  write_option(kConvertPlanarSurfaces, static_cast<int>(IsDlgButtonChecked(Window(), kPlanarSurfaces)));
  write_option(kUseOLEDM2SW, use_kernel_);
  // A kept refused text stays in the registry exactly as it was stored.
  if (!keep_tolerance_) write_option(kKnitGapWidth, tolerance_);
  if (!keep_scale_) write_option(kScaleFactor, scale_);
  write_option(kGetMaskedEntities, get_masked_entities_);
}

// Pages are only ever appended here, never removed, so each one handed to the host stays alive.
void KeepOptionsPage(std::unique_ptr<CBrenvikProp> page) { KeptPages().push_back(std::move(page)); }

}  // namespace ov
