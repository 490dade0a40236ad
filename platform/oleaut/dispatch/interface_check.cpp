// Checks of a hand-written dispatch table. Each fault names the member, its DISPID
// and what is wrong, so a failing server test says which line of the table to fix.
#include <string>
#include <vector>

#include "member_lookup.h"
#include "platform/dispatch.h"

namespace ov {

namespace {

using dispatch_internal::kPutKinds;
using dispatch_internal::SameName;

const char* KindName(WORD kind) {
  switch (kind) {
    case DISPATCH_METHOD: return "method";
    case DISPATCH_PROPERTYGET: return "getter";
    case DISPATCH_PROPERTYPUT: return "setter";
    case DISPATCH_PROPERTYPUTREF: return "reference setter";
    default: return nullptr;
  }
}

std::string Describe(const DispMember& m) {
  const char* kind = KindName(m.kind);
  return std::string(kind ? kind : "member") + " '" + m.name + "' (DISPID " + std::to_string(m.id) + ")";
}

void CheckMember(const DispMember& m, std::size_t index, std::vector<std::string>& problems) {
  if (m.name.empty()) problems.push_back("member #" + std::to_string(index) + " has no name");
  if (!KindName(m.kind))
    problems.push_back(Describe(m) + " has kind " + std::to_string(m.kind) +
                       "; expected DISPATCH_METHOD, DISPATCH_PROPERTYGET or DISPATCH_PROPERTYPUT(REF)");
  if (!m.invoke) problems.push_back(Describe(m) + " has no invoker");
  if ((m.kind & kPutKinds) && m.params.empty()) problems.push_back(Describe(m) + " takes no value");
  if (m.kind == DISPATCH_PROPERTYGET && m.result == VT_EMPTY) problems.push_back(Describe(m) + " returns nothing");
}

// Members that share a DISPID must be the accessors of one property (same name,
// one of each kind); members that share a name must share the DISPID.
void CheckPair(const DispMember& a, const DispMember& b, std::vector<std::string>& problems) {
  if (a.id == b.id) {
    if (!SameName(a.name, b.name))
      problems.push_back("DISPID " + std::to_string(a.id) + " is used by both " + Describe(a) + " and " + Describe(b));
    else if (a.kind == b.kind)
      problems.push_back(Describe(a) + " appears twice");
    else if (a.kind == DISPATCH_METHOD || b.kind == DISPATCH_METHOD)
      problems.push_back(Describe(a) + " and " + Describe(b) + " make one DISPID both a method and a property");
  } else if (SameName(a.name, b.name)) {
    problems.push_back(Describe(a) + " and " + Describe(b) + " share a name but not a DISPID");
  }
}

}  // namespace

std::vector<std::string> DispInterfaceProblems(const DispInterfaceInfo& info) {
  std::vector<std::string> problems;
  const auto& members = info.members;
  for (std::size_t i = 0; i < members.size(); ++i) {
    CheckMember(members[i], i, problems);
    for (std::size_t j = i + 1; j < members.size(); ++j) CheckPair(members[i], members[j], problems);
  }
  return problems;
}

}  // namespace ov
