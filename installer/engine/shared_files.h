#pragma once
// The system's reference counts of shared files: one REG_DWORD per file, named
// by its full installed path, under HKEY_LOCAL_MACHINE
// "Software\Microsoft\Windows\CurrentVersion\SharedDlls". The key belongs to
// the system: it is opened, never created, and a failure to change it is
// ignored.
#include <string>

namespace ov::setup {

inline constexpr const char* kSharedDllsKey = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDlls";

void IncrementSharedDll(const std::string& path);
// Answers whether the file may be removed: its count reached 0 (the value is
// then deleted), or the counts cannot be read at all.
bool DecrementSharedDll(const std::string& path);

}  // namespace ov::setup
