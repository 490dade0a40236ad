// Spheres and tori: stored, compared and recognised by kind, never
// evaluated. Their dual properties are the only setters that count changes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <numbers>

#include "analytic_test_support.h"
#include "geometry_server_fixture.h"
#include "kernel/dm_eval.h"
#include "testing/memory_stream.h"

namespace {

using analytic_test::ChangeCountOf;
using analytic_test::Near;
using analytic_test::RecordBytes;
using analytic_test::Saved;
using analytic_test::Values;
using ov::ComPtr;
using std::numbers::pi;

// Sentinel written into output buffers before a call; a value still equal to it afterwards shows
// the call wrote nothing there.
constexpr double kUntouched = -77.0;

class SphereTorus : public GeometryServer {
 protected:
  // ASSERT failures here return only from this helper, so the calling test goes on running after a
  // failed load.
  void Load(IUnknown* object, const std::vector<BYTE>& bytes) {
    ComPtr<IPersistStream> persist;
    ASSERT_EQ(object->QueryInterface(persist.Put()), S_OK);
    auto stream = ov::ComObject<ov::testing::MemoryStream>::Create(bytes);
    ASSERT_EQ(persist->Load(stream.get()), S_OK);
  }

  // A sphere record: counter 0, then frame (axis, x, y), centre, radius.
  static std::vector<BYTE> SphereRecord(std::initializer_list<double> axis, std::initializer_list<double> centre,
                                        double radius, std::initializer_list<double> x = {1, 0, 0}) {
    // Layout: version 1, change counter 0, axis, x direction, a fixed y of (0, 1, 0), centre and
    // radius. That is 2 int32 and 13 doubles, or 8 + 104 = 112 bytes. Nothing makes the frame
    // orthonormal.
    return RecordBytes()
        .Int32(1)
        .Int32(0)
        .Doubles(axis)
        .Doubles(x)
        .Doubles({0, 1, 0})
        .Doubles(centre)
        .Doubles({radius})
        .bytes();
  }
  // Same header, then axis, fixed x (1, 0, 0) and y (0, 1, 0), centre, then the major radius
  // before the minor one: 8 + 14 × 8 = 120 bytes.
  static std::vector<BYTE> TorusRecord(std::initializer_list<double> axis, std::initializer_list<double> centre,
                                       double major, double minor) {
    return RecordBytes()
        .Int32(1)
        .Int32(0)
        .Doubles(axis)
        .Doubles({1, 0, 0, 0, 1, 0})
        .Doubles(centre)
        .Doubles({major, minor})
        .bytes();
  }

  // Invokes a property put through IDispatch, as an automation client would.
  static HRESULT PutThroughDispatch(IUnknown* object, DISPID id, VARIANT value) {
    ComPtr<IDispatch> dispatch;
    EXPECT_EQ(object->QueryInterface(dispatch.Put()), S_OK);
    // Automation marks the value of a property put by naming it DISPID_PROPERTYPUT; the single
    // argument is also the single named argument.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{&value, &named, 1, 1};
    const HRESULT hr = dispatch->Invoke(id, GUID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr);
    // The helper owns the variant it was given and frees it, including a BSTR, so callers must not
    // clear it again.
    VariantClear(&value);
    return hr;
  }
};

// A put counts one change, and a get, even one refused with E_POINTER, leaves the count alone.
TEST_F(SphereTorus, SphereRadiusPutCountsAChange) {
  auto sphere = Create<IOVDispGeoSphere>(CLSID_OVGeoSphere);
  ASSERT_EQ(sphere->put_Radius(2.0), S_OK);
  double radius = kUntouched;
  ASSERT_EQ(sphere->get_Radius(&radius), S_OK);
  EXPECT_EQ(radius, 2.0);
  EXPECT_EQ(ChangeCountOf(sphere.get()), 1);
  EXPECT_EQ(sphere->get_Radius(nullptr), E_POINTER);
  EXPECT_EQ(ChangeCountOf(sphere.get()), 1) << "a get is no change";

  // The sphere offers DMSurfaceEval, but evaluating a point returns E_NOTIMPL and leaves the
  // sentinel in place.
  ComPtr<DMSurfaceEval> eval;
  ASSERT_EQ(sphere.As(eval), S_OK);
  const double uv[] = {0, 0};
  double point[] = {kUntouched, kUntouched, kUntouched};
  EXPECT_EQ(eval->ParamsToPoints(1, uv, point), E_NOTIMPL);
  EXPECT_THAT(Values(point, 3), Near({kUntouched, kUntouched, kUntouched}));
}

// Through IDispatch too: a put that reaches the property counts once, one
// refused before it does not count.
TEST_F(SphereTorus, DispatchedPutsCountOnlyWhenTheyStore) {
  struct Case {
    const char* label;
    CLSID clsid;
    DISPID id;
  } const cases[] = {
      {"sphere Radius", CLSID_OVGeoSphere, ov::dispid::IOVDispGeoSphere::Radius},
      {"torus Alpha", CLSID_OVGeoTorus, ov::dispid::IOVDispGeoTorus::Alpha},
      {"torus Beta", CLSID_OVGeoTorus, ov::dispid::IOVDispGeoTorus::Beta},
      {"torus MajorRadius", CLSID_OVGeoTorus, ov::dispid::IOVDispGeoTorus::MajorRadius},
      {"torus MinorRadius", CLSID_OVGeoTorus, ov::dispid::IOVDispGeoTorus::MinorRadius},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto object = Create(c.clsid);
    VARIANT good{};
    good.vt = VT_R8;
    good.dblVal = 1.5;
    // A VT_R8 value of 1.5 is stored and counted once; the BSTR that follows is refused with
    // DISP_E_TYPEMISMATCH and the count stays 1.
    ASSERT_EQ(PutThroughDispatch(object.get(), c.id, good), S_OK);
    EXPECT_EQ(ChangeCountOf(object.get()), 1);
    VARIANT bad{};
    bad.vt = VT_BSTR;
    bad.bstrVal = SysAllocString(u"no number");
    EXPECT_EQ(PutThroughDispatch(object.get(), c.id, bad), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(ChangeCountOf(object.get()), 1);
  }
}

// Before-and-after saved bytes prove that the refused setters touch no stored field. Reserved1
// answers E_NOTIMPL even when every argument is null.
TEST_F(SphereTorus, CustomSettersAreNotImplementedAndChangeNothing) {
  auto sphere = Create<IOVGeoSphere>(CLSID_OVGeoSphere);
  double centre[] = {1, 2, 3}, axis[] = {0, 1, 0};
  const auto sphereBefore = Saved(sphere.get());
  EXPECT_EQ(sphere->SetSphereData(centre, 4.0), E_NOTIMPL);
  EXPECT_EQ(Saved(sphere.get()), sphereBefore);

  auto torus = Create<IOVGeoTorus>(CLSID_OVGeoTorus);
  const auto torusBefore = Saved(torus.get());
  EXPECT_EQ(torus->SetTorusData(centre, axis, 5.0, 1.0), E_NOTIMPL);
  EXPECT_EQ(Saved(torus.get()), torusBefore);

  ComPtr<DMSphereData> sphereData;
  ASSERT_EQ(sphere.As(sphereData), S_OK);
  EXPECT_EQ(sphereData->Reserved1(nullptr, nullptr, nullptr), E_NOTIMPL);
  ComPtr<DMTorusData> torusData;
  ASSERT_EQ(torus.As(torusData), S_OK);
  EXPECT_EQ(torusData->Reserved1(nullptr, nullptr, nullptr, nullptr, nullptr), E_NOTIMPL);
}

TEST_F(SphereTorus, TorusAlphaAndBetaAreOneOffsetAlongTheAxis) {
  auto torus = Create<IOVDispGeoTorus>(CLSID_OVGeoTorus);
  // Alpha and Beta are one value: putting Alpha to 3 reads back as Beta 3. Three puts (Alpha,
  // MajorRadius, MinorRadius) give a count of 3.
  ASSERT_EQ(torus->put_Alpha(3.0), S_OK);
  double beta = kUntouched;
  ASSERT_EQ(torus->get_Beta(&beta), S_OK);
  EXPECT_EQ(beta, 3.0);
  ASSERT_EQ(torus->put_MajorRadius(5.0), S_OK);
  ASSERT_EQ(torus->put_MinorRadius(1.0), S_OK);
  double major = 0, minor = 0;
  ASSERT_EQ(torus->get_MajorRadius(&major), S_OK);
  ASSERT_EQ(torus->get_MinorRadius(&minor), S_OK);
  EXPECT_EQ(major, 5.0);
  EXPECT_EQ(minor, 1.0);
  EXPECT_EQ(ChangeCountOf(torus.get()), 3);
  // The frame is rebuilt: AnyPerpendicular of the z axis is (1, 0, -0), and
  // the record keeps the signs of its zeros.
  const double z = -0.0;
  // Expected record: counter 3, axis (0, 0, 1), x (1, 0, -0), y (-0, 1, 0), centre 3 × axis = (0,
  // 0, 3), then radii 5 and 1. The byte comparison tells -0.0 from 0.0.
  EXPECT_EQ(
      Saved(torus.get()),
      RecordBytes().Int32(1).Int32(3).Doubles({0, 0, 1, 1, 0, z, z, 1, 0}).Doubles({0, 0, 3}).Doubles({5, 1}).bytes());
  EXPECT_EQ(torus->get_Alpha(nullptr), E_POINTER);
}

// The centre is placed along the axis as stored, before the axis is
// normalised; the frame is then rebuilt from the axis alone.
TEST_F(SphereTorus, TorusAlphaRebuildsTheFrameFromALoadedAxis) {
  auto torus = Create<IOVDispGeoTorus>(CLSID_OVGeoTorus);
  // The loaded axis (0, 2, 0) is not unit length, so Alpha = centre · axis = 7 × 2 = 14.
  Load(torus.get(), TorusRecord({0, 2, 0}, {7, 7, 7}, 5, 1));
  double alpha = kUntouched;
  ASSERT_EQ(torus->get_Alpha(&alpha), S_OK);
  EXPECT_EQ(alpha, 14.0) << "centre . axis with the axis as loaded";
  // The new centre is the stored axis times 1.5, giving (0, 3, 0). The axis is then normalised to
  // (0, 1, 0) and the frame is rebuilt as x (-1, 0, 0), y (0, -0, 1). The counter goes from 0 to
  // 1.
  ASSERT_EQ(torus->put_Alpha(1.5), S_OK);
  EXPECT_EQ(Saved(torus.get()), RecordBytes()
                                    .Int32(1)
                                    .Int32(1)
                                    .Doubles({0, 1, 0, -1, 0, 0, 0, -0.0, 1})
                                    .Doubles({0, 3, 0})
                                    .Doubles({5, 1})
                                    .bytes());
  // Read against the now unit axis, Alpha is (0, 3, 0) · (0, 1, 0) = 3, not the 1.5 that was put.
  ASSERT_EQ(torus->get_Alpha(&alpha), S_OK);
  EXPECT_EQ(alpha, 3.0);
}

// Both parameters report period 2π with a second value of 0, and each flag starts at 5 so that its
// overwrite to 0 is visible.
TEST_F(SphereTorus, BothParametersArePeriodic) {
  for (const CLSID& clsid : {CLSID_OVGeoSphere, CLSID_OVGeoTorus}) {
    ComPtr<DMSurfaceEval> eval;
    ASSERT_EQ(Create(clsid).As(eval), S_OK);
    double u[2], v[2];
    LONG uFlag = 5, vFlag = 5;
    // The second and fourth flag outputs may be null; a null vFlag is refused with E_POINTER.
    ASSERT_EQ(eval->GetPeriodicity(u, v, &uFlag, nullptr, &vFlag, nullptr), S_OK);
    EXPECT_THAT(Values(u, 2), Near({2 * pi, 0}));
    EXPECT_THAT(Values(v, 2), Near({2 * pi, 0}));
    EXPECT_EQ(uFlag, 0);
    EXPECT_EQ(vFlag, 0);
    EXPECT_EQ(eval->GetPeriodicity(u, v, &uFlag, nullptr, nullptr, nullptr), E_POINTER);

    GUID iid{};
    ASSERT_EQ(eval->GetTypeIID(&iid), S_OK);
    // GetTypeIID names the data interface of the surface's own kind.
    EXPECT_EQ(iid, clsid == CLSID_OVGeoSphere ? IID_DMSphereData : IID_DMTorusData);

    const double uv[] = {0, 0};
    double out[3];
    // One buffer serves every argument, since each of these queries returns E_NOTIMPL without
    // writing.
    EXPECT_EQ(eval->GetExtents(out, out), E_NOTIMPL);
    EXPECT_EQ(eval->GetParamRange(out, out), E_NOTIMPL);
    EXPECT_EQ(eval->PointsToParams(1, out, nullptr, nullptr, out, nullptr), E_NOTIMPL);
    EXPECT_EQ(eval->GetNormals(1, uv, out), E_NOTIMPL);
    EXPECT_EQ(eval->GetDerivatives(1, uv, out, out), E_NOTIMPL);
    EXPECT_EQ(eval->GetCurvatures(1, uv, out, out, out), E_NOTIMPL);
  }
}

// Two record builders and the expected IsSameSurface result, 1 for the same surface and 0
// otherwise.
struct SameCase {
  const char* label;
  std::function<std::vector<BYTE>()> first;
  std::function<std::vector<BYTE>()> second;
  SHORT same;
};

TEST_F(SphereTorus, SameSurfaceComparesCentreAxisAndExactSizes) {
  using F = SphereTorus;
  // The centre tolerance lies between 1e-6 and 2e-6. The radius must match exactly, so one step of
  // nextafter gives 0. The axis is compared, but the x direction is not.
  const SameCase spheres[] = {
      {"identical",
       [] {
         return F::SphereRecord({0, 0, 1}, {1, 2, 3}, 2);
       },
       [] {
         return F::SphereRecord({0, 0, 1}, {1, 2, 3}, 2);
       },
       1},
      {"centres 1e-6 apart",
       [] {
         return F::SphereRecord({0, 0, 1}, {1, 2, 3}, 2);
       },
       [] {
         return F::SphereRecord({0, 0, 1}, {1 + 1e-6, 2, 3}, 2);
       },
       1},
      {"centres 2e-6 apart",
       [] {
         return F::SphereRecord({0, 0, 1}, {1, 2, 3}, 2);
       },
       [] {
         return F::SphereRecord({0, 0, 1}, {1 + 2e-6, 2, 3}, 2);
       },
       0},
      {"radii differing in the last bit",
       [] {
         return F::SphereRecord({0, 0, 1}, {0, 0, 0}, 2);
       },
       [] {
         return F::SphereRecord({0, 0, 1}, {0, 0, 0}, std::nextafter(2.0, 3.0));
       },
       0},
      {"different axes",
       [] {
         return F::SphereRecord({0, 0, 1}, {0, 0, 0}, 2);
       },
       [] {
         return F::SphereRecord({1, 0, 0}, {0, 0, 0}, 2);
       },
       0},
      {"different x directions",
       [] {
         return F::SphereRecord({0, 0, 1}, {0, 0, 0}, 2, {1, 0, 0});
       },
       [] {
         return F::SphereRecord({0, 0, 1}, {0, 0, 0}, 2, {0, -1, 0});
       },
       1},
  };
  for (const SameCase& c : spheres) {
    SCOPED_TRACE(c.label);
    auto a = Create(CLSID_OVGeoSphere), b = Create(CLSID_OVGeoSphere);
    Load(a.get(), c.first());
    Load(b.get(), c.second());
    ComPtr<IOVGeoSurfaceMatch> match;
    ASSERT_EQ(a.As(match), S_OK);
    // Preset to -1 so that a result that is never written fails against either 0 or 1.
    SHORT same = -1;
    ASSERT_EQ(match->IsSameSurface(b.get(), &same), S_OK);
    EXPECT_EQ(same, c.same);
  }

  // Either radius differing gives 0, and the axis is compared with its sign, so (0, 0, -1) against
  // (0, 0, 1) gives 0.
  const SameCase tori[] = {
      {"identical",
       [] {
         return F::TorusRecord({0, 0, 1}, {0, 0, 4}, 5, 1);
       },
       [] {
         return F::TorusRecord({0, 0, 1}, {0, 0, 4}, 5, 1);
       },
       1},
      {"minor radii differ",
       [] {
         return F::TorusRecord({0, 0, 1}, {0, 0, 4}, 5, 1);
       },
       [] {
         return F::TorusRecord({0, 0, 1}, {0, 0, 4}, 5, 1.5);
       },
       0},
      {"major radii differ",
       [] {
         return F::TorusRecord({0, 0, 1}, {0, 0, 4}, 5, 1);
       },
       [] {
         return F::TorusRecord({0, 0, 1}, {0, 0, 4}, 6, 1);
       },
       0},
      {"opposite axes",
       [] {
         return F::TorusRecord({0, 0, 1}, {0, 0, 4}, 5, 1);
       },
       [] {
         return F::TorusRecord({0, 0, -1}, {0, 0, 4}, 5, 1);
       },
       0},
  };
  for (const SameCase& c : tori) {
    SCOPED_TRACE(c.label);
    auto a = Create(CLSID_OVGeoTorus), b = Create(CLSID_OVGeoTorus);
    Load(a.get(), c.first());
    Load(b.get(), c.second());
    ComPtr<IOVGeoSurfaceMatch> match;
    ASSERT_EQ(a.As(match), S_OK);
    SHORT same = -1;
    ASSERT_EQ(match->IsSameSurface(b.get(), &same), S_OK);
    EXPECT_EQ(same, c.same);
  }
}

TEST_F(SphereTorus, SameSurfaceOfAnotherKindIsNever) {
  auto sphere = Create(CLSID_OVGeoSphere), torus = Create(CLSID_OVGeoTorus);
  ComPtr<IOVGeoSurfaceMatch> sphereMatch, torusMatch;
  ASSERT_EQ(sphere.As(sphereMatch), S_OK);
  ASSERT_EQ(torus.As(torusMatch), S_OK);
  SHORT same = -1;
  ASSERT_EQ(torusMatch->IsSameSurface(sphere.get(), &same), S_OK);
  // New objects of different kinds, and a plane too, are never the same. An object is the same as
  // itself, and a null surface or a null result pointer is refused.
  EXPECT_EQ(same, 0) << "both are new with all sizes 0, but of different kinds";
  ASSERT_EQ(sphereMatch->IsSameSurface(torus.get(), &same), S_OK);
  EXPECT_EQ(same, 0);
  ASSERT_EQ(sphereMatch->IsSameSurface(Create(CLSID_OVGeoPlane3).get(), &same), S_OK);
  EXPECT_EQ(same, 0);
  ASSERT_EQ(sphereMatch->IsSameSurface(sphere.get(), &same), S_OK);
  EXPECT_EQ(same, 1) << "a sphere is the same surface as itself";
  EXPECT_EQ(sphereMatch->IsSameSurface(nullptr, &same), E_POINTER);
  EXPECT_EQ(sphereMatch->IsSameSurface(torus.get(), nullptr), E_POINTER);
}

TEST_F(SphereTorus, RecordsPutTheFrameBeforeTheCentre) {
  auto sphere = Create<IOVDispGeoSphere>(CLSID_OVGeoSphere);
  const auto record = SphereRecord({0, 1, 0}, {4, 5, 6}, 0.75, {0, 0, 1});
  Load(sphere.get(), record);
  // 112 bytes, and the save returns them byte for byte, including the x direction (0, 0, 1), so
  // load neither normalises nor rebuilds the frame.
  EXPECT_EQ(record.size(), 112u);
  EXPECT_EQ(Saved(sphere.get()), record);
  double radius = 0;
  ASSERT_EQ(sphere->get_Radius(&radius), S_OK);
  EXPECT_EQ(radius, 0.75);

  ASSERT_EQ(sphere->put_Radius(2.0), S_OK);
  ComPtr<IOVChangeCount> counter;
  ASSERT_EQ(sphere.As(counter), S_OK);
  // SetChangeCount overrides the count from the put, so the saved header holds -4 and the loaded
  // copy reports it.
  counter->SetChangeCount(-4);
  auto copy = Create<IOVDispGeoSphere>(CLSID_OVGeoSphere);
  Load(copy.get(), Saved(sphere.get()));
  ASSERT_EQ(copy->get_Radius(&radius), S_OK);
  EXPECT_EQ(radius, 2.0);
  EXPECT_EQ(ChangeCountOf(copy.get()), -4);
  EXPECT_EQ(Saved(copy.get()), Saved(sphere.get())) << "centre and frame come along";

  auto torus = Create(CLSID_OVGeoTorus);
  // A new torus saves 120 bytes: counter 0, the standard frame, centre at the origin and both
  // radii 0.
  EXPECT_EQ(Saved(torus.get()).size(), 120u);
  EXPECT_EQ(
      Saved(torus.get()),
      RecordBytes().Int32(1).Int32(0).Doubles({0, 0, 1, 1, 0, 0, 0, 1, 0}).Doubles({0, 0, 0}).Doubles({0, 0}).bytes())
      << "a new torus has the standard frame and no size";
}

}  // namespace
