#pragma once
// The answers of a scripted program run (OV_UI_SCRIPT), one per line:
//
//   # a comment
//   box Yes                                     the next message box: Yes
//   box OK "Fatal..."                           ... which must carry this caption
//   dialog "Catia to SOLIDWORKS" select 1003 0,2 press OK
//   dialog type 1009 "2.5" check 1003 1 selecttext 1003 "PART B" press 1
//   dialog "Catia ->SolidWorks" after 3 press Cancel      a modeless dialog, while pumping
//   dialog close                                the caption's close box
//
// Buttons by name (OK, Cancel, Abort, Retry, Ignore, Yes, No, TryAgain,
// Continue, with or without ID) or by number. Texts in double quotes take \"
// \\ and \n.
#include <string>
#include <string_view>
#include <vector>

#include "scripted_backend.h"

namespace ov::ui {

// On a fault, error names the line and what is wrong, and nothing is answered.
std::vector<ScriptEntry> ParseScript(std::string_view text, std::string& error);
std::vector<ScriptEntry> ReadScriptFile(const std::string& path, std::string& error);

}  // namespace ov::ui
