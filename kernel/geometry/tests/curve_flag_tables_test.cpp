// The class flag queries of the polylines, ellipses, hyperbolas and parabolas:
// each class derives from the table checked here.
#include "curve_flag_tables.h"

#include <gtest/gtest.h>

namespace {

using namespace ov::geometry;

// A negative sentinel seeded into every output. No supported flag answers it, so an output that a
// query leaves alone still reads -9.
constexpr LONG kUntouched = -9;

// What one query answers for a valid output and for a null one.
struct Expected {
  HRESULT hr;
  LONG value;      // when hr is S_OK
  HRESULT onNull;  // with a null output
};
// kNotImpl expects the output to stay at kUntouched and the null call to return E_NOTIMPL as well.
// kLast0Handle answers 0 but returns E_HANDLE, not E_POINTER, for a null output.
constexpr Expected kNotImpl{E_NOTIMPL, kUntouched, E_NOTIMPL};
constexpr Expected k0{S_OK, 0, E_POINTER};
constexpr Expected k1{S_OK, 1, E_POINTER};
constexpr Expected kLast0Handle{S_OK, 0, E_HANDLE};

// Calls the query twice: once into a seeded value, then with a null output.
template <class Query>
void ExpectAnswer(const char* flag, Query query, const Expected& expected) {
  SCOPED_TRACE(flag);
  LONG value = kUntouched;
  EXPECT_EQ(query(&value), expected.hr);
  EXPECT_EQ(value, expected.value) << "an unsupported flag leaves its output alone";
  EXPECT_EQ(query(nullptr), expected.onNull);
}

struct Case3 {
  const char* name;
  HRESULT (*closed)(LONG*);
  HRESULT (*second)(LONG*);
  HRESULT (*planar)(LONG*);
  HRESULT (*last)(LONG*);
  Expected expected[4];
};

// The table is a template argument, so each lambda can name it without capturing. Captureless
// lambdas convert to Case3's plain function pointers, and each call builds a temporary query
// object over the table.
template <const Curve3Flags& F>
Case3 Make3(const char* name, Expected c, Expected s, Expected p, Expected l) {
  return {name,
          [](LONG* o) { return Curve3FlagQueries<F>{}.ClosedFlag(o); },
          [](LONG* o) { return Curve3FlagQueries<F>{}.SecondFlag(o); },
          [](LONG* o) { return Curve3FlagQueries<F>{}.PlanarFlag(o); },
          [](LONG* o) { return Curve3FlagQueries<F>{}.LastFlag(o); },
          {c, s, p, l}};
}

TEST(CurveFlagTables, SpaceCurvesAnswerClosedSecondPlanarLast) {
  const Case3 cases[] = {
      Make3<kPolyline3Flags>("OVGeoPolyline3", kNotImpl, kNotImpl, kNotImpl, k0),
      Make3<kEllipse3Flags>("OVGeoEllipse3", k1, k0, k1, k0),
      Make3<kConic3Flags>("OVGeoHyperbola3, OVGeoParabola3", k0, k0, k1, kLast0Handle),
  };
  for (const Case3& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectAnswer("closed", c.closed, c.expected[0]);
    ExpectAnswer("second", c.second, c.expected[1]);
    ExpectAnswer("planar", c.planar, c.expected[2]);
    ExpectAnswer("last", c.last, c.expected[3]);
  }
}

struct Case2 {
  const char* name;
  HRESULT (*closed)(LONG*);
  HRESULT (*second)(LONG*);
  HRESULT (*last)(LONG*);
  Expected expected[3];
};

template <const Curve2Flags& F>
Case2 Make2(const char* name, Expected c, Expected s, Expected l) {
  return {name,
          [](LONG* o) { return Curve2FlagQueries<F>{}.ClosedFlag(o); },
          [](LONG* o) { return Curve2FlagQueries<F>{}.SecondFlag(o); },
          [](LONG* o) { return Curve2FlagQueries<F>{}.LastFlag(o); },
          {c, s, l}};
}

TEST(CurveFlagTables, PlaneCurvesAnswerClosedSecondLast) {
  const Case2 cases[] = {
      Make2<kPolyline2Flags>("OVGeoPolyline2", kNotImpl, kNotImpl, k0),
      Make2<kEllipse2Flags>("OVGeoEllipse2", k1, k0, k0),
      Make2<kConic2Flags>("OVGeoHyperbola2, OVGeoParabola2", k0, k0, kLast0Handle),
  };
  for (const Case2& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectAnswer("closed", c.closed, c.expected[0]);
    ExpectAnswer("second", c.second, c.expected[1]);
    ExpectAnswer("last", c.last, c.expected[2]);
  }
}

}  // namespace
