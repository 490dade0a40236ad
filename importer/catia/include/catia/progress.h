#pragma once
// The progress hooks of a conversion and the model chooser, shown through the
// platform's dialogs (a scripted user in tests, the terminal for people).
//
// Progress: three phases, each a bar of the modeless dialog 109 "Catia
// ->SolidWorks": 0 the inventory, 1 the solids (all of them, from the first
// to the last), 2 the other entities. Every
// percentage point a phase gains is one WM_COMMAND (phase + 400) to the
// dialog, whose bar steps once every 4 points (range 0-25). The Abort button
// (or the caption's close box) destroys the dialog and sets cancel_flag,
// which progress_step answers, so the conversion stops at its next report.
//
// Chooser: the modal dialog 105 "Catia to SOLIDWORKS" lists the models of the
// file in the list box's order (sorted without regard to case; names equal
// but for case keep the order they were added in). The chosen models come
// back in that order; each entry stands for its own model, also when several
// models share a name.
#include <string>
#include <vector>

#include "platform/ui.h"

namespace ov::catia {

// The driver's module-wide state that the dialogs show or set.
extern int cancel_flag;
extern HWND parent_window;         // owner of the dialogs (none on the add-in road)
extern HINSTANCE module_instance;  // the add-in module
extern int current_model_number;   // 1-based
extern char input_name[256];       // the chosen model's stored name

// Dialog and control identifiers.
inline constexpr int kProgressDialog = 109;
inline constexpr int kModelChoiceDialog = 105;
inline constexpr int kFirstBar = 400;           // 400, 401, 402
inline constexpr int kFirstPercentText = 1006;  // 1006, 1007, 1008
inline constexpr int kSolidCountText = 1045;    // "%d/%d", set by the walker
inline constexpr int kModelText = 1009;
inline constexpr int kModelList = 1003;
inline constexpr int kIdleProgressCommand = 404;  // a command the dialog leaves alone

// Does nothing: the driver's step labels are not shown.
void progress_announce(const char* label);
// Starts the next phase (the first one opens the dialog); the label is not shown.
void progress_open(const char* label);
// done out of total (total 0 or less: 100 %); done -1 restarts the phase at
// 0 % silently. Answers 1 when the user asked to stop, else 0.
int progress_step(int total, int done);
// Sends the dialog the command 404, which it leaves alone; answers 0.
int progress_command();
// As progress_step, but every percentage point gained since its own previous
// call is one WM_COMMAND `command` to the dialog, whatever the phase.
int progress_step_command(int total, int done, int command);
// Destroys the dialog; the next progress_open starts at phase 0 again.
void close_progress_dialog();
// The progress window, null while none is shown.
HWND progress_window();

// Lets the user choose among the n models of the last scan; writes the chosen
// model numbers (1-based, at most n) into chosen and answers their count. 0
// when a name lookup fails (nothing is shown) or the user cancels.
int choose_models(const char* path, int* chosen, int n);
// The n models of the last scan in the order the chooser lists them; a
// model's place in it (from 1) is the number the user knows it by.
std::vector<int> models_in_chooser_order(int n);

INT_PTR progress_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR model_choice_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// A dialog with OK and Cancel: OK ends it, Cancel destroys it and sets cancel_flag.
INT_PTR progress_text_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

int max_int(int a, int b);
// The file's size; 0 with "> acces impossible a \"%s\".\n" on the toolkit's
// message stream when it cannot be read.
long file_size(const char* path);

}  // namespace ov::catia
