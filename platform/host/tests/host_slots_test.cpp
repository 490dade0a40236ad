// The host's interfaces answer at the slots the add-in calls by number.
#include "host_test_support.h"
#include "testing/vtable_slot.h"

namespace ov::host::test {
namespace {

using ov::testing::VtableSlot;
using SlotTest = PartFixture;

// Each pair holds the slot VtableSlot reports for a named method and the number the add-in calls
// it by. If a method moves in its interface's layout, every raw CallSlot below would land on some
// other function. Numbers count within one interface, so the same value can belong to different
// interfaces: GetActiveDocument on the application and GetSelectionManager on the document are
// both 8.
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
      {VtableSlot(&HostApplication::GetFrame), 15},
      {VtableSlot(&HostApplication::CloseDocument), 17},
      {VtableSlot(&HostApplication::CreatePartDocument), 19},
      {VtableSlot(&HostApplication::CreateAssemblyDocument), 21},
      {VtableSlot(&HostApplication::GetModeller), 42},
      {VtableSlot(&HostApplication::GetBodyModeller), 43},
      {VtableSlot(&HostApplication::AddToolbar), 69},
      {VtableSlot(&HostApplication::AddToolbarButton), 70},
      {VtableSlot(&HostApplication::ShowToolbar), 71},
      {VtableSlot(&HostApplication::HideToolbar), 72},
      {VtableSlot(&HostDocument::GetSelectionManager), 8},
      {VtableSlot(&HostDocument::EndSketchEntity), 82},
      {VtableSlot(&HostDocument::SetSketchAddMode), 235},
      {VtableSlot(&HostDocument::SetSketchDisplayMode), 237},
      {VtableSlot(&HostDocument::UpdateSketch), 392},
      {VtableSlot(&HostDocument::ShowNamedView), 410},
      {VtableSlot(&HostDocument::CreatePoint), 540},
      {VtableSlot(&HostDocument::CreateLine), 542},
      {VtableSlot(&HostDocument::CreateCircle), 548},
      {VtableSlot(&HostPartDocument::GetPartBody), 31},
      {VtableSlot(&HostAssemblyDocument::UpdateAssembly), 50},
      {VtableSlot(&HostAssemblyDocument::AddComponent), 59},
      {VtableSlot(&HostComponent::SetComponentTransform), 29},
      {VtableSlot(&HostDrawingDocument::UpdateDrawing), 37},
      {VtableSlot(&HostDrawingDocument::CreateView), 106},
      {VtableSlot(&HostDrawingDocument::SetLineColour), 114},
      {VtableSlot(&HostDrawingDocument::CreateNote), 133},
      {VtableSlot(&HostDrawingDocument::CreateLayer), 147},
      {VtableSlot(&HostDrawingDocument::SetCurrentLayer), 148},
      {VtableSlot(&HostBody::GetFirstFace), 7},
      {VtableSlot(&HostBody::FinishBody), 12},
      {VtableSlot(&HostBody::CreatePlanarSurface), 46},
      {VtableSlot(&HostBody::CreateRevolutionSurface), 47},
      {VtableSlot(&HostBody::CreateLine), 48},
      {VtableSlot(&HostBody::CreateUntrimmedFace), 53},
      {VtableSlot(&HostBody::CreateBody), 90},
      {VtableSlot(&HostSurface::ReverseEvaluate), 40},
      {VtableSlot(&HostModeller::SetKnitTolerance), 13},
      {VtableSlot(&HostModeller::GetKnitTolerance), 14},
      {VtableSlot(&HostModeller::CreateBodyFromTopology), 20},
      {VtableSlot(&HostModeller::CreatePlanarSurface), 22},
      {VtableSlot(&HostSurfaceSource::GetNextFace), 17},
      {VtableSlot(&HostEntity::FindAttribute), 12},
      {VtableSlot(&HostAttributeDefinition::AddParameter), 9},
      {VtableSlot(&HostAttributeDefinition::Register), 13},
      {VtableSlot(&HostAttributeDefinition::CreateInstance), 15},
      {VtableSlot(&HostAttribute::GetParameter), 8},
      {VtableSlot(&HostParameter::GetDoubleValue), 7},
      {VtableSlot(&HostParameter::SetDoubleValue), 8},
      {VtableSlot(&HostSelectionManager::GetSelectedObjectCount), 7},
      {VtableSlot(&HostSelectionManager::GetSelectedObject), 19},
      {VtableSlot(&HostSelectionManager::GetSelectedObjectType), 20},
      {VtableSlot(&HostFrame::AddMenuItem), 14},
      {VtableSlot(&HostPropertySheet::AddPage), 7},
      {VtableSlot(&HostFeature::SetBody), 36},
      {VtableSlot(&HostSketchItem::SetConstruction), 20},
      {VtableSlot(&ISldWorksEvents::FileOpenNotify), 7},
      {VtableSlot(&ISldWorksEvents::DestroyNotify), 9},
      {VtableSlot(&ISldWorksEvents::PropertySheetCreateNotify), 12},
      {VtableSlot(&ISldWorksEvents::DocumentConversionNotify), 15},
  };
  // The failure message gives only the expected number, which can be shared by entries on
  // different interfaces (47 is both CreateRevolutionSurface and AddTrimmingLoop).
  for (const auto& [actual, expected] : slots) EXPECT_EQ(actual, expected) << "slot " << expected;
}

// Slot 27 takes a callback text and a description; the session should then hold one entry, with
// the callback split at "@" into module and export name, and the extension taken from the part of
// the description before the newline.
TEST(HostSlots, ApplicationSlot27RegistersAFileOpenType) {
  // With writeFiles off, as in PartFixture, saved documents are kept in memory and nothing reaches
  // the disk.
  CadHost host({.saveFolder = "", .writeFiles = false});
  const BstrText callback("Brenvik@CatiaFelsmarkOpen"), description("dlv\nCatia File (*.dlv)");
  // This starts false, so the later check for true shows that the slot wrote it.
  VARIANT_BOOL accepted = VARIANT_FALSE;
  // CallSlot builds the slot's function type from the types of its arguments, so each argument
  // must have exactly the type the slot takes; that is why numbers are written as LONG{...} and
  // not as plain ints.
  ASSERT_EQ(CallSlot(host.Application(), 27, callback.get(), description.get(), &accepted),
            S_OK);
  EXPECT_EQ(accepted, VARIANT_TRUE);
  ASSERT_EQ(host.session().fileOpenTypes.size(), 1u);
  EXPECT_EQ(host.session().fileOpenTypes[0].module, "Brenvik");
  EXPECT_EQ(host.session().fileOpenTypes[0].exportName, "CatiaFelsmarkOpen");
  EXPECT_EQ(host.session().fileOpenTypes[0].extension, "dlv");
  // The journal quotes each text and writes the newline as an escaped \n, so a multi-line argument
  // stays on one journal line.
  EXPECT_EQ(host.journal().Lines().back(),
            "HostApplication.AddFileOpenType callback=\"Brenvik@CatiaFelsmarkOpen\" "
            "description=\"dlv\\nCatia File (*.dlv)\"");
}

TEST(HostSlots, ApplicationSlot106AddsAMenu) {
  CadHost host({.saveFolder = "", .writeFiles = false});
  const BstrText menu("&Catia");
  // Zero at the start makes the check for 1 a proof that the slot wrote the result.
  LONG result = 0;
  ASSERT_EQ(CallSlot(host.Application(), 106, LONG{1}, menu.get(), LONG{5}, &result), S_OK);
  EXPECT_EQ(result, 1);
  ASSERT_EQ(host.session().menus.size(), 1u);
  // The name is stored as given, with its "&" kept.
  EXPECT_EQ(host.session().menus[0].name, "&Catia");
}

TEST_F(SlotTest, DocumentSlots509And560SaveAndZoom) {
  ComPtr<HostDocument> asDocument;
  // The document slots are numbered in HostDocument's table, not HostPartDocument's, so the part
  // is converted with As before slots 509 and 560 are called.
  ASSERT_EQ(part.As(asDocument), S_OK);
  const BstrText name("Block.sldprt");
  VARIANT_BOOL saved = VARIANT_FALSE;
  // The three LONGs come back in the journal as version=0, options=0 and flags=1, in that order.
  ASSERT_EQ(CallSlot(asDocument.get(), 509, name.get(), LONG{0}, LONG{0}, LONG{1}, &saved), S_OK);
  EXPECT_EQ(saved, VARIANT_TRUE);
  ASSERT_EQ(CallSlot(asDocument.get(), 560), S_OK);
  EXPECT_EQ(document().fileName, "Block.sldprt");
  // zoomToFits counts calls, so one call to slot 560 gives 1.
  EXPECT_EQ(document().zoomToFits, 1);
  // "Part1" is the name the fixture's part was given when it was created.
  EXPECT_EQ(host.journal().LinesOf("HostDocument.SaveDocumentAs").front(),
            "HostDocument.SaveDocumentAs document=\"Part1\" fileName=\"Block.sldprt\" version=0 options=0 flags=1");
}

TEST_F(SlotTest, BodySlot50MakesABSplineSurfaceAndRecordsItsArrays) {
  // u order 4 and v order 2 with 5 by 3 poles: the header leads with v.
  Array header = Array::Longs({2, 4, 3, 5, 0, 0, 3, 0});
  // Knot counts follow order plus pole count: u has 4 + 5 = 9 knots and v has 2 + 3 = 5, matching
  // the header's v order 2, u order 4, v poles 3, u poles 5.
  Array uKnots = Array::Doubles({0, 0, 0, 0, 0.5, 1, 1, 1, 1});
  Array vKnots = Array::Doubles({0, 0, 0.5, 1, 1});
  // 45 values are 5 × 3 poles of 3 coordinates each, all set to 0.25.
  std::vector<double> poleValues(45, 0.25);
  // This SAFEARRAY is made by hand and belongs to the test; polesVariant is never cleared, so the
  // SafeArrayDestroy after the call is its only release.
  SAFEARRAY* poles = SafeArrayCreateVector(VT_R8, 0, 45);
  for (LONG i = 0; i < 45; ++i) SafeArrayPutElement(poles, &i, &poleValues[static_cast<std::size_t>(i)]);
  VARIANT polesVariant;
  polesVariant.vt = VT_ARRAY | VT_R8;
  polesVariant.parray = poles;
  HostSurface* surface = nullptr;
  // VARIANT(header) copies the VARIANT struct through Array's conversion, so it shares the
  // SAFEARRAY that Array still owns and frees when it goes out of scope.
  ASSERT_EQ(CallSlot(body.get(), 50, VARIANT(header), VARIANT(uKnots), VARIANT(vKnots), polesVariant, &surface), S_OK);
  ASSERT_NE(surface, nullptr);
  // The returned surface is released at once; the checks below read the body's own record, not
  // this pointer.
  surface->Release();
  SafeArrayDestroy(poles);
  ASSERT_EQ(bodyData().surfaces.size(), 1u);
  EXPECT_EQ(bodyData().surfaces[0]->header, (std::vector<LONG>{2, 4, 3, 5, 0, 0, 3, 0}));
  // Only the start of the line is checked because the pole list runs to 45 values; numbers print
  // without trailing zeros, as 0.5 and 1.
  const std::string line = host.journal().Lines().back();
  EXPECT_TRUE(line.starts_with("HostBody.CreateBSplineSurface header=[2,4,3,5,0,0,3,0] "
                               "uknots=[0,0,0,0,0.5,1,1,1,1] vknots=[0,0,0.5,1,1] poles=[0.25,0.25,"))
      << line;
}

// Every interface reached by slot number alone, as the add-in reaches them.
TEST(HostSlots, EachInterfaceAnswersAtItsSlotNumbers) {
  CadHost host({.saveFolder = "", .writeFiles = false});
  HostApplication* app = host.Application();
  // Asks for another interface and takes over the reference it returns with Attach, so that
  // reference is released once. A failed query is only recorded by EXPECT and gives an empty
  // pointer.
  auto query = [](void* object, const IID& iid) {
    void* answer = nullptr;
    EXPECT_EQ(static_cast<IUnknown*>(object)->QueryInterface(iid, &answer), S_OK);
    return ComPtr<IUnknown>::Attach(static_cast<IUnknown*>(answer));
  };
  // raw is reused as the out value of each call, and each result is attached to a ComPtr before
  // raw is written again, so every returned reference gets released.
  IUnknown* raw = nullptr;
  ASSERT_EQ(CallSlot(app, 19, &raw), S_OK);  // CreatePartDocument
  auto part = ComPtr<IUnknown>::Attach(raw);
  ASSERT_EQ(CallSlot(part.get(), 31, &raw), S_OK);  // GetPartBody
  auto body = ComPtr<IUnknown>::Attach(raw);
  Array point = Array::Doubles({0, 0, 0}), normal = Array::Doubles({0, 0, 1});
  // A plane through the origin with normal (0, 0, 1).
  ASSERT_EQ(CallSlot(body.get(), 46, VARIANT(point), VARIANT(normal), &raw), S_OK);  // CreatePlanarSurface
  auto surface = ComPtr<IUnknown>::Attach(raw);
  VARIANT_BOOL ok = VARIANT_FALSE;
  // One straight polyline round a triangle.
  ASSERT_EQ(CallSlot(surface.get(), 47, LONG{1}, VARIANT(Array::Longs({2})), VARIANT(Array::Longs({2})),
                     VARIANT(Array::Longs({0})), VARIANT(Array::Longs({6})), VARIANT(Array::Longs({4})),
                     VARIANT(Array::Doubles({0, 0, 1, 2, 3, 3})), VARIANT(Array::Doubles({0, 0, 1, 0, 0, 1, 0, 0})),
                     &ok),
            S_OK);
  // Six knots at order 2 give four poles, and the eight values read as (u, v) pairs (0,0), (1,0),
  // (0,1), (0,0). The last pair repeats the first, so the triangle closes.
  EXPECT_EQ(ok, VARIANT_TRUE);
  LONG status = 0;
  // After the surface and its loop, CreateFace is expected to report 1.
  ASSERT_EQ(CallSlot(body.get(), 19, &status), S_OK);  // CreateFace
  EXPECT_EQ(status, 1);
  ASSERT_EQ(CallSlot(body.get(), 12), S_OK);  // FinishBody
  ASSERT_EQ(CallSlot(body.get(), 7, &raw), S_OK);  // GetFirstFace
  auto face = ComPtr<IUnknown>::Attach(raw);
  // GetNextFace lives on HostSurfaceSource, so the face is queried for that interface first.
  ASSERT_EQ(CallSlot(query(face.get(), IID_HostSurfaceSource).get(), 17, &raw), S_OK);  // GetNextFace
  // A body with only one face answers null for the next face, which marks the end of the faces.
  EXPECT_EQ(raw, nullptr);

  // The attribute road: define (32), parameter (9), register (13), instance (15), find (12), value (8, 7, 8).
  const BstrText name("BrenvikLaberAttr"), parameterName("CatiaID"), instanceName("CatiaID_0");
  ASSERT_EQ(CallSlot(app, 32, name.get(), &raw), S_OK);
  auto definition = ComPtr<IUnknown>::Attach(raw);
  // The parameter is added before Register (13), in the order the comment above gives.
  ASSERT_EQ(CallSlot(definition.get(), 9, parameterName.get(), LONG{0}, -1.0, LONG{1}, &ok), S_OK);
  ASSERT_EQ(CallSlot(definition.get(), 13, &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_TRUE);
  // CreateInstance takes IDispatch pointers. The casts below only change the static type that
  // CallSlot deduces; the pointer value passed is the one the query returned.
  auto partDocument = query(part.get(), IID_HostDocument);
  auto faceDispatch = query(face.get(), IID_IDispatch);
  ASSERT_EQ(CallSlot(definition.get(), 15, static_cast<IDispatch*>(static_cast<IUnknown*>(partDocument.get())),
                     static_cast<IDispatch*>(static_cast<IUnknown*>(faceDispatch.get())),
                     instanceName.get(), LONG{1}, &raw),
            S_OK);
  // The new instance is released straight away; FindAttribute below shows it can still be reached
  // from the face.
  ComPtr<IUnknown>::Attach(raw);
  ASSERT_EQ(CallSlot(query(face.get(), IID_HostEntity).get(), 12, definition.get(), LONG{0}, &raw), S_OK);
  auto attribute = ComPtr<IUnknown>::Attach(raw);
  // A null attribute must stop the test here, because CallSlot reads the vtable through the
  // pointer it is given.
  ASSERT_TRUE(attribute);
  ASSERT_EQ(CallSlot(attribute.get(), 8, parameterName.get(), &raw), S_OK);
  auto parameter = ComPtr<IUnknown>::Attach(raw);
  // A value set through slot 8 has to come back unchanged through slot 7.
  ASSERT_EQ(CallSlot(parameter.get(), 8, 42.0, &ok), S_OK);
  double value = 0;
  ASSERT_EQ(CallSlot(parameter.get(), 7, &value), S_OK);
  EXPECT_EQ(value, 42.0);

  // Modeller (43; 13, 14), selection (8; 7), frame (15; 14), assembly (21; 59), component (29).
  ASSERT_EQ(CallSlot(app, 43, &raw), S_OK);
  auto modeller = ComPtr<IUnknown>::Attach(raw);
  // The tolerance read back has to equal the exact double that was set.
  ASSERT_EQ(CallSlot(modeller.get(), 13, 0.01), S_OK);
  ASSERT_EQ(CallSlot(modeller.get(), 14, &value), S_OK);
  EXPECT_EQ(value, 0.01);
  // The selection manager comes from the HostDocument interface of the part, at slot 8.
  ASSERT_EQ(CallSlot(partDocument.get(), 8, &raw), S_OK);
  auto selection = ComPtr<IUnknown>::Attach(raw);
  // -1 at the start shows that slot 7 wrote the count; a new part has nothing selected.
  LONG count = -1;
  ASSERT_EQ(CallSlot(selection.get(), 7, &count), S_OK);
  EXPECT_EQ(count, 0);
  ASSERT_EQ(CallSlot(app, 15, &raw), S_OK);
  auto frame = ComPtr<IUnknown>::Attach(raw);
  const BstrText menu("Get Catia ID"), callback("Brenvik@CallBack1@UpdateMenu1\n\n"), empty("");
  // count is reused here as the out result of AddMenuItem; the check that follows reads the
  // session, not this value.
  ASSERT_EQ(CallSlot(frame.get(), 14, LONG{1}, LONG{2}, menu.get(), callback.get(),
                     empty.get(), LONG{0}, &count),
            S_OK);
  EXPECT_EQ(host.session().menuItems.size(), 1u);
  ASSERT_EQ(CallSlot(app, 21, &raw), S_OK);
  auto assembly = ComPtr<IUnknown>::Attach(raw);
  const BstrText fileName("Part1.sldprt");
  ASSERT_EQ(CallSlot(assembly.get(), 59, fileName.get(), 0.0, 0.0, 0.0, &raw), S_OK);
  auto component = ComPtr<IUnknown>::Attach(raw);
  ASSERT_EQ(CallSlot(component.get(), 29,
                     VARIANT(Array::Doubles({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}))),
            S_OK);
  // The assembly created last is the session's active document, and the component added to it is
  // the first one.
  EXPECT_TRUE(host.session().active->components[0]->transformSet);
}

// Slots with no method behind them answer E_NOTIMPL instead of jumping to nothing. Neither body
// slot 8 nor application slot 7 appears in the table of named slots.
TEST_F(SlotTest, PlaceholderSlotsAnswerNotImplemented) {
  EXPECT_EQ(CallSlot(body.get(), 8), E_NOTIMPL);
  EXPECT_EQ(CallSlot(host.Application(), 7), E_NOTIMPL);
}

}  // namespace
}  // namespace ov::host::test
