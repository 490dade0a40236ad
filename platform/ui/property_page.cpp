// Property pages and the modal sheet that runs them as one dialog.
#include "platform/property_page.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace ov {

PropertyPage::PropertyPage(DialogTemplate page) : template_(std::move(page)) {}
PropertyPage::~PropertyPage() = default;

HWND PropertyPage::Item(int id) const { return window_ ? GetDlgItem(window_, id) : nullptr; }

// By default, data exchange succeeds, commands go unhandled, and apply runs OnOK and accepts.
bool PropertyPage::DoDataExchange(bool) { return true; }
bool PropertyPage::OnCommand(int, WORD) { return false; }
bool PropertyPage::OnApply() {
  OnOK();
  return true;
}
void PropertyPage::OnOK() {}
void PropertyPage::OnCancel() {}

// Without a window, before the sheet opens or after it closes, this returns false and
// DoDataExchange is not called.
bool PropertyPage::UpdateData(bool save) { return window_ ? DoDataExchange(save) : false; }

// Only identified controls that are enabled now are disabled and remembered, so EndModalState
// re-enables just those and leaves controls that were already disabled as they were.
void PropertyPage::BeginModalState() {
  for (const DialogItem& item : template_.items) {
    HWND control = Item(item.id);
    if (item.id == kNoId || !control || !IsWindowEnabled(control)) continue;
    EnableWindow(control, FALSE);
    disabled_by_modal_state_.push_back(item.id);
  }
}

void PropertyPage::EndModalState() {
  for (int id : disabled_by_modal_state_)
    if (HWND control = Item(id)) EnableWindow(control, TRUE);
  disabled_by_modal_state_.clear();
}

void PropertyPage::ExchangeCheck(bool save, int id, int& value) {
  if (save)
    value = static_cast<int>(IsDlgButtonChecked(window_, id));
  else
    CheckDlgButton(window_, id, value ? BST_CHECKED : BST_UNCHECKED);
}

void PropertyPage::ExchangeText(bool save, int id, std::string& text) {
  if (save)
    text = ItemText(id);
  else
    SetDlgItemTextA(window_, id, text.c_str());
}

std::string PropertyPage::ItemText(int id) const {
  HWND control = Item(id);
  if (!control) return {};
  // One extra byte holds the terminator, and the result is trimmed to the count actually copied.
  std::string text(static_cast<std::size_t>(GetWindowTextLengthA(control)) + 1, '\0');
  const int copied = GetWindowTextA(control, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<std::size_t>(std::max(copied, 0)));
  return text;
}

// One run of a sheet: its pages, its template and its dialog procedure.
class PropertySheetRun {
 public:
  explicit PropertySheetRun(std::span<PropertyPage* const> pages) : pages_(pages) {}

  // The pages' controls side by side in one template; false when two pages
  // share a control identifier (the sheet could not tell them apart).
  bool Build(const std::string& caption) {
    // The set starts with the sheet's own button identifiers, so a page control that uses IDOK,
    // IDCANCEL or kApplyNowButton also fails the build. Items with kNoId are never checked.
    sheet_ = DialogTemplate(caption);
    sheet_.font = pages_.front()->template_.font;
    sheet_.pointSize = pages_.front()->template_.pointSize;
    std::set<int> ids{IDOK, IDCANCEL, kApplyNowButton};
    short width = 0, height = 0;
    for (PropertyPage* page : pages_) {
      for (const DialogItem& item : page->template_.items) {
        if (item.id != kNoId && !ids.insert(item.id).second) return false;
        sheet_.items.push_back(item);
      }
      width = std::max(width, page->template_.cx);
      height = std::max(height, page->template_.cy);
    }
    // The sheet is at least 3*(50+7)+7 = 178 wide, with the buttons right-aligned. For example,
    // pages of 200x120 put the buttons at y 127 and x 29, 86 and 143, and the sheet is 148 high.
    constexpr short kMargin = 7, kButtonWidth = 50, kButtonHeight = 14;
    const auto buttonY = static_cast<short>(height + kMargin);
    sheet_.cx = std::max<short>(width, 3 * (kButtonWidth + kMargin) + kMargin);
    sheet_.cy = static_cast<short>(buttonY + kButtonHeight + kMargin);
    short x = static_cast<short>(sheet_.cx - 3 * (kButtonWidth + kMargin));
    sheet_.DefPushButton(IDOK, "OK").At(x, buttonY, kButtonWidth, kButtonHeight);
    x = static_cast<short>(x + kButtonWidth + kMargin);
    sheet_.PushButton(IDCANCEL, "Cancel").At(x, buttonY, kButtonWidth, kButtonHeight);
    x = static_cast<short>(x + kButtonWidth + kMargin);
    sheet_.PushButton(kApplyNowButton, "&Apply").At(x, buttonY, kButtonWidth, kButtonHeight);
    return true;
  }

  INT_PTR Run(HWND owner) {
    // The run itself travels as the init parameter. Afterwards every page loses its window, so
    // Item and UpdateData no longer reach the closed dialog.
    const INT_PTR result = DialogBoxIndirectParamA(nullptr, &sheet_, owner, &Procedure, reinterpret_cast<LPARAM>(this));
    for (PropertyPage* page : pages_) page->window_ = nullptr;
    return result;
  }

 private:
  static INT_PTR Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      reinterpret_cast<PropertySheetRun*>(lParam)->Open(dialog);
      return TRUE;
    }
    // Messages that arrive before WM_INITDIALOG find an empty slot and return FALSE.
    auto* run = reinterpret_cast<PropertySheetRun*>(GetWindowLongPtrA(dialog, DWLP_USER));
    if (!run || message != WM_COMMAND) return FALSE;
    return run->Command(dialog, LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
  }

  // All pages share the one sheet dialog, and each loads its values into its controls.
  void Open(HWND dialog) {
    for (PropertyPage* page : pages_) {
      page->window_ = dialog;
      page->UpdateData(false);
    }
  }

  bool Command(HWND dialog, int id, WORD code) {
    switch (id) {
      case IDOK:
        // The sheet ends only when Apply accepts; otherwise it stays open.
        if (Apply()) EndDialog(dialog, IDOK);
        return true;
      case kApplyNowButton:
        Apply();
        return true;
      case IDCANCEL:
        // Cancel saves nothing and calls every page's OnCancel before ending.
        for (PropertyPage* page : pages_) page->OnCancel();
        EndDialog(dialog, IDCANCEL);
        return true;
      default:
        // A command goes to the first page whose template holds the identifier, and that page's
        // answer decides whether it counts as handled.
        for (PropertyPage* page : pages_)
          if (Owns(*page, id)) return page->OnCommand(id, code);
        return false;
    }
  }

  // Every page saves first, so a page that refuses keeps every page unapplied.
  bool Apply() {
    for (PropertyPage* page : pages_)
      if (!page->UpdateData(true)) return false;
    bool accepted = true;
    // The call comes before the &&, so every page's OnApply runs even after one refuses, and any
    // refusal makes the result false.
    for (PropertyPage* page : pages_) accepted = page->OnApply() && accepted;
    return accepted;
  }

  static bool Owns(const PropertyPage& page, int id) {
    return std::any_of(page.template_.items.begin(), page.template_.items.end(),
                       [id](const DialogItem& item) { return item.id == id; });
  }

  std::span<PropertyPage* const> pages_;
  DialogTemplate sheet_;
};

INT_PTR RunPropertySheet(const std::string& caption, std::span<PropertyPage* const> pages, HWND owner) {
  // An empty page list, a null page or a shared control identifier returns -1 without showing
  // anything.
  if (pages.empty() || std::find(pages.begin(), pages.end(), nullptr) != pages.end()) return -1;
  PropertySheetRun run(pages);
  if (!run.Build(caption)) return -1;
  return run.Run(owner);
}

}  // namespace ov
