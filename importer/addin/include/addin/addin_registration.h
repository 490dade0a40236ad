#pragma once
// What the add-in's module writes to the registry beyond its classes, and the
// class table and type library of the module.
#include <span>

#include "platform/com_module.h"

namespace ov {

// The classes the module registers and serves through its class table
// (OVCATIAOleDM, OVCATIALabelAttr) and its type library BrenvikLib. The add-in
// object's class is served beside the table: its class key is written by
// hand and outlives unregistration.
std::span<const ClassEntry> AddInClassTable();
const TypeLibraryInfo& AddInTypeLibrary();

inline constexpr const char* kHostApplicationsKey = "SOFTWARE\\SolidWorks\\Applications\\Brenvik";

// In this order: the host's applications key, the add-in object's class key,
// the option defaults (only where missing), the file types .dlv and .model,
// then the module's standard registration, whose result is the answer.
HRESULT RegisterAddIn(const ComModule& module);
// The module's standard unregistration, the file types and the host's
// applications key; the class key and the options stay. Answers S_OK.
HRESULT UnregisterAddIn(const ComModule& module);

}  // namespace ov
