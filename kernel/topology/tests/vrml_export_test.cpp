// A solid exports its VRML through the outside exporter class, when one is
// registered, handing on its own DMRenderable, the version and the caller's
// string, and answering what the exporter answers.
#include <gtest/gtest.h>

#include "platform/oleauto.h"
#include "topology_server_fixture.h"

namespace ov::topology::testing {
namespace {

using VrmlExportTest = TopologyServer;

TEST_F(VrmlExportTest, TheSolidExportsThroughARegisteredExporterOnly) {
  auto solid = Create<IOVVrml>(CLSID_OVSolid);
  BSTR text = nullptr;
  EXPECT_EQ(solid->ExportVRML(2.0f, &text), E_NOTIMPL);
  EXPECT_EQ(text, nullptr);

  const std::string exporter = ov::testing::BinDir() + "/FakeVrmlExporter.so";
  ASSERT_EQ(ov::testing::RunProgram(ov::testing::BinDir() + "/regsvr32", {"/s", exporter}), 0);
  EXPECT_EQ(solid->ExportVRML(2.0f, &text), S_FALSE);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(OleToUtf8(text), "renderable " + std::to_string(2.0f));
  SysFreeString(text);
}

}  // namespace
}  // namespace ov::topology::testing
