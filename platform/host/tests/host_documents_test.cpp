// Documents: created, saved as text, closed and reopened; assemblies,
// drawings, the selection, menus and toolbars.
#include "host/document_text.h"
#include "host_test_support.h"
#include "platform/files.h"
#include "testing/temp_registry.h"

namespace ov::host::test {
namespace {

bool HasLine(const std::string& text, const std::string& line) {
  return text.find("\n" + line + "\n") != std::string::npos || text.starts_with(line + "\n");
}

// Each test here gets its own temporary folder and a host that really writes saved files into it,
// so saves can be checked by reading the file back.
struct SavedFilesTest : ::testing::Test {
  ov::testing::TempRegistry folder;  // a private folder, the registry beside it unused
  // This member is declared after folder, so folder is already built when this initializer reads
  // folder.folder() for the save folder.
  CadHost host{{.saveFolder = folder.folder(), .writeFiles = true}};
};

// This test builds one planar face with an attribute on it, then saves it and compares the file
// with the in-memory rendering. It then closes the document and reopens it by name under different
// letter case.
TEST_F(SavedFilesTest, SavedPartIsReadableTextAndReopensByName) {
  ComPtr<HostPartDocument> part;
  ASSERT_EQ(host.Application()->CreatePartDocument(part.Put()), S_OK);
  ComPtr<HostBody> body;
  part->GetPartBody(body.Put());
  ComPtr<HostSurface> surface;
  body->CreatePlanarSurface(Array::Doubles({0, 0, 0}), Array::Doubles({0, 0, 1}), surface.Put());
  LONG status = 0;
  // The status of CreateFace is not checked. The expected text below, with faces=1, shows that the
  // face was made.
  body->CreateFace(&status);
  body->FinishBody();
  ComPtr<HostAttributeDefinition> definition;
  // The -1.0 given to AddParameter reappears as CatiaID=-1 in the saved text, because the instance
  // created below sets no value of its own.
  host.Application()->DefineAttribute(BstrText("BrenvikLaberAttr").get(), definition.Put());
  VARIANT_BOOL ok = VARIANT_FALSE;
  definition->AddParameter(BstrText("CatiaID").get(), 0, -1.0, 1, &ok);
  definition->Register(&ok);
  ComPtr<IDispatch> face, partDispatch;
  body->GetFirstFace(face.Put());
  part.As(partDispatch);
  ComPtr<HostAttribute> attribute;
  // The instance hangs on the first face and is written indented under it, with name="CatiaID_0"
  // and options=1.
  definition->CreateInstance(partDispatch.get(), face.get(), BstrText("CatiaID_0").get(), 1, attribute.Put());

  ComPtr<HostDocument> document;
  part.As(document);
  // The call's HRESULT and the ok flag are checked separately. A save can return S_OK yet report
  // failure only through the flag, as SaveIntoAMissingFolderFails shows.
  ASSERT_EQ(document->SaveDocumentAs(BstrText("Block.sldprt").get(), 0, 0, 1, &ok), S_OK);
  ASSERT_EQ(ok, VARIANT_TRUE);
  const auto text = ReadFileBytes(folder.folder() + "/Block.sldprt");
  ASSERT_TRUE(text);
  // The bytes on disk must equal DocumentText of the first saved document, so the file and the
  // session's record cannot drift apart.
  EXPECT_EQ(*text, DocumentText(*host.session().saved.at(0)));
  EXPECT_TRUE(text->starts_with("document part \"Part1\"\nbody 1 finished tolerance=1e-06 faces=1 loops=0 closed=0\n  face 0\n"
                                "    surface 1 plane point=[0,0,0] normal=[0,0,1]\n"))
      << *text;
  EXPECT_TRUE(HasLine(*text, "    attribute \"BrenvikLaberAttr\" name=\"CatiaID_0\" options=1 CatiaID=-1")) << *text;

  // Closing by file name removes the document from the open list; the saved list keeps it for
  // reopening.
  ASSERT_EQ(host.Application()->CloseDocument(BstrText("Block.sldprt").get()), S_OK);
  EXPECT_TRUE(host.session().open.empty());
  ComPtr<IDispatch> reopened;
  // Type 2 asks for an assembly. The saved document is a part, so the call still returns S_OK but
  // hands back no object; an unknown name behaves the same way.
  ASSERT_EQ(host.Application()->OpenDocument(BstrText("BLOCK.sldprt").get(), 2, reopened.Put()), S_OK);
  EXPECT_FALSE(reopened) << "a part is not an assembly";
  ASSERT_EQ(host.Application()->OpenDocument(BstrText("Missing.sldprt").get(), 1, reopened.Put()), S_OK);
  EXPECT_FALSE(reopened);
  // Asking for type 1 with the name in upper case finds the part, so saved names are matched
  // ignoring case.
  ASSERT_EQ(host.Application()->OpenDocument(BstrText("BLOCK.sldprt").get(), 1, reopened.Put()), S_OK);
  ASSERT_TRUE(reopened);
  ComPtr<HostPartDocument> reopenedPart;
  EXPECT_EQ(reopened.As(reopenedPart), S_OK);
  // The reopened document becomes the active one and keeps its title and its single face.
  EXPECT_EQ(host.session().active->title, "Part1");
  EXPECT_EQ(host.session().active->body->faces.size(), 1u);
}

TEST_F(SavedFilesTest, SaveIntoAMissingFolderFails) {
  // This host points at a subfolder that was never created, so writing the file must fail.
  CadHost elsewhere({.saveFolder = folder.folder() + "/missing", .writeFiles = true});
  ComPtr<HostPartDocument> part;
  elsewhere.Application()->CreatePartDocument(part.Put());
  ComPtr<HostDocument> document;
  part.As(document);
  // The flag starts at VARIANT_TRUE so the test can see the failed save clear it. A failed save
  // records nothing and leaves the document without a file name.
  VARIANT_BOOL saved = VARIANT_TRUE;
  ASSERT_EQ(document->SaveDocumentAs(BstrText("Block.sldprt").get(), 0, 0, 1, &saved), S_OK);
  EXPECT_EQ(saved, VARIANT_FALSE);
  EXPECT_TRUE(elsewhere.session().saved.empty());
  EXPECT_TRUE(elsewhere.session().active->fileName.empty());
}

// Names that climb out of the folder with "..", absolute paths in either slash style, and the
// empty name are all refused. Dots inside a single name part are accepted. Only that last case is
// saved, which is why exactly one entry remains.
TEST_F(SavedFilesTest, NamesThatLeaveTheSaveFolderAreRefused) {
  ComPtr<HostPartDocument> part;
  host.Application()->CreatePartDocument(part.Put());
  ComPtr<HostDocument> document;
  part.As(document);
  const std::pair<const char*, VARIANT_BOOL> cases[] = {
      {"..\\Escaped.sldprt", VARIANT_FALSE}, {"a/../../Escaped.sldprt", VARIANT_FALSE},
      {"/tmp/Absolute.sldprt", VARIANT_FALSE}, {"C:\\Absolute.sldprt", VARIANT_FALSE},
      {"", VARIANT_FALSE},                    {"Dots..In..Name.sldprt", VARIANT_TRUE},
  };
  for (const auto& [name, expected] : cases) {
    // The flag is reset to false on every pass, so an accepted case must actively set it to true.
    VARIANT_BOOL saved = VARIANT_FALSE;
    ASSERT_EQ(document->SaveDocumentAs(BstrText(name).get(), 0, 0, 1, &saved), S_OK) << name;
    EXPECT_EQ(saved, expected) << name;
  }
  EXPECT_EQ(host.session().saved.size(), 1u);
}

// A name saved under again (letter case aside) passes to the later document,
// which the run then knows by it; a document keeps one place among the saved,
// and a document saved under a new name is no longer found by the old one.
TEST_F(SavedFilesTest, ALaterDocumentSavedUnderANameTakesItOver) {
  ComPtr<HostDocument> documents[2];
  for (auto& document : documents) {
    ComPtr<HostPartDocument> part;
    host.Application()->CreatePartDocument(part.Put());
    part.As(document);
  }
  // The helper expects every save in this test to succeed; only the contents of the saved list
  // vary.
  const auto save = [](HostDocument* document, const char* name) {
    VARIANT_BOOL saved = VARIANT_FALSE;
    EXPECT_EQ(document->SaveDocumentAs(BstrText(name).get(), 0, 0, 1, &saved), S_OK);
    EXPECT_EQ(saved, VARIANT_TRUE) << name;
  };
  save(documents[0].get(), "Block.sldprt");
  // Saving again under the same name keeps a single entry instead of adding a second.
  save(documents[0].get(), "Block.sldprt");
  const auto first = host.session().saved.at(0);
  // "BLOCK.sldprt" differs from "Block.sldprt" only in case, so the second document takes the name
  // over. The list stays at one entry, and that entry is now the second document.
  save(documents[1].get(), "BLOCK.sldprt");
  ASSERT_EQ(host.session().saved.size(), 1u);
  const auto second = host.session().saved.at(0);
  EXPECT_NE(second, first);
  EXPECT_EQ(host.session().FindSaved("block.SLDPRT"), second);
  save(documents[0].get(), "Other.sldprt");
  // The first document, saved under a new name, comes back as the same object and is appended
  // after the current holder of "Block".
  EXPECT_EQ(host.session().saved, (std::vector<std::shared_ptr<Document>>{second, first}));
  save(documents[1].get(), "Moved.sldprt");
  // Renaming the second document keeps its one place in the list, leaves two entries, and stops
  // "Block" from finding anything.
  EXPECT_EQ(host.session().FindSaved("Block.sldprt"), nullptr);
  EXPECT_EQ(host.session().FindSaved("MOVED.sldprt"), second);
  EXPECT_EQ(host.session().saved.size(), 2u);
}

struct DocumentsTest : ::testing::Test {
  // This fixture writes no files; the tests below read DocumentText of the active document
  // straight from memory.
  CadHost host{{.saveFolder = "", .writeFiles = false}};
};

TEST_F(DocumentsTest, AssemblyComponentsKeepTheirSixteenValues) {
  ComPtr<HostAssemblyDocument> assembly;
  ASSERT_EQ(host.Application()->CreateAssemblyDocument(assembly.Put()), S_OK);
  ComPtr<HostComponent> component;
  ASSERT_EQ(assembly->AddComponent(BstrText("Mirrored_Bolt.sldprt").get(), 0, 0, 0, component.Put()), S_OK);
  // The sixteen values are stored exactly as given and printed in the same order in the transform
  // field.
  ASSERT_EQ(component->SetComponentTransform(
                Array::Doubles({1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 20, 30, 1, 0, 0, 0})),
            S_OK);
  // A three-value array is refused with E_INVALIDARG. The earlier sixteen values stay, as the
  // expected text shows.
  EXPECT_EQ(component->SetComponentTransform(Array::Doubles({1, 0, 0})), E_INVALIDARG);
  // Each update is counted, which is why the text ends with "updates 1".
  ASSERT_EQ(assembly->UpdateAssembly(), S_OK);
  const std::string text = DocumentText(*host.session().active);
  EXPECT_EQ(text,
            "document assembly \"Assem1\"\n"
            "component \"Mirrored_Bolt.sldprt\" position=[0,0,0] transform=[1,0,0,0,1,0,0,0,1,10,20,30,1,0,0,0]\n"
            "updates 1\n");
}

TEST_F(DocumentsTest, DrawingItemsGoOnTheCurrentLayerInTheCurrentColour) {
  ComPtr<HostDrawingDocument> drawing;
  ASSERT_EQ(host.Application()->CreateDrawingDocument(13, BstrText("").get(), 9, 0.0, 0.0, drawing.Put()), S_OK);
  VARIANT_BOOL created = VARIANT_FALSE;
  // Colour 0x00FFFF is written in decimal: 0xFFFF = 65535.
  ASSERT_EQ(drawing->CreateLayer(BstrText("calque5").get(), BstrText("").get(), 0x00FFFF, 0, 0, 1, &created), S_OK);
  EXPECT_EQ(created, VARIANT_TRUE);
  // A second layer with the same name is refused. The first layer keeps its empty description, and
  // the text shows it that way.
  ASSERT_EQ(drawing->CreateLayer(BstrText("calque5").get(), BstrText("again").get(), 0, 0, 0, 1, &created), S_OK);
  EXPECT_EQ(created, VARIANT_FALSE) << "the layer there stays";
  SHORT answer = 0;
  // SetCurrentLayer answers 0 for a layer that does not exist and 1 once it finds one.
  ASSERT_EQ(drawing->SetCurrentLayer(BstrText("nowhere").get(), &answer), S_OK);
  EXPECT_EQ(answer, 0);
  ASSERT_EQ(drawing->SetCurrentLayer(BstrText("calque5").get(), &answer), S_OK);
  EXPECT_EQ(answer, 1);
  // Lines created from now on take this colour and the current layer. 0x568CFC = 86·65536 +
  // 140·256 + 252 = 5672188, the value the line shows below.
  drawing->SetLineColour(0x568CFC);
  ComPtr<HostDocument> document;
  drawing.As(document);
  ComPtr<HostSketchItem> line;
  ASSERT_EQ(document->CreateLine(0, 0, 0, 0.1, 0.2, 0, line.Put()), S_OK);
  ASSERT_EQ(line->SetConstruction(1), S_OK);
  BstrText viewName;
  // The view comes back with a generated name, and SelectByName with the "DRAWINGVIEW" type finds
  // it by that name.
  ASSERT_EQ(drawing->CreateView(0.05, 0.15, 0.15, 0.25, 0, 3, 4, viewName.Put()), S_OK);
  EXPECT_EQ(OleToUtf8(viewName.get()), "Drawing View1");
  VARIANT_BOOL selected = VARIANT_FALSE;
  ASSERT_EQ(document->SelectByName(viewName.get(), BstrText("DRAWINGVIEW").get(), 0, 0, 0, &selected), S_OK);
  EXPECT_EQ(selected, VARIANT_TRUE);
  EXPECT_EQ(host.session().active->selection.size(), 1u);

  const std::string text = DocumentText(*host.session().active);
  EXPECT_TRUE(HasLine(text, "layer \"calque5\" description=\"\" colour=65535 style=0 width=0 visible=1")) << text;
  EXPECT_TRUE(HasLine(text, "view \"Drawing View1\" box=[0.05,0.15,0.15,0.25] options=0 first=3 second=4")) << text;
  EXPECT_TRUE(HasLine(text, "sketch line values=[0,0,0,0.1,0.2,0] layer=\"calque5\" colour=5672188 construction=1"))
      << text;
}

// The two parts get the titles Part1 and Part2. Closing "part2" in lower case works, so titles are
// matched ignoring case. Closing the active document makes the one opened before it active.
TEST_F(DocumentsTest, ClosingTheActiveDocumentActivatesThePreviousOne) {
  ComPtr<HostPartDocument> first, second;
  host.Application()->CreatePartDocument(first.Put());
  host.Application()->CreatePartDocument(second.Put());
  EXPECT_EQ(host.session().active->title, "Part2");
  ASSERT_EQ(host.Application()->CloseDocument(BstrText("part2").get()), S_OK);
  ComPtr<IDispatch> active;
  ASSERT_EQ(host.Application()->GetActiveDocument(active.Put()), S_OK);
  ComPtr<HostDocument> document;
  ASSERT_EQ(active.As(document), S_OK);
  EXPECT_EQ(host.session().active->title, "Part1");
  host.Application()->CloseDocument(BstrText("Part1").get());
  // With nothing open, GetActiveDocument still returns S_OK but hands back a null object.
  ASSERT_EQ(host.Application()->GetActiveDocument(active.Put()), S_OK);
  EXPECT_FALSE(active);
}

TEST_F(DocumentsTest, SelectionManagerAnswersTheSelectedFace) {
  ComPtr<HostPartDocument> part;
  host.Application()->CreatePartDocument(part.Put());
  ComPtr<HostBody> body;
  part->GetPartBody(body.Put());
  ComPtr<HostSurface> surface;
  body->CreatePlanarSurface(Array::Doubles({0, 0, 0}), Array::Doubles({0, 0, 1}), surface.Put());
  LONG status = 0;
  body->CreateFace(&status);
  Document& document = *host.session().active;
  // The body has only face 0, so index 1 cannot be selected; SelectFace counts faces from zero.
  EXPECT_FALSE(host.SelectFace(document, 1));
  ASSERT_TRUE(host.SelectFace(document, 0));

  ComPtr<HostDocument> asDocument;
  part.As(asDocument);
  ComPtr<HostSelectionManager> manager;
  ASSERT_EQ(asDocument->GetSelectionManager(manager.Put()), S_OK);
  LONG count = 0, type = 0;
  ASSERT_EQ(manager->GetSelectedObjectCount(&count), S_OK);
  EXPECT_EQ(count, 1);
  // The selection manager counts from one. Index 1 is the face, with type 2; index 2 lies past the
  // end and gives type 0; index 0 gives no object.
  ASSERT_EQ(manager->GetSelectedObjectType(1, &type), S_OK);
  EXPECT_EQ(type, 2);
  ComPtr<IDispatch> selected;
  ASSERT_EQ(manager->GetSelectedObject(1, selected.Put()), S_OK);
  ComPtr<HostEntity> entity;
  EXPECT_EQ(selected.As(entity), S_OK);
  ASSERT_EQ(manager->GetSelectedObjectType(2, &type), S_OK);
  EXPECT_EQ(type, 0);
  ASSERT_EQ(manager->GetSelectedObject(0, selected.Put()), S_OK);
  EXPECT_FALSE(selected);
}

TEST_F(DocumentsTest, MenuItemNeedsItsMenuAndToolbarsKeepTheirState) {
  LONG result = 9;
  // The item text names its menu after the "@". Until a menu called "&Catia" exists, the item is
  // not added and result is 0.
  ASSERT_EQ(host.Application()->AddMenuItem(1, BstrText("Get Catia ID@&Catia").get(), -1,
                                            BstrText("Brenvik@CallBack1@UpdateMenu1,").get(), &result),
            S_OK);
  EXPECT_EQ(result, 0) << "no such menu yet";
  host.Application()->AddMenu(1, BstrText("&Catia").get(), 5, &result);
  ASSERT_EQ(host.Application()->AddMenuItem(1, BstrText("Get Catia ID@&Catia").get(), -1,
                                            BstrText("Brenvik@CallBack1@UpdateMenu1,").get(), &result),
            S_OK);
  EXPECT_EQ(result, 1);

  LONG id = 0, state = 0;
  // The first toolbar added gets id 1 and starts with state 1. Hiding it is accepted and turns its
  // state to 0.
  ASSERT_EQ(host.Application()->AddToolbar(BstrText("Brenvik").get(), BstrText("Catia").get(), 101, 102, &id), S_OK);
  EXPECT_EQ(id, 1);
  host.Application()->GetToolbarState(BstrText("Brenvik").get(), id, 0, &state);
  EXPECT_EQ(state, 1);
  VARIANT_BOOL accepted = VARIANT_FALSE;
  ASSERT_EQ(host.Application()->HideToolbar(BstrText("Brenvik").get(), id, &accepted), S_OK);
  EXPECT_EQ(accepted, VARIANT_TRUE);
  host.Application()->GetToolbarState(BstrText("Brenvik").get(), id, 0, &state);
  EXPECT_EQ(state, 0);
  // Toolbar 0 was never made: its state is 0 and switching it does nothing.
  ASSERT_EQ(host.Application()->ShowToolbar(BstrText("Brenvik").get(), 0, &accepted), S_OK);
  EXPECT_EQ(accepted, VARIANT_FALSE);
  host.Application()->GetToolbarState(BstrText("Brenvik").get(), 0, 0, &state);
  EXPECT_EQ(state, 0);
}

}  // namespace
}  // namespace ov::host::test
