/*
 * Sets up and tears down one transfer test. SetUp copies the build's registry over the test's own,
 * initialises COM, starts an in-process host that writes no files, and opens a new part. It then
 * defines and registers the attribute and points the definition source at it. TearDown undoes
 * these steps in reverse order.
 */
#include "transfer_fixture.h"

#include "platform/oleauto.h"
#include "platform/owned_values.h"

namespace ov::transfer_test {

namespace {

// Set only after the attribute is registered and cleared in TearDown, so the source function
// returns a live definition only between the two.
HostAttributeDefinition* current_definition = nullptr;
HostAttributeDefinition* CurrentDefinition() { return current_definition; }

}  // namespace

void TransferTest::SetUp() {
  std::filesystem::copy_file(OV_TRANSFER_REGISTRY, registry_.path(), std::filesystem::copy_options::overwrite_existing);
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  host::HostOptions options;
  options.writeFiles = false;
  host_ = std::make_unique<host::CadHost>(options);
  ASSERT_EQ(host_->Application()->CreatePartDocument(part_.Put()), S_OK);

  // What the add-in defines when it connects.
  const BstrText name(u"BrenvikLaberAttr"), parameter(u"CatiaID");
  ASSERT_EQ(host_->Application()->DefineAttribute(name.get(), definition_.Put()), S_OK);
  VARIANT_BOOL done = VARIANT_FALSE;
  EXPECT_EQ(definition_->AddParameter(parameter.get(), 0, -1.0, 1, &done), S_OK);
  EXPECT_EQ(definition_->Register(&done), S_OK);
  current_definition = definition_.get();
  SetAttributeDefinitionSource(&CurrentDefinition);
}

void TransferTest::TearDown() {
  // Detach the source before the definition is released, so nothing can read it afterwards; COM is
  // uninitialised only after every interface pointer is let go.
  SetAttributeDefinitionSource(nullptr);
  current_definition = nullptr;
  definition_.Reset();
  part_.Reset();
  host_.reset();
  CoUninitialize();
}

std::vector<std::pair<std::string, double>> TransferTest::CatiaIds(std::size_t k) {
  std::vector<std::pair<std::string, double>> ids;
  // at(k) throws for a face index past the body's faces; an instance with no values reports 0.0.
  for (const auto& instance : Body().faces.at(k)->attributes)
    ids.emplace_back(instance->name, instance->values.empty() ? 0.0 : instance->values.front());
  return ids;
}

void ExpectValues(const std::vector<double>& actual, const std::vector<double>& expected, double tolerance) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "value " << i;
}

}  // namespace ov::transfer_test
