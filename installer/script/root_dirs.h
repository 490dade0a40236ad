#pragma once
// The table of the script's directories and its macros: "$S" the system
// folder, "$W" the Windows folder, "%n%" entry n.
#include <array>
#include <string>

namespace ov::setup {

constexpr int kRootDirCount = 25;
using RootDirTable = std::array<std::string, kRootDirCount>;

// The common-files folder the system records; empty when it records none.
std::string GetCommonFilesDir();
// The table as the program starts with it.
void InitRootDirTable(RootDirTable& table);
// Each entry in order, once: its first "$S", its first "$W", then its first
// "%n%" whose entry n (0 to 24) is not empty and is not the entry itself
// (an entry that refers to itself keeps the reference). A substituted text is
// not expanded again, nor one that would make the entry longer than a path
// can be; anything else stays as written. An entry rooted without a drive
// ("\App") is put on the drive of the current directory.
void ExpandRootDirMacros(RootDirTable& table);
// What every run starts with: entries 0, 1 and 11 set, the D0 to D24
// variables of two or more characters applied, the macros expanded.
void PrepareRootDirsForRun(RootDirTable& table);

}  // namespace ov::setup
