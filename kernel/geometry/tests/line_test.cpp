// Lines and segments through their interfaces: evaluation, argument checks,
// the counter rule of the dual properties, VARIANT vectors and stream records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "geometry_server_fixture.h"
#include "kernel/dm_eval.h"
#include "kernel/geometry_interfaces.h"
#include "platform/oleauto.h"
#include "platform/stream.h"
#include "testing/memory_stream.h"

namespace {

using ov::ComObject;
using ov::ComPtr;
using ov::testing::MemoryStream;

using Doubles = std::vector<double>;

// Builds the bytes a line or segment is expected to write: the four fixed leading bytes, the
// change counter as four bytes, then each field as eight bytes in the order given. For example,
// Record(-5, six fields) is 8 + 48 = 56 bytes.
std::vector<BYTE> Record(LONG counter, const Doubles& fields) {
  std::vector<BYTE> bytes{1, 0, 0, 0};
  // Resizing keeps the four leading bytes and zero-fills the rest, which the two copies below then
  // overwrite.
  bytes.resize(8 + 8 * fields.size());
  std::memcpy(bytes.data() + 4, &counter, 4);
  std::memcpy(bytes.data() + 8, fields.data(), 8 * fields.size());
  return bytes;
}

// Test fixture whose helpers wrap the server's objects in interface queries, change counts and
// stream round trips. Each helper records a failure with EXPECT rather than ASSERT, because
// gtest's ASSERT macros can only be used in functions that return void.
class Lines : public GeometryServer {
 protected:
  template <class I>
  ComPtr<I> As(const ComPtr<IUnknown>& object) {
    ComPtr<I> result;
    EXPECT_EQ(object.As(result), S_OK);
    return result;
  }

  // Reads the object's change counter. The local starts at 0, so a failed call reports 0 alongside
  // the recorded failure.
  LONG Count(const ComPtr<IUnknown>& object) {
    LONG count = 0;
    EXPECT_EQ(As<IOVChangeCount>(object)->GetChangeCount(&count), S_OK);
    return count;
  }

  // Saves with fClearDirty FALSE into a memory stream and returns everything written, so tests
  // compare it byte for byte with Record.
  std::vector<BYTE> Save(const ComPtr<IUnknown>& object) {
    auto stream = ComObject<MemoryStream>::Create();
    EXPECT_EQ(As<IPersistStream>(object)->Save(stream.get(), FALSE), S_OK);
    return stream->bytes();
  }

  // Creates a fresh object of the class and loads the given bytes into it. The rewind is needed
  // because the write leaves the stream position at the end, where Load would find nothing to
  // read.
  ComPtr<IUnknown> Loaded(const CLSID& clsid, const std::vector<BYTE>& bytes) {
    ComPtr<IUnknown> object = Create(clsid);
    auto stream = ComObject<MemoryStream>::Create();
    EXPECT_EQ(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr), S_OK);
    stream->Rewind();
    EXPECT_EQ(As<IPersistStream>(object)->Load(stream.get()), S_OK);
    return object;
  }

  // Origin and axis are taken by value so their buffers outlive the call. SetLineData reads three
  // doubles from each.
  ComPtr<IUnknown> Line3(Doubles origin, Doubles axis) {
    ComPtr<IUnknown> line = Create(CLSID_OVGeoLine3);
    EXPECT_EQ(As<IOVGeoLine3>(line)->SetLineData(origin.data(), axis.data()), S_OK);
    return line;
  }
  ComPtr<IUnknown> Line2(Doubles origin, Doubles axis) {
    ComPtr<IUnknown> line = Create(CLSID_OVGeoLine2);
    EXPECT_EQ(As<IOVGeoLine2>(line)->SetLineData(origin.data(), axis.data()), S_OK);
    return line;
  }
};

// ---- Evaluation -------------------------------------------------------------------

TEST_F(Lines, SpaceLineProjectsAndEvaluatesAlongItsUnitDirection) {
  // The axis (0,0,5) is stored as the unit vector (0,0,1), so parameters are distances. The point
  // (7,8,13) is 10 from the origin along z, giving param 10 and foot (1,2,13).
  auto line = Line3({1, 2, 3}, {0, 0, 5});
  auto eval = As<DMCurve3Eval>(line);
  const double point[] = {7, 8, 13};
  // The outputs start at 9 so the test sees that each one was written.
  double param = 0, deviation = 9;
  LONG flag = 9;
  ASSERT_EQ(eval->PointsToParams(1, point, nullptr, &deviation, &param, &flag), S_OK);
  EXPECT_EQ(param, 10);
  EXPECT_EQ(deviation, 0);
  EXPECT_EQ(flag, 0);
  Doubles foot(3);
  ASSERT_EQ(eval->ParamsToPoints(1, &param, foot.data()), S_OK);
  EXPECT_EQ(foot, (Doubles{1, 2, 13}));

  Doubles origin(3), direction(3);
  ASSERT_EQ(As<DMLine3Data>(line)->GetLineData(origin.data(), direction.data()), S_OK);
  EXPECT_EQ(origin, (Doubles{1, 2, 3}));
  EXPECT_EQ(direction, (Doubles{0, 0, 1}));

  // At every parameter the tangent is the unit direction. GetCurvatures returns that same
  // direction and a curvature of zero.
  const double params[] = {-4, 100};
  // directions and curvatures are filled with 9 so that the zeros and copies checked below must
  // come from the call.
  Doubles tangents(6), directions(6, 9), curvatures(2, 9);
  ASSERT_EQ(eval->GetTangents(2, params, tangents.data()), S_OK);
  EXPECT_EQ(tangents, (Doubles{0, 0, 1, 0, 0, 1}));
  ASSERT_EQ(eval->GetCurvatures(2, params, directions.data(), curvatures.data()), S_OK);
  EXPECT_EQ(directions, tangents);
  EXPECT_EQ(curvatures, (Doubles{0, 0}));

  GUID kind{};
  ASSERT_EQ(eval->GetTypeIID(&kind), S_OK);
  EXPECT_EQ(kind, IID_DMLine3Data);
}

TEST_F(Lines, PlaneLineProjectsAndEvaluatesAlongItsUnitDirection) {
  // The axis (3,4) has length 5 and is stored as (0.6,0.8). DOUBLE_EQ allows for the rounding in
  // those values.
  auto line = Line2({1, 2}, {3, 4});
  auto disp = As<IOVDispGeoLine2>(line);
  double xd = 0, yd = 0;
  // The comma operator runs both getters, and their HRESULTs are ignored.
  disp->get_XD(&xd), disp->get_YD(&yd);
  EXPECT_DOUBLE_EQ(xd, 0.6);
  EXPECT_DOUBLE_EQ(yd, 0.8);

  auto eval = As<DMCurve2Eval>(line);
  // The point (4,6) lies 3·0.6 + 4·0.8 = 5 along the line from (1,2). The second point is the
  // origin itself, giving 0. Null deviation and flag outputs are accepted.
  const double points[] = {4, 6, 1, 2};
  double params[2] = {};
  ASSERT_EQ(eval->PointsToParams(2, points, nullptr, nullptr, params, nullptr), S_OK);
  EXPECT_DOUBLE_EQ(params[0], 5);
  EXPECT_EQ(params[1], 0);
  Doubles back(4);
  ASSERT_EQ(eval->ParamsToPoints(2, params, back.data()), S_OK);
  EXPECT_DOUBLE_EQ(back[0], 4);
  EXPECT_DOUBLE_EQ(back[1], 6);

  GUID kind{};
  ASSERT_EQ(eval->GetTypeIID(&kind), S_OK);
  EXPECT_EQ(kind, IID_DMLine2Data);
  Doubles origin(2), direction(2);
  ASSERT_EQ(As<DMLine2Data>(line)->GetLineData(origin.data(), direction.data()), S_OK);
  EXPECT_EQ(origin, (Doubles{1, 2}));
  EXPECT_EQ(direction, (Doubles{xd, yd}));
}

// Lines and the 3D segment share the arc-length answers.
TEST_F(Lines, ArcLengthParameterArithmetic) {
  // The objects are fresh and hold no data. The answers do not depend on the data because a
  // unit-speed parameter makes length equal to the parameter difference.
  for (const CLSID& clsid : {CLSID_OVGeoLine3, CLSID_OVGeoSeg3, CLSID_OVGeoLine2}) {
    ComPtr<IUnknown> object = Create(clsid);
    // The period and flag start at 9 so the zeros checked below must be written by the call.
    double length = 0, param = 0, period[2] = {9, 9};
    BYTE flag = 9;
    HRESULT lengthHr, paramHr, periodHr;
    // The 2D and 3D evaluators are separate interfaces with the same method names, so each needs
    // its own branch.
    if (clsid == CLSID_OVGeoLine2) {
      auto eval = As<DMCurve2Eval>(object);
      lengthHr = eval->LengthBetween(5, 2, &length);
      paramHr = eval->ParamAtLength(1.5, 2, &param);
      periodHr = eval->GetPeriodicity(period, &flag);
    } else {
      auto eval = As<DMCurve3Eval>(object);
      lengthHr = eval->LengthBetween(5, 2, &length);
      paramHr = eval->ParamAtLength(1.5, 2, &param);
      periodHr = eval->GetPeriodicity(period, &flag);
    }
    // LengthBetween(5, 2) is 2 − 5 = −3, keeping the sign. ParamAtLength(1.5, 2) is 2 + 1.5 = 3.5.
    // A zero period with flag 0 marks the curve as not periodic.
    EXPECT_EQ(lengthHr, S_OK);
    EXPECT_EQ(length, -3) << "signed";
    EXPECT_EQ(paramHr, S_OK);
    EXPECT_EQ(param, 3.5);
    EXPECT_EQ(periodHr, S_OK);
    EXPECT_EQ(period[0], 0);
    EXPECT_EQ(period[1], 0);
    EXPECT_EQ(flag, 0);
  }
}

// The answers of one evaluator call, by curve: 3D line, 2D line, 3D segment.
struct ArgumentCase {
  const char* name;
  std::function<HRESULT(ov::dm_detail::CurveEval<3>*)> call3;
  std::function<HRESULT(ov::dm_detail::CurveEval<2>*)> call2;
  // Expected HRESULTs for the 3D line, 2D line and 3D segment, in that order.
  HRESULT line3, line2, segment3;
};

// Builds both calls from one generic lambda.
template <class F>
ArgumentCase Case(const char* name, HRESULT line3, HRESULT line2, HRESULT segment3, F f) {
  // The generic lambda converts to both std::function types, which instantiates its body once for
  // each evaluator dimension.
  return {name, f, f, line3, line2, segment3};
}

// What the calls below pass: inputs, room for any output.
double in[6] = {1, 2, 3, 4, 5, 6};
// File-scope buffers let the captureless lambdas reach them. Their contents are never checked.
double out[6];
LONG longOut;
BYTE flag;
GUID iid;

std::vector<ArgumentCase> ArgumentCases() {
  // A count of zero with null buffers succeeds for the 3D line but is refused by the 2D line.
  // GetCurvatures refuses a zero count on both, and accepts a null directions output but not both
  // outputs null. The segment answers E_NOTIMPL to every call except the arc-length and
  // periodicity ones, where it checks pointers like the lines.
  return {
      Case("PointsToParams of nothing", S_OK, E_INVALIDARG, E_NOTIMPL,
           [](auto* e) { return e->PointsToParams(0, nullptr, nullptr, nullptr, nullptr, nullptr); }),
      Case("PointsToParams without points", E_POINTER, E_POINTER, E_NOTIMPL,
           [](auto* e) { return e->PointsToParams(1, nullptr, nullptr, nullptr, out, nullptr); }),
      Case("PointsToParams without params", E_POINTER, E_POINTER, E_NOTIMPL,
           [](auto* e) { return e->PointsToParams(1, in, nullptr, out, nullptr, nullptr); }),
      Case("ParamsToPoints of nothing", S_OK, E_INVALIDARG, E_NOTIMPL,
           [](auto* e) { return e->ParamsToPoints(0, nullptr, nullptr); }),
      Case("ParamsToPoints without points", E_POINTER, E_POINTER, E_NOTIMPL,
           [](auto* e) { return e->ParamsToPoints(1, in, nullptr); }),
      Case("GetTangents of nothing", S_OK, S_OK, E_NOTIMPL,
           [](auto* e) { return e->GetTangents(0, nullptr, nullptr); }),
      Case("GetTangents without params reads none", S_OK, S_OK, E_NOTIMPL,
           [](auto* e) { return e->GetTangents(1, nullptr, out); }),
      Case("GetTangents without tangents", E_POINTER, E_POINTER, E_NOTIMPL,
           [](auto* e) { return e->GetTangents(1, in, nullptr); }),
      Case("GetCurvatures of nothing", E_INVALIDARG, E_INVALIDARG, E_NOTIMPL,
           [](auto* e) { return e->GetCurvatures(0, in, out, out); }),
      Case("GetCurvatures without params", E_POINTER, E_POINTER, E_NOTIMPL,
           [](auto* e) { return e->GetCurvatures(1, nullptr, out, out); }),
      Case("GetCurvatures without outputs", E_INVALIDARG, E_INVALIDARG, E_NOTIMPL,
           [](auto* e) { return e->GetCurvatures(1, in, nullptr, nullptr); }),
      Case("GetCurvatures of curvatures only", S_OK, S_OK, E_NOTIMPL,
           [](auto* e) { return e->GetCurvatures(1, in, nullptr, out); }),
      Case("GetTypeIID without output", E_POINTER, E_POINTER, E_NOTIMPL,
           [](auto* e) { return e->GetTypeIID(nullptr); }),
      Case("GetTypeIID", S_OK, S_OK, E_NOTIMPL, [](auto* e) { return e->GetTypeIID(&iid); }),
      Case("ParamAtLength without output", E_POINTER, E_POINTER, E_POINTER,
           [](auto* e) { return e->ParamAtLength(0, 1, nullptr); }),
      Case("LengthBetween without output", E_POINTER, E_POINTER, E_POINTER,
           [](auto* e) { return e->LengthBetween(0, 1, nullptr); }),
      Case("GetPeriodicity without period", E_POINTER, E_POINTER, E_POINTER,
           [](auto* e) { return e->GetPeriodicity(nullptr, &flag); }),
      Case("GetPeriodicity without flag", E_POINTER, E_POINTER, E_POINTER,
           [](auto* e) { return e->GetPeriodicity(out, nullptr); }),
      Case("GetExtents", E_NOTIMPL, E_NOTIMPL, E_NOTIMPL, [](auto* e) { return e->GetExtents(out, out); }),
      Case("GetEndPoints", E_NOTIMPL, E_NOTIMPL, E_NOTIMPL, [](auto* e) { return e->GetEndPoints(out, out); }),
      Case("GetParamRange", E_NOTIMPL, E_NOTIMPL, E_NOTIMPL, [](auto* e) { return e->GetParamRange(out, out); }),
      Case("GetDerivatives", E_NOTIMPL, E_NOTIMPL, E_NOTIMPL,
           [](auto* e) { return e->GetDerivatives(1, in, out, out, out); }),
      Case("twelfth method", E_NOTIMPL, E_NOTIMPL, E_NOTIMPL, [](auto* e) { return e->Reserved12(&longOut); }),
      Case("fourteenth method", E_NOTIMPL, E_NOTIMPL, E_NOTIMPL, [](auto* e) { return e->Reserved14(&longOut); }),
  };
}

// Every case runs against all three evaluators. The segment is left empty because none of its
// cases depends on its data.
TEST_F(Lines, EvaluatorArgumentChecks) {
  auto line3 = As<DMCurve3Eval>(Line3({0, 0, 0}, {1, 0, 0}));
  auto line2 = As<DMCurve2Eval>(Line2({0, 0}, {1, 0}));
  auto segment3 = As<DMCurve3Eval>(Create(CLSID_OVGeoSeg3));
  for (const ArgumentCase& c : ArgumentCases()) {
    EXPECT_EQ(c.call3(line3.get()), c.line3) << "3D line: " << c.name;
    EXPECT_EQ(c.call2(line2.get()), c.line2) << "2D line: " << c.name;
    EXPECT_EQ(c.call3(segment3.get()), c.segment3) << "3D segment: " << c.name;
  }
}

// Each call uses a fresh object, so one refusal cannot affect the next.
TEST_F(Lines, KindDataAndEndsRefuseNullOutputs) {
  double xyz[3];
  EXPECT_EQ(As<DMLine3Data>(Create(CLSID_OVGeoLine3))->GetLineData(xyz, nullptr), E_POINTER);
  EXPECT_EQ(As<DMLine3Data>(Create(CLSID_OVGeoLine3))->GetLineData(nullptr, xyz), E_POINTER);
  EXPECT_EQ(As<DMLine2Data>(Create(CLSID_OVGeoLine2))->GetLineData(nullptr, xyz), E_POINTER);
  EXPECT_EQ(As<IOVGeoBoundedCurve3>(Create(CLSID_OVGeoSeg3))->Ends(0, nullptr), E_POINTER);
  EXPECT_EQ(As<IOVGeoLine3>(Create(CLSID_OVGeoLine3))->SetLineData(xyz, nullptr), E_POINTER);
  EXPECT_EQ(As<IOVGeoLine2>(Create(CLSID_OVGeoLine2))->SetLineData(nullptr, xyz), E_POINTER);
}

// ---- Segments -----------------------------------------------------------------------

TEST_F(Lines, SegmentEndsComeFromItsRecord) {
  // The segment's record holds its start point and then its end point. Side 0 returns the start,
  // while both 1 and −1 return the end.
  auto segment = Loaded(CLSID_OVGeoSeg3, Record(0, {1, 1, 1, 2, 2, 2}));
  auto bounded = As<IOVGeoBoundedCurve3>(segment);
  for (auto [side, expected] : {std::pair{0, Doubles{1, 1, 1}}, {1, Doubles{2, 2, 2}}, {-1, Doubles{2, 2, 2}}}) {
    Doubles end(3);
    ASSERT_EQ(bounded->Ends(side, end.data()), S_OK);
    EXPECT_EQ(end, expected) << "side " << side;
  }
}

// ---- Records --------------------------------------------------------------------------

TEST_F(Lines, RecordsHoldBothVectorsAfterTheCounter) {
  struct Case {
    const char* name;
    CLSID clsid;
    Doubles fields;  // in record order
  };
  // The 2D line's 1e300 and −0.0 check a byte-exact round trip; −0.0 equals 0.0 as a number but
  // differs in its bytes. Lines hold an origin and a direction, and segments hold two points.
  const Case cases[] = {
      {"3D line", CLSID_OVGeoLine3, {1, -2, 3.5, 0, 0.6, 0.8}},
      {"2D line", CLSID_OVGeoLine2, {1e300, -0.0, 0.6, -0.8}},
      {"3D segment", CLSID_OVGeoSeg3, {1, 2, 3, 4, 5, 6}},
      {"2D segment", CLSID_OVGeoSeg2, {-1, -2, 7, 8}},
  };
  for (const Case& c : cases) {
    // A fresh object writes zeros for every field.
    EXPECT_EQ(Save(Create(c.clsid)), Record(0, Doubles(c.fields.size(), 0.0))) << c.name;
    // A counter of −5 survives Load and Save, so Load restores the counter along with the fields.
    const std::vector<BYTE> bytes = Record(-5, c.fields);
    EXPECT_EQ(Save(Loaded(c.clsid, bytes)), bytes) << c.name;
  }
  // The setters' output lands in the record as stored.
  auto line = Line3({1, -2, 3.5}, {0, 3, 4});
  EXPECT_EQ(Save(line), Record(0, {1, -2, 3.5, 0, 0.6, 0.8}));
  auto line2 = Line2({1, 2}, {0, -2});
  EXPECT_EQ(Save(line2), Record(0, {1, 2, 0, -1}));
}

TEST_F(Lines, LoadKeepsTheDirectionAsWritten) {
  // Load keeps the direction (0,0,5) unnormalised, so t = 1 evaluates to (1,2,3) + (0,0,5) =
  // (1,2,8). A line built through SetLineData would instead move one unit.
  auto line = Loaded(CLSID_OVGeoLine3, Record(0, {1, 2, 3, 0, 0, 5}));
  Doubles origin(3), direction(3), point(3);
  ASSERT_EQ(As<DMLine3Data>(line)->GetLineData(origin.data(), direction.data()), S_OK);
  EXPECT_EQ(direction, (Doubles{0, 0, 5}));
  const double t = 1;
  ASSERT_EQ(As<DMCurve3Eval>(line)->ParamsToPoints(1, &t, point.data()), S_OK);
  EXPECT_EQ(point, (Doubles{1, 2, 8})) << "evaluation uses the stored direction";
}

// ---- Dual properties --------------------------------------------------------------------

TEST_F(Lines, DirectionCoordinatePutRenormalisesTheWholeDirection) {
  auto line = Line3({0, 0, 0}, {0, 0, 1});
  auto disp = As<IOVDispGeoLine3>(line);
  // Setting x to 1 on the direction (0,0,1) gives (1,0,1), which is then scaled to unit length,
  // 1/√2 on x and z. y starts at 9 to show it was written as 0.
  ASSERT_EQ(disp->put_XD(1), S_OK);
  double x = 0, y = 9, z = 0;
  disp->get_XD(&x), disp->get_YD(&y), disp->get_ZD(&z);
  EXPECT_DOUBLE_EQ(x, 1 / std::sqrt(2.0));
  EXPECT_EQ(y, 0);
  EXPECT_DOUBLE_EQ(z, 1 / std::sqrt(2.0));

  auto line2 = Line2({0, 0}, {1, 0});
  auto disp2 = As<IOVDispGeoLine2>(line2);
  // In 2D, (1,0) with y set to −1 becomes (1,−1)/√2.
  ASSERT_EQ(disp2->put_YD(-1), S_OK);
  disp2->get_XD(&x), disp2->get_YD(&y);
  EXPECT_DOUBLE_EQ(x, 1 / std::sqrt(2.0));
  EXPECT_DOUBLE_EQ(y, -1 / std::sqrt(2.0));
}

TEST_F(Lines, ZeroDirectionStaysZeroRatherThanNaN) {
  auto line = Create(CLSID_OVGeoLine3);
  // The fresh line's direction is all zeros and stays so rather than being divided by its zero
  // length. The put still raises the counter to 1, while SetLineData with zeros leaves it at 0.
  ASSERT_EQ(As<IOVDispGeoLine3>(line)->put_YD(0), S_OK);
  EXPECT_EQ(Save(line), Record(1, Doubles(6, 0.0)));
  auto set = Create(CLSID_OVGeoLine3);
  double zeros[3] = {0, 0, 0};
  ASSERT_EQ(As<IOVGeoLine3>(set)->SetLineData(zeros, zeros), S_OK);
  EXPECT_EQ(Save(set), Record(0, Doubles(6, 0.0)));
}

// Every put counts once after storing; SetLineData and Load never count.
TEST_F(Lines, EveryPropertyPutCountsOnce) {
  auto line = Create(CLSID_OVGeoLine3);
  auto disp = As<IOVDispGeoLine3>(line);
  double xyz[3] = {1, 2, 3};
  // Passing one array as both origin and direction is allowed, since the setter only reads them.
  ASSERT_EQ(As<IOVGeoLine3>(line)->SetLineData(xyz, xyz), S_OK);
  EXPECT_EQ(Count(line), 0) << "SetLineData";

  const std::function<HRESULT()> puts3[] = {
      [&] { return disp->put_XO(1); }, [&] { return disp->put_YO(1); }, [&] { return disp->put_ZO(1); },
      [&] { return disp->put_XD(1); }, [&] { return disp->put_YD(1); }, [&] { return disp->put_ZD(1); },
  };
  LONG expected = 0;
  // Each put must succeed and raise the counter by exactly one, so after the sixth put it reads 6.
  for (const auto& put : puts3) {
    ASSERT_EQ(put(), S_OK);
    EXPECT_EQ(Count(line), ++expected);
  }

  auto line2 = Create(CLSID_OVGeoLine2);
  auto disp2 = As<IOVDispGeoLine2>(line2);
  const std::function<HRESULT()> puts2[] = {
      [&] { return disp2->put_XO(1); },
      [&] { return disp2->put_YO(1); },
      [&] { return disp2->put_XD(1); },
      [&] { return disp2->put_YD(1); },
  };
  expected = 0;
  for (const auto& put : puts2) {
    ASSERT_EQ(put(), S_OK);
    EXPECT_EQ(Count(line2), ++expected);
  }
  // After the four 2D puts, SetLineData leaves the counter at 4.
  ASSERT_EQ(As<IOVGeoLine2>(line2)->SetLineData(xyz, xyz), S_OK);
  EXPECT_EQ(Count(line2), expected) << "SetLineData";
}

// Owns a VARIANT holding a one-dimensional array, and the array behind a
// by-reference one.
struct VariantArray {
  VARIANT v;
  // Set only for a by-reference VARIANT, whose pparray points at this member. That is why the
  // object is neither copied nor moved.
  SAFEARRAY* byRef = nullptr;

  VariantArray(VARTYPE elementType, LONG lowerBound, const std::vector<VARIANT>& elements, bool byReference = false) {
    VariantInit(&v);
    // The vector is one-dimensional and starts at lowerBound, so a nonzero bound can be tested.
    SAFEARRAY* array = SafeArrayCreateVector(elementType, lowerBound, static_cast<ULONG>(elements.size()));
    for (LONG i = 0; i < static_cast<LONG>(elements.size()); ++i) {
      LONG index = lowerBound + i;
      VARIANT e = elements[i];
      // SafeArrayPutElement takes a VARIANT's address for VT_VARIANT arrays, the value's address
      // for R8 and R4, and the BSTR itself for strings. It copies each element in.
      void* value = elementType == VT_VARIANT ? static_cast<void*>(&e)
                    : elementType == VT_R8    ? static_cast<void*>(&e.dblVal)
                    : elementType == VT_R4    ? static_cast<void*>(&e.fltVal)
                                              : static_cast<void*>(e.bstrVal);
      EXPECT_EQ(SafeArrayPutElement(array, &index, value), S_OK);
    }
    if (byReference) {
      byRef = array;
      v.vt = VT_ARRAY | VT_BYREF | elementType;
      v.pparray = &byRef;
    } else {
      v.vt = VT_ARRAY | elementType;
      v.parray = array;
    }
  }
  // VariantClear frees the array of a plain VARIANT but not one held by reference, so that array
  // is destroyed separately.
  ~VariantArray() {
    VariantClear(&v);
    if (byRef) SafeArrayDestroy(byRef);
  }
  VariantArray(const VariantArray&) = delete;
  VariantArray& operator=(const VariantArray&) = delete;
};

// These scalar VARIANTs own nothing, so returning them by value needs no clearing.
VARIANT R8(double d) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_R8, v.dblVal = d;
  return v;
}
VARIANT R4(float f) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_R4, v.fltVal = f;
  return v;
}
VARIANT I2(SHORT s) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I2, v.iVal = s;
  return v;
}
VARIANT I4(LONG l) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4, v.lVal = l;
  return v;
}

// The VARIANT an Origin or Direction getter hands out: a zero-based R8 array.
Doubles Read(const VARIANT& v) {
  EXPECT_EQ(v.vt, VT_ARRAY | VT_R8);
  if (v.vt != (VT_ARRAY | VT_R8)) return {};
  LONG lower = -1, upper = -1;
  EXPECT_EQ(SafeArrayGetDim(v.parray), 1u);
  SafeArrayGetLBound(v.parray, 1, &lower);
  SafeArrayGetUBound(v.parray, 1, &upper);
  EXPECT_EQ(lower, 0);
  Doubles values;
  for (LONG i = lower; i <= upper; ++i) {
    double d = 0;
    EXPECT_EQ(SafeArrayGetElement(v.parray, &i, &d), S_OK);
    values.push_back(d);
  }
  return values;
}

TEST_F(Lines, VectorPropertiesAcceptEachArrayShape) {
  struct Case {
    const char* name;
    // A factory returns a new heap object because VariantArray cannot be copied or moved out of a
    // lambda.
    std::function<VariantArray*()> make;
    Doubles value;
  };
  // Accepted shapes include arrays of doubles and floats, VARIANT arrays mixing R8 and R4, and a
  // by-reference VARIANT array of I2, I4 and R4. Only the first three elements of a longer array
  // are used.
  const Case cases[] = {
      {"doubles",
       [] {
         return new VariantArray(VT_R8, 0, {R8(1), R8(2), R8(-3)});
       },
       {1, 2, -3}},
      {"floats",
       [] {
         return new VariantArray(VT_R4, 0, {R4(0.5f), R4(2), R4(-3)});
       },
       {0.5, 2, -3}},
      {"variants",
       [] {
         return new VariantArray(VT_VARIANT, 0, {R8(1), R4(2), R8(-3)});
       },
       {1, 2, -3}},
      {"variants by reference",
       [] {
         return new VariantArray(VT_VARIANT, 0, {I2(1), I4(2), R4(-3)}, true);
       },
       {1, 2, -3}},
      {"longer array",
       [] {
         return new VariantArray(VT_R8, 0, {R8(1), R8(2), R8(-3), R8(9)});
       },
       {1, 2, -3}},
  };
  for (const Case& c : cases) {
    auto line = Create(CLSID_OVGeoLine3);
    auto disp = As<IOVDispGeoLine3>(line);
    std::unique_ptr<VariantArray> value(c.make());
    ASSERT_EQ(disp->put_Origin(value->v), S_OK) << c.name;
    VARIANT got;
    VariantInit(&got);
    ASSERT_EQ(disp->get_Origin(&got), S_OK);
    EXPECT_EQ(Read(got), c.value) << c.name;
    VariantClear(&got);
    // A successful put_Origin counts once, however the vector was shaped.
    EXPECT_EQ(Count(line), 1) << c.name;

    // The 2D line reads the first two.
    auto line2 = Create(CLSID_OVGeoLine2);
    auto disp2 = As<IOVDispGeoLine2>(line2);
    // The same VARIANT is passed again, which is fine because the put leaves it intact.
    ASSERT_EQ(disp2->put_Origin(value->v), S_OK) << c.name;
    ASSERT_EQ(disp2->get_Origin(&got), S_OK);
    EXPECT_EQ(Read(got), Doubles(c.value.begin(), c.value.begin() + 2)) << c.name;
    VariantClear(&got);
  }
}

TEST_F(Lines, DirectionPropertyStoresTheUnitVector) {
  auto line = Create(CLSID_OVGeoLine3);
  auto disp = As<IOVDispGeoLine3>(line);
  VariantArray value(VT_R8, 0, {R8(0), R8(3), R8(4)});
  // The origin is stored as given, but the direction is normalised: (0,3,4) becomes (0,0.6,0.8).
  // The 2D line takes (0,3) and stores (0,1).
  ASSERT_EQ(disp->put_Direction(value.v), S_OK);
  VARIANT got;
  VariantInit(&got);
  ASSERT_EQ(disp->get_Direction(&got), S_OK);
  EXPECT_EQ(Read(got), (Doubles{0, 0.6, 0.8}));
  VariantClear(&got);

  auto line2 = Create(CLSID_OVGeoLine2);
  auto disp2 = As<IOVDispGeoLine2>(line2);
  ASSERT_EQ(disp2->put_Direction(value.v), S_OK);
  ASSERT_EQ(disp2->get_Direction(&got), S_OK);
  EXPECT_EQ(Read(got), (Doubles{0, 1}));
  VariantClear(&got);
}

TEST_F(Lines, RefusedVectorChangesNothing) {
  struct Case {
    const char* name;
    std::function<VariantArray*()> make;
    HRESULT expected;
  };
  // A two-element array and a lower bound of 1 are refused with DISP_E_BADINDEX. Integers inside a
  // plain VARIANT array, and a by-reference array of doubles, are refused with E_POINTER.
  const Case cases[] = {
      {"too short",
       [] {
         return new VariantArray(VT_R8, 0, {R8(1), R8(2)});
       },
       DISP_E_BADINDEX},
      {"lower bound 1",
       [] {
         return new VariantArray(VT_R8, 1, {R8(1), R8(2), R8(3)});
       },
       DISP_E_BADINDEX},
      {"integers in a plain variant array",
       [] {
         return new VariantArray(VT_VARIANT, 0, {R8(1), I4(2), R8(3)});
       },
       E_POINTER},
      {"doubles by reference",
       [] {
         return new VariantArray(VT_R8, 0, {R8(1), R8(2), R8(3)}, true);
       },
       E_POINTER},
  };
  for (const Case& c : cases) {
    auto line = Line3({7, 8, 9}, {0, 1, 0});
    auto disp = As<IOVDispGeoLine3>(line);
    std::unique_ptr<VariantArray> value(c.make());
    EXPECT_EQ(disp->put_Origin(value->v), c.expected) << c.name;
    EXPECT_EQ(disp->put_Direction(value->v), c.expected) << c.name;
    // After a refusal the counter and the record show that neither setter stored anything.
    EXPECT_EQ(Count(line), 0) << c.name;
    EXPECT_EQ(Save(line), Record(0, {7, 8, 9, 0, 1, 0})) << c.name;
  }
  VARIANT text;
  VariantInit(&text);
  // A VARIANT that holds no array is refused without changing the counter.
  text.vt = VT_BSTR;
  auto line2 = Line2({7, 8}, {1, 0});
  EXPECT_EQ(As<IOVDispGeoLine2>(line2)->put_Origin(text), E_POINTER);
  EXPECT_EQ(Count(line2), 0);
}

// Each getter refuses a null output with E_POINTER.
TEST_F(Lines, GettersRefuseNullOutputs) {
  auto disp = As<IOVDispGeoLine3>(Create(CLSID_OVGeoLine3));
  EXPECT_EQ(disp->get_XO(nullptr), E_POINTER);
  EXPECT_EQ(disp->get_ZD(nullptr), E_POINTER);
  EXPECT_EQ(disp->get_Origin(nullptr), E_POINTER);
  EXPECT_EQ(disp->get_Direction(nullptr), E_POINTER);
  auto disp2 = As<IOVDispGeoLine2>(Create(CLSID_OVGeoLine2));
  EXPECT_EQ(disp2->get_YO(nullptr), E_POINTER);
  EXPECT_EQ(disp2->get_Direction(nullptr), E_POINTER);
}

// The 2D line's IDispatch reaches the same setters by member identifier.
TEST_F(Lines, DispatchPutReachesTheSetterAndCounts) {
  auto line = Line2({0, 0}, {1, 0});
  auto dispatch = As<IDispatch>(line);
  VARIANT arg = R8(4);
  DISPID named = DISPID_PROPERTYPUT;
  // Per IDispatch's property-put convention, the single argument is passed as the named argument
  // DISPID_PROPERTYPUT. The fields are rgvarg, rgdispidNamedArgs, cArgs and cNamedArgs.
  DISPPARAMS params{&arg, &named, 1, 1};
  ASSERT_EQ(dispatch->Invoke(2, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr), S_OK);  // YO
  EXPECT_EQ(Count(line), 1);
  VARIANT result;
  VariantInit(&result);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  // A property get takes no arguments and returns the stored 4 as an R8 VARIANT.
  ASSERT_EQ(dispatch->Invoke(2, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr), S_OK);
  EXPECT_EQ(result.vt, VT_R8);
  EXPECT_EQ(result.dblVal, 4);
}

}  // namespace
