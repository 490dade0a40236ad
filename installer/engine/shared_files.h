#pragma once
// The system's reference counts of shared files: one REG_DWORD per file, named
// by its full installed path, under HKEY_LOCAL_MACHINE
// "Software\Microsoft\Windows\CurrentVersion\SharedDlls". The key belongs to
// the system: it is opened, never created, and a failure to change it is
// ignored.
#include <string>
#include <vector>

namespace ov::setup {

inline constexpr const char* kSharedDllsKey = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDlls";

void IncrementSharedDll(const std::string& path);
// Raises the count of each file by one, all in one step among the processes
// sharing the registry. With a product, only the files that its uninstall
// entry does not list under SharedFiles yet are counted, and each is listed
// there in the same step: a product counts a file once, and a stop at any
// moment leaves no count that its record does not name.
void CountSharedFiles(const std::string& product, const std::vector<std::string>& paths);
// Answers whether the file may be removed: its count reached 0 (the value is
// then deleted), or the counts cannot be read at all.
bool DecrementSharedDll(const std::string& path);

}  // namespace ov::setup
