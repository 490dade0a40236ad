// OVMaterialAspectDefinition: properties and the colour forms they accept,
// the renderer calls around drawing, the VRML text and the record.
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "appearance_fixture.h"
#include "testing/help_string.h"
#include "testing/recording_renderer.h"

namespace ov::appearance::testing {
namespace {

using Color = std::array<double, 3>;

// A one-dimensional SAFEARRAY of count elements with lower bound 0, the bound the colour getters
// are also expected to hand back.
SAFEARRAY* Vector(VARTYPE type, LONG count) {
  SAFEARRAYBOUND bound{static_cast<ULONG>(count), 0};
  return SafeArrayCreate(type, 1, &bound);
}

// Makes value a VT_ARRAY of type holding items in order; T must have the size of type, since
// SafeArrayPutElement copies one element's bytes from &item. The variant then owns the array, so
// the caller clears it, here through OwnedVariant.
template <class T>
void PutPlain(VARIANT& value, VARTYPE type, std::initializer_list<T> items) {
  value.vt = static_cast<VARTYPE>(VT_ARRAY | type);
  value.parray = Vector(type, static_cast<LONG>(items.size()));
  LONG i = 0;
  for (T item : items) {
    ASSERT_EQ(SafeArrayPutElement(value.parray, &i, &item), S_OK);
    ++i;
  }
}

// A VT_VARIANT array with one element per fill, in order. SafeArrayPutElement copies each variant
// into the array, so clearing the local one afterwards frees only the local copy, such as the BSTR
// that Text allocates, and the caller owns the returned array.
SAFEARRAY* VariantVector(std::initializer_list<std::function<void(VARIANT&)>> fills) {
  SAFEARRAY* array = Vector(VT_VARIANT, static_cast<LONG>(fills.size()));
  LONG i = 0;
  for (const auto& fill : fills) {
    VARIANT element;
    VariantInit(&element);
    fill(element);
    EXPECT_EQ(SafeArrayPutElement(array, &i, &element), S_OK);
    VariantClear(&element);
    ++i;
  }
  return array;
}

// Element makers for VariantVector, one per variant type that the colour cases use.
std::function<void(VARIANT&)> R8(double d) {
  return [d](VARIANT& v) { v.vt = VT_R8, v.dblVal = d; };
}
std::function<void(VARIANT&)> R4(float f) {
  return [f](VARIANT& v) { v.vt = VT_R4, v.fltVal = f; };
}
std::function<void(VARIANT&)> I4(LONG l) {
  return [l](VARIANT& v) { v.vt = VT_I4, v.lVal = l; };
}
std::function<void(VARIANT&)> I2(SHORT s) {
  return [s](VARIANT& v) { v.vt = VT_I2, v.iVal = s; };
}
std::function<void(VARIANT&)> Text(const char16_t* t) {
  return [t](VARIANT& v) { v.vt = VT_BSTR, v.bstrVal = SysAllocString(t); };
}

class MaterialTest : public AppearanceTest {
 protected:
  void SetUp() override {
    AppearanceTest::SetUp();
    material_ = Create<IOVMaterialAspectDefinition>(CLSID_OVMaterialAspectDefinition);
    ASSERT_TRUE(material_);
  }

  // Reads a colour through a getter chosen by member pointer and checks that it comes as a
  // zero-based VT_ARRAY | VT_R8; on another type it returns {-1, -1, -1}, which no expected colour
  // matches, instead of reading the array as doubles. The OwnedVariant frees the array on return.
  static Color ColorOf(HRESULT (STDMETHODCALLTYPE IOVMaterialAspectDefinition::*get)(VARIANT*),
                       IOVMaterialAspectDefinition* material) {
    OwnedVariant owned;
    VARIANT& value = *owned.Put();
    EXPECT_EQ((material->*get)(&value), S_OK);
    EXPECT_EQ(value.vt, VT_ARRAY | VT_R8);
    Color color{-1, -1, -1};
    if (value.vt != (VT_ARRAY | VT_R8)) return color;
    LONG lower = -1;
    EXPECT_EQ(SafeArrayGetLBound(value.parray, 1, &lower), S_OK);
    EXPECT_EQ(lower, 0);
    for (LONG i = 0; i < 3; ++i) EXPECT_EQ(SafeArrayGetElement(value.parray, &i, &color[i]), S_OK);
    return color;
  }
  void SetEmissive(std::initializer_list<double> rgb) {
    OwnedVariant owned;
    VARIANT& value = *owned.Put();
    PutPlain<double>(value, VT_R8, rgb);
    ASSERT_EQ(material_->put_emissiveColor(value), S_OK);
  }
  // Applies and then restores with the same save flag and returns the renderer's log of both, so a
  // test sees exactly what the save flag adds.
  std::string Transcript(ov::testing::RecordingRenderer* renderer, VARIANT_BOOL save) {
    auto aspect = As<IOVRenderAspect>(material_.get());
    EXPECT_EQ(aspect->ApplyAspect(static_cast<DMGLRenderer*>(renderer), save), S_OK);
    EXPECT_EQ(aspect->RestoreAspect(static_cast<DMGLRenderer*>(renderer), save), S_OK);
    return renderer->Transcript();
  }

  ComPtr<IOVMaterialAspectDefinition> material_;
};

// A new material's transparency is 1, the renderer's alpha for opaque, and not a VRML
// transparency.
TEST_F(MaterialTest, NewMaterialHoldsTheInitialValues) {
  double number = 0;
  EXPECT_EQ(material_->get_ambientIntensity(&number), S_OK);
  EXPECT_EQ(number, 0.2);
  EXPECT_EQ(material_->get_shininess(&number), S_OK);
  EXPECT_EQ(number, 0.2);
  EXPECT_EQ(material_->get_transparency(&number), S_OK);
  EXPECT_EQ(number, 1.0);
  using I = IOVMaterialAspectDefinition;
  EXPECT_EQ(ColorOf(&I::get_diffuseColor, material_.get()), (Color{0.8, 0.8, 0.8}));
  EXPECT_EQ(ColorOf(&I::get_emissiveColor, material_.get()), (Color{0, 0, 0}));
  EXPECT_EQ(ColorOf(&I::get_specularColor, material_.get()), (Color{0, 0, 0}));
  for (auto get : {&I::get_diffuseColor, &I::get_emissiveColor, &I::get_specularColor})
    EXPECT_EQ((material_.get()->*get)(nullptr), E_POINTER);
  for (auto get : {&I::get_ambientIntensity, &I::get_shininess, &I::get_transparency})
    EXPECT_EQ((material_.get()->*get)(nullptr), E_POINTER);
}

// Each case puts a diffuse colour into a new material of its own, so a refused put must leave the
// initial 0.8 grey. A longer array gives its first three elements, and an array of two gives
// DISP_E_BADINDEX.
TEST_F(MaterialTest, ColorFromVariantForms) {
  struct Case {
    const char* name;
    std::function<void(VARIANT&)> make;
    HRESULT result;
    Color stored;  // the diffuse colour afterwards
  };
  const Color unchanged{0.8, 0.8, 0.8};
  // The by-reference case points its variant at this pointer, so the array has to live outside the
  // lambda until the put has returned.
  SAFEARRAY* byRefArray = nullptr;
  const Case cases[] = {
      {"doubles", [](VARIANT& v) { PutPlain<double>(v, VT_R8, {0.1, 0.2, 0.3}); }, S_OK, {0.1, 0.2, 0.3}},
      {"floats", [](VARIANT& v) { PutPlain<float>(v, VT_R4, {0.5f, 0.25f, 0.125f}); }, S_OK, {0.5, 0.25, 0.125}},
      {"variants",
       [](VARIANT& v) { v.vt = VT_ARRAY | VT_VARIANT, v.parray = VariantVector({R8(0.1), R4(0.5f), R8(1)}); },
       S_OK,
       {0.1, 0.5, 1}},
      {"by-reference variants",
       [&byRefArray](VARIANT& v) {
         byRefArray = VariantVector({I4(1), I2(0), R4(0.5f)});
         v.vt = VT_ARRAY | VT_VARIANT | VT_BYREF, v.pparray = &byRefArray;
       },
       S_OK,
       {1, 0, 0.5}},
      {"longer array", [](VARIANT& v) { PutPlain<double>(v, VT_R8, {0.1, 0.2, 0.3, 0.4}); }, S_OK, {0.1, 0.2, 0.3}},
      {"a scalar", [](VARIANT& v) { v.vt = VT_R8, v.dblVal = 1; }, E_POINTER, unchanged},
      {"longs", [](VARIANT& v) { PutPlain<LONG>(v, VT_I4, {1, 0, 0}); }, E_POINTER, unchanged},
      {"integer inside variants",
       [](VARIANT& v) { v.vt = VT_ARRAY | VT_VARIANT, v.parray = VariantVector({R8(0.1), I4(1), R8(1)}); },
       E_POINTER,
       unchanged},
      {"a string last",
       [](VARIANT& v) { v.vt = VT_ARRAY | VT_VARIANT, v.parray = VariantVector({R8(0.1), R8(0.2), Text(u"x")}); },
       E_POINTER,
       unchanged},
      {"two elements", [](VARIANT& v) { PutPlain<double>(v, VT_R8, {0.1, 0.2}); }, DISP_E_BADINDEX, unchanged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto material = Create<IOVMaterialAspectDefinition>(CLSID_OVMaterialAspectDefinition);
    {
      OwnedVariant owned;
      VARIANT& value = *owned.Put();
      c.make(value);
      EXPECT_EQ(material->put_diffuseColor(value), c.result);
      // A by-reference variant does not own the array it points at, so the test destroys that
      // array itself and empties the variant before OwnedVariant clears it.
      if (value.vt & VT_BYREF) {
        SafeArrayDestroy(byRefArray);
        value.vt = VT_EMPTY;
      }
    }
    EXPECT_EQ(ColorOf(&IOVMaterialAspectDefinition::get_diffuseColor, material.get()), c.stored);
  }
}

TEST_F(MaterialTest, ColourThroughInvoke) {
  auto dispatch = As<IDispatch>(material_.get());
  LPOLESTR name = const_cast<LPOLESTR>(u"EmissiveColor");
  DISPID id = 0;
  // Names are matched without regard to case, so EmissiveColor finds the emissiveColor property.
  ASSERT_EQ(dispatch->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK);
  EXPECT_EQ(id, 3);
  OwnedVariant owned;
  VARIANT& value = *owned.Put();
  PutPlain<float>(value, VT_R4, {0.5f, 0.0f, 1.0f});
  // A property put passes its value as the one named argument DISPID_PROPERTYPUT, as IDispatch
  // requires of puts.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS put{&value, &named, 1, 1};
  EXPECT_EQ(dispatch->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(ColorOf(&IOVMaterialAspectDefinition::get_emissiveColor, material_.get()), (Color{0.5, 0, 1}));
}

// What a type library browser shows: each property its name in words, and
// IOVVrml the text it has in every server.
TEST_F(MaterialTest, HelpStrings) {
  auto dispatch = As<IDispatch>(material_.get());
  auto vrml = As<IOVVrml>(material_.get());
  // Each object is created and queried in one expression; As takes its own reference, so the
  // object outlives the temporary ComPtr that Create returns.
  auto raw = As<IDispatch>(Create<IOVRawVrml>(CLSID_OVRawVrml).get());
  auto texture = As<IDispatch>(Create<IOVImageTexture>(CLSID_OVImageTexture).get());
  ASSERT_TRUE(raw && texture);
  namespace id = dispid::IOVMaterialAspectDefinition;
  const ov::testing::HelpStringCase cases[] = {
      {raw.get(), dispid::IOVRawVrml::CODE, "Vrml code"},
      {texture.get(), dispid::IOVImageTexture::url, "Url"},
      {texture.get(), dispid::IOVImageTexture::repeatS, "RepeatS"},
      {texture.get(), dispid::IOVImageTexture::repeatT, "RepeatT"},
      {dispatch.get(), id::ambientIntensity, "Ambient Intensity"},
      {dispatch.get(), id::diffuseColor, "Diffuse Color"},
      {dispatch.get(), id::emissiveColor, "Emissive Color"},
      {dispatch.get(), id::shininess, "Shininess"},
      {dispatch.get(), id::specularColor, "Specular Color"},
      {dispatch.get(), id::transparency, "Transparency"},
      {dispatch.get(), MEMBERID_NIL, "<none>"},
      {vrml.get(), MEMBERID_NIL, "IOVVRML Interface"},
  };
  ov::testing::ExpectHelpStrings(cases);
}

// The transparency is stored as the renderer's alpha (1 opaque) and written
// into VRML the way VRML reads it (0 opaque).
TEST_F(MaterialTest, VrmlText) {
  EXPECT_EQ(VrmlOf(material_.get()), "Material { emissiveColor 0 0 0 transparency 0 }");
  // Numbers are written with at most three significant digits, so 2/3 becomes 0.667, and the
  // written transparency is 1 minus the stored 0.75, giving 0.25.
  SetEmissive({0.8, 1.0, 2.0 / 3.0});
  ASSERT_EQ(material_->put_transparency(0.75), S_OK);
  EXPECT_EQ(VrmlOf(material_.get()), "Material { emissiveColor 0.8 1 0.667 transparency 0.25 }");
  // -0.0001 rounds to -0 and keeps its sign, and 0.1006 rounds to 0.101; the written transparency
  // is held within 0 to 1, so 1 - 2.0 = -1 is written as 0.
  SetEmissive({-0.0001, 12.5, 0.1006});
  ASSERT_EQ(material_->put_transparency(2.0), S_OK);
  EXPECT_EQ(VrmlOf(material_.get()), "Material { emissiveColor -0 12.5 0.101 transparency 0 }");
  // 1 - (-1.0) = 2 is held at 1 in the text, while the stored value itself stays unclamped, as the
  // round trip of -2.5 shows.
  ASSERT_EQ(material_->put_transparency(-1.0), S_OK);
  EXPECT_EQ(VrmlOf(material_.get()), "Material { emissiveColor -0 12.5 0.101 transparency 1 }");

  OLECHAR left[] = u"left";  // an [out] argument: what it held is not freed
  BSTR text = left;
  // Only version 1.0 text is offered; the refusal still sets the out argument to null.
  EXPECT_EQ(As<IOVVrml>(material_.get())->ExportVRML(2.0f, &text), E_FAIL);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(As<IOVVrml>(material_.get())->ExportVRML(1.0f, nullptr), E_POINTER);
}

TEST_F(MaterialTest, UnlitRendererGetsTheColour) {
  auto renderer = ov::testing::MakeRecordingRenderer();
  // A renderer without the shaded flag gets the emissive colour with the transparency as alpha,
  // here black and opaque; without the save flag nothing is pushed or popped.
  EXPECT_EQ(Transcript(renderer.get(), 1), "PushAttrib(5)\nColor4fv(0, 0, 0, 1)\nPopAttrib()\n");
  renderer->Clear();
  EXPECT_EQ(Transcript(renderer.get(), 0), "Color4fv(0, 0, 0, 1)\n");
}

TEST_F(MaterialTest, HighlightRedDrawsWideLines) {
  struct Case {
    Color emissive;
    bool wide;
  };
  // Traced through the range check: 100.9 and 99.5 lie within 1 of 100; 101 and 99 fall exactly on
  // the open bounds and are refused; a little blue refuses 100; and 1e30 gives a huge float offset
  // instead of an integer conversion.
  const Case cases[] = {{{100, 0, 0}, true},      {{100.9, 0, 0}, true}, {{99.5, 0, 0}, true},
                        {{100, 0, 0.001}, false}, {{101, 0, 0}, false},  {{99, 0, 0}, false},
                        {{1e30, 0, 0}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.emissive[0]);
    SetEmissive({c.emissive[0], c.emissive[1], c.emissive[2]});
    // Render flags of 0 send the material down the unlit path, the only one that sets a line
    // width.
    auto renderer = ov::testing::MakeRecordingRenderer(0);
    Transcript(renderer.get(), 1);
    EXPECT_EQ(renderer->Count("LineWidth"), c.wide ? 1u : 0u);
    if (c.wide) {
      EXPECT_EQ(renderer->ArgsOf("LineWidth")[0], (std::vector<double>{2.0}));
    }
  }
}

TEST_F(MaterialTest, ShadedRendererGetsTheLightingMaterial) {
  SetEmissive({0.5, 0.25, 0});
  ASSERT_EQ(material_->put_shininess(0.75), S_OK);
  // With the shaded flag set, the material takes the lighting path instead of setting a current
  // colour.
  auto renderer = ov::testing::MakeRecordingRenderer(DM_RENDER_SHADED);
  auto aspect = As<IOVRenderAspect>(material_.get());
  ASSERT_EQ(aspect->ApplyAspect(static_cast<DMGLRenderer*>(renderer.get()), 1), S_OK);
  const auto& calls = renderer->calls();
  std::vector<std::string_view> names;
  // GetRenderFlags is the query that picks the path, so it is left out of the drawing calls that
  // are compared.
  for (const auto& call : calls)
    if (call.name != "GetRenderFlags") names.push_back(call.name);
  EXPECT_EQ(names, (std::vector<std::string_view>{"PushAttrib", "Materialfv", "Materialfv", "Materialfv",
                                                  "Materialfv", "Materialfv"}));
  EXPECT_EQ(renderer->ArgsOf("PushAttrib")[0], (std::vector<double>{0x40}));
  const float ambient = 0.8f * 0.2f;  // diffuse scaled by the ambient intensity
  // One row per Materialfv call in the order diffuse, ambient, specular, emission, shininess, each
  // colour with alpha 1 from the initial transparency; the ambient row is 0.8 times the initial
  // ambient intensity 0.2, multiplied in double and then narrowed to float, as the material does.
  const std::vector<std::vector<double>> expected{
      {0x408, 0x1201, 0.8f, 0.8f, 0.8f, 1},
      {0x408, 0x1200, static_cast<float>(0.8 * 0.2), static_cast<float>(0.8 * 0.2), static_cast<float>(0.8 * 0.2), 1},
      {0x408, 0x1202, 0, 0, 0, 1},
      {0x408, 0x1600, 0.5, 0.25, 0, 1},
      {0x408, 0x1601, 0.75},
  };
  EXPECT_EQ(renderer->ArgsOf("Materialfv"), expected);
  EXPECT_NEAR(expected[1][2], ambient, 1e-6);
  renderer->Clear();
  EXPECT_EQ(aspect->RestoreAspect(static_cast<DMGLRenderer*>(renderer.get()), 1), S_OK);
  // Restore with the flag set only pops what apply pushed.
  EXPECT_EQ(renderer->Names(), (std::vector<std::string_view>{"PopAttrib"}));
}

TEST_F(MaterialTest, RendererRefusals) {
  auto aspect = As<IOVRenderAspect>(material_.get());
  // A null renderer is refused with E_POINTER, and an object that answers no DMGLRenderer with
  // E_INVALIDARG; restore fetches the renderer too, so it refuses the same way although all it
  // does is pop.
  EXPECT_EQ(aspect->ApplyAspect(nullptr, 1), E_POINTER);
  EXPECT_EQ(aspect->RestoreAspect(nullptr, 1), E_POINTER);
  // Something that is no renderer: another material.
  auto other = Create(CLSID_OVMaterialAspectDefinition);
  EXPECT_EQ(aspect->ApplyAspect(other.get(), 1), E_INVALIDARG);
  EXPECT_EQ(aspect->RestoreAspect(other.get(), 1), E_INVALIDARG);
}

// The twelve numbers are three colours of three components each plus three scalars; 1e-300 and
// -2.5 must come back exactly, so the record keeps them as they were put, with no clamping.
TEST_F(MaterialTest, RoundTripKeepsAllTwelveNumbers) {
  ASSERT_EQ(material_->put_ambientIntensity(0.125), S_OK);
  OwnedVariant diffuse, specular;
  PutPlain<double>(*diffuse.Put(), VT_R8, {0.1, 0.2, 0.3});
  PutPlain<double>(*specular.Put(), VT_R8, {0.7, 0.8, 0.9});
  ASSERT_EQ(material_->put_diffuseColor(diffuse.get()), S_OK);
  ASSERT_EQ(material_->put_specularColor(specular.get()), S_OK);
  SetEmissive({0.4, 0.5, 0.6});
  ASSERT_EQ(material_->put_shininess(1e-300), S_OK);
  ASSERT_EQ(material_->put_transparency(-2.5), S_OK);

  auto copy = RoundTrip<IOVMaterialAspectDefinition>(CLSID_OVMaterialAspectDefinition, material_.get());
  using I = IOVMaterialAspectDefinition;
  double number = 0;
  EXPECT_EQ(copy->get_ambientIntensity(&number), S_OK);
  EXPECT_EQ(number, 0.125);
  EXPECT_EQ(ColorOf(&I::get_diffuseColor, copy.get()), (Color{0.1, 0.2, 0.3}));
  EXPECT_EQ(ColorOf(&I::get_emissiveColor, copy.get()), (Color{0.4, 0.5, 0.6}));
  EXPECT_EQ(copy->get_shininess(&number), S_OK);
  EXPECT_EQ(number, 1e-300);
  EXPECT_EQ(ColorOf(&I::get_specularColor, copy.get()), (Color{0.7, 0.8, 0.9}));
  EXPECT_EQ(copy->get_transparency(&number), S_OK);
  EXPECT_EQ(number, -2.5);
}

// A record that breaks off or holds a value of another type fails the load
// and leaves every field as it was.
TEST_F(MaterialTest, BadRecordChangesNothing) {
  // Both records follow the schema that HandRecord writes: the first ends after eleven of the
  // twelve reals, and the second holds an integer where the twelfth real belongs.
  const std::function<void(RecordWriter&)> records[] = {
      [](RecordWriter& w) {
        for (int i = 0; i < 11; ++i) w.Real(0.5);
      },
      [](RecordWriter& w) {
        for (int i = 0; i < 11; ++i) w.Real(0.5);
        w.Integer(1);
      },
  };
  for (const auto& write : records) {
    auto record = MakeRecord(CLSID_OVMaterialAspectDefinition, write);
    // The load fails, and the ambient intensity and the diffuse colour still hold the initial
    // values.
    EXPECT_NE(SaveAndLoad(record.get(), material_.get()), S_OK);
    double number = 0;
    EXPECT_EQ(material_->get_ambientIntensity(&number), S_OK);
    EXPECT_EQ(number, 0.2);
    EXPECT_EQ(ColorOf(&IOVMaterialAspectDefinition::get_diffuseColor, material_.get()), (Color{0.8, 0.8, 0.8}));
  }
}

}  // namespace
}  // namespace ov::appearance::testing
