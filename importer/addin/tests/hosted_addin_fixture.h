#pragma once
// The add-in object in-process, met by the host stand-in: a private registry,
// the object made current for the module's commands, and the host's part with
// faces to select.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "addin/addin_object.h"
#include "host/cad_host.h"
#include "host_support.h"
#include "platform/com_object.h"
#include "testing/temp_registry.h"

namespace ov::addin_test {

class HostedAddInTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Connects the add-in object to the host; S_OK expected.
  void Connect();
  // A new active part whose body has `faces` planar faces.
  host::Document& MakePart(int faces);
  std::shared_ptr<host::AttributeDefinition> Definition() const;

  testing::TempRegistry registry_;
  host::CadHost host_{{.saveFolder = "", .writeFiles = false}};
  ComPtr<ComObject<Brenvik>> addin_;
};

}  // namespace ov::addin_test
