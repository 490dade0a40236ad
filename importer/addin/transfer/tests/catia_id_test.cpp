// The CatiaID attribute of host faces: numbers from the kernel faces' label
// attributes, paired by order, one instance per face however often it is set.
#include "transfer/catia_id.h"
#include "transfer_fixture.h"

namespace ov::transfer_test {
namespace {

using CatiaIdTest = TransferTest;

constexpr GeoVector3 kX{1, 0, 0}, kZ{0, 0, 1};

// A unit square at height z, running counter-clockwise seen from +z. Each segment's (u, v) equals
// its x and y, matching a plane at (0, 0, z) whose u axis is kX.
std::vector<TestCoedge> Square(double z) {
  return {Segment({0, 0, z}, {1, 0, z}, {0, 0}, {1, 0}), Segment({1, 0, z}, {1, 1, z}, {1, 0}, {1, 1}),
          Segment({1, 1, z}, {0, 1, z}, {1, 1}, {0, 1}), Segment({0, 1, z}, {0, 0, z}, {0, 1}, {0, 0})};
}

TestFace Labelled(double z, std::optional<int> label) {
  // When label is nullopt, the face gets no label attribute at all.
  return TestFace{Plane({0, 0, z}, kZ, kX), {Square(z)}, label};
}

TEST_F(CatiaIdTest, EachHostFaceGetsItsKernelFacesNumber) {
  // Three stacked planes at z = 0, 1 and 2, with the middle one unlabelled.
  BySurfaces(BuildSolid({Labelled(0, 12), Labelled(1, std::nullopt), Labelled(2, 30)}));
  ASSERT_EQ(Body().faces.size(), 3u);
  using Ids = std::vector<std::pair<std::string, double>>;
  EXPECT_EQ(CatiaIds(0), (Ids{{"CatiaID_0", 12.0}}));
  // An unlabelled face still gets an instance, with the value -1.
  EXPECT_EQ(CatiaIds(1), (Ids{{"CatiaID_1", -1.0}}));
  EXPECT_EQ(CatiaIds(2), (Ids{{"CatiaID_2", 30.0}}));
}

TEST_F(CatiaIdTest, SecondTransferOverwritesTheValue) {
  BySurfaces(BuildSolid({Labelled(0, 5)}));
  // The same face index is sent again with a new label.
  BySurfaces(BuildSolid({Labelled(0, 9)}));
  using Ids = std::vector<std::pair<std::string, double>>;
  EXPECT_EQ(CatiaIds(0), (Ids{{"CatiaID_0", 9.0}}));
  // The first transfer made the instance; the second found it.
  EXPECT_EQ(host_->journal().LinesOf("HostAttributeDefinition.CreateInstance").size(), 1u);
}

TEST_F(CatiaIdTest, FaceTheHostDidNotMakeIsSkippedInThePairing) {
  // A sphere has no host surface: without loops its face is asked for and not made.
  TestFace ball{Sphere(1.0), {}, 2};
  // The sphere lies between two labelled planes. Only two host faces are made, so label 3 pairs
  // with host face 1 and not with face 2.
  BySurfaces(BuildSolid({Labelled(0, 1), ball, Labelled(2, 3)}));
  ASSERT_EQ(Body().faces.size(), 2u);
  // Three faces were asked for, but the sphere's request produced none.
  EXPECT_EQ(host_->journal().LinesOf("HostBody.CreateFace").size(), 3u);
  using Ids = std::vector<std::pair<std::string, double>>;
  EXPECT_EQ(CatiaIds(0), (Ids{{"CatiaID_0", 1.0}}));
  EXPECT_EQ(CatiaIds(1), (Ids{{"CatiaID_1", 3.0}}));
}

TEST_F(CatiaIdTest, FaceOfAnUnsentKindWithALoopRaisesPointerError) {
  // Given a loop, the sphere's face is not skipped; the transfer raises E_POINTER instead.
  ComPtr<DMSolidContainer> solid = BuildSolid({TestFace{Sphere(1.0), {Square(0)}, std::nullopt}});
  EXPECT_EQ(Raised([&] { BySurfaces(solid); }), E_POINTER);
}

TEST_F(CatiaIdTest, WithoutAnAttributeDefinitionTheBodyIsMadeUnnumbered) {
  // Without an attribute definition source, the faces are still made and the body finished, but no
  // attribute is looked up.
  SetAttributeDefinitionSource(nullptr);
  BySurfaces(BuildSolid({Labelled(0, 12), Labelled(1, 30)}));
  EXPECT_EQ(Body().faces.size(), 2u);
  EXPECT_TRUE(Body().finished);
  EXPECT_TRUE(host_->journal().LinesOf("HostEntity.FindAttribute").empty());
  EXPECT_TRUE(CatiaIds(0).empty());
}

TEST_F(CatiaIdTest, SolidWithoutFacesFinishesAnEmptyBody) {
  // An empty solid finishes a body but creates no attribute instance.
  BySurfaces(BuildSolid({}));
  EXPECT_TRUE(Body().finished);
  EXPECT_TRUE(host_->journal().LinesOf("HostAttributeDefinition.CreateInstance").empty());
}

TEST_F(CatiaIdTest, AttachingTwiceKeepsOneInstance) {
  BySurfaces(BuildSolid({Labelled(0, std::nullopt)}));
  ComPtr<IDispatch> first;
  ComPtr<HostBody> body;
  ASSERT_EQ(part_->GetPartBody(body.Put()), S_OK);
  ASSERT_EQ(body->GetFirstFace(first.Put()), S_OK);
  ComPtr<HostEntity> face;
  ASSERT_EQ(first.As(face), S_OK);
  ComPtr<HostDocument> document;
  ASSERT_EQ(part_.As(document), S_OK);
  ComPtr<HostAttribute> a = AttachCatiaId(document.get(), face.get(), definition_.get(), 0, 44);
  // A second attach to the same face and index replaces 44 with 45 rather than adding an instance.
  ComPtr<HostAttribute> b = AttachCatiaId(document.get(), face.get(), definition_.get(), 0, 45);
  EXPECT_TRUE(a && b);
  using Ids = std::vector<std::pair<std::string, double>>;
  EXPECT_EQ(CatiaIds(0), (Ids{{"CatiaID_0", 45.0}}));
  // A null definition raises E_POINTER.
  EXPECT_EQ(Raised([&] { AttachCatiaId(document.get(), face.get(), nullptr, 0, 1); }), E_POINTER);
}

}  // namespace
}  // namespace ov::transfer_test
