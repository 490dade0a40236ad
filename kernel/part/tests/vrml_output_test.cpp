// VRML text of parts, assemblies, instances and placements.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

#include "kernel/vrml_text.h"
#include "scene_fixture.h"

namespace ov::part::testing {
namespace {

class VrmlOutputTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    ASSERT_EQ(ov::testing::RegisterServer("OVOutside.so"), 0);
  }

  static HRESULT Export(IUnknown* object, float version, std::string& text) {
    ComPtr<IOVVrml> vrml;
    EXPECT_EQ(object->QueryInterface(IID_IOVVrml, vrml.PutVoid()), S_OK);
    BSTR out = reinterpret_cast<BSTR>(&out);  // a value the export must overwrite
    const HRESULT hr = vrml->ExportVRML(version, &out);
    if (FAILED(hr)) {
      EXPECT_EQ(out, nullptr) << "a failed export hands out no text";
      text.clear();
      return hr;
    }
    text = Take(out);
    return hr;
  }
  static std::string Text(IUnknown* object, float version) {
    std::string text;
    EXPECT_EQ(Export(object, version, text), S_OK);
    return text;
  }
};

TEST_F(VrmlOutputTest, EmptyPartAndAssemblyGiveTheirFrames) {
  auto part = PartWith(nullptr);
  EXPECT_EQ(Text(part.get(), 1.0f), "#VRML V1.0 ascii\r\nSeparator{\r\n}\r\n");
  auto assembly = Make<IOVAssembly>(CLSID_OVAssembly);
  EXPECT_EQ(Text(assembly.get(), 0.5f), "#VRML V2.0 utf8\r\nGroup { children [\r\n]}\r\n");
  EXPECT_EQ(Text(assembly.get(), 1.0f), "#VRML V1.0 ascii\r\nSeparator{\r\n}\r\n");
}

TEST_F(VrmlOutputTest, RefusedArguments) {
  auto part = PartWith(nullptr);
  std::string text;
  EXPECT_EQ(Export(part.get(), 0.5f, text), E_INVALIDARG);
  ComPtr<IOVVrml> vrml;
  ASSERT_EQ(part->QueryInterface(IID_IOVVrml, vrml.PutVoid()), S_OK);
  EXPECT_EQ(vrml->ExportVRML(1.0f, nullptr), E_POINTER);
  auto assembly = Make<IOVAssembly>(CLSID_OVAssembly);
  ASSERT_EQ(assembly->QueryInterface(IID_IOVVrml, vrml.PutVoid()), S_OK);
  EXPECT_EQ(vrml->ExportVRML(2.0f, nullptr), E_POINTER);
  // Below 1.0 the instances' parts refuse, and so does the assembly.
  AddInstance(assembly.get(), "A", part.get(), Placement().get());
  EXPECT_EQ(Export(assembly.get(), 0.5f, text), E_INVALIDARG);
}

TEST_F(VrmlOutputTest, PlacementLines) {
  struct Case {
    const char* name;
    float version;
    std::array<double, 3> t;
    std::array<double, 9> m;
    const char* expected;
  };
  const std::array<double, 9> identity{1, 0, 0, 0, 1, 0, 0, 0, 1};
  const std::array<double, 9> halfTurnX{1, 0, 0, 0, -1, 0, 0, 0, -1};
  const Case cases[] = {
      {"quarter turn, 1.0", 1.0f, {0, 0, 0}, kQuarterTurnZ,
       "Translation{ translation 0.000000 0.000000 0.000000 }"
       "Rotation{ rotation 0.000000 0.000000 -1.000000 -1.570796}\r\n"},
      {"quarter turn, 2.0", 2.0f, {0, 0, 0}, kQuarterTurnZ,
       "translation 0.000000 0.000000 0.000000  rotation 0.000000 0.000000 -1.000000 -1.570796\r\n"},
      {"half turn", 2.0f, {0, 0, 0}, halfTurnX,
       "translation 0.000000 0.000000 0.000000  rotation 1.000000 0.000000 0.000000 3.141593\r\n"},
      {"translation only, 1.0", 1.0f, {1.5, -2, 1e-7}, identity,
       "Translation{ translation 1.500000 -2.000000 0.000000 }\r\n"},
      {"translation only, 2.0", 2.0f, {1, 2, 3}, identity, "translation 1.000000 2.000000 3.000000 \r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Text(Placement(c.t, c.m).get(), c.version), c.expected);
  }
}

TEST_F(VrmlOutputTest, NumberThatIsNotFiniteFailsTheExport) {
  std::string text;
  EXPECT_EQ(Export(Placement({NAN, 0, 0}).get(), 1.0f, text), E_INVALIDARG);
  EXPECT_EQ(Export(Placement({0, INFINITY, 0}).get(), 2.0f, text), E_INVALIDARG);
}

// One instance of a part with one attribute and a solid, placed at (1, 2, 3).
TEST_F(VrmlOutputTest, NestingOfAnAssembly) {
  auto solid = Solid();
  auto part = PartWith(solid.get());
  AddAspect(part.get());
  auto assembly = Make<IOVAssembly>(CLSID_OVAssembly);
  AddInstance(assembly.get(), "A", part.get(), Placement({1, 2, 3}).get());

  EXPECT_EQ(Text(assembly.get(), 1.0f),
            "#VRML V1.0 ascii\r\nSeparator{\r\n"
            "Separator{\r\n"
            "Translation{ translation 1.000000 2.000000 3.000000 }\r\n"
            "#VRML V1.0 ascii\r\nSeparator{\r\nMaterial { diffuseColor 1 0 0 }Cube { }}\r\n"
            "}\r\n"
            "}\r\n");

  const std::string v2 = Text(assembly.get(), 2.0f);
  const std::string head =
      "#VRML V2.0 utf8\r\nGroup { children [\r\n"
      "Transform { \r\n"
      "translation 1.000000 2.000000 3.000000 \r\n"
      " children [#VRML V2.0 utf8\r\nGroup { children [\r\nShape {";
  const std::string tail = "]}\r\n]}\r\n]}\r\n";
  ASSERT_GE(v2.size(), head.size() + tail.size()) << v2;
  EXPECT_EQ(v2.substr(0, head.size()), head) << v2;
  EXPECT_EQ(v2.substr(v2.size() - tail.size()), tail) << v2;
  EXPECT_NE(v2.find("IndexedFaceSet"), std::string::npos) << v2;
  EXPECT_EQ(v2.find("Material { diffuseColor 1 0 0 }"), std::string::npos) << "attributes take part by drawing";
  EXPECT_NE(v2.find("diffuseColor 1 0 0"), std::string::npos) << "the aspect's colour was drawn";
}

// Attributes of the assembly and of the instance open their nodes in 1.0 and
// take part only by drawing in 2.0.
TEST_F(VrmlOutputTest, AttributesOfAssemblyAndInstance) {
  auto part = PartWith(nullptr);
  auto assembly = Make<IOVAssembly>(CLSID_OVAssembly);
  AddAspect(assembly.get());
  auto instance = AddInstance(assembly.get(), "A", part.get(), Placement().get());
  AddAspect(instance.get());
  EXPECT_EQ(Text(assembly.get(), 1.0f),
            "#VRML V1.0 ascii\r\nSeparator{\r\n"
            "Material { diffuseColor 1 0 0 }"
            "Separator{\r\n"
            "Material { diffuseColor 1 0 0 }"
            "Translation{ translation 0.000000 0.000000 0.000000 }\r\n"
            "#VRML V1.0 ascii\r\nSeparator{\r\n}\r\n"
            "}\r\n"
            "}\r\n");
  EXPECT_EQ(Text(assembly.get(), 2.0f).find("Material { diffuseColor"), std::string::npos);
}

TEST_F(VrmlOutputTest, AssemblyWritesItsInstancesNewestFirst) {
  auto part = PartWith(nullptr);
  auto assembly = Make<IOVAssembly>(CLSID_OVAssembly);
  AddInstance(assembly.get(), "Older", part.get(), Placement({1, 0, 0}).get());
  AddInstance(assembly.get(), "Newer", part.get(), Placement({2, 0, 0}).get());
  const std::string text = Text(assembly.get(), 1.0f);
  const auto newer = text.find("translation 2.000000");
  const auto older = text.find("translation 1.000000");
  ASSERT_NE(newer, std::string::npos) << text;
  ASSERT_NE(older, std::string::npos) << text;
  EXPECT_LT(newer, older) << text;
}

// An assembly's whole text, asked in one call, is its header, each instance's
// own text as that instance hands it out (newest first) and its closing, in
// both versions: a part met twice (placed apart, turned), a sub-assembly, a
// solid whose text ends in a word, attributes on the assembly and an
// instance. The instances' texts are each checked on what they place.
TEST_F(VrmlOutputTest, AnAssemblysWholeTextIsItsInstancesOwnTextsInItsFrame) {
  auto boxed = Solid();
  boxed->vrml = "Separator { Cube { } } USE Wheel";
  auto shared = PartWith(boxed.get());
  AddAspect(shared.get());
  auto drawn = Solid();
  drawn->vrml.clear();  // the outside exporter's text of its triangle
  auto inner = Make<IOVAssembly>(CLSID_OVAssembly);
  AddInstance(inner.get(), "Inner", PartWith(drawn.get()).get(), Placement({0, 0, 5}).get());
  auto assembly = Make<IOVAssembly>(CLSID_OVAssembly);
  AddAspect(assembly.get());
  std::vector<ComPtr<IOVInstance>> instances;  // oldest first
  instances.push_back(AddInstance(assembly.get(), "A", shared.get(), Placement({1, 2, 3}).get()));
  instances.push_back(AddInstance(assembly.get(), "B", shared.get(), Placement({-4, 0, 0}, kQuarterTurnZ).get()));
  instances.push_back(AddInstance(assembly.get(), "Sub", inner.get(), Placement({0, 7, 0}).get()));
  AddAspect(instances[1].get());
  const char* placed[] = {"translation 1.000000 2.000000 3.000000", "translation -4.000000 0.000000 0.000000",
                          "translation 0.000000 7.000000 0.000000"};
  for (const float version : {1.0f, 2.0f}) {
    SCOPED_TRACE(version);
    const bool v1 = version == 1.0f;
    std::string expected = v1 ? "#VRML V1.0 ascii\r\nSeparator{\r\nMaterial { diffuseColor 1 0 0 }"
                              : "#VRML V2.0 utf8\r\nGroup { children [\r\n";
    std::vector<std::string> own(instances.size());
    for (std::size_t k = instances.size(); k-- > 0;) {
      own[k] = Text(instances[k].get(), version);
      EXPECT_EQ(own[k].rfind(v1 ? "Separator{\r\n" : "Transform { \r\n", 0), 0u) << own[k];
      EXPECT_NE(own[k].find(placed[k]), std::string::npos) << own[k];
      EXPECT_EQ(own[k].substr(own[k].size() - (v1 ? 3 : 4)), v1 ? "}\r\n" : "]}\r\n") << own[k];
      expected += own[k];
    }
    expected += v1 ? "}\r\n" : "]}\r\n";
    EXPECT_EQ(Text(assembly.get(), version), expected);
    // The shared part is written whole in both of its instances; the
    // sub-assembly's instance holds its own instance, placed.
    for (std::size_t k : {0u, 1u})
      EXPECT_NE(own[k].find(v1 ? "USE Wheel\r\n}\r\n" : "IndexedFaceSet"), std::string::npos) << own[k];
    EXPECT_NE(own[2].find("translation 0.000000 0.000000 5.000000"), std::string::npos) << own[2];
    EXPECT_NE(own[2].find("IndexedFaceSet"), std::string::npos) << own[2];
    EXPECT_NE(own[0], own[1]);
  }
}

// A part or sub-assembly that several instances share is drawn (2.0) or asked
// for its solid's text (1.0) once in an assembly's whole text, and written
// in full wherever it is placed: the whole text is still its instances' own
// texts, each of which draws it again.
TEST_F(VrmlOutputTest, ASharedPartIsDrawnOncePerExportAndWrittenWhereverItIsPlaced) {
  auto solid = Solid();
  solid->vrml = "Cube { } USE Wheel";
  auto shared = PartWith(solid.get());
  auto innerSolid = Solid();
  innerSolid->vrml = "Sphere { }";
  auto inner = Make<IOVAssembly>(CLSID_OVAssembly);
  AddInstance(inner.get(), "Inner", PartWith(innerSolid.get()).get(), Placement({0, 0, 5}).get());
  AddInstance(inner.get(), "Again", shared.get(), Placement({0, 0, 6}).get());
  auto assembly = Make<IOVAssembly>(CLSID_OVAssembly);
  std::vector<ComPtr<IOVInstance>> instances;  // oldest first
  for (int k = 0; k < 3; ++k)
    instances.push_back(AddInstance(assembly.get(), "P", shared.get(), Placement({double(k), 0, 0}, kQuarterTurnZ).get()));
  for (int k = 0; k < 2; ++k)
    instances.push_back(AddInstance(assembly.get(), "S", inner.get(), Placement({0, double(k + 10), 0}).get()));
  for (const float version : {1.0f, 2.0f}) {
    SCOPED_TRACE(version);
    const bool v1 = version == 1.0f;
    solid->renders = solid->exports = innerSolid->renders = innerSolid->exports = 0;
    const std::string whole = Text(assembly.get(), version);
    EXPECT_EQ(v1 ? solid->exports : solid->renders, 1);
    EXPECT_EQ(v1 ? innerSolid->exports : innerSolid->renders, 1);
    std::string expected = v1 ? "#VRML V1.0 ascii\r\nSeparator{\r\n" : "#VRML V2.0 utf8\r\nGroup { children [\r\n";
    for (std::size_t k = instances.size(); k-- > 0;) {
      const std::string own = Text(instances[k].get(), version);
      const std::string at = k < 3 ? VrmlFixed(double(k)) + " 0.000000 0.000000" : "0.000000 " + VrmlFixed(double(k + 7)) + " 0.000000";
      EXPECT_NE(own.find("translation " + at), std::string::npos) << own;
      if (v1) {
        EXPECT_NE(own.find("Cube { } USE Wheel\r\n}\r\n"), std::string::npos) << own;
        EXPECT_EQ(own.find("Sphere { }") != std::string::npos, k >= 3) << own;
      }
      expected += own;
    }
    expected += v1 ? "}\r\n" : "]}\r\n";
    EXPECT_EQ(whole, expected);
    // Asked one by one, each instance drew its part again.
    EXPECT_EQ(v1 ? solid->exports : solid->renders, 1 + 3 + 2);
  }
}

// Below 1.0 an instance of a sub-assembly writes the same node form as for 2.0.
TEST_F(VrmlOutputTest, NestedSubAssemblyBelowVersionOneStaysOneNode) {
  auto inner = Make<IOVAssembly>(CLSID_OVAssembly);
  auto outer = Make<IOVAssembly>(CLSID_OVAssembly);
  AddInstance(outer.get(), "Sub", inner.get(), Placement({1, 0, 0}).get());
  EXPECT_EQ(Text(outer.get(), 0.5f),
            "#VRML V2.0 utf8\r\nGroup { children [\r\n"
            "Transform { \r\ntranslation 1.000000 0.000000 0.000000 \r\n"
            " children [#VRML V2.0 utf8\r\nGroup { children [\r\n]}\r\n"
            "]}\r\n"
            "]}\r\n");
}

TEST_F(VrmlOutputTest, FailingChildFailsTheWholeExport) {
  auto solid = Solid();
  solid->vrmlResult = E_ACCESSDENIED;
  auto part = PartWith(solid.get());
  auto assembly = Make<IOVAssembly>(CLSID_OVAssembly);
  AddInstance(assembly.get(), "A", part.get(), Placement().get());
  std::string text;
  EXPECT_EQ(Export(part.get(), 1.0f, text), E_ACCESSDENIED);
  EXPECT_EQ(Export(assembly.get(), 1.0f, text), E_ACCESSDENIED);
  solid->renderResult = E_ACCESSDENIED;  // version 2.0 draws the solid instead
  EXPECT_EQ(Export(part.get(), 2.0f, text), E_ACCESSDENIED);
}

TEST_F(VrmlOutputTest, VersionTwoNeedsTheRecorder) {
  ov::testing::TempRegistry bare;  // a registry without the recorder
  auto part = PartWith(Solid().get());
  std::string text;
  EXPECT_TRUE(FAILED(Export(part.get(), 2.0f, text)));
  EXPECT_EQ(Text(part.get(), 1.0f), "#VRML V1.0 ascii\r\nSeparator{\r\nCube { }}\r\n");
}

// A decimal comma would make the text unreadable.
TEST_F(VrmlOutputTest, NumbersIgnoreTheLocale) {
  const std::string before = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
  std::string text = Text(Placement({1.5, 0, 0}, kQuarterTurnZ).get(), 1.0f);
  std::setlocale(LC_ALL, before.c_str());
  EXPECT_EQ(text,
            "Translation{ translation 1.500000 0.000000 0.000000 }"
            "Rotation{ rotation 0.000000 0.000000 -1.000000 -1.570796}\r\n");
}

// A chain of sub-assemblies, each the only instance of the one above it, down
// to a part whose solid's text holds characters past ASCII and past Latin-1
// and ends in a word: every level's text is the documented nesting of the texts
// below it, written by hand here, and a sub-assembly's own text is the same
// whether asked for alone or met inside its parent.
TEST_F(VrmlOutputTest, DeepAssemblyNestsEveryLevelWhole) {
  constexpr int kDepth = 60;
  auto solid = Solid();
  solid->vrml = "Separator { Info { string \"\xC3\xB8rsted \xE2\x9C\x93\" } } USE Wheel";
  auto part = PartWith(solid.get());
  std::vector<ComPtr<IOVAssembly>> levels;
  for (int k = 0; k < kDepth; ++k) levels.push_back(Make<IOVAssembly>(CLSID_OVAssembly));
  AddInstance(levels.back().get(), "Leaf", part.get(), Placement({1, 0, 0}).get());
  for (int k = kDepth - 2; k >= 0; --k)
    AddInstance(levels[k].get(), "Sub", levels[k + 1].get(), Placement({0, 0, double(k)}).get());

  const auto translation = [](double z) {
    return "Translation{ translation 0.000000 0.000000 " + VrmlFixed(z) + " }\r\n";
  };
  std::string expected = "#VRML V1.0 ascii\r\nSeparator{\r\n" + solid->vrml + "\r\n}\r\n";
  expected = "#VRML V1.0 ascii\r\nSeparator{\r\nSeparator{\r\n"
             "Translation{ translation 1.000000 0.000000 0.000000 }\r\n" + expected + "}\r\n}\r\n";
  std::vector<std::string> byLevel(kDepth);
  byLevel[kDepth - 1] = expected;
  for (int k = kDepth - 2; k >= 0; --k) {
    expected = "#VRML V1.0 ascii\r\nSeparator{\r\nSeparator{\r\n" + translation(k) + expected + "}\r\n}\r\n";
    byLevel[static_cast<std::size_t>(k)] = expected;
  }
  EXPECT_EQ(Text(levels[0].get(), 1.0f), byLevel[0]);
  for (int k : {1, kDepth / 2, kDepth - 1}) EXPECT_EQ(Text(levels[k].get(), 1.0f), byLevel[k]) << "level " << k;
}

}  // namespace
}  // namespace ov::part::testing
