// The thread's message queue and the pump that lets users act on modeless dialogs.
#include "message_queue.h"

#include <algorithm>
#include <deque>

#include "backend.h"
#include "platform/dialog_template.h"
#include "user_input.h"
#include "window.h"

namespace ov::ui {
namespace {

std::deque<MSG>& Queue() {
  static std::deque<MSG> queue;
  return queue;
}

// Each shown modeless dialog gets its user's turn; modal ones get theirs in their own loop.
void LetUsersAct() {
  for (const auto& dialog : OpenDialogs()) {
    if (dialog->modal || !dialog->visible || dialog->destroyed) continue;
    UserInput input(*dialog, /*queued=*/true, 0);
    CurrentBackend().Pump(*dialog, input);
  }
}

bool Matches(const MSG& msg, HWND hWnd, UINT low, UINT high) {
  // A window filter of -1 takes the messages posted to no window.
  if (hWnd == reinterpret_cast<HWND>(-1)) {
    if (msg.hwnd != nullptr) return false;
  } else if (hWnd && msg.hwnd != hWnd) {
    return false;
  }
  return (low == 0 && high == 0) || (msg.message >= low && msg.message <= high);
}

}  // namespace

void PostToQueue(const MSG& msg) { Queue().push_back(msg); }

void DropMessagesFor(HWND handle) {
  std::erase_if(Queue(), [&](const MSG& m) { return m.hwnd == handle; });
}

}  // namespace ov::ui

using namespace ov::ui;

BOOL PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (hWnd && !IsWindow(hWnd)) return FALSE;
  PostToQueue(MSG{hWnd, Msg, wParam, lParam, 0, {0, 0}});
  return TRUE;
}

void PostQuitMessage(int nExitCode) {
  PostToQueue(MSG{nullptr, WM_QUIT, static_cast<WPARAM>(nExitCode), 0, 0, {0, 0}});
}

BOOL PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT low, UINT high, UINT remove) {
  LetUsersAct();
  auto& queue = Queue();
  auto it = std::find_if(queue.begin(), queue.end(), [&](const MSG& m) { return Matches(m, hWnd, low, high); });
  if (it == queue.end()) return FALSE;
  if (lpMsg) *lpMsg = *it;
  if (remove & PM_REMOVE) queue.erase(it);
  return TRUE;
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg || !msg->hwnd) return 0;
  return SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL IsDialogMessageA(HWND hDlg, LPMSG msg) {
  if (!msg || !hDlg || (msg->hwnd != hDlg && GetParent(msg->hwnd) != hDlg)) return FALSE;
  DispatchMessageA(msg);
  return TRUE;
}

namespace ov {

bool PumpMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) return false;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return true;
}

}  // namespace ov
