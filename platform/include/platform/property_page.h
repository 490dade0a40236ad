#pragma once
// Property pages and the sheet that shows them: each page brings its controls
// as a dialog template and answers the sheet's calls, as a framework's
// property page would.
//
//   class OptionsPage : public ov::PropertyPage {
//     bool DoDataExchange(bool save) override { ExchangeCheck(save, 1005, use_); return true; }
//     bool OnApply() override { Store(use_); return PropertyPage::OnApply(); }
//   };
//   OptionsPage page;
//   ov::PropertyPage* pages[] = {&page};
//   INT_PTR r = ov::RunPropertySheet("Options", pages);   // IDOK or IDCANCEL
//
// The sheet is one modal dialog: the pages' controls in page order, then OK,
// Cancel and Apply. Every page loads (DoDataExchange(false)) when the sheet is
// shown. OK saves every page (DoDataExchange(true)); when all accept, each page
// gets OnApply (whose base calls OnOK) and the sheet closes. Apply does the same
// and stays open; Cancel calls each OnCancel and closes. A command of a page's
// own control goes to that page's OnCommand.
#include <span>
#include <string>
#include <vector>

#include "platform/dialog_template.h"
#include "platform/export.h"
#include "platform/ui.h"

namespace ov {

// The sheet's Apply button.
inline constexpr int kApplyNowButton = 0x3021;

class OV_PLATFORM_API PropertyPage {
 public:
  explicit PropertyPage(DialogTemplate page);
  virtual ~PropertyPage();
  PropertyPage(const PropertyPage&) = delete;
  PropertyPage& operator=(const PropertyPage&) = delete;

  // The page's caption (the template's) and controls.
  const DialogTemplate& Template() const { return template_; }
  // The window that holds the page's controls while the sheet is shown; null otherwise.
  HWND Window() const { return window_; }
  // One of the page's controls, null when not shown.
  HWND Item(int id) const;

  // Load (false) fills the controls from the page's members; save (true) takes
  // them back and answers false to keep the sheet open.
  virtual bool DoDataExchange(bool save);
  // A control of the page was used; true when the page handled it.
  virtual bool OnCommand(int id, WORD code);
  // The sheet's Apply and OK; the base calls OnOK and accepts.
  virtual bool OnApply();
  virtual void OnOK();
  virtual void OnCancel();

  // DoDataExchange in the given direction, only while shown.
  bool UpdateData(bool save);
  // Disables the page's controls while a modal step of its own runs, and
  // enables them again (each control comes back as it was).
  void BeginModalState();
  void EndModalState();

 protected:
  // Exchanges of one control with a member, in the direction given.
  void ExchangeCheck(bool save, int id, int& value);
  void ExchangeText(bool save, int id, std::string& text);
  std::string ItemText(int id) const;

 private:
  friend class PropertySheetRun;
  DialogTemplate template_;
  HWND window_ = nullptr;
  std::vector<int> disabled_by_modal_state_;
};

// Runs the pages as one modal dialog titled caption; answers IDOK or IDCANCEL,
// or -1 when no page is given or two pages use the same control identifier.
OV_PLATFORM_API INT_PTR RunPropertySheet(const std::string& caption, std::span<PropertyPage* const> pages,
                                         HWND owner = nullptr);

}  // namespace ov
