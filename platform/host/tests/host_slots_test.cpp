// The host's interfaces answer at the slots the add-in calls by number.
#include "host_test_support.h"
#include "testing/vtable_slot.h"

namespace ov::host::test {
namespace {

using ov::testing::VtableSlot;
using SlotTest = PartFixture;

TEST(HostSlots, NamedMethodsSitAtTheirSlots) {
  const std::pair<std::ptrdiff_t, int> slots[] = {
      {VtableSlot(&HostApplication::GetActiveDocument), 8},
      {VtableSlot(&HostApplication::OpenDocument), 10},
      {VtableSlot(&HostApplication::AddFileOpenType), 27},
      {VtableSlot(&HostApplication::DefineAttribute), 32},
      {VtableSlot(&HostApplication::CreateDrawingDocument), 47},
      {VtableSlot(&HostApplication::AddMenuItem), 66},
      {VtableSlot(&HostApplication::GetToolbarState), 74},
      {VtableSlot(&HostApplication::AddMenu), 106},
      {VtableSlot(&HostDocument::SelectByName), 193},
      {VtableSlot(&HostDocument::CreateSpline), 406},
      {VtableSlot(&HostDocument::SaveDocumentAs), 509},
      {VtableSlot(&HostDocument::CreateArc), 553},
      {VtableSlot(&HostDocument::ZoomToFit), 560},
      {VtableSlot(&HostPartDocument::CreateFeatureFromBody), 97},
      {VtableSlot(&HostDrawingDocument::InsertGtol), 138},
      {VtableSlot(&HostDrawingDocument::SetDrawingValues), 149},
      {VtableSlot(&HostBody::CreateFace), 19},
      {VtableSlot(&HostBody::CreateBSplineSurface), 50},
      {VtableSlot(&HostBody::ReleaseSurfaces), 99},
      {VtableSlot(&HostSurface::AddTrimmingLoop), 47},
      {VtableSlot(&HostModeller::CreateLine), 32},
  };
  for (const auto& [actual, expected] : slots) EXPECT_EQ(actual, expected);
}

TEST(HostSlots, ApplicationSlot27RegistersAFileOpenType) {
  CadHost host({.saveFolder = "", .writeFiles = false});
  Bstr callback("Brenvik@CatiaFelsmarkOpen"), description("dlv\nCatia File (*.dlv)");
  VARIANT_BOOL accepted = VARIANT_FALSE;
  ASSERT_EQ(CallSlot(host.Application(), 27, static_cast<BSTR>(callback), static_cast<BSTR>(description), &accepted),
            S_OK);
  EXPECT_EQ(accepted, VARIANT_TRUE);
  ASSERT_EQ(host.session().fileOpenTypes.size(), 1u);
  EXPECT_EQ(host.session().fileOpenTypes[0].module, "Brenvik");
  EXPECT_EQ(host.session().fileOpenTypes[0].exportName, "CatiaFelsmarkOpen");
  EXPECT_EQ(host.session().fileOpenTypes[0].extension, "dlv");
  EXPECT_EQ(host.journal().Lines().back(),
            "HostApplication.AddFileOpenType callback=\"Brenvik@CatiaFelsmarkOpen\" "
            "description=\"dlv\\nCatia File (*.dlv)\"");
}

TEST(HostSlots, ApplicationSlot106AddsAMenu) {
  CadHost host({.saveFolder = "", .writeFiles = false});
  Bstr menu("&Catia");
  LONG result = 0;
  ASSERT_EQ(CallSlot(host.Application(), 106, LONG{1}, static_cast<BSTR>(menu), LONG{5}, &result), S_OK);
  EXPECT_EQ(result, 1);
  ASSERT_EQ(host.session().menus.size(), 1u);
  EXPECT_EQ(host.session().menus[0].name, "&Catia");
}

TEST_F(SlotTest, DocumentSlots509And560SaveAndZoom) {
  ComPtr<HostDocument> asDocument;
  ASSERT_EQ(part.As(asDocument), S_OK);
  Bstr name("Block.sldprt");
  VARIANT_BOOL saved = VARIANT_FALSE;
  ASSERT_EQ(CallSlot(asDocument.get(), 509, static_cast<BSTR>(name), LONG{0}, LONG{0}, LONG{1}, &saved), S_OK);
  EXPECT_EQ(saved, VARIANT_TRUE);
  ASSERT_EQ(CallSlot(asDocument.get(), 560), S_OK);
  EXPECT_EQ(document().fileName, "Block.sldprt");
  EXPECT_EQ(document().zoomToFits, 1);
  EXPECT_EQ(host.journal().LinesOf("HostDocument.SaveDocumentAs").front(),
            "HostDocument.SaveDocumentAs document=\"Part1\" fileName=\"Block.sldprt\" version=0 options=0 flags=1");
}

TEST_F(SlotTest, BodySlot50MakesABSplineSurfaceAndRecordsItsArrays) {
  // u order 4 and v order 2 with 5 by 3 poles: the header leads with v.
  Array header = Array::Longs({2, 4, 3, 5, 0, 0, 3, 0});
  Array uKnots = Array::Doubles({0, 0, 0, 0, 0.5, 1, 1, 1, 1});
  Array vKnots = Array::Doubles({0, 0, 0.5, 1, 1});
  std::vector<double> poleValues(45, 0.25);
  SAFEARRAY* poles = SafeArrayCreateVector(VT_R8, 0, 45);
  for (LONG i = 0; i < 45; ++i) SafeArrayPutElement(poles, &i, &poleValues[static_cast<std::size_t>(i)]);
  VARIANT polesVariant;
  polesVariant.vt = VT_ARRAY | VT_R8;
  polesVariant.parray = poles;
  HostSurface* surface = nullptr;
  ASSERT_EQ(CallSlot(body.get(), 50, VARIANT(header), VARIANT(uKnots), VARIANT(vKnots), polesVariant, &surface), S_OK);
  ASSERT_NE(surface, nullptr);
  surface->Release();
  SafeArrayDestroy(poles);
  ASSERT_EQ(bodyData().surfaces.size(), 1u);
  EXPECT_EQ(bodyData().surfaces[0]->header, (std::vector<LONG>{2, 4, 3, 5, 0, 0, 3, 0}));
  const std::string line = host.journal().Lines().back();
  EXPECT_TRUE(line.starts_with("HostBody.CreateBSplineSurface header=[2,4,3,5,0,0,3,0] "
                               "uknots=[0,0,0,0,0.5,1,1,1,1] vknots=[0,0,0.5,1,1] poles=[0.25,0.25,"))
      << line;
}

TEST_F(SlotTest, PlaceholderSlotsAnswerNotImplemented) {
  EXPECT_EQ(CallSlot(body.get(), 8), E_NOTIMPL);
  EXPECT_EQ(CallSlot(host.Application(), 7), E_NOTIMPL);
}

}  // namespace
}  // namespace ov::host::test
