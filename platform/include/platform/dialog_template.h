#pragma once
// Dialog templates declared in code: the caption, the frame and the controls
// in tab order, as a resource script would list them.
//
//   ov::DialogTemplate choose("Catia to SOLIDWORKS", 0, 0, 273, 95);
//   choose.DefPushButton(IDOK, "OK").PushButton(IDCANCEL, "Cancel")
//       .Static("Choose model to convert : ")
//       .ListBox(1003, LBS_SORT | LBS_MULTIPLESEL | WS_VSCROLL | WS_BORDER);
//   INT_PTR r = DialogBoxIndirectParamA(instance, &choose, owner, proc, 0);
//
// A template may also be registered under a module and a number, so that
// DialogBoxParamA / CreateDialogParamA find it by MAKEINTRESOURCEA(id).
#include <string>
#include <vector>

#include "platform/export.h"
#include "platform/ui.h"

namespace ov {

enum class ControlKind { Static, Edit, CheckBox, RadioButton, PushButton, GroupBox, ListBox, ProgressBar, Picture };

// The identifier of controls that need none (IDC_STATIC).
constexpr int kNoId = -1;

struct DialogItem {
  ControlKind kind;
  int id;
  std::string text;
  DWORD style;  // WS_CHILD | WS_VISIBLE are implied unless Hidden() cleared the latter
  short x = 0, y = 0, cx = 0, cy = 0;
};

struct OV_PLATFORM_API DialogTemplate {
  DialogTemplate() = default;
  explicit DialogTemplate(std::string caption, short x = 0, short y = 0, short cx = 0, short cy = 0,
                          DWORD frameStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);

  DialogTemplate& Static(std::string text, int id = kNoId);
  DialogTemplate& Edit(int id, DWORD style = ES_AUTOHSCROLL, std::string text = {});
  DialogTemplate& CheckBox(int id, std::string text, DWORD style = BS_AUTOCHECKBOX);
  DialogTemplate& RadioButton(int id, std::string text, DWORD style = BS_AUTORADIOBUTTON);
  DialogTemplate& PushButton(int id, std::string text, DWORD style = BS_PUSHBUTTON);
  DialogTemplate& DefPushButton(int id, std::string text);
  DialogTemplate& GroupBox(std::string text, int id = kNoId);
  DialogTemplate& ListBox(int id, DWORD style = 0);
  DialogTemplate& ProgressBar(int id);
  DialogTemplate& Picture(int id = kNoId);
  // Modifiers of the control added last.
  DialogTemplate& At(short x, short y, short cx, short cy);
  DialogTemplate& Hidden();
  DialogTemplate& Disabled();
  DialogTemplate& Group();  // WS_GROUP: starts a group of radio buttons

  std::string caption;
  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  short x = 0, y = 0, cx = 0, cy = 0;
  std::string font = "MS Sans Serif";
  WORD pointSize = 8;
  std::vector<DialogItem> items;

 private:
  DialogTemplate& Add(ControlKind kind, int id, std::string text, DWORD style);
};

// Makes a template findable as resource `id` of `module`; a later registration
// of the same number replaces it.
OV_PLATFORM_API void RegisterDialogTemplate(HINSTANCE module, int id, DialogTemplate dialog);

// Dispatches every message waiting for this thread; what users did in the
// modeless dialogs meanwhile arrives this way. Answers false once WM_QUIT was seen.
OV_PLATFORM_API bool PumpMessages();

}  // namespace ov

// ---- Dialogs --------------------------------------------------------------------

OV_PLATFORM_API INT_PTR DialogBoxIndirectParamA(HINSTANCE hInstance, const ov::DialogTemplate* dialog, HWND owner,
                                                DLGPROC proc, LPARAM initParam);
OV_PLATFORM_API HWND CreateDialogIndirectParamA(HINSTANCE hInstance, const ov::DialogTemplate* dialog, HWND owner,
                                                DLGPROC proc, LPARAM initParam);
// By a registered template; -1 (modal) or null (modeless) when none is registered.
OV_PLATFORM_API INT_PTR DialogBoxParamA(HINSTANCE hInstance, LPCSTR templateName, HWND owner, DLGPROC proc,
                                        LPARAM initParam);
OV_PLATFORM_API HWND CreateDialogParamA(HINSTANCE hInstance, LPCSTR templateName, HWND owner, DLGPROC proc,
                                        LPARAM initParam);
