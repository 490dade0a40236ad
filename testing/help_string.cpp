/*
 * Reads a dispatch member's help string from the object's first type information and compares
 * lists of expected strings with GoogleTest expectations.
 */
#include "testing/help_string.h"

#include <gtest/gtest.h>

#include "platform/com_ptr.h"
#include "platform/owned_values.h"
#include "platform/typeinfo.h"

namespace ov::testing {

std::string HelpString(IDispatch* object, MEMBERID id) {
  ComPtr<ITypeInfo> info;
  if (object->GetTypeInfo(0, LOCALE_USER_DEFAULT, info.Put()) != S_OK || !info) return "<failed: GetTypeInfo>";
  BstrText doc;
  if (info->GetDocumentation(id, nullptr, doc.Put(), nullptr, nullptr) != S_OK) return "<failed: GetDocumentation>";
  return doc.get() ? BstrUtf8(doc.get()) : "<none>";
}

void ExpectHelpStrings(std::span<const HelpStringCase> cases) {
  // Streaming the member id labels each failed expectation with its member.
  for (const HelpStringCase& c : cases) EXPECT_EQ(HelpString(c.object, c.member), c.doc) << c.member;
}

}  // namespace ov::testing
