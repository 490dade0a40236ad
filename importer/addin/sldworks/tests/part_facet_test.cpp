// Construction, documents and bodies of the SolidWorks writer.
#include <gtest/gtest.h>

#include "kernelwriter/kernel_calls.h"
#include "sldworks_fixture.h"
#include "toolkit/addin_options.h"

namespace ov::sldworks_test {
namespace {

using PartFacetTest = SldWorksTest;

// By default an inner kernel writer with host transfer is made and the option is written back as
// "1". The part number starts at 0 and trimming counts as succeeded.
TEST_F(PartFacetTest, KernelRoadByDefaultWithTheOptionWrittenBack) {
  CSldWorksWriter writer(host());
  EXPECT_NE(writer.inner_writer(), nullptr);
  EXPECT_TRUE(writer.inner_writer()->host_transfer());
  EXPECT_EQ(read_option_text(kUseOLEDM2SW), "1");
  EXPECT_EQ(writer.writer_kind(), kSldWorksWriterKind);
  EXPECT_EQ(writer.part_number(), 0);
  EXPECT_TRUE(writer.trimming_succeeded());
}

// With the option off there is no inner writer, so faces go straight to the host.
TEST_F(PartFacetTest, OptionOffWritesFacesStraightToTheHost) {
  write_option(kUseOLEDM2SW, 0);
  const CSldWorksWriter writer(host());
  EXPECT_EQ(writer.inner_writer(), nullptr);
}

TEST_F(PartFacetTest, FlagsAndPlacementGoOnToTheInnerWriter) {
  CSldWorksWriter writer(host());
  // The first flag turns up as the plane flag and the second as the analytic flag of the inner
  // writer.
  writer.Init(false, true);
  EXPECT_FALSE(writer.plane_flag());
  EXPECT_FALSE(writer.inner_writer()->plane_flag());
  EXPECT_TRUE(writer.inner_writer()->analytic_flag());
  GeoTransform3 shift;
  shift.translation = {1.0, 2.0, 3.0};
  // The placement is passed on to the inner writer. EndTransform clears it in both writers.
  writer.SetTransform(shift);
  ASSERT_TRUE(writer.inner_writer()->placement_active());
  EXPECT_DOUBLE_EQ(writer.inner_writer()->placement().translation.z, 3.0);
  writer.EndTransform();
  EXPECT_FALSE(writer.inner_writer()->placement_active());
  EXPECT_FALSE(writer.placement_active());
}

TEST_F(PartFacetTest, PartNumbersAdvanceWithDocumentsAndAssemblies) {
  auto writer = MakeWriter();
  // BeginAssembly takes number 1 and the next NewPartDocument takes 2.
  writer->BeginAssembly("model", "model", -1);
  EXPECT_EQ(writer->part_number(), 1);
  writer->NewPartDocument();
  EXPECT_EQ(writer->part_number(), 2);
  EXPECT_NE(writer->part_document(), nullptr);
}

TEST_F(PartFacetTest, PartOutsideAnyAssemblyIsSavedAndShown) {
  auto writer = MakeWriter();
  // The zoom count of 1 shows the saved part was also fitted to view.
  WritePart(*writer, -1, nullptr, "alone_1.sldprt", true);
  ASSERT_NE(Saved("alone_1.sldprt"), nullptr);
  EXPECT_EQ(Saved("alone_1.sldprt")->zoomToFits, 1);
  // Outside an assembly the document stays held and open.
  EXPECT_NE(writer->part_document(), nullptr);
}

TEST_F(PartFacetTest, SinglePartIsReopenedWithoutAnAssembly) {
  auto writer = MakeWriter();
  writer->BeginAssembly("model", "model", -1);
  WritePart(*writer, -1, nullptr, "model_1.sldprt", true);
  // A component's document is closed once saved.
  EXPECT_EQ(writer->part_document(), nullptr);
  EXPECT_EQ(session_->FindOpen("model_1.sldprt"), nullptr);
  // An assembly that holds a single part makes no assembly document. The part is reopened as the
  // active document and fitted once.
  writer->EndAssembly("model_1.sldprt", 1);
  writer->BeginPart();

  EXPECT_EQ(writer->assembly_depth(), 0u);
  EXPECT_EQ(Saved("model.sldasm"), nullptr);
  EXPECT_TRUE(Journal("HostApplication.CreateAssemblyDocument").empty());
  ASSERT_NE(session_->active, nullptr);
  EXPECT_EQ(session_->active->fileName, "model_1.sldprt");
  EXPECT_EQ(session_->active->zoomToFits, 1);
}

TEST_F(PartFacetTest, BodyWithoutKernelIsFinishedAndItsSurfacesReleased) {
  auto writer = MakeWriter();
  writer->NewPartDocument();
  writer->BeginBody();
  // With no inner writer, BeginBody takes the body from the part document at once.
  ASSERT_NE(writer->host_body(), nullptr);
  writer->EndBody();
  const auto& body = session_->open.back()->body;
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE(body->finished);
  // EndBody finishes the host body and releases its surfaces exactly once.
  EXPECT_EQ(body->surfaceReleases, 1);
}

TEST_F(PartFacetTest, BodyWithoutPartDocumentRaisesPointerError) {
  auto writer = MakeWriter();
  try {
    // There is no part document yet, so BeginBody throws E_POINTER.
    writer->BeginBody();
    FAIL() << "no error";
  } catch (const KernelCallError& error) {
    EXPECT_EQ(error.hr(), E_POINTER);
  }
}

// The host's tolerance while the body is finished, and after.
struct KnitCase {
  // knit_gap is the option value written. while_finishing is the tolerance the body expects to be
  // finished with.
  const char* name;
  double knit_gap;
  double while_finishing;
};

class KnitToleranceTest : public SldWorksTest, public ::testing::WithParamInterface<KnitCase> {};

// The session tolerance starts at 5e-5 and must be back at 5e-5 after EndBody.
TEST_P(KnitToleranceTest, SetForTheBodyAndRestored) {
  session_->knitTolerance = 5e-5;
  write_option(kKnitGapWidth, GetParam().knit_gap);
  auto writer = MakeWriter();
  writer->NewPartDocument();
  writer->BeginBody();
  writer->EndBody();
  EXPECT_DOUBLE_EQ(session_->open.back()->body->finishTolerance, GetParam().while_finishing);
  EXPECT_DOUBLE_EQ(session_->knitTolerance, 5e-5);
}

// A positive gap is used while finishing. Zero and negative gaps leave the host's 5e-5.
INSTANTIATE_TEST_SUITE_P(Gaps, KnitToleranceTest,
                         ::testing::Values(KnitCase{"Positive", 1e-3, 1e-3}, KnitCase{"Zero", 0.0, 5e-5},
                                           KnitCase{"Negative", -1.0, 5e-5}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(PartFacetTest, GapsOfZeroOrLessLeaveTheModellerAlone) {
  write_option(kKnitGapWidth, 0.0);
  auto writer = MakeWriter();
  writer->NewPartDocument();
  writer->BeginBody();
  writer->EndBody();
  // A gap of zero or less makes no tolerance call at all.
  EXPECT_TRUE(Journal("HostModeller.SetKnitTolerance").empty());
  EXPECT_TRUE(Journal("HostModeller.GetKnitTolerance").empty());
  // TransferTolerance raises any value of zero or less to 1e-6 and passes positive values
  // unchanged.
  EXPECT_DOUBLE_EQ(TransferTolerance(0.0), 1e-6);
  EXPECT_DOUBLE_EQ(TransferTolerance(-2.0), 1e-6);
  EXPECT_DOUBLE_EQ(TransferTolerance(2e-4), 2e-4);
}

TEST_F(PartFacetTest, MissingKnitGapIsWrittenBack) {
  auto writer = MakeWriter();
  writer->NewPartDocument();
  writer->BeginBody();
  writer->EndBody();
  // With no gap option, 1e-4 is written back and used to finish the body.
  EXPECT_DOUBLE_EQ(option_text_to_double(read_option_text(kKnitGapWidth)), 1e-4);
  EXPECT_DOUBLE_EQ(session_->open.back()->body->finishTolerance, 1e-4);
}

TEST_F(PartFacetTest, RefusedBodyStillRestoresTheTolerance) {
  session_->knitTolerance = 5e-5;
  session_->journal.Refuse("HostBody.FinishBody", E_FAIL);
  auto writer = MakeWriter();
  writer->NewPartDocument();
  writer->BeginBody();
  try {
    writer->EndBody();
    FAIL() << "no error";
  } catch (const KernelCallError& error) {
    EXPECT_EQ(error.hr(), E_FAIL);
    EXPECT_EQ(error.iid(), IidOf<HostBody>());
  }
  // The tolerance is restored even though FinishBody throws.
  EXPECT_DOUBLE_EQ(session_->knitTolerance, 5e-5);
}

TEST_F(PartFacetTest, HostWithoutModellerRaisesPointerError) {
  session_->journal.AnswerNothing("HostApplication.GetModeller");
  auto writer = MakeWriter();
  writer->NewPartDocument();
  writer->BeginBody();
  try {
    // The missing modeller only shows at EndBody, where the tolerance is handled, as E_POINTER.
    writer->EndBody();
    FAIL() << "no error";
  } catch (const KernelCallError& error) {
    EXPECT_EQ(error.hr(), E_POINTER);
  }
}

TEST_F(PartFacetTest, BodyBecomesAFeatureOfThePart) {
  auto writer = MakeWriter();
  // Without a part document and body this throws. Once both exist, one feature is added with
  // options -1.
  EXPECT_THROW(writer->AddBodyAsFeature(), KernelCallError);
  writer->NewPartDocument();
  writer->BeginBody();
  writer->AddBodyAsFeature();
  ASSERT_NE(writer->feature(), nullptr);
  const auto& features = session_->open.back()->features;
  ASSERT_EQ(features.size(), 1u);
  EXPECT_EQ(features[0].options, -1);
  EXPECT_NE(features[0].body, nullptr);
}

}  // namespace
}  // namespace ov::sldworks_test
