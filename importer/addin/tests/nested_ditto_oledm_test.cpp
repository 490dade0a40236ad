// Details placed inside details, a mirror possible at each level, through the
// CATIA file server as a client uses it: the document it saves draws every
// leaf box where the product of the placements along its path puts it,
// closed, with the box's volume (a leaf turned inside out would enclose it
// negative).
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "catia_testing/drawn_solids.h"
#include "kernel/part_interfaces.h"
#include "kernel/vrml_interfaces.h"
#include "nested_ditto_cases.h"
#include "ole_dm_fixture.h"
#include "platform/com.h"
#include "platform/owned_values.h"

namespace ov::addin_test {
namespace {


class NestedDittoOleDMTest : public OleDMTest, public ::testing::WithParamInterface<NestedCase> {};

TEST_P(NestedDittoOleDMTest, EveryLeafIsDrawnWhereItsPathPlacesIt) {
  const catia_testing::NestedDittoModel nested = catia_testing::MakeNestedDittoModel(GetParam().label, GetParam().levels);
  const std::string path = WriteModel("nested.model", nested.model.file);
  ASSERT_EQ(server_->Load(Wide(path).c_str(), 0), S_OK) << ::testing::PrintToString(ui_->Transcript());
  const std::string saved = Path("nested.ovp");
  ASSERT_EQ(server_->SaveAsOVP(BstrText(saved).get()), S_OK);

  ComPtr<IOVVrml> drawn;
  if (nested.leaves.size() == 1) {
    ComPtr<IOVPart> part;
    ASSERT_EQ(CoCreateInstance(CLSID_OVPart, nullptr, CLSCTX_INPROC_SERVER, IID_IOVPart, part.PutVoid()), S_OK);
    ASSERT_EQ(part->LoadFrom(BstrText(saved).get()), S_OK);
    drawn = As<IOVVrml>(part.get());
  } else {
    ComPtr<IOVAssembly> assembly;
    ASSERT_EQ(CoCreateInstance(CLSID_OVAssembly, nullptr, CLSCTX_INPROC_SERVER, IID_IOVAssembly, assembly.PutVoid()),
              S_OK);
    ASSERT_EQ(assembly->LoadFrom(BstrText(saved).get()), S_OK);
    drawn = As<IOVVrml>(assembly.get());
  }
  BstrText text;
  ASSERT_EQ(drawn->ExportVRML(2.0f, text.Put()), S_OK);
  catia_testing::ExpectDrawnAsKnown(BstrUtf8(text.get()), nested.model.solids);
}

std::string TestName(const ::testing::TestParamInfo<NestedCase>& param) { return param.param.label; }

INSTANTIATE_TEST_SUITE_P(Models, NestedDittoOleDMTest, ::testing::ValuesIn(NestedCases()), TestName);

}  // namespace
}  // namespace ov::addin_test
