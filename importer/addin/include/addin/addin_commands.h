#pragma once
// The add-in's user commands and the operations that put commands into the
// host's menus and toolbars. The host finds a command's code by its callback
// text, "Brenvik@CallBack<n>@UpdateMenu<n>": the export run when the command
// is chosen and the export asked for its state.
//
// Every operation that needs the host takes the host application the current
// add-in object holds (E_POINTER without one); failing host calls raise and
// reach the host, which called the export.
#include <array>
#include <string>

#include "platform/host.h"

namespace ov {

// The module name the host knows the add-in by.
inline constexpr const char* kAddInModuleName = "Brenvik";

// "Get Catia ID": shows the CATIA entity number the import stored on the
// selected face ("The Catia ID for the selected face is: %i", -1 when the
// face carries none); nothing when the first selection is not a face.
void ShowCatiaId();

// "Brenvik@CallBack<n>@UpdateMenu<n>".
std::string MakeCallbackName(int number);

// An item of the frame's menu: the callback text is MakeCallbackName(number),
// "\n", hint, "\n", tip. Answers the host's answer.
LONG AddMenuCommand(HostFrame* frame, LONG documentType, LONG position, int number, const std::string& menu,
                    const std::string& hint, const std::string& tip, LONG flags);

// An item of the host's own menus; its text "Item@Menu" names the menu it goes
// into. A host that refuses the item is asked to make the menu of that text
// first and for the item again; should it still refuse, to make the menu named
// after the first '@', and for the item once more. Answers the last answer.
LONG AddMenuEntry(LONG documentType, const std::string& menu, LONG position, int number, const std::string& hint);

// ---- Toolbars ------------------------------------------------------------------

// Entries 0 to 9 belong to the exports ToolBarCallBack0-9 and UpdateToolbar0-9,
// so the table's size is fixed.
inline constexpr int kToolbarSlots = 20;
struct ToolbarEntry {
  std::string name;  // empty: a free entry
  LONG id = 0;       // the host's toolbar id
};
std::array<ToolbarEntry, kToolbarSlots>& toolbar_table();

// Where the toolbars' states are kept (HKEY_CURRENT_USER), "1" shown, "0" hidden.
inline constexpr const char* kToolbarStateKey = "Software\\Orvane\\NWX\\Toolbars";

// The first free entry takes the name; answers its index (kToolbarSlots when
// the table is full and nothing was stored).
int RegisterToolbarName(const std::string& name);
// RegisterToolbarName, then the host's toolbar, whose id the entry keeps. A
// full table asks the host for nothing.
int AddToolbar(const std::string& name, LONG smallBitmap, LONG largeBitmap);
// A button on the entry's toolbar running CallBack<number>; an index outside
// the table raises E_INVALIDARG.
void AddToolbarButton(int index, LONG bitmap, int number, const std::string& tip, const std::string& hint);

// What ToolBarCallBack<index> does: asks the host for the toolbar's state,
// shows it when the state is nonzero and hides it otherwise, and stores "1" or
// "0" under the entry's name (the key's default value for a free entry).
void SwitchToolbar(int index);
// What UpdateToolbar<index> answers: 1 when the host's state is nonzero, else 3.
int ToolbarState(int index);

}  // namespace ov
