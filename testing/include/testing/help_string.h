#pragma once
// The help string that an object's type information reports for one member (or,
// for MEMBERID_NIL, for the interface), as a type library browser reads it.
#include <string>

#include "platform/typeinfo.h"

namespace ov::testing {

// "<none>" when no help string is reported; "<failed: ...>" when the object
// gives no type information or the type information does not know the member.
std::string HelpString(IDispatch* object, MEMBERID id);

}  // namespace ov::testing
