// The tables themselves: what the bindings deduce from a method, and the checks
// that catch a mistyped table.
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "test_shape.h"

namespace {

// This is the same static table the shape server dispatches through.
const ov::DispInterfaceInfo& ShapeInfo() { return ov::DispatchTraits<ITestShape>::Info(); }

// The kind is matched exactly, not as a mask. A missing row throws, so the test fails instead of
// dereferencing end().
const ov::DispMember& Member(DISPID id, WORD kind) {
  const auto& members = ShapeInfo().members;
  auto found = std::ranges::find_if(members, [&](const auto& m) { return m.id == id && m.kind == kind; });
  if (found == members.end()) throw std::runtime_error("no such member in the shape table");
  return *found;
}

struct DeducedCase {
  DISPID id;
  WORD kind;
  std::vector<VARTYPE> params;
  VARTYPE result;
};

// Each row's parameter and result VARTYPEs follow the bound method's C++ signature. For example,
// SetCoords(double, LONG, SHORT) gives {VT_R8, VT_I4, VT_I2}, and a setter's result is VT_EMPTY.
TEST(DispatchBindings, TypesAreDeducedFromTheMethod) {
  const DeducedCase cases[] = {
      {kRadius, DISPATCH_PROPERTYGET, {}, VT_R8},
      {kRadius, DISPATCH_PROPERTYPUT, {VT_R8}, VT_EMPTY},
      {kVisible, DISPATCH_PROPERTYGET, {}, VT_BOOL},  // overridden: SHORT would say VT_I2
      {kVisible, DISPATCH_PROPERTYPUT, {VT_BOOL}, VT_EMPTY},
      {kDescribe, DISPATCH_METHOD, {VT_BSTR}, VT_BSTR},
      {kTypeOf, DISPATCH_METHOD, {VT_VARIANT}, VT_I2},
      {kSetCoords, DISPATCH_METHOD, {VT_R8, VT_I4, VT_I2}, VT_EMPTY},
      {kFail, DISPATCH_METHOD, {}, VT_EMPTY},
      {kTwin, DISPATCH_PROPERTYGET, {}, VT_DISPATCH},
      {kCopyFrom, DISPATCH_METHOD, {VT_DISPATCH}, VT_EMPTY},
      {kKind, DISPATCH_PROPERTYGET, {}, VT_I4},
  };
  for (const DeducedCase& c : cases) {
    const ov::DispMember& m = Member(c.id, c.kind);
    SCOPED_TRACE(m.name);
    // The params are compared as whole vectors, so both order and count matter.
    EXPECT_EQ(m.params, c.params);
    EXPECT_EQ(m.result, c.result);
  }
}

TEST(DispatchTableCheck, SoundTableHasNoProblems) {
  EXPECT_EQ(ov::DispInterfaceProblems(ShapeInfo()), std::vector<std::string>{});
}

struct FaultCase {
  const char* label;
  void (*spoil)(std::vector<ov::DispMember>& members);  // members: Radius get, Radius put, Fail
  const char* expected;                                  // part of the one problem reported
};

// Each spoil adds exactly one fault to a three-member table, and the test demands exactly one
// problem. A change that trips a second check, such as a rename that matches another member,
// therefore fails here too.
TEST(DispatchTableCheck, EachFaultIsNamed) {
  const FaultCase cases[] = {
      {"two names for one DISPID", [](auto& m) { m[1].name = "Size"; }, "DISPID 1 is used by both"},
      {"two getters", [](auto& m) { m[1] = m[0]; }, "getter 'Radius' (DISPID 1) appears twice"},
      {"method and property on one DISPID",
       [](auto& m) {
         // A method that shares the getter's DISPID and name reaches the method-and-property
         // branch of CheckPair, not the duplicate or name branches.
         m[1].kind = DISPATCH_METHOD;
         m[1].params.clear();
       },
       "both a method and a property"},
      {"one name, two DISPIDs", [](auto& m) { m[1].id = 77; }, "share a name but not a DISPID"},
      {"getter that returns nothing", [](auto& m) { m[0].result = VT_EMPTY; }, "returns nothing"},
      {"setter without a value", [](auto& m) { m[1].params.clear(); }, "setter 'Radius' (DISPID 1) takes no value"},
      {"unknown kind", [](auto& m) { m[2].kind = 0x40; }, "has kind 64"},
      {"no invoker", [](auto& m) { m[2].invoke = nullptr; }, "method 'Fail' (DISPID 6) has no invoker"},
      {"no name", [](auto& m) { m[2].name.clear(); }, "member #2 has no name"},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.label);
    // The table is rebuilt from copies on each pass, so one case's spoil never reaches the next
    // case or the shared table.
    ov::DispInterfaceInfo info{IID_ITestShape, "ITestShape",
                               {Member(kRadius, DISPATCH_PROPERTYGET), Member(kRadius, DISPATCH_PROPERTYPUT),
                                Member(kFail, DISPATCH_METHOD)}};
    c.spoil(info.members);
    auto problems = ov::DispInterfaceProblems(info);
    ASSERT_EQ(problems.size(), 1u) << testing::PrintToString(problems);
    EXPECT_NE(problems[0].find(c.expected), std::string::npos) << problems[0];
  }
}

}  // namespace
