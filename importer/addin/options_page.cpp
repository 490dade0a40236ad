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
  return std::isfinite(value) ? value : 0.0;
}

std::vector<std::unique_ptr<CBrenvikProp>>& KeptPages() {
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
  return page;
}

CBrenvikProp::CBrenvikProp() : PropertyPage(OptionsPageTemplate()) {}

bool CBrenvikProp::DoDataExchange(bool save) {
  if (!save) {
    use_kernel_ = read_option_int(kUseOLEDM2SW, 1) > 0 ? 1 : 0;
    get_masked_entities_ = read_option_int(kGetMaskedEntities, 0) > 0 ? 1 : 0;
  }
  ExchangeCheck(save, kUseKernel, use_kernel_);
  ExchangeCheck(save, kMaskedEntities, get_masked_entities_);
  if (save) {
    FollowUseKernel();
    // A positive tolerance outside what the readers take is refused as 0 is.
    const double typed = EditValue(ItemText(kTolerance));
    const double tolerance = typed > 0 && !knit_gap_width_in_range(typed) ? 0.0 : typed;
    if (tolerance > 0) {
      tolerance_ = tolerance;
    } else if (tolerance == 0) {
      SetDlgItemTextA(Window(), kTolerance, vx_format("%.17g", tolerance_).c_str());
    } else {
      tolerance_ = -1.0;
      SetDlgItemTextA(Window(), kTolerance, "-1");
    }
    const double scale = EditValue(ItemText(kScale));
    if (scale_factor_in_range(scale)) {
      scale_ = scale;
    } else {
      scale_ = 1.0;
      SetDlgItemTextA(Window(), kScale, "1");
    }
    return true;
  }
  std::string text = read_option_double(kKnitGapWidth, kDefaultKnitGapWidth);
  tolerance_ = option_text_to_double(text);
  ExchangeText(false, kTolerance, text);
  text = read_option_double(kScaleFactor, kDefaultScaleFactor);
  scale_ = option_text_to_double(text);
  ExchangeText(false, kScale, text);
  CheckDlgButton(Window(), kAnalyticalSurfaces, read_option_int(kConvertAnalyticalSurfaces, 0) > 0);
  CheckDlgButton(Window(), kPlanarSurfaces, read_option_int(kConvertPlanarSurfaces, 0) > 0);
  FollowUseKernel();
  return true;
}

void CBrenvikProp::FollowUseKernel() {
  EnableWindow(Item(kPlanarSurfaces), use_kernel_ != 0);
  EnableWindow(Item(kAnalyticalSurfaces), use_kernel_ != 0);
}

bool CBrenvikProp::OnCommand(int id, WORD code) {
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
  write_option(kConvertAnalyticalSurfaces, static_cast<int>(IsDlgButtonChecked(Window(), kAnalyticalSurfaces)));
  write_option(kConvertPlanarSurfaces, static_cast<int>(IsDlgButtonChecked(Window(), kPlanarSurfaces)));
  write_option(kUseOLEDM2SW, use_kernel_);
  write_option(kKnitGapWidth, tolerance_);
  write_option(kScaleFactor, scale_);
  write_option(kGetMaskedEntities, get_masked_entities_);
}

void KeepOptionsPage(std::unique_ptr<CBrenvikProp> page) { KeptPages().push_back(std::move(page)); }

}  // namespace ov
