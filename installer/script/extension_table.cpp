/*
 * Keeps the script's extension libraries in load order. Load adds one, up to kCapacity, and runs
 * its initializer; Offer passes keyword lines through them; EndAll runs their finalizers and
 * unloads them. Every entry point is read through CellFunction, because each export holds a
 * function pointer rather than being the function.
 */
#include "extension_table.h"

#include "platform/library.h"

namespace ov::setup {

namespace {

using IniEndFunction = int (*)(int);
using ExtFunction = int (*)(const char*, const char*, int, int);

// The export is a cell that holds the function pointer, not the function.
template <typename Function>
Function CellFunction(HMODULE module, const char* name) {
  // GetProcAddress yields the address of the exported cell. A library without the export gives
  // null, which callers treat as the function being absent.
  const FARPROC cell = GetProcAddress(module, name);
  if (!cell) return nullptr;
  // Reads the pointer stored in the cell. The cast through void* turns the procedure address into
  // a data pointer.
  return *reinterpret_cast<Function*>(reinterpret_cast<void*>(cell));
}

}  // namespace

ExtensionTable::~ExtensionTable() {
  // After EndAll the list is empty, so nothing is freed twice.
  for (HMODULE module : modules_) FreeLibrary(module);
}

ExtensionTable::LoadResult ExtensionTable::Load(const std::string& name) {
  // Checked before loading, so an eleventh library is never loaded.
  if (modules_.size() >= kCapacity) return LoadResult::Full;
  HMODULE module = LoadLibraryA(name.c_str());
  if (!module) return LoadResult::Failed;
  // Recorded before OVSetupExtIni runs, so the library is unloaded later whatever the initializer
  // returns. A library without that export still counts as loaded.
  modules_.push_back(module);
  if (auto ini = CellFunction<IniEndFunction>(module, "OVSetupExtIni")) ini(0);
  return LoadResult::Loaded;
}

bool ExtensionTable::Offer(const std::string& keyword, const std::string& rest) {
  for (HMODULE module : modules_) {
    // The cell is read again for each line, so whatever the library holds there at that moment is
    // called.
    auto ext = CellFunction<ExtFunction>(module, "OVSetupExt");
    // Only the low byte decides: a return of 0x100 counts as not handled, and the next library is
    // asked.
    if (ext && (ext(keyword.c_str(), rest.c_str(), 0, 0) & 0xFF) != 0) return true;
  }
  return false;
}

void ExtensionTable::EndAll() {
  for (HMODULE module : modules_) {
    if (auto end = CellFunction<IniEndFunction>(module, "OVSetupExtEnd")) end(0);
    FreeLibrary(module);
  }
  // Emptied so the destructor does not free these modules a second time.
  modules_.clear();
}

}  // namespace ov::setup
