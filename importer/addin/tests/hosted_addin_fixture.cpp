/*
 * Sets up each test with COM started, an empty module-wide toolbar table and a new add-in object
 * made current, and tears these down in reverse order. Connect, MakePart and Definition act on the
 * fixture's own host.
 */
#include "hosted_addin_fixture.h"

#include "addin/addin_commands.h"
#include "platform/com.h"
#include "platform/guid.h"
#include "platform/oleauto.h"

namespace ov::addin_test {

void HostedAddInTest::SetUp() {
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  toolbar_table() = {};  // module-wide: a test starts with an empty table
  addin_ = ComObject<Brenvik>::Create();
  SetCurrentAddIn(addin_.get());
}

void HostedAddInTest::TearDown() {
  host_.Shutdown();  // DestroyNotify lets the host go
  SetCurrentAddIn(nullptr);
  addin_.Reset();
  CoUninitialize();
}

void HostedAddInTest::Connect() { ASSERT_EQ(addin_->ConnectToHost(host_.ApplicationUnknown()), S_OK); }

host::Document& HostedAddInTest::MakePart(int faces) { return addin_test::MakePart(host_, faces); }

std::shared_ptr<host::AttributeDefinition> HostedAddInTest::Definition() const {
  // Returns the session's first attribute definition, or null when none has been made.
  return host_.session().definitions.empty() ? nullptr : host_.session().definitions.front();
}

}  // namespace ov::addin_test
