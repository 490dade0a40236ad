// A solid exports its VRML through the outside exporter class, when one is
// registered, handing on its own DMRenderable, the version and the caller's
// string, and answering what the exporter answers.
#include <gtest/gtest.h>

#include "platform/oleauto.h"
#include "platform/owned_values.h"
#include "topology_server_fixture.h"

namespace ov::topology::testing {
namespace {

using VrmlExportTest = TopologyServer;

TEST_F(VrmlExportTest, TheSolidExportsThroughARegisteredExporterOnly) {
  auto solid = Create<IOVVrml>(CLSID_OVSolid);
  BstrText text;
  EXPECT_EQ(solid->ExportVRML(2.0f, text.Put()), E_NOTIMPL);
  EXPECT_EQ(text.get(), nullptr);

  const std::string exporter = ov::testing::BinDir() + "/FakeVrmlExporter.so";
  ASSERT_EQ(ov::testing::RunProgram(ov::testing::BinDir() + "/regsvr32", {"/s", exporter}), 0);
  EXPECT_EQ(solid->ExportVRML(2.0f, text.Put()), S_FALSE);
  ASSERT_NE(text.get(), nullptr);
  EXPECT_EQ(OleToUtf8(text.get()), "renderable " + std::to_string(2.0f));
}

}  // namespace
}  // namespace ov::topology::testing
