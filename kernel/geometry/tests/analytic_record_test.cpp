// Stream records of the plane, cylinder, cone, circles and arc: their exact
// sizes and field order, and what a load keeps as read.
#include <cmath>

#include "analytic_test_support.h"
#include "geometry_server_fixture.h"
#include "kernel/dm_eval.h"

namespace {

using analytic_test::ChangeCountOf;
using analytic_test::Decode;
using analytic_test::DecodedRecord;
using analytic_test::Near;
using analytic_test::RecordBytes;
using analytic_test::Saved;
using analytic_test::Values;
using ov::ComObject;
using ov::ComPtr;
using ov::testing::MemoryStream;

// Checks the stream records of the analytic geometry classes byte for byte. Make creates an object
// and sets its change counter, so the counter can be found in the saved header. Loaded feeds
// hand-built bytes through IPersistStream::Load into a fresh object. Each test saves with Saved,
// splits the bytes with Decode(bytes, 2) into version, counter and doubles, then compares the size
// and field order. Hand-built records are loaded and saved again to show that the fields are kept
// as read.
class AnalyticRecord : public GeometryServer {
 protected:
  template <class I>
  ComPtr<I> Make(const CLSID& clsid, LONG counter) {
    auto object = Create<I>(clsid);
    ComPtr<IOVChangeCount> count;
    // A class without IOVChangeCount fails here, but the test goes on, so Make is only for classes
    // that have a counter.
    EXPECT_EQ(object.As(count), S_OK);
    count->SetChangeCount(counter);
    return object;
  }
  // Loads bytes into a new object of the class.
  ComPtr<IUnknown> Loaded(const CLSID& clsid, const std::vector<BYTE>& bytes) {
    auto object = Create(clsid);
    ComPtr<IPersistStream> persist;
    EXPECT_EQ(object.As(persist), S_OK);
    auto stream = ComObject<MemoryStream>::Create(bytes);
    EXPECT_EQ(persist->Load(stream.get()), S_OK);
    return object;
  }
};

TEST_F(AnalyticRecord, PlaneIsOriginThenNormalXAndY) {
  auto plane = Make<IOVGeoPlane3>(CLSID_OVGeoPlane3, 3);
  double o[] = {1, 2, 3}, n[] = {1, 0, 0};
  plane->SetPlaneData(o, n);
  const auto bytes = Saved(plane.get());
  // 104 = 4 (version) + 4 (counter) + 12 doubles × 8: origin, normal and the two frame axes.
  EXPECT_EQ(bytes.size(), 104u);
  // Header {1, 3} is version 1 and the counter 3 set by Make. Normal (1,0,0) yields x axis (0,1,0)
  // and y axis (0,0,1).
  EXPECT_EQ(Decode(bytes, 2), (DecodedRecord{{1, 3}, {1, 2, 3, /*normal*/ 1, 0, 0, /*x*/ 0, 1, 0, /*y*/ 0, 0, 1}}));

  // A loaded frame is kept as read, not normalised.
  const auto skewed =
      RecordBytes().Int32(1).Int32(-2).Doubles({0, 0, 0}).Doubles({0, 0, 2}).Doubles({3, 0, 0}).Doubles({0, 4, 0});
  // The normal (0,0,2) and the axes (3,0,0) and (0,4,0) are not unit vectors. The saved bytes must
  // still equal the loaded ones, and the counter -2 comes from the record.
  auto loaded = Loaded(CLSID_OVGeoPlane3, skewed.bytes());
  EXPECT_EQ(Saved(loaded.get()), skewed.bytes());
  EXPECT_EQ(ChangeCountOf(loaded.get()), -2);
}

TEST_F(AnalyticRecord, CylinderIsBaseRadiusThenFrame) {
  auto cylinder = Make<IOVGeoCylinder3>(CLSID_OVGeoCylinder3, 0);
  double b[] = {4, 5, 6}, a[] = {0, 0, 1};
  cylinder->SetCylinderData(b, a, 2.5);
  const auto bytes = Saved(cylinder.get());
  // 112 = 8 header bytes + 13 doubles: base, radius and a 9-double frame.
  EXPECT_EQ(bytes.size(), 112u);
  EXPECT_EQ(Decode(bytes, 2), (DecodedRecord{{1, 0}, {4, 5, 6, /*radius*/ 2.5, 0, 0, 1, 1, 0, 0, 0, 1, 0}}));

  ULARGE_INTEGER size{};
  ComPtr<IPersistStream> persist;
  ASSERT_EQ(cylinder.As(persist), S_OK);
  // GetSizeMax must report the same 112 bytes that Save writes.
  EXPECT_EQ(persist->GetSizeMax(&size), S_OK);
  EXPECT_EQ(size.QuadPart, 112u);
}

TEST_F(AnalyticRecord, ConeStoresItsSlopeAndLoadsItAsRead) {
  auto cone = Make<IOVGeoCone3>(CLSID_OVGeoCone3, 1);
  double b[] = {0, 0, 0}, a[] = {0, 0, 1};
  cone->SetConeData(b, a, 2, 0.25, 1);
  const auto bytes = Saved(cone.get());
  // 128 = 8 + 15 doubles. The slope field is tan(0.25), derived from the half angle.
  EXPECT_EQ(bytes.size(), 128u);
  EXPECT_EQ(Decode(bytes, 2),
            (DecodedRecord{{1, 1},
                           {0, 0, 0, /*radius, half angle, slope*/ 2, 0.25, std::sin(0.25) / std::cos(0.25), 0, 0, 1,
                            1, 0, 0, 0, 1, 0}}));

  // A slope that does not go with the half angle is evaluated as stored.
  const auto odd = RecordBytes()
                       .Int32(1)
                       .Int32(0)
                       .Doubles({0, 0, 0})
                       .Doubles({1, 0.25, 2})
                       .Doubles({0, 0, 1})
                       .Doubles({1, 0, 0})
                       .Doubles({0, 1, 0})
                       .bytes();
  auto loaded = Loaded(CLSID_OVGeoCone3, odd);
  ComPtr<DMSurfaceEval> eval;
  ASSERT_EQ(loaded.As(eval), S_OK);
  double uv[] = {0, 1}, p[3];
  ASSERT_EQ(eval->ParamsToPoints(1, uv, p), S_OK);
  // The evaluation uses the stored slope 2 rather than tan(0.25): radius 1 + slope 2 × v 1 = 3
  // along x, at height v = 1.
  EXPECT_THAT(Values(p, 3), Near({3, 0, 1}));
  EXPECT_EQ(Saved(loaded.get()), odd);
}

TEST_F(AnalyticRecord, Circle3IsCentreRadiusThenFrame) {
  auto circle = Make<IOVGeoCircle3>(CLSID_OVGeoCircle3, 5);
  double c[] = {4, 5, 6}, a[] = {0, 1, 0};
  circle->SetCircleData(c, a, 0.5);
  const auto bytes = Saved(circle.get());
  EXPECT_EQ(bytes.size(), 112u);
  // Axis (0,1,0) yields x axis (-1,0,0) and y axis (0,0,1).
  EXPECT_EQ(Decode(bytes, 2), (DecodedRecord{{1, 5}, {4, 5, 6, /*radius*/ 0.5, 0, 1, 0, -1, 0, 0, 0, 0, 1}}));
  EXPECT_EQ(Saved(Loaded(CLSID_OVGeoCircle3, bytes).get()), bytes);
}

TEST_F(AnalyticRecord, Circle2HasNoCounter) {
  auto circle = Make<IOVGeoCircle2>(CLSID_OVGeoCircle2, 9);
  double c[] = {-1, 2};
  circle->SetCircleData(c, 3);
  const auto expected = RecordBytes().Int32(1).Doubles({-1, 2}).Doubles({3}).bytes();
  // 28 = 4 (version only) + 3 doubles. There is no counter field, so the counter 9 never reaches
  // the bytes.
  ASSERT_EQ(expected.size(), 28u);
  EXPECT_EQ(Saved(circle.get()), expected);

  auto loaded = Loaded(CLSID_OVGeoCircle2, RecordBytes().Int32(1).Doubles({7, 8, 0.5}).bytes());
  ComPtr<DMCircle2Data> data;
  ASSERT_EQ(loaded.As(data), S_OK);
  double centre[2], radius = 0;
  data->GetCircleData(centre, &radius);
  EXPECT_THAT(Values(centre, 2), Near({7, 8}));
  EXPECT_EQ(radius, 0.5);
  EXPECT_EQ(ChangeCountOf(loaded.get()), 0) << "the counter is not in the record";

  ComPtr<IPersistStream> persist;
  ASSERT_EQ(circle.As(persist), S_OK);
  EXPECT_EQ(persist->Save(nullptr, FALSE), E_POINTER);
  EXPECT_EQ(persist->Load(nullptr), E_POINTER);
}

// A record cut inside the frame fails and leaves the circle as it was.
TEST_F(AnalyticRecord, AShortRecordChangesNothing) {
  auto circle = Make<IOVGeoCircle3>(CLSID_OVGeoCircle3, 4);
  const auto before = Saved(circle.get());
  // Version, counter and 9 doubles make 80 bytes, against the 112 of a full record. The cut falls
  // after the centre, the radius and 5 of the 9 frame doubles.
  auto cut = RecordBytes().Int32(1).Int32(8).Doubles({1, 1, 1, 2, 0, 0, 1, 1, 0}).bytes();
  ComPtr<IPersistStream> persist;
  ASSERT_EQ(circle.As(persist), S_OK);
  auto stream = ComObject<MemoryStream>::Create(cut);
  EXPECT_EQ(persist->Load(stream.get()), E_FAIL);
  EXPECT_EQ(Saved(circle.get()), before);
}

TEST_F(AnalyticRecord, ArcIsVersionAndCounterOnly) {
  auto arc = Make<IOVGeoArc3>(CLSID_OVGeoArc3, 6);
  // The arc saves only its 8 header bytes; no geometry follows them.
  EXPECT_EQ(Saved(arc.get()), RecordBytes().Int32(1).Int32(6).bytes());
}

}  // namespace
