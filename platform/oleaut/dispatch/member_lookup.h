#pragma once
// Finding the members of a dispatch table by name and by DISPID.
#include <string_view>

#include "platform/dispatch.h"

namespace ov::dispatch_internal {

// Both kinds of property put, which take their value as a named argument.
constexpr WORD kPutKinds = DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF;

// Letter case is ignored for ASCII letters only, as names are ASCII identifiers.
bool SameName(std::string_view a, std::string_view b);

// The first member called name; nullptr for none (or a null name).
const DispMember* FindByName(const DispInterfaceInfo& info, LPCOLESTR name);

// The first member with this DISPID; nullptr for none.
const DispMember* FindById(const DispInterfaceInfo& info, DISPID id);

}  // namespace ov::dispatch_internal
