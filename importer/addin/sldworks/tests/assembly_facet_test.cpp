// Component records, placements and assembly documents.
#include <gtest/gtest.h>

#include "sldworks_fixture.h"

namespace ov::sldworks_test {
namespace {

using AssemblyFacetTest = SldWorksTest;
using Axes = std::array<double, 3>;

// kMinusZ is the only axis here that makes a frame with determinant -1 (X, Y, -Z), so any
// placement built with it counts as mirrored in these tests.
constexpr Axes kX{1.0, 0.0, 0.0};
constexpr Axes kY{0.0, 1.0, 0.0};
constexpr Axes kZ{0.0, 0.0, 1.0};
constexpr Axes kMinusZ{0.0, 0.0, -1.0};
constexpr Axes kOrigin{0.0, 0.0, 0.0};

// Lays the values out in the order the fake host's component transform is compared: the X, Y and Z
// axes, then the origin, then 1.0 and three zeros. For example, Transform(kX, kY, kZ, {10, 0, 0})
// gives 1,0,0, 0,1,0, 0,0,1, 10,0,0, 1,0,0,0.
std::array<double, 16> Transform(const Axes& x, const Axes& y, const Axes& z, const Axes& origin) {
  return {x[0], x[1], x[2], y[0], y[1], y[2], z[0], z[1], z[2], origin[0], origin[1], origin[2], 1.0, 0.0, 0.0, 0.0};
}

// ASSERT stops here when the component never got a transform; otherwise each of the 16 values must
// match within 1e-12, with the file name and index in any failure message.
void ExpectTransform(const host::Component& component, const std::array<double, 16>& expected) {
  ASSERT_TRUE(component.transformSet) << component.fileName;
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_NEAR(component.transform[k], expected[k], 1e-12) << component.fileName << " value " << k;
  }
}

// Components come out in reverse order of writing: model_2, written second, is components[0]. The
// part written with index -1 and no placement gets the identity transform.
TEST_F(AssemblyFacetTest, PartsMakeAnAssemblyInReverseOrder) {
  auto writer = MakeWriter();
  writer->BeginAssembly("model", "model", -1);
  WritePart(*writer, -1, nullptr, "model_1.sldprt");
  WritePart(*writer, 3, MakePlacement(kX, kY, kZ, {10.0, 0.0, 0.0}), "model_2.sldprt");
  writer->EndAssembly("model_2.sldprt", 1);

  const auto assembly = Saved("model.sldasm");
  ASSERT_NE(assembly, nullptr);
  ASSERT_EQ(assembly->components.size(), 2u);
  EXPECT_EQ(assembly->components[0]->fileName, "model_2.sldprt");
  EXPECT_EQ(assembly->components[1]->fileName, "model_1.sldprt");
  ExpectTransform(*assembly->components[0], Transform(kX, kY, kZ, {10.0, 0.0, 0.0}));
  ExpectTransform(*assembly->components[1], Transform(kX, kY, kZ, kOrigin));
  EXPECT_EQ(assembly->assemblyUpdates, 1);
  EXPECT_EQ(assembly->zoomToFits, 1);
  EXPECT_EQ(assembly->namedView, 4);
  // The assembly stays open; its parts were closed after being placed.
  EXPECT_NE(session_->FindOpen("model.sldasm"), nullptr);
  EXPECT_EQ(session_->FindOpen("model_1.sldprt"), nullptr);
  EXPECT_EQ(writer->assembly_depth(), 0u);
}

// With unit_factor 0.001 the origin 100 becomes 0.1, and axes of length 2 are divided by the X
// axis length 2 to give unit axes. Components are reversed, so "a" is components[1] and "b" is
// components[0].
TEST_F(AssemblyFacetTest, OriginIsScaledAndAxesNormalisedByTheXAxisLength) {
  unit_factor = 0.001;
  auto writer = MakeWriter();
  writer->BeginAssembly("model", "model", -1);
  WritePart(*writer, 1, MakePlacement({2.0, 0.0, 0.0}, {0.0, 2.0, 0.0}, {0.0, 0.0, 2.0}, {100.0, 0.0, 0.0}), "a");
  WritePart(*writer, 2, MakePlacement({1e-7, 0.0, 0.0}, {0.0, 2.0, 0.0}, {0.0, 0.0, 2.0}, kOrigin), "b");
  writer->EndAssembly(nullptr, 1);

  const auto assembly = Saved("model.sldasm");
  ASSERT_NE(assembly, nullptr);
  ASSERT_EQ(assembly->components.size(), 2u);
  ExpectTransform(*assembly->components[1], Transform(kX, kY, kZ, {0.1, 0.0, 0.0}));
  // An X axis shorter than 1e-6 divides nothing.
  ExpectTransform(*assembly->components[0], Transform({1e-7, 0.0, 0.0}, {0.0, 2.0, 0.0}, {0.0, 0.0, 2.0}, kOrigin));
}

// The placement X, Y, -Z has determinant -1, so the writer reports the part as not yet written and
// keeps a y reflection (diagonal 1, -1, 1) active until EndComponent.
TEST_F(AssemblyFacetTest, MirroredComponentIsWrittenThroughTheReflection) {
  auto writer = MakeWriter();
  writer->BeginAssembly("model", "model", -1);
  bool written = true;
  writer->BeginComponent(7, MakePlacement(kX, kY, kMinusZ, kOrigin), &written);
  EXPECT_FALSE(written);
  // The geometry goes through the y reflection while the component is open.
  ASSERT_TRUE(writer->placement_active());
  EXPECT_DOUBLE_EQ(writer->placement().matrix.m[0], 1.0);
  EXPECT_DOUBLE_EQ(writer->placement().matrix.m[4], -1.0);
  EXPECT_DOUBLE_EQ(writer->placement().matrix.m[8], 1.0);
  // The part is saved under the plain name, but the tests below show it stored as
  // Mirrored_detail_1.sldprt.
  writer->NewPartDocument();
  writer->BeginBody();
  writer->EndBody();
  writer->SavePart("detail_1.sldprt", true);
  writer->EndComponent();
  EXPECT_FALSE(writer->placement_active());

  // The same detail unmirrored is another document; mirrored again, none.
  EXPECT_FALSE(WritePart(*writer, 7, MakePlacement(kX, kY, kZ, kOrigin), "detail_1.sldprt"));
  EXPECT_TRUE(WritePart(*writer, 7, MakePlacement(kX, kY, kMinusZ, {1.0, 0.0, 0.0}), "unused.sldprt"));
  writer->EndAssembly(nullptr, 1);

  ASSERT_NE(Saved("Mirrored_detail_1.sldprt"), nullptr);
  ASSERT_NE(Saved("detail_1.sldprt"), nullptr);
  EXPECT_EQ(Saved("unused.sldprt"), nullptr);
  const auto assembly = Saved("model.sldasm");
  ASSERT_NE(assembly, nullptr);
  ASSERT_EQ(assembly->components.size(), 3u);
  EXPECT_EQ(assembly->components[0]->fileName, "Mirrored_detail_1.sldprt");
  EXPECT_EQ(assembly->components[1]->fileName, "detail_1.sldprt");
  EXPECT_EQ(assembly->components[2]->fileName, "Mirrored_detail_1.sldprt");
  // The instance keeps a proper rotation: its Y axis turned over.
  ExpectTransform(*assembly->components[2], Transform(kX, {0.0, -1.0, 0.0}, kMinusZ, kOrigin));
  // The original axes X, Y, -Z composed with the y reflection become X, -Y, -Z. That frame has
  // determinant +1, so the stored transform stays a rotation.
  ExpectTransform(*assembly->components[0], Transform(kX, {0.0, -1.0, 0.0}, kMinusZ, {1.0, 0.0, 0.0}));
}

// Index -1 gives a new document each time. The first index 0 is written, and the second index 0
// reuses model_3, so model_3 appears twice in the reversed component list.
TEST_F(AssemblyFacetTest, UnnumberedComponentsAreNeverReused) {
  auto writer = MakeWriter();
  writer->BeginAssembly("model", "model", -1);
  EXPECT_FALSE(WritePart(*writer, -1, nullptr, "model_1.sldprt"));
  EXPECT_FALSE(WritePart(*writer, -1, nullptr, "model_2.sldprt"));
  EXPECT_FALSE(WritePart(*writer, 0, nullptr, "model_3.sldprt"));
  EXPECT_TRUE(WritePart(*writer, 0, nullptr, "model_4.sldprt"));
  writer->EndAssembly(nullptr, 1);
  const auto assembly = Saved("model.sldasm");
  ASSERT_NE(assembly, nullptr);
  ASSERT_EQ(assembly->components.size(), 4u);
  EXPECT_EQ(assembly->components[0]->fileName, "model_3.sldprt");
  EXPECT_EQ(assembly->components[1]->fileName, "model_3.sldprt");
  EXPECT_EQ(assembly->components[2]->fileName, "model_2.sldprt");
  EXPECT_EQ(assembly->components[3]->fileName, "model_1.sldprt");
}

// A model of one placed instance: its placement lives only in an assembly,
// so one is made around it, as for two instances.
TEST_F(AssemblyFacetTest, LonePlacedInstanceIsPlacedByAnAssembly) {
  auto writer = MakeWriter();
  writer->BeginAssembly("model", "model", -1);
  // The axes have length 1 (0.6² + 0.8² = 1), so the placement is an unscaled turn about Z and the
  // transform is expected back unchanged.
  const Axes x{0.6, 0.8, 0.0}, y{-0.8, 0.6, 0.0};
  WritePart(*writer, 4, MakePlacement(x, y, kZ, {300.0, 50.0, -20.0}), "detail_1.sldprt", true);
  writer->EndAssembly("detail_1.sldprt", 1);

  const auto assembly = Saved("model.sldasm");
  ASSERT_NE(assembly, nullptr);
  ASSERT_EQ(assembly->components.size(), 1u);
  EXPECT_EQ(assembly->components[0]->fileName, "detail_1.sldprt");
  ExpectTransform(*assembly->components[0], Transform(x, y, kZ, {300.0, 50.0, -20.0}));
  ASSERT_NE(session_->active, nullptr);
  EXPECT_EQ(session_->active->fileName, "model.sldasm");
  EXPECT_EQ(writer->assembly_depth(), 0u);
}

// One instance at the identity is its own document: the part is reopened
// and no assembly is made, also for the part a reflection in y wrote
// mirrored. Any other placement takes an assembly.
struct LoneCase {
  // Case name, also used by PrintTo and as the gtest suffix.
  const char* name;
  // Y axis, Z axis and origin of the placement; X is always kX.
  Axes y, z, origin;
  const char* active;  // the document left active
  // Whether model.sldasm is saved and CreateAssemblyDocument appears in the journal.
  bool assembly;
};

// Lets gtest print a failing case by its name instead of its bytes.
void PrintTo(const LoneCase& c, std::ostream* out) { *out << c.name; }

class LoneInstanceTest : public SldWorksTest, public ::testing::WithParamInterface<LoneCase> {};

// Checks that saving the assembly, creating it through the host, and the active document all agree
// with the case.
TEST_P(LoneInstanceTest, ReopenedAloneOnlyAtTheIdentity) {
  const LoneCase& c = GetParam();
  auto writer = MakeWriter();
  writer->BeginAssembly("model", "model", -1);
  WritePart(*writer, 4, MakePlacement(kX, c.y, c.z, c.origin), "detail_1.sldprt", true);
  writer->EndAssembly("detail_1.sldprt", 1);
  EXPECT_EQ(Saved("model.sldasm") != nullptr, c.assembly);
  EXPECT_EQ(Journal("HostApplication.CreateAssemblyDocument").empty(), !c.assembly);
  ASSERT_NE(session_->active, nullptr);
  EXPECT_EQ(session_->active->fileName, c.active);
  EXPECT_EQ(writer->assembly_depth(), 0u);
}

// The identity and the reflection in y both reopen the lone part, the latter as
// Mirrored_detail_1.sldprt. The reflection in Z and even a 1e-9 shift of the origin take an
// assembly.
INSTANTIATE_TEST_SUITE_P(
    Placements, LoneInstanceTest,
    ::testing::Values(LoneCase{"Identity", kY, kZ, kOrigin, "detail_1.sldprt", false},
                      LoneCase{"MirroredInY", {0.0, -1.0, 0.0}, kZ, kOrigin, "Mirrored_detail_1.sldprt", false},
                      LoneCase{"MirroredInZ", kY, kMinusZ, kOrigin, "model.sldasm", true},
                      LoneCase{"MovedANanometre", kY, kZ, {1e-9, 0.0, 0.0}, "model.sldasm", true}),
    [](const ::testing::TestParamInfo<LoneCase>& c) { return c.param.name; });

// A DITTO whose detail holds parts gets an assembly of its own, saved and
// closed, and placed in its parent as an assembly.
class NestedAssemblyTest : public SldWorksTest {
 protected:
  // Opens component index at origin (0, 5, 0) and expects it to be unwritten. It then nests an
  // assembly named name holding parts unplaced parts name_1.sldprt … name_parts.sldprt and closes
  // the assembly before the component. With parts == 0 the nested assembly stays empty.
  void WriteDetail(CSldWorksWriter& writer, int index, const Axes& z, const std::string& name, int parts) {
    bool written = false;
    writer.BeginComponent(index, MakePlacement(kX, kY, z, {0.0, 5.0, 0.0}), &written);
    ASSERT_FALSE(written);
    writer.BeginAssembly(name.c_str(), name.c_str(), -1);
    for (int k = 1; k <= parts; ++k) WritePart(writer, -1, nullptr, name + "_" + std::to_string(k) + ".sldprt", true);
    writer.EndAssembly(nullptr, 1);
    writer.EndComponent();
  }
};

// "detail" is placed unmirrored. "other" is mirrored through kMinusZ, so its assembly is saved as
// Mirrored_other.sldasm with its 2 parts.
TEST_F(NestedAssemblyTest, DetailIsSavedClosedAndPlacedAsAnAssembly) {
  auto writer = MakeWriter();
  writer->BeginAssembly("model", "model", -1);
  WriteDetail(*writer, 4, kZ, "detail", 1);
  WriteDetail(*writer, 5, kMinusZ, "other", 2);
  WritePart(*writer, -1, nullptr, "model_9.sldprt");
  writer->EndAssembly(nullptr, 1);

  const auto detail = Saved("detail.sldasm");
  ASSERT_NE(detail, nullptr);
  ASSERT_EQ(detail->components.size(), 1u);
  EXPECT_EQ(detail->components[0]->fileName, "detail_1.sldprt");
  // The nested assembly is not zoomed, and it is no longer open once placed.
  EXPECT_EQ(detail->zoomToFits, 0);
  EXPECT_EQ(session_->FindOpen("detail.sldasm"), nullptr);
  ASSERT_NE(Saved("Mirrored_other.sldasm"), nullptr);
  EXPECT_EQ(Saved("Mirrored_other.sldasm")->components.size(), 2u);

  const auto model = Saved("model.sldasm");
  ASSERT_NE(model, nullptr);
  ASSERT_EQ(model->components.size(), 3u);
  // Reversed order again: the last write, model_9, comes first and detail comes last.
  EXPECT_EQ(model->components[0]->fileName, "model_9.sldprt");
  EXPECT_EQ(model->components[1]->fileName, "Mirrored_other.sldasm");
  EXPECT_EQ(model->components[2]->fileName, "detail.sldasm");
  ExpectTransform(*model->components[2], Transform(kX, kY, kZ, {0.0, 5.0, 0.0}));
  // The nested assemblies are opened as assemblies when placed.
  bool opened_as_assembly = false;
  // The last OpenDocument line naming detail.sldasm decides, and "kind=2" in that journal line
  // marks an open as an assembly.
  for (const std::string& line : Journal("HostApplication.OpenDocument")) {
    if (line.find("detail.sldasm") != std::string::npos) opened_as_assembly = line.find("kind=2") != std::string::npos;
  }
  EXPECT_TRUE(opened_as_assembly);
}

TEST_F(NestedAssemblyTest, DetailNamesStayPlainFileNames) {
  auto writer = MakeWriter();
  writer->BeginAssembly("model", "model", -1);
  WriteDetail(*writer, 4, kZ, "..\\up/x:y", 2);
  WritePart(*writer, -1, nullptr, "model_9.sldprt");
  writer->EndAssembly(nullptr, 1);
  EXPECT_NE(Saved(".._up_x_y.sldasm"), nullptr);
  const auto model = Saved("model.sldasm");
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->components.at(1)->fileName, ".._up_x_y.sldasm");
}

// The detail with no parts saves nothing. That leaves model_1 as the only instance, written with
// the identity, so no model assembly is saved and the part stays active.
TEST_F(NestedAssemblyTest, EmptyDetailVanishesWithItsInstance) {
  auto writer = MakeWriter();
  writer->BeginAssembly("model", "model", -1);
  WritePart(*writer, -1, nullptr, "model_1.sldprt", true);
  WriteDetail(*writer, 6, kZ, "empty", 0);
  writer->EndAssembly(nullptr, 1);

  EXPECT_EQ(Saved("empty.sldasm"), nullptr);
  EXPECT_EQ(Saved("model.sldasm"), nullptr);
  ASSERT_NE(session_->active, nullptr);
  EXPECT_EQ(session_->active->fileName, "model_1.sldprt");
}

// An assembly begun and ended with nothing in it saves no document, opens none and returns the
// depth to 0.
TEST_F(NestedAssemblyTest, EmptyModelLeavesNothing) {
  auto writer = MakeWriter();
  writer->BeginAssembly("model", "model", -1);
  writer->EndAssembly(nullptr, 1);
  EXPECT_EQ(writer->assembly_depth(), 0u);
  EXPECT_TRUE(session_->saved.empty());
  EXPECT_TRUE(Journal("HostApplication.OpenDocument").empty());
}

}  // namespace
}  // namespace ov::sldworks_test
