// Creating, running and destroying dialogs, and the window calls on them.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "backend.h"
#include "message_queue.h"
#include "platform/guid.h"
#include "user_input.h"
#include "window.h"

namespace ov::ui {
namespace {

// Nothing happens for a dialog that is already visible or already destroyed, so the backend hears
// Shown once per hidden-to-shown change; shownAt marks when the latest showing began.
void Show(Dialog& dialog) {
  if (dialog.visible || dialog.destroyed) return;
  dialog.visible = true;
  dialog.shownAt = std::chrono::steady_clock::now();
  CurrentBackend().Shown(dialog);
}

// The backend hears Closed only on a change from visible to hidden.
void Hide(Dialog& dialog) {
  if (!dialog.visible) return;
  dialog.visible = false;
  CurrentBackend().Closed(dialog);
}

bool Destroy(const std::shared_ptr<Dialog>& dialog) {
  // A second call returns false, which lets RunModal destroy a dialog that DestroyWindow or an
  // owner already destroyed.
  if (dialog->destroyed) return false;
  // Owned dialogs go first, as Windows destroys them with their owner.
  for (const auto& other : OpenDialogs())
    if (other->owner == dialog->handle && other != dialog) Destroy(other);
  // The backend is told the dialog closed before its procedure receives WM_DESTROY.
  Hide(*dialog);
  dialog->destroyed = true;
  if (dialog->proc) dialog->proc(dialog->handle, WM_DESTROY, 0, 0);
  // Posted messages for the dialog and for each of its controls are dropped so that a later pump
  // never dispatches to a dead handle.
  DropMessagesFor(dialog->handle);
  for (const auto& c : dialog->controls) DropMessagesFor(c.handle);
  ForgetDialog(*dialog);
  return true;
}

// A null template gives null, which callers turn into -1 or a null handle. The WM_INITDIALOG
// wParam is the first control's handle, or null when the template has no controls.
std::shared_ptr<Dialog> Create(const DialogTemplate* tmpl, HWND owner, DLGPROC proc, LPARAM initParam, bool modal) {
  if (!tmpl) return nullptr;
  auto dialog = CreateDialogWindow(*tmpl, owner, proc, modal);
  HWND first = dialog->controls.empty() ? nullptr : dialog->controls.front().handle;
  if (proc) proc(dialog->handle, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam);
  return dialog;
}

// Runs posted messages, as the modal loop of Windows does between inputs.
void DispatchWaiting() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // left for the outer loop, as Windows does
      return;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// Each pass runs posted messages, then gives the backend one modal turn with a UserInput. A turn
// in which no input acts ends the dialog as IDCANCEL. The procedure may end or destroy the dialog
// during WM_INITDIALOG, in which case the dialog is never shown.
INT_PTR RunModal(const std::shared_ptr<Dialog>& dialog) {
  if (!dialog->ended) Show(*dialog);
  for (int turn = 0; !dialog->ended && !dialog->destroyed; ++turn) {
    DispatchWaiting();
    if (dialog->ended || dialog->destroyed) break;
    UserInput input(*dialog, /*queued=*/false, turn);
    CurrentBackend().ModalTurn(*dialog, input);
    if (!input.Acted() && !dialog->ended && !dialog->destroyed) {
      // No one answers: end as Cancel rather than wait for ever.
      dialog->ended = true;
      dialog->result = IDCANCEL;
    }
  }
  // The result is -1 only when the dialog was destroyed without being ended. DestroyWindow on a
  // running modal dialog takes the ended path and also stores -1.
  const INT_PTR result = dialog->destroyed && !dialog->ended ? -1 : dialog->result;
  Destroy(dialog);
  return result;
}

}  // namespace
}  // namespace ov::ui

using namespace ov::ui;

INT_PTR DialogBoxIndirectParamA(HINSTANCE, const ov::DialogTemplate* tmpl, HWND owner, DLGPROC proc, LPARAM initParam) {
  auto dialog = Create(tmpl, owner, proc, initParam, /*modal=*/true);
  return dialog ? RunModal(dialog) : -1;
}

HWND CreateDialogIndirectParamA(HINSTANCE, const ov::DialogTemplate* tmpl, HWND owner, DLGPROC proc, LPARAM initParam) {
  auto dialog = Create(tmpl, owner, proc, initParam, /*modal=*/false);
  if (!dialog || dialog->destroyed) return nullptr;
  // A modeless dialog is shown only when its template carries WS_VISIBLE and the procedure did not
  // end it during WM_INITDIALOG.
  if ((tmpl->style & WS_VISIBLE) && !dialog->ended) Show(*dialog);
  return dialog->handle;
}

INT_PTR DialogBoxParamA(HINSTANCE hInstance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM initParam) {
  return DialogBoxIndirectParamA(hInstance, ov::FindDialogTemplate(hInstance, name), owner, proc, initParam);
}

HWND CreateDialogParamA(HINSTANCE hInstance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM initParam) {
  return CreateDialogIndirectParamA(hInstance, ov::FindDialogTemplate(hInstance, name), owner, proc, initParam);
}

// A non-negative index means the handle is a control, and only dialogs can be ended. A modal
// dialog is then destroyed by its own loop; a modeless one is only hidden.
BOOL EndDialog(HWND hDlg, INT_PTR nResult) {
  Target t = FindWindow(hDlg);
  if (!t || t.index >= 0) return FALSE;
  t.dialog->ended = true;
  t.dialog->result = nResult;
  Hide(*t.dialog);
  return TRUE;
}

BOOL DestroyWindow(HWND hWnd) {
  Target t = FindWindow(hWnd);
  if (!t || t.index >= 0) return FALSE;
  // A modal dialog is destroyed by its own loop once it ends.
  if (t.dialog->modal && !t.dialog->ended) {
    t.dialog->ended = true;
    t.dialog->result = -1;
    Hide(*t.dialog);
    return TRUE;
  }
  return Destroy(t.dialog) ? TRUE : FALSE;
}

BOOL IsWindow(HWND hWnd) { return FindWindow(hWnd) ? TRUE : FALSE; }

HWND GetDlgItem(HWND hDlg, int id) {
  Target t = FindWindow(hDlg);
  if (!t || t.index >= 0) return nullptr;
  const Control* c = t.dialog->Find(id);
  return c ? c->handle : nullptr;
}

int GetDlgCtrlID(HWND hWnd) {
  Target t = FindWindow(hWnd);
  return t && t.control() ? t.control()->id : 0;
}

HWND GetParent(HWND hWnd) {
  Target t = FindWindow(hWnd);
  if (!t) return nullptr;
  return t.control() ? t.dialog->handle : t.dialog->owner;
}

// Any command other than SW_HIDE shows the window. The return value is the visibility before the
// call, and a control's change is reported to the backend only when it actually changes.
BOOL ShowWindow(HWND hWnd, int nCmdShow) {
  Target t = FindWindow(hWnd);
  if (!t) return FALSE;
  const bool show = nCmdShow != SW_HIDE;
  if (Control* c = t.control()) {
    const bool was = c->visible;
    if (was != show) {
      c->visible = show;
      NotifyChanged(*t.dialog, *c);
    }
    return was ? TRUE : FALSE;
  }
  const bool was = t.dialog->visible;
  if (show)
    Show(*t.dialog);
  else
    Hide(*t.dialog);
  return was ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hWnd) {
  Target t = FindWindow(hWnd);
  if (!t) return FALSE;
  // A control counts as visible only while both the control and its dialog are visible.
  return (t.control() ? t.control()->visible && t.dialog->visible : t.dialog->visible) ? TRUE : FALSE;
}

// Only controls can be enabled or disabled, and a dialog handle gives FALSE. The return value is
// TRUE when the control was disabled before the call.
BOOL EnableWindow(HWND hWnd, BOOL bEnable) {
  Target t = FindWindow(hWnd);
  Control* c = t ? t.control() : nullptr;
  if (!c) return FALSE;
  const bool wasDisabled = !c->enabled;
  if (c->enabled != (bEnable != FALSE)) {
    c->enabled = bEnable != FALSE;
    NotifyChanged(*t.dialog, *c);
  }
  return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hWnd) {
  Target t = FindWindow(hWnd);
  if (!t) return FALSE;
  // Dialogs themselves always report enabled.
  return t.control() ? (t.control()->enabled ? TRUE : FALSE) : TRUE;
}

BOOL UpdateWindow(HWND hWnd) {
  Target t = FindWindow(hWnd);
  if (!t) return FALSE;
  if (t.dialog->visible && !t.dialog->destroyed) CurrentBackend().Update(*t.dialog);
  return TRUE;
}

LONG_PTR SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR value) {
  Target t = FindWindow(hWnd);
  if (!t || t.index >= 0) return 0;
  // Only these three slots exist; any other index stores nothing and returns 0.
  LONG_PTR* slot = nIndex == GWLP_USERDATA    ? &t.dialog->userData
                   : nIndex == DWLP_USER      ? &t.dialog->dlgUser
                   : nIndex == DWLP_MSGRESULT ? &t.dialog->msgResult
                                              : nullptr;
  if (!slot) return 0;
  const LONG_PTR old = *slot;
  *slot = value;
  return old;
}

LONG_PTR GetWindowLongPtrA(HWND hWnd, int nIndex) {
  Target t = FindWindow(hWnd);
  if (!t || t.index >= 0) return 0;
  if (nIndex == GWLP_USERDATA) return t.dialog->userData;
  if (nIndex == DWLP_USER) return t.dialog->dlgUser;
  if (nIndex == DWLP_MSGRESULT) return t.dialog->msgResult;
  return 0;
}

LRESULT SendMessageA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Target t = FindWindow(hWnd);  // holds the dialog while its procedure runs
  if (!t) return 0;
  if (t.index >= 0) return ControlMessage(*t.dialog, t.index, msg, wParam, lParam);
  Dialog& d = *t.dialog;
  // A nonzero return from the procedure is the result; zero falls through to the default handling
  // below.
  const INT_PTR handled = d.proc ? d.proc(hWnd, msg, wParam, lParam) : FALSE;
  if (handled) return handled;
  // What the dialog procedure leaves to the default handling.
  switch (msg) {
    case WM_CLOSE:
      // The Cancel click is sent back through SendMessageA, so the procedure sees it as
      // WM_COMMAND, and a procedure that handles neither message gets 0.
      return SendMessageA(hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    case WM_SETTEXT:
      // A null text sets an empty title.
      d.title = lParam ? reinterpret_cast<const char*>(lParam) : "";
      return TRUE;
    case WM_GETTEXT:
      return static_cast<LRESULT>(CopyOut(d.title, reinterpret_cast<char*>(lParam), wParam));
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(d.title.size());
    default:
      return 0;
  }
}

LRESULT SendDlgItemMessageA(HWND hDlg, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(hDlg, id);
  return item ? SendMessageA(item, msg, wParam, lParam) : 0;
}

BOOL SetWindowTextA(HWND hWnd, LPCSTR text) {
  return SendMessageA(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowTextA(HWND hWnd, LPSTR buffer, int size) {
  if (size <= 0) return 0;
  return static_cast<int>(SendMessageA(hWnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND hWnd) { return static_cast<int>(SendMessageA(hWnd, WM_GETTEXTLENGTH, 0, 0)); }

BOOL SetDlgItemTextA(HWND hDlg, int id, LPCSTR text) {
  HWND item = GetDlgItem(hDlg, id);
  return item ? SetWindowTextA(item, text) : FALSE;
}

BOOL SetDlgItemTextW(HWND hDlg, int id, LPCWSTR text) { return SetDlgItemTextA(hDlg, id, ov::OleToUtf8(text).c_str()); }

UINT GetDlgItemTextA(HWND hDlg, int id, LPSTR buffer, int size) {
  HWND item = GetDlgItem(hDlg, id);
  if (!item) {
    if (buffer && size > 0) buffer[0] = '\0';
    return 0;
  }
  return static_cast<UINT>(GetWindowTextA(item, buffer, size));
}

// The UTF-8 text is measured, read, converted to UTF-16 and cut to size-1 units. For example,
// "hello" with size 4 gives "hel" and returns 3.
UINT GetDlgItemTextW(HWND hDlg, int id, LPWSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  const int length = GetWindowTextLengthA(GetDlgItem(hDlg, id));
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  GetDlgItemTextA(hDlg, id, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(length));
  const std::u16string wide = ov::Utf8ToUtf16(text);
  const std::size_t n = std::min(wide.size(), static_cast<std::size_t>(size - 1));
  wide.copy(buffer, n);
  buffer[n] = u'\0';
  return static_cast<UINT>(n);
}

BOOL SetDlgItemInt(HWND hDlg, int id, UINT value, BOOL bSigned) {
  // With bSigned the value is read as an int, so 4294967295 is written as -1.
  const std::string text = bSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
  return SetDlgItemTextA(hDlg, id, text.c_str());
}

// Text longer than 63 characters is cut off. Only leading spaces are skipped, and the rest must be
// all digits. For example, " 42" gives 42, "42 " fails, and "-1" fails when unsigned because of
// the minus check. A failure returns 0.
UINT GetDlgItemInt(HWND hDlg, int id, BOOL* translated, BOOL bSigned) {
  char text[64];
  GetDlgItemTextA(hDlg, id, text, sizeof text);
  char* end = nullptr;
  const char* start = text;
  while (*start == ' ') ++start;
  const long long value =
      bSigned ? std::strtoll(start, &end, 10) : static_cast<long long>(std::strtoull(start, &end, 10));
  const bool ok =
      end != start && *end == '\0' &&
      (bSigned ? value >= INT32_MIN && value <= INT32_MAX : value >= 0 && value <= UINT32_MAX && *start != '-');
  if (translated) *translated = ok ? TRUE : FALSE;
  return ok ? static_cast<UINT>(value) : 0;
}

BOOL CheckDlgButton(HWND hDlg, int id, UINT check) {
  HWND item = GetDlgItem(hDlg, id);
  if (!item) return FALSE;
  SendMessageA(item, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND hDlg, int id) {
  return static_cast<UINT>(SendDlgItemMessageA(hDlg, id, BM_GETCHECK, 0, 0));
}

// Each existing control in first..last, inclusive, is checked when it equals check and unchecked
// otherwise. Missing identifiers are skipped, and a check outside the range clears them all.
BOOL CheckRadioButton(HWND hDlg, int first, int last, int check) {
  if (!IsWindow(hDlg)) return FALSE;
  for (int id = first; id <= last; ++id)
    if (HWND item = GetDlgItem(hDlg, id)) SendMessageA(item, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
  return TRUE;
}

// There is nothing to register, so the call succeeds with no effect.
void InitCommonControls() {}
