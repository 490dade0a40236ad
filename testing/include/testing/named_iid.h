#pragma once
// An interface identifier with its name, for tables of what objects answer to
// QueryInterface: a failing row names the interface.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>

#include "platform/com_ptr.h"
#include "platform/guid.h"

namespace ov::testing {

struct NamedIid {
  IID iid;
  const char* name;
};

inline bool Listed(std::span<const NamedIid> list, const IID& iid) {
  return std::ranges::any_of(list, [&](const NamedIid& i) { return i.iid == iid; });
}

// Of the interfaces asked, object answers exactly those in answers.
inline void ExpectAnswersOnly(IUnknown* object, std::span<const NamedIid> answers, std::span<const NamedIid> asked) {
  for (const NamedIid& i : asked) {
    ComPtr<IUnknown> answer;
    EXPECT_EQ(SUCCEEDED(object->QueryInterface(i.iid, answer.PutVoid())), Listed(answers, i.iid)) << i.name;
  }
}

}  // namespace ov::testing

#define OV_NAMED_IID(I) ::ov::testing::NamedIid{IID_##I, #I}
