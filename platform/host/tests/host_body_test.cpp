// A part's body: surfaces, trims, faces, the finished body and its faces'
// attributes, and the modeller's tolerance.
#include <cmath>
#include <numbers>

#include "host_test_support.h"

namespace ov::host::test {
namespace {

using BodyTest = PartFixture;

ComPtr<HostSurface> MakePlane(HostBody& body, std::initializer_list<double> point = {0, 0, 5},
                              std::initializer_list<double> normal = {0, 0, 1}) {
  ComPtr<HostSurface> surface;
  EXPECT_EQ(body.CreatePlanarSurface(Array::Doubles(point), Array::Doubles(normal), surface.Put()), S_OK);
  return surface;
}

// One linear 2D trimming curve from (0, 0) to (1, 0).
VARIANT_BOOL AddSegmentLoop(HostSurface& surface) {
  VARIANT_BOOL accepted = VARIANT_FALSE;
  EXPECT_EQ(surface.AddTrimmingLoop(1, Array::Longs({2}), Array::Longs({2}), Array::Longs({0}), Array::Longs({4}),
                                    Array::Longs({2}), Array::Doubles({0, 0, 1, 1}), Array::Doubles({0, 0, 1, 0}),
                                    &accepted),
            S_OK);
  return accepted;
}

TEST_F(BodyTest, TrimmedSurfaceBecomesAFaceWithStatus1) {
  auto surface = MakePlane(*body.get());
  EXPECT_EQ(AddSegmentLoop(*surface.get()), VARIANT_TRUE);
  LONG status = 0;
  ASSERT_EQ(body->CreateFace(&status), S_OK);
  EXPECT_EQ(status, 1);
  ASSERT_EQ(bodyData().faces.size(), 1u);
  const Face& face = *bodyData().faces[0];
  EXPECT_EQ(face.surface->kind, SurfaceKind::Plane);
  ASSERT_EQ(face.surface->loops.size(), 1u);
  EXPECT_EQ(face.surface->loops[0].poles, (std::vector<double>{0, 0, 1, 0}));
}

TEST_F(BodyTest, CreateFaceWithoutANewSurfaceGivesStatus0) {
  LONG status = 7;
  ASSERT_EQ(body->CreateFace(&status), S_OK);
  EXPECT_EQ(status, 0);
  MakePlane(*body.get());
  ASSERT_EQ(body->CreateFace(&status), S_OK);
  ASSERT_EQ(body->CreateFace(&status), S_OK);
  EXPECT_EQ(status, 0) << "a surface makes one face";
  EXPECT_EQ(bodyData().faces.size(), 1u);
}

TEST_F(BodyTest, InconsistentTrimmingLoopsAreNotAccepted) {
  struct Case {
    const char* what;
    LONG count;
    Array dimensions, knotCounts, knots, poles;
  };
  Case cases[] = {
      {"no curve", 0, Array::Longs({2}), Array::Longs({4}), Array::Doubles({0, 0, 1, 1}), Array::Doubles({0, 0, 1, 0})},
      {"more curves than entries", 2, Array::Longs({2}), Array::Longs({4}), Array::Doubles({0, 0, 1, 1}),
       Array::Doubles({0, 0, 1, 0})},
      {"knots missing", 1, Array::Longs({2}), Array::Longs({4}), Array::Doubles({0, 0, 1}),
       Array::Doubles({0, 0, 1, 0})},
      {"poles missing", 1, Array::Longs({3}), Array::Longs({4}), Array::Doubles({0, 0, 1, 1}),
       Array::Doubles({0, 0, 1, 0})},
      {"dimension out of range", 1, Array::Longs({7}), Array::Longs({4}), Array::Doubles({0, 0, 1, 1}),
       Array::Doubles({0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
  };
  auto surface = MakePlane(*body.get());
  for (Case& c : cases) {
    VARIANT_BOOL accepted = VARIANT_TRUE;
    EXPECT_EQ(surface->AddTrimmingLoop(c.count, Array::Longs({2}), c.dimensions, Array::Longs({0}), c.knotCounts,
                                       Array::Longs({2}), c.knots, c.poles, &accepted),
              S_OK)
        << c.what;
    EXPECT_EQ(accepted, VARIANT_FALSE) << c.what;
  }
  EXPECT_TRUE(bodyData().surfaces[0]->loops.empty());
}

TEST_F(BodyTest, SpaceCurveLoopWithNegatedFirstDimensionIsAccepted) {
  auto surface = MakePlane(*body.get());
  VARIANT_BOOL accepted = VARIANT_FALSE;
  ASSERT_EQ(surface->AddTrimmingLoop(1, Array::Longs({2}), Array::Longs({-3}), Array::Longs({0}), Array::Longs({4}),
                                     Array::Longs({2}), Array::Doubles({0, 0, 1, 1}),
                                     Array::Doubles({0, 0, 5, 1, 0, 5}), &accepted),
            S_OK);
  EXPECT_EQ(accepted, VARIANT_TRUE);
}

TEST_F(BodyTest, FinishedBodyListsItsFacesInOrderAndKeepsTheKnitTolerance) {
  ComPtr<HostModeller> modeller;
  ASSERT_EQ(host.Application()->GetBodyModeller(modeller.Put()), S_OK);
  ASSERT_EQ(modeller->SetKnitTolerance(1e-4), S_OK);
  for (int i = 0; i < 3; ++i) {
    MakePlane(*body.get(), {0, 0, static_cast<double>(i)});
    LONG status = 0;
    body->CreateFace(&status);
  }
  ASSERT_EQ(body->FinishBody(), S_OK);
  EXPECT_TRUE(bodyData().finished);
  EXPECT_EQ(bodyData().finishTolerance, 1e-4);

  int faces = 0;
  ComPtr<IDispatch> face;
  ASSERT_EQ(body->GetFirstFace(face.Put()), S_OK);
  while (face) {
    ComPtr<HostSurfaceSource> source;
    ASSERT_EQ(face.As(source), S_OK);
    ComPtr<HostEntity> entity;
    EXPECT_EQ(face.As(entity), S_OK) << "a face is an entity";
    ++faces;
    ASSERT_EQ(source->GetNextFace(face.Put()), S_OK);
  }
  EXPECT_EQ(faces, 3);
}

TEST_F(BodyTest, KnitToleranceMustBePositive) {
  ComPtr<HostModeller> modeller;
  ASSERT_EQ(host.Application()->GetBodyModeller(modeller.Put()), S_OK);
  EXPECT_EQ(modeller->SetKnitTolerance(0.0), E_INVALIDARG);
  double tolerance = 0;
  ASSERT_EQ(modeller->GetKnitTolerance(&tolerance), S_OK);
  EXPECT_EQ(tolerance, 1e-6);
}

TEST_F(BodyTest, PlaneParametersKeepDistances) {
  auto surface = MakePlane(*body.get(), {1, 2, 5}, {0, 0, 2});
  auto uv = [&](double x, double y, double z) {
    VARIANT answer;
    EXPECT_EQ(surface->ReverseEvaluate(x, y, z, &answer), S_OK);
    double* data = nullptr;
    SafeArrayAccessData(answer.parray, reinterpret_cast<void**>(&data));
    std::array<double, 2> result{data[0], data[1]};
    SafeArrayUnaccessData(answer.parray);
    VariantClear(&answer);
    return result;
  };
  const auto origin = uv(1, 2, 5), a = uv(4, 6, 5);
  EXPECT_NEAR(origin[0], 0, 1e-12);
  EXPECT_NEAR(origin[1], 0, 1e-12);
  EXPECT_NEAR(std::hypot(a[0], a[1]), 5, 1e-12);
}

TEST_F(BodyTest, CylinderParametersAreAngleAndHeight) {
  ComPtr<IDispatch> line;
  ASSERT_EQ(body->CreateLine(Array::Doubles({2, 0, 0}), Array::Doubles({0, 0, 1}), line.Put()), S_OK);
  ComPtr<HostSurface> surface;
  ASSERT_EQ(body->CreateRevolutionSurface(line.get(), Array::Doubles({0, 0, 0}), Array::Doubles({0, 0, 1}),
                                          Array::Doubles({-100, 100}), surface.Put()),
            S_OK);
  VARIANT answer;
  ASSERT_EQ(surface->ReverseEvaluate(0, 2, 3, &answer), S_OK);
  LONG i = 0;
  double u = 0, v = 0;
  SafeArrayGetElement(answer.parray, &i, &u);
  i = 1;
  SafeArrayGetElement(answer.parray, &i, &v);
  VariantClear(&answer);
  EXPECT_NEAR(u, std::numbers::pi / 2, 1e-12);
  EXPECT_NEAR(v, 3, 1e-12);
}

TEST_F(BodyTest, RevolutionNeedsAProfileLine) {
  ComPtr<HostSurface> surface;
  EXPECT_EQ(body->CreateRevolutionSurface(nullptr, Array::Doubles({0, 0, 0}), Array::Doubles({0, 0, 1}),
                                          Array::Doubles({0, 1}), surface.Put()),
            E_POINTER);
  EXPECT_EQ(host.journal().Entries().back().result, E_POINTER);
}

TEST_F(BodyTest, BSplineHeaderThatDoesNotFitItsPolesIsInvalid) {
  ComPtr<HostSurface> surface;
  EXPECT_EQ(body->CreateBSplineSurface(Array::Longs({2, 2, 2, 2, 0, 0, 3, 0}), Array::Doubles({0, 0, 1, 1}),
                                       Array::Doubles({0, 0, 1, 1}), Array::Doubles({0, 0, 0}), surface.Put()),
            E_INVALIDARG);
  EXPECT_FALSE(surface);
  EXPECT_TRUE(bodyData().surfaces.empty());
}

TEST_F(BodyTest, UntrimmedFaceKeepsItsBox) {
  MakePlane(*body.get());
  VARIANT_BOOL created = VARIANT_FALSE;
  ASSERT_EQ(body->CreateUntrimmedFace(-1, -1, Array::Doubles({0, 2, 0, 3}), &created), S_OK);
  EXPECT_EQ(created, VARIANT_TRUE);
  ASSERT_EQ(bodyData().faces.size(), 1u);
  EXPECT_EQ(*bodyData().faces[0]->box, (std::array<double, 4>{0, 2, 0, 3}));
}

TEST_F(BodyTest, FeatureOfABodyMadeFromThePartBody) {
  MakePlane(*body.get());
  LONG status = 0;
  body->CreateFace(&status);
  ComPtr<HostBody> made;
  ASSERT_EQ(body->CreateBody(made.Put()), S_OK);
  ComPtr<HostFeature> feature;
  ASSERT_EQ(part->CreateFeatureFromBody(made.get(), -1, feature.Put()), S_OK);
  ASSERT_EQ(feature->SetBody(made.get()), S_OK);
  ASSERT_EQ(document().features.size(), 1u);
  EXPECT_EQ(document().features[0].options, -1);
  EXPECT_EQ(document().features[0].body->faces.size(), 1u);
  EXPECT_EQ(part->CreateFeatureFromBody(nullptr, -1, feature.Put()), E_POINTER);
}

// The add-in's attribute: a definition with one double parameter, an
// instance per face found again by FindAttribute.
struct AttributeTest : PartFixture {
  AttributeTest() {
    EXPECT_EQ(host.Application()->DefineAttribute(BstrText("BrenvikLaberAttr").get(), definition.Put()), S_OK);
    VARIANT_BOOL ok = VARIANT_FALSE;
    EXPECT_EQ(definition->AddParameter(BstrText("CatiaID").get(), 0, -1.0, 1, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_TRUE);
    auto surface = MakePlane(*body.get());
    LONG status = 0;
    body->CreateFace(&status);
    body->GetFirstFace(face.Put());
  }
  ComPtr<HostAttribute> CreateOn(IDispatch* entity) {
    ComPtr<HostAttribute> attribute;
    ComPtr<IDispatch> partDispatch;
    part.As(partDispatch);
    EXPECT_EQ(definition->CreateInstance(partDispatch.get(), entity, BstrText("CatiaID_0").get(), 1, attribute.Put()), S_OK);
    return attribute;
  }
  ComPtr<HostAttributeDefinition> definition;
  ComPtr<IDispatch> face;
};

TEST_F(AttributeTest, InstanceOnAFaceCarriesItsParameterValue) {
  VARIANT_BOOL registered = VARIANT_FALSE;
  ASSERT_EQ(definition->Register(&registered), S_OK);
  ASSERT_EQ(registered, VARIANT_TRUE);
  auto attribute = CreateOn(face.get());
  ASSERT_TRUE(attribute);
  ComPtr<HostParameter> parameter;
  ASSERT_EQ(attribute->GetParameter(BstrText("CatiaID").get(), parameter.Put()), S_OK);
  double value = 0;
  ASSERT_EQ(parameter->GetDoubleValue(&value), S_OK);
  EXPECT_EQ(value, -1.0) << "an instance starts at the default";
  VARIANT_BOOL accepted = VARIANT_FALSE;
  ASSERT_EQ(parameter->SetDoubleValue(12.0, &accepted), S_OK);

  ComPtr<HostEntity> entity;
  ASSERT_EQ(face.As(entity), S_OK);
  ComPtr<HostAttribute> found;
  ASSERT_EQ(entity->FindAttribute(definition.get(), 0, found.Put()), S_OK);
  ASSERT_TRUE(found);
  ASSERT_EQ(found->GetParameter(BstrText("CatiaID").get(), parameter.Put()), S_OK);
  ASSERT_EQ(parameter->GetDoubleValue(&value), S_OK);
  EXPECT_EQ(value, 12.0);
  ASSERT_EQ(entity->FindAttribute(definition.get(), 1, found.Put()), S_OK);
  EXPECT_FALSE(found);
  ASSERT_EQ(attribute->GetParameter(BstrText("Other").get(), parameter.Put()), S_OK);
  EXPECT_FALSE(parameter) << "a parameter the definition lacks";
}

TEST_F(AttributeTest, UnregisteredDefinitionMakesNoInstance) {
  EXPECT_FALSE(CreateOn(face.get()));
  EXPECT_TRUE(bodyData().faces[0]->attributes.empty());
}

TEST_F(AttributeTest, RegisteredDefinitionTakesNoMoreParameters) {
  VARIANT_BOOL ok = VARIANT_TRUE;
  ASSERT_EQ(definition->AddParameter(BstrText("CatiaID").get(), 0, 0.0, 1, &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_FALSE) << "a name is taken once";
  ASSERT_EQ(definition->Register(&ok), S_OK);
  ASSERT_EQ(definition->AddParameter(BstrText("More").get(), 0, 0.0, 1, &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_FALSE);
}

TEST_F(AttributeTest, SameNameRegistersAgainOnlyWithTheSameParameters) {
  VARIANT_BOOL ok = VARIANT_FALSE;
  ASSERT_EQ(definition->Register(&ok), S_OK);
  ComPtr<HostAttributeDefinition> again, other;
  host.Application()->DefineAttribute(BstrText("BrenvikLaberAttr").get(), again.Put());
  again->AddParameter(BstrText("CatiaID").get(), 0, -1.0, 1, &ok);
  ASSERT_EQ(again->Register(&ok), S_OK);
  EXPECT_EQ(ok, VARIANT_TRUE);
  host.Application()->DefineAttribute(BstrText("BrenvikLaberAttr").get(), other.Put());
  other->AddParameter(BstrText("Different").get(), 0, 0.0, 1, &ok);
  ASSERT_EQ(other->Register(&ok), S_OK);
  EXPECT_EQ(ok, VARIANT_FALSE);
}

TEST_F(AttributeTest, InstanceNeedsAHostEntity) {
  VARIANT_BOOL ok = VARIANT_FALSE;
  definition->Register(&ok);
  ComPtr<HostAttribute> attribute;
  ComPtr<IDispatch> partDispatch;
  part.As(partDispatch);
  EXPECT_EQ(definition->CreateInstance(partDispatch.get(), partDispatch.get(), BstrText("x").get(), 1, attribute.Put()),
            E_INVALIDARG);
  EXPECT_EQ(definition->CreateInstance(partDispatch.get(), nullptr, BstrText("x").get(), 1, attribute.Put()), E_POINTER);
}

}  // namespace
}  // namespace ov::host::test
