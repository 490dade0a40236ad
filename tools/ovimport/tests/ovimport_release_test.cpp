// ovimport run in this process: the saved document is drawn from the model the
// file server imported, not read back from its file, so no second model
// weighs on memory beside the first; an assembly is drawn instance by
// instance, never held whole; what it makes is the drawing of the saved
// document to the byte.
#include <gmock/gmock.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "catia_testing/acceptance_models.h"
#include "catia_testing/drawn_solids.h"
#include "document_drawing.h"
#include "import_client.h"
#include "import_programs.h"
#include "kernel/part_interfaces.h"
#include "kernel/vrml_interfaces.h"
#include "platform/com.h"
#include "platform/com_ptr.h"
#include "platform/library.h"
#include "platform/owned_values.h"
#include "platform/registry.h"

namespace ov::import_test {
namespace {

namespace fs = std::filesystem;

// The servers, beside this program: found before any test moves the working
// folder.
const fs::path kServers = fs::absolute(fs::path(testing::BinDir()));

// Objects alive in a server module: whether its DllCanUnloadNow says it may
// unload (S_OK: none).
HRESULT ObjectsAliveIn(const std::string& module) {
  HMODULE loaded = LoadLibraryA((kServers / module).c_str());
  if (!loaded) return E_FAIL;
  const auto canUnload = reinterpret_cast<LPFNCANUNLOADNOW>(GetProcAddress(loaded, "DllCanUnloadNow"));
  const HRESULT answer = canUnload ? canUnload() : E_FAIL;
  FreeLibrary(loaded);
  return answer;
}

class OvimportReleaseTest : public ImportProgramTest {
 protected:
  // Runs ovimport in this process; before the drawing, asks every server that
  // holds a model whether anything of it is alive.
  int RunInProcess(const std::string& file) {
    request_.file = file;
    request_.outFolder = (work_ / "out").string();
    std::FILE* out = std::fopen((work_ / "run.out").c_str(), "w+");
    std::FILE* errors = std::fopen((work_ / "run.err").c_str(), "w+");
    const int code = ovimport::RunImport(request_, out, errors, [&] {
      ++drawings_;
      if (beforeDrawing_) beforeDrawing_();
      for (const char* module : {"Brenvik.so", "OVSolid.so", "OVGeometry.so", "OVPart.so", "OVPersist.so"})
        alive_.push_back(std::string(module) + (ObjectsAliveIn(module) == S_OK ? ": none" : ": alive"));
    });
    std::fclose(out);
    std::fclose(errors);
    return code;
  }

  // The saved assembly (or part) loaded through the part server, as any
  // client loads it.
  static ComPtr<IOVParts> LoadAssembly(const fs::path& document, bool part = false) {
    ComPtr<IOVParts> assembly;
    EXPECT_EQ(CoCreateInstance(part ? CLSID_OVPart : CLSID_OVAssembly, nullptr, CLSCTX_INPROC_SERVER,
                               part ? IID_IOVPart : IID_IOVAssembly, assembly.PutVoid()),
              S_OK);
    if (assembly) {
      EXPECT_EQ(assembly->LoadFrom(BstrText(document.string()).get()), S_OK);
    }
    return assembly;
  }

  // The whole text the assembly's own ExportVRML gives, in UTF-8.
  static std::string WholeText(IOVParts& assembly) {
    ComPtr<IOVVrml> vrml;
    EXPECT_EQ(assembly.QueryInterface(IID_IOVVrml, vrml.PutVoid()), S_OK);
    BstrText text;
    if (vrml) {
      EXPECT_EQ(vrml->ExportVRML(2.0f, text.Put()), S_OK);
    }
    return BstrUtf8(text.get());
  }

  struct ComSession {
    ComSession() { CoInitialize(nullptr); }
    ~ComSession() { CoUninitialize(); }
  };

  ovimport::Request request_;
  std::function<void()> beforeDrawing_;
  int drawings_ = 0;
  std::vector<std::string> alive_;
};

// No document is being read while the drawing is made: the persistence
// server holds nothing then, while the model the file server imported is
// alive, and that is what is drawn.
TEST_F(OvimportReleaseTest, TheImportedModelIsDrawnAndNoSecondModelIsReadBack) {
  const auto model = catia_testing::MakeSolidRowModel(3, 1);
  const std::string file = Write("row.model", model.file);
  ASSERT_EQ(RunInProcess(file), ovimport::kMade) << Read(work_ / "run.err");
  EXPECT_EQ(drawings_, 1);
  EXPECT_THAT(alive_, ::testing::ElementsAre("Brenvik.so: alive", "OVSolid.so: alive", "OVGeometry.so: alive",
                                             "OVPart.so: none", "OVPersist.so: none"));
  // Once the run is over, nothing of either is left.
  for (const char* module : {"Brenvik.so", "OVSolid.so", "OVGeometry.so", "OVPart.so", "OVPersist.so"})
    EXPECT_EQ(ObjectsAliveIn(module), S_OK) << module;
  // The documents as ovimport always made them: the assembly of the four
  // solids, drawn closed in their places.
  EXPECT_THAT(Read(work_ / "run.out"), ::testing::HasSubstr("assembly document, 4 solids"));
  catia_testing::ExpectDrawnAsKnown(Read(work_ / "out" / "row.wrl"), model.solids);
}

// A part document (one solid) is drawn as the saved part's own text, to the
// byte, followed by the frame alone.
TEST_F(OvimportReleaseTest, APartsDrawingIsTheSavedPartsWholeText) {
  for (const auto& [boxes, cylinders] : {std::pair{1, 0}, std::pair{0, 1}}) {
    const auto model = catia_testing::MakeSolidRowModel(boxes, cylinders);
    const std::string file = Write("one.model", model.file);
    ASSERT_EQ(RunInProcess(file), ovimport::kMade) << Read(work_ / "run.err");
    EXPECT_THAT(Read(work_ / "run.out"), ::testing::HasSubstr("part document, 1 solid"));
    const std::string drawn = Read(work_ / "out" / "one.wrl");
    const ComSession com;
    const ComPtr<IOVParts> part = LoadAssembly(work_ / "out" / "one.ovp", true);
    ASSERT_TRUE(part);
    const std::string whole = WholeText(*part.get());
    ASSERT_THAT(whole, ::testing::StartsWith("#VRML V2.0 utf8\r\nGroup { children [\r\n")) << cylinders;
    ASSERT_EQ(drawn.substr(0, whole.size()), whole) << cylinders;
    EXPECT_THAT(drawn.substr(whole.size()), ::testing::StartsWith("# Framed on the model's box by ovimport\n"));
    catia_testing::ExpectDrawnAsKnown(drawn, model.solids);
  }
}

// Drawn piece by piece, the assembly's drawing is its own whole text to the
// byte, its instances in its list's order, followed by the frame alone.
TEST_F(OvimportReleaseTest, AnAssemblysDrawingIsItsWholeTextWrittenInstanceByInstance) {
  const auto model = catia_testing::MakeSolidRowModel(3, 1);
  const std::string file = Write("row.model", model.file);
  ASSERT_EQ(RunInProcess(file), ovimport::kMade) << Read(work_ / "run.err");
  const std::string drawn = Read(work_ / "out" / "row.wrl");
  const ComSession com;
  const ComPtr<IOVParts> assembly = LoadAssembly(work_ / "out" / "row.ovp");
  ASSERT_TRUE(assembly);
  const std::string whole = WholeText(*assembly.get());
  // Four solids: four instance texts, each its own.
  ASSERT_THAT(whole, ::testing::StartsWith("#VRML V2.0 utf8\r\nGroup { children [\r\nTransform { \r\n"));
  std::vector<std::string> pieces;
  ASSERT_EQ(ovimport::DrawDocument(*assembly.get(), [&](std::string_view piece) { pieces.emplace_back(piece); }), S_OK);
  ASSERT_EQ(pieces.size(), 6u);
  std::string joined;
  for (const std::string& piece : pieces) joined += piece;
  EXPECT_EQ(joined, whole);
  EXPECT_EQ(pieces.front(), "#VRML V2.0 utf8\r\nGroup { children [\r\n");
  EXPECT_EQ(pieces.back(), "]}\r\n");
  for (std::size_t i = 1; i + 1 < pieces.size(); ++i) {
    EXPECT_THAT(pieces[i], ::testing::StartsWith("Transform { \r\n")) << i;
    EXPECT_THAT(pieces[i], ::testing::EndsWith("]}\r\n")) << i;
    for (std::size_t j = 1; j < i; ++j) EXPECT_NE(pieces[i], pieces[j]) << i << " " << j;
  }
  ASSERT_EQ(drawn.substr(0, whole.size()), whole);
  const std::string frame = drawn.substr(whole.size());
  EXPECT_THAT(frame, ::testing::StartsWith("# Framed on the model's box by ovimport\nNavigationInfo {\n"));
  EXPECT_THAT(frame, ::testing::EndsWith("description \"The whole model\"\n}\n"));
  EXPECT_EQ(frame.find("Transform"), std::string::npos);
}

// An instance whose drawing fails (here its part finds no recorder to draw
// with) fails the run, and no document is put in place nor left pending.
TEST_F(OvimportReleaseTest, AnInstanceThatCannotBeDrawnFailsTheRunAndLeavesNoDocument) {
  const auto model = catia_testing::MakeSolidRowModel(2, 0);
  const std::string file = Write("row.model", model.file);
  beforeDrawing_ = [] {
    RegDeleteTreeA(HKEY_CLASSES_ROOT, ("CLSID\\" + GuidToString(CLSID_OVVrmlRecorder)).c_str());
  };
  EXPECT_EQ(RunInProcess(file), ovimport::kFailed);
  EXPECT_THAT(Read(work_ / "run.err"), ::testing::HasSubstr("ovimport: ExportVRML failed (0x"));
  EXPECT_THAT(Read(work_ / "run.out"), ::testing::Not(::testing::HasSubstr("made ")));
  for (const std::string& name : Listing(work_ / "out")) {
    EXPECT_THAT(name, ::testing::Not(::testing::HasSubstr(".wrl"))) << name;
    EXPECT_THAT(name, ::testing::Not(::testing::HasSubstr(".ovp"))) << name;
  }
}

}  // namespace
}  // namespace ov::import_test
