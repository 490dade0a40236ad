// What independent readers make of this system's output: every VRML text of
// parts, assemblies and instances goes through Debian's tovrmlx3d (which
// exits 0 even on errors, so its standard error must stay empty), in the C
// locale and in a German one; part documents open in python3-olefile with one
// "Contents" stream and the document's class. A reader that is not installed
// skips its test.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>

#include "scene_fixture.h"
#include "testing/outside_tools.h"

namespace ov::part::testing {
namespace {

class InteropTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    for (const char* server : {"OVOutside.so", "OVPersist.so"})
      ASSERT_EQ(ov::testing::RegisterServer(server), 0) << server;
    folder_ = std::filesystem::temp_directory_path() /
              ("ovpart-interop-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    SceneTest::TearDown();
  }

  // A part with a material and a solid that the outside exporter writes.
  static ComPtr<IOVPart> DrawnPart() {
    auto solid = Solid();
    solid->vrml.clear();
    auto part = PartWith(solid.get());
    AddAspect(part.get(), 0.25f);
    return part;
  }

  // An assembly of the part turned a quarter about z, turned half about x,
  // and a sub-assembly holding it turned about (1, 1, 1) and moved.
  static ComPtr<IOVAssembly> NestedAssembly() {
    auto part = DrawnPart();
    auto sub = Make<IOVAssembly>(CLSID_OVAssembly);
    // A third of a turn about (1, 1, 1) takes x to y, y to z and z to x.
    AddInstance(sub.get(), "Inner", part.get(), Placement({0, 0, 5}, {0, 1, 0, 0, 0, 1, 1, 0, 0}).get());
    auto assembly = Make<IOVAssembly>(CLSID_OVAssembly);
    AddAspect(assembly.get());
    AddInstance(assembly.get(), "A", part.get(), Placement({1, 2, 3}, kQuarterTurnZ).get());
    AddInstance(assembly.get(), "B", part.get(), Placement({-1, 0, 0}, {1, 0, 0, 0, -1, 0, 0, 0, -1}).get());
    auto sub_instance = AddInstance(assembly.get(), "Sub", sub.get(), Placement({0, 4, 0}).get());
    AddAspect(sub_instance.get());
    return assembly;
  }

  static std::string Export(IUnknown* object, float version) {
    ComPtr<IOVVrml> vrml;
    EXPECT_EQ(object->QueryInterface(IID_IOVVrml, vrml.PutVoid()), S_OK);
    BSTR text = nullptr;
    EXPECT_EQ(vrml->ExportVRML(version, &text), S_OK);
    return Take(text);
  }

  // Every text the tests write, by name.
  std::vector<std::pair<std::string, std::string>> Texts() {
    std::vector<std::pair<std::string, std::string>> texts;
    auto part = DrawnPart();
    auto assembly = NestedAssembly();
    auto empty = Make<IOVAssembly>(CLSID_OVAssembly);
    auto outer = Make<IOVAssembly>(CLSID_OVAssembly);
    AddInstance(outer.get(), "Empty", empty.get(), Placement({1, 0, 0}, kQuarterTurnZ).get());
    for (float version : {1.0f, 2.0f}) {
      const std::string v = version == 1.0f ? "1" : "2";
      texts.emplace_back("part" + v, Export(part.get(), version));
      texts.emplace_back("assembly" + v, Export(assembly.get(), version));
    }
    texts.emplace_back("nested empty assemblies below 1", Export(outer.get(), 0.5f));
    // The nesting example of the golden texts: a part whose solid writes a cube.
    auto cubePart = PartWith(Solid().get());
    AddAspect(cubePart.get());
    auto nesting = Make<IOVAssembly>(CLSID_OVAssembly);
    AddInstance(nesting.get(), "A", cubePart.get(), Placement({1, 2, 3}).get());
    texts.emplace_back("nesting example 1", Export(nesting.get(), 1.0f));
    texts.emplace_back("nesting example 2", Export(nesting.get(), 2.0f));
    return texts;
  }

  void ExpectReadable(const std::vector<std::pair<std::string, std::string>>& texts) {
    const std::string tool = ov::testing::FindTool("tovrmlx3d");
    if (tool.empty()) GTEST_SKIP() << "tovrmlx3d (Debian package view3dscene) is not installed";
    int n = 0;
    for (const auto& [name, text] : texts) {
      SCOPED_TRACE(name);
      const std::string path = (folder_ / ("model" + std::to_string(n++) + ".wrl")).string();
      std::ofstream(path, std::ios::binary) << text;
      const auto run = ov::testing::RunTool(tool, {path}, folder_.string());
      EXPECT_EQ(run.exitCode, 0);
      EXPECT_EQ(run.errors, "") << text;
      const bool drawsTheSolid = name.rfind("nested", 0) != 0 && name != "nesting example 1";
      EXPECT_EQ(run.output.find("IndexedFaceSet") != std::string::npos, drawsTheSolid) << run.output;
    }
  }

  std::filesystem::path folder_;
};

TEST_F(InteropTest, VrmlTextsReadInTovrmlx3d) { ExpectReadable(Texts()); }

TEST_F(InteropTest, VrmlTextsReadInTovrmlx3dUnderAGermanLocale) {
  const std::string before = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
  const auto texts = Texts();
  std::setlocale(LC_ALL, before.c_str());
  for (const auto& [name, text] : texts) EXPECT_EQ(text.find(','), text.find(",\r\n")) << name << ": " << text;
  ExpectReadable(texts);
}

TEST_F(InteropTest, PartDocumentsOpenInOlefile) {
  const std::string python = ov::testing::FindPythonWith("olefile");
  if (python.empty()) GTEST_SKIP() << "python3-olefile is not installed";
  const char* script =
      "import sys, olefile\n"
      "ole = olefile.OleFileIO(sys.argv[1], raise_defects=olefile.DEFECT_INCORRECT)\n"
      "streams = ole.listdir(streams=True, storages=False)\n"
      "assert streams == [['Contents']], streams\n"
      "assert ole.root.clsid == sys.argv[2], ole.root.clsid\n"
      "assert ole.get_size('Contents') > 0\n";
  struct Document {
    IOVParts* document;
    CLSID clsid;
    const char* file;
  };
  // Without the fake solid, which is no persistent object.
  auto plain = Make<IOVPart>(CLSID_OVPart);
  auto plainAssembly = Make<IOVAssembly>(CLSID_OVAssembly);
  AddInstance(plainAssembly.get(), "A", plain.get(), Placement({1, 2, 3}, kQuarterTurnZ).get());
  ComPtr<IOVParts> plainDoc, plainAssemblyDoc;
  ASSERT_EQ(plain->QueryInterface(IID_IOVParts, plainDoc.PutVoid()), S_OK);
  ASSERT_EQ(plainAssembly->QueryInterface(IID_IOVParts, plainAssemblyDoc.PutVoid()), S_OK);
  for (const Document& d : {Document{plainDoc.get(), CLSID_OVPart, "part.ovp"},
                            Document{plainAssemblyDoc.get(), CLSID_OVAssembly, "assembly.ovp"}}) {
    SCOPED_TRACE(d.file);
    const std::string path = (folder_ / d.file).string();
    ASSERT_EQ(d.document->SaveAs(BstrText(path.c_str()).get()), S_OK);
    std::string clsid = GuidToString(d.clsid);
    clsid = clsid.substr(1, clsid.size() - 2);
    const auto run = ov::testing::RunTool(python, {"-c", script, path, clsid}, folder_.string());
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
  }
}

}  // namespace
}  // namespace ov::part::testing
