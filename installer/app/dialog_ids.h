#pragma once
// The installer's dialogs and their controls.
namespace ov::setup {

// Installer dialog 102.
constexpr int kSetupDialogId = 102;
constexpr int kIdCheck = 1011;
constexpr int kIdCaptionLine = 1010;
constexpr int kIdFirstStepBitmap = 1000;  // step n shows bitmap 1000 + n - 1
constexpr int kStepCount = 8;
inline constexpr const char* kSetupDialogTitle = "Orvane Installer";
// The system-menu command of the About box.
constexpr unsigned kIdmAboutBox = 16;

// Uninstaller dialog 103: the caption line and the step bitmaps of dialog
// 102 (steps 1 to 4 and 7 have one).
constexpr int kUninstallDialogId = 103;
inline constexpr const char* kUninstallDialogTitle = "Orvane UnInstaller";

// Directory confirmation dialog 137: four rows of label, edit field and "...".
constexpr int kDirConfirmDialogId = 137;
inline constexpr const char* kDirConfirmTitle = "Directory Confirmation Dialog";
struct DirRow {
  int label;
  int edit;
  int browse;
};
constexpr DirRow kDirRows[4] = {{1009, 1007, 1008}, {1010, 1011, 1012}, {1013, 1014, 1015}, {1016, 1017, 1018}};
// The folder chooser that "..." opens.
inline constexpr const char* kBrowseTitle = "Choose a directory";
constexpr int kIdBrowsePath = 1001;

// Package dialog 138.
constexpr int kPackageDialogId = 138;
inline constexpr const char* kPackageDialogTitle = "Download & Install Package";
constexpr int kIdPackageName = 1007;
constexpr int kIdPackageAddress = 1011;
constexpr int kIdRecheck = 1008;

// Dry-run log window 139.
constexpr int kCheckListDialogId = 139;
inline constexpr const char* kCheckListTitle = "Check Up list";
constexpr int kIdCheckListText = 1007;

// About box 100.
constexpr int kAboutDialogId = 100;
inline constexpr const char* kAboutTitle = "About OVInstaller";

}  // namespace ov::setup
