#pragma once
// The help string that an object's type information reports for one member (or,
// for MEMBERID_NIL, for the interface), as a type library browser reads it.
#include <span>
#include <string>

#include "platform/typeinfo.h"

namespace ov::testing {

// "<none>" when no help string is reported; "<failed: ...>" when the object
// gives no type information or the type information does not know the member.
std::string HelpString(IDispatch* object, MEMBERID id);

// One help string a test expects: doc as HelpString gives it.
struct HelpStringCase {
  IDispatch* object;
  MEMBERID member;
  const char* doc;
};
// Each case as a GoogleTest expectation of the running test.
void ExpectHelpStrings(std::span<const HelpStringCase> cases);

}  // namespace ov::testing
