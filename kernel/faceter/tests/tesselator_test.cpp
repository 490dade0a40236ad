/*
 * Tests for the tessellator object, which is made through its class factory and fed contours with
 * StartContour, AppendVertex and CloseContour. Execute then runs the work once, and the triangles,
 * vertices and extents are read back. The tests check that order of calls: building is refused
 * before Execute has contours to work on and after it has run. They also check argument checks,
 * the sixteen-bit vertex limit, large inputs, calls by name through IDispatch, error info and
 * aggregation. ReadMesh checks each result for what every tessellation must be.
 */
#include "tesselator.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <string>
#include <vector>

#include "kernel/geo_constants.h"
#include "platform/com.h"
#include "platform/oleauto.h"
#include "testing/help_string.h"
#include "testing/mesh_check.h"

namespace {

using ov::ComPtr;
using ov::GeoVector2;
using Contour = std::vector<GeoVector2>;

// No outer object is passed. A failed creation is only recorded, so the caller may get back an
// empty pointer.
ComPtr<IOVDispTesselator> NewTesselator() {
  ComPtr<IOVDispTesselator> tesselator;
  EXPECT_EQ(ov::faceter::TesselatorClassEntry().factory()->CreateInstance(nullptr, IID_IOVDispTesselator,
                                                                            tesselator.PutVoid()),
            S_OK);
  return tesselator;
}

// The first point starts the contour, so points must not be empty. An ASSERT here leaves only this
// helper, not the calling test.
void AddContour(IOVDispTesselator& t, const Contour& points) {
  ASSERT_EQ(t.StartContour(points[0].x, points[0].y), S_OK);
  for (std::size_t i = 1; i < points.size(); ++i) ASSERT_EQ(t.AppendVertex(points[i].x, points[i].y), S_OK);
  ASSERT_EQ(t.CloseContour(), S_OK);
}

using ov::testing::PlaneMesh;

// The mesh as a client reads it back, checked on the way for what every
// tessellation must be; the tessellator keeps no mates.
PlaneMesh ReadMesh(IOVDispTesselator& t, const ov::testing::MeshChecks& checks = ov::testing::IndicesOnly()) {
  PlaneMesh mesh = ov::testing::ReadMesh(t);
  ov::testing::CheckMesh(mesh, checks);
  for (std::size_t i = 0; i < mesh.triangles.size(); ++i)
    for (USHORT mate : mesh.triangles[i].mates) EXPECT_EQ(mate, 0xFFFF) << "the tessellator keeps no mates";
  return mesh;
}

// The four values come in the order x lower, x upper, y lower, y upper.
std::array<double, 4> Extents(IOVDispTesselator& t) {
  std::array<double, 4> e{};
  EXPECT_EQ(t.GetExtentXLower(&e[0]), S_OK);
  EXPECT_EQ(t.GetExtentXUpper(&e[1]), S_OK);
  EXPECT_EQ(t.GetExtentYLower(&e[2]), S_OK);
  EXPECT_EQ(t.GetExtentYUpper(&e[3]), S_OK);
  return e;
}

const Contour kSquare{{0, 0}, {1, 0}, {1, 1}, {0, 1}};

TEST(Tesselator, NewObjectHoldsNothing) {
  auto t = NewTesselator();
  USHORT count = 7;
  EXPECT_EQ(t->GetTriangleCount(&count), S_OK);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(t->GetVerticesCount(&count), S_OK);
  EXPECT_EQ(count, 0);
  // CloseContour with no contour open is still accepted.
  EXPECT_EQ(t->CloseContour(), S_OK);
  // Before Execute the box is empty: each lower bound is HUGE_EXTENT and each upper bound is its
  // negative.
  const std::array<double, 4> empty{ov::HUGE_EXTENT, -ov::HUGE_EXTENT, ov::HUGE_EXTENT, -ov::HUGE_EXTENT};
  EXPECT_EQ(Extents(*t.get()), empty);
  LONG vertex = -1;
  double u = -1.0;
  EXPECT_EQ(t->GetATriangle(0, 0, &vertex), E_INVALIDARG);
  EXPECT_EQ(t->GetTriangleMateBySide(0, 0, &vertex), E_INVALIDARG);
  EXPECT_EQ(t->GetVertexU(0, &u), E_INVALIDARG);
  // Refused queries leave their out values as they were.
  EXPECT_EQ(vertex, -1);
  EXPECT_EQ(u, -1.0);
}

// Polygons with what a correct triangulation of them must show: the
// triangle and vertex counts (bridge points included) and the area.
struct Polygon {
  const char* name;
  std::vector<Contour> contours;
  // A clockwise outer contour gives no triangle, though its points still count as vertices.
  USHORT triangles;
  USHORT vertices;
  double area;
};

// With h holes, each correct mesh has V - E + F = 1 - h, which is checked as 2 minus the contour
// count.
const Polygon kPolygons[] = {
    {"square", {kSquare}, 2, 4, 1.0},
    {"L shape", {{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}}, 4, 6, 3.0},
    // The hole is bridged from (1, 1) to a new point (0, 1) on the left side.
    {"square with a square hole", {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{1, 1}, {1, 3}, {3, 3}, {3, 1}}}, 9, 9, 12.0},
    // The second hole is bridged to the first hole's right side at (3, 1.5).
    {"rectangle with two holes",
     {{{0, 0}, {10, 0}, {10, 4}, {0, 4}}, {{5, 1.5}, {5, 2.5}, {7, 2.5}, {7, 1.5}}, {{1, 1}, {1, 3}, {3, 3}, {3, 1}}},
     16,
     14,
     34.0},
    // The bridge from (1, 2) meets the outer boundary at its corner (-1, 2),
    // which it reuses: no new vertex.
    {"hole bridged to an outer corner",
     {{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {-1, 2}}, {{1, 2}, {2, 3}, {3, 2}, {2, 1}}},
     9,
     9,
     16.0},
    // A closing point that repeats the first names the first vertex again.
    {"square closed by repeating its first point", {{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}}, 2, 4, 1.0},
    {"square given clockwise", {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}}, 0, 4, 0.0},
};

TEST(Tesselator, TriangulatesCorpusCounterClockwiseWherePlaced) {
  // The second pass moves every polygon far from the origin. The trace names only the x offset.
  for (const GeoVector2 offset : {GeoVector2{0, 0}, GeoVector2{1000.5, -250.25}}) {
    for (const Polygon& polygon : kPolygons) {
      SCOPED_TRACE(std::string(polygon.name) + " moved by " + std::to_string(offset.x));
      auto t = NewTesselator();
      // The contour is taken by value, so the shared corpus is not moved.
      for (Contour contour : polygon.contours) {
        for (GeoVector2& p : contour) p = {p.x + offset.x, p.y + offset.y};
        AddContour(*t.get(), contour);
      }
      ASSERT_EQ(t->Execute(), S_OK);
      ov::testing::MeshChecks checks;
      checks.area = polygon.area;
      // When no triangle is expected, only the zero area is checked, since there are no loops,
      // sides or used vertices to look at.
      if (polygon.triangles > 0) {
        checks.loops = polygon.contours;
        for (ov::testing::Chain& loop : checks.loops)
          for (GeoVector2& p : loop) p = {p.x + offset.x, p.y + offset.y};
        checks.euler = 2 - static_cast<long>(polygon.contours.size());
        checks.everyVertexUsed = true;
      }
      const PlaneMesh mesh = ReadMesh(*t.get(), checks);
      EXPECT_EQ(mesh.triangles.size(), polygon.triangles);
      EXPECT_EQ(mesh.points.size(), polygon.vertices);
    }
  }
}

TEST(Tesselator, SquareComesOutInEarOrder) {
  auto t = NewTesselator();
  AddContour(*t.get(), kSquare);
  ASSERT_EQ(t->Execute(), S_OK);
  const PlaneMesh mesh = ReadMesh(*t.get());
  ASSERT_EQ(mesh.triangles.size(), 2u);
  // Ears are cut in input order: (0, 1, 2) first, then (2, 3, 0) closes the square.
  EXPECT_EQ(mesh.triangles[0].vertices, (std::array<USHORT, 3>{0, 1, 2}));
  EXPECT_EQ(mesh.triangles[1].vertices, (std::array<USHORT, 3>{2, 3, 0}));
  EXPECT_EQ(mesh.points[3].x, 0.0);
  EXPECT_EQ(mesh.points[3].y, 1.0);
}

// A point merged into an earlier vertex (here the outer contour closed a
// little outside its first corner) adds no vertex, so it leaves the box as
// it is.
TEST(Tesselator, ExtentsAreTheBoxOfThePointsOnceExecuted) {
  auto t = NewTesselator();
  // The last point lies 5e-8 from (-2, 1) in each coordinate and is merged into vertex 0, so the
  // box stays x -2 .. 5, y 1 .. 3.5.
  AddContour(*t.get(), {{-2, 1}, {5, 1}, {5, 3.5}, {-2, 3.5}, {-2 - 5e-8, 1 - 5e-8}});
  AddContour(*t.get(), {{0, 2}, {0, 3}, {1, 3}, {1, 2}});
  // Adding contours alone does not grow the box; it is only set by Execute.
  EXPECT_EQ(Extents(*t.get())[0], ov::HUGE_EXTENT);
  ASSERT_EQ(t->Execute(), S_OK);
  EXPECT_EQ(Extents(*t.get()), (std::array<double, 4>{-2, 5, 1, 3.5}));
}

TEST(Tesselator, RunsOnceOnContoursAndKeepsItsResults) {
  auto t = NewTesselator();
  // Execute with no contour and AppendVertex with no open contour are both refused with
  // E_UNEXPECTED.
  EXPECT_EQ(t->Execute(), E_UNEXPECTED);
  EXPECT_EQ(t->AppendVertex(1, 1), E_UNEXPECTED);
  AddContour(*t.get(), kSquare);
  ASSERT_EQ(t->Execute(), S_OK);
  EXPECT_EQ(t->Execute(), E_UNEXPECTED);
  EXPECT_EQ(t->StartContour(5, 5), E_UNEXPECTED);
  EXPECT_EQ(t->AppendVertex(5, 6), E_UNEXPECTED);
  // After Execute, new points are refused but CloseContour still returns S_OK, and the results
  // stay as they were.
  EXPECT_EQ(t->CloseContour(), S_OK);
  const PlaneMesh mesh = ReadMesh(*t.get());
  EXPECT_EQ(mesh.triangles.size(), 2u);
  EXPECT_EQ(mesh.points.size(), 4u);
}

TEST(Tesselator, HoleOutOfBridgeReachFails) {
  auto t = NewTesselator();
  // The hole lies 1500 units from the left side in a strip only 4 high, and Execute refuses it
  // with E_FAIL.
  AddContour(*t.get(), {{0, 0}, {2000, 0}, {2000, 4}, {0, 4}});
  AddContour(*t.get(), {{1500, 1}, {1500, 3}, {1600, 3}, {1600, 1}});
  EXPECT_EQ(t->Execute(), E_FAIL);
  USHORT count = 7;
  // A failed Execute leaves no triangle behind.
  EXPECT_EQ(t->GetTriangleCount(&count), S_OK);
  EXPECT_EQ(count, 0);
}

TEST(Tesselator, RefusesBadArguments) {
  auto t = NewTesselator();
  // NaN and infinite coordinates are refused and add no point, so the square alone gives 4
  // vertices.
  EXPECT_EQ(t->StartContour(std::nan(""), 0), E_INVALIDARG);
  EXPECT_EQ(t->StartContour(0, INFINITY), E_INVALIDARG);
  AddContour(*t.get(), kSquare);
  EXPECT_EQ(t->AppendVertex(-INFINITY, 0), E_INVALIDARG);
  ASSERT_EQ(t->Execute(), S_OK);
  USHORT count = 0;
  EXPECT_EQ(t->GetVerticesCount(&count), S_OK);
  EXPECT_EQ(count, 4);

  struct Query {
    USHORT index;
    LONG side;
    HRESULT expected;
  };
  // The two triangles take indices 0 and 1 and sides 0 .. 2. So (1, 2) is the last valid pair, and
  // index 2, side 3, side -1 and 0xFFFF are all refused.
  for (const Query& q : {Query{1, 2, S_OK}, Query{2, 0, E_INVALIDARG}, Query{0, 3, E_INVALIDARG},
                         Query{0, -1, E_INVALIDARG}, Query{0xFFFF, 0, E_INVALIDARG}}) {
    LONG out = 0;
    EXPECT_EQ(t->GetATriangle(q.index, q.side, &out), q.expected) << q.index << "/" << q.side;
    EXPECT_EQ(t->GetTriangleMateBySide(q.index, q.side, &out), q.expected) << q.index << "/" << q.side;
  }
  double v = 0;
  // Vertices run 0 .. 3, so index 4 is refused for both U and V.
  EXPECT_EQ(t->GetVertexV(3, &v), S_OK);
  EXPECT_EQ(t->GetVertexV(4, &v), E_INVALIDARG);
  EXPECT_EQ(t->GetVertexU(4, &v), E_INVALIDARG);
  EXPECT_EQ(t->GetATriangle(0, 0, nullptr), E_POINTER);
  EXPECT_EQ(t->GetVerticesCount(nullptr), E_POINTER);
  EXPECT_EQ(t->GetExtentYUpper(nullptr), E_POINTER);
}

TEST(Tesselator, TakesAnyNumberOfContoursAndRefusesPointsBeyondTheSixteenBitLimit) {
  // Each point lies nearer the origin than the ones before, so finding its
  // place in the store stays short.
  auto t = NewTesselator();
  const auto x = [](int k) { return 70000.0 - k; };
  // Each StartContour opens a new one-point contour, giving 200 contours.
  for (int k = 0; k < 200; ++k) ASSERT_EQ(t->StartContour(x(k), 0), S_OK) << k;
  for (int k = 200; k < 65534; ++k) ASSERT_EQ(t->AppendVertex(x(k), 0), S_OK) << k;
  // Points k = 0 .. 65533 are accepted, 65534 in all; the next one is refused, whether it is
  // appended or starts a contour.
  EXPECT_EQ(t->AppendVertex(x(65534), 0), E_FAIL);
  EXPECT_EQ(t->StartContour(x(65534), 0), E_FAIL);
  USHORT count = 0;
  EXPECT_EQ(t->GetVerticesCount(&count), S_OK);
  EXPECT_EQ(count, 65534) << "a refused point leaves no vertex behind";
}

// A star of n corners alternating between two radii, counter-clockwise.
Contour Star(int corners, double outer, double inner) {
  Contour star;
  for (int i = 0; i < corners; ++i) {
    const double angle = 2.0 * std::numbers::pi * i / corners;
    const double r = i % 2 ? inner : outer;
    star.push_back({r * std::cos(angle), r * std::sin(angle)});
  }
  return star;
}

// Shoelace sum: positive for counter-clockwise loops and negative for clockwise holes, so summing
// all contours gives the area left after the holes.
double SignedArea(const Contour& loop) {
  double twice = 0.0;
  for (std::size_t k = 0; k < loop.size(); ++k) {
    const GeoVector2& a = loop[k];
    const GeoVector2& b = loop[(k + 1) % loop.size()];
    twice += a.x * b.y - a.y * b.x;
  }
  return twice / 2.0;
}

// Polygons far beyond the sizes the stores once had room for (10000 points,
// 100 contours, 3333 triangles): they grow, and the result is checked whole.
TEST(Tesselator, LargePolygonsTessellateWithTheirWholeArea) {
  struct Case {
    const char* name;
    std::vector<Contour> contours;
  };
  std::vector<Contour> plate{{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}};
  // The holes are 10 wide and at least 9 apart in u and 30 apart in v. The farthest hole ends at
  // 996, so every hole lies inside the plate and apart from the others.
  for (int i = 0; i < 40; ++i)
    for (int j = 0; j < 25; ++j) {
      const double u = 5.0 + 25.0 * i + 3.0 * (j % 3), v = 5.0 + 40.0 * j + 7.0 * (i % 4);
      plate.push_back({{u, v}, {u, v + 10}, {u + 10, v + 10}, {u + 10, v}});
    }
  const Case cases[] = {
      {"10000-corner star", {Star(10000, 1000.0, 900.0)}},
      {"square with 1000 square holes", plate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto t = NewTesselator();
    double area = 0.0;
    for (const Contour& contour : c.contours) {
      AddContour(*t.get(), contour);
      area += SignedArea(contour);
    }
    ASSERT_EQ(t->Execute(), S_OK);
    ov::testing::MeshChecks checks;
    checks.area = area;
    // The area tolerance is relative: 1e-9 of a plate area near 900000 allows about 9e-4.
    checks.areaTolerance = 1e-9 * std::abs(area);
    checks.loops = c.contours;
    checks.euler = 2 - static_cast<long>(c.contours.size());
    checks.everyVertexUsed = true;
    const PlaneMesh mesh = ReadMesh(*t.get(), checks);
    // A disc with h holes bridged into one loop has V - 2 + 2h triangles. For example, the
    // 10000-corner star with no hole gives 9998.
    EXPECT_EQ(mesh.triangles.size(), mesh.points.size() - 2 + 2 * (c.contours.size() - 1));
  }
}

// Calls a member by name with VT_R8 / VT_UI2 / VT_I4 arguments given first to last.
HRESULT CallByName(IDispatch& dispatch, const char16_t* name, std::vector<VARIANT> args, VARIANT* result) {
  // Name lookup is not case-sensitive, as "startcontour" shows. A failed lookup returns its error,
  // such as DISP_E_UNKNOWNNAME.
  std::u16string text = name;
  LPOLESTR names[] = {text.data()};
  DISPID id = DISPID_UNKNOWN;
  if (HRESULT hr = dispatch.GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id); FAILED(hr)) return hr;
  // IDispatch takes positional arguments last to first, so the list is reversed. No argument is
  // named.
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  return dispatch.Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, result, nullptr, nullptr);
}

VARIANT Real(double value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_R8;
  v.dblVal = value;
  return v;
}

VARIANT Int(LONG value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

TEST(Tesselator, IsDrivenThroughDispatchByName) {
  EXPECT_TRUE(ov::DispInterfaceProblems(ov::DispatchTraits<IOVDispTesselator>::Info()).empty());
  auto t = NewTesselator();
  ComPtr<IDispatch> dispatch;
  ASSERT_EQ(t.As(dispatch), S_OK);
  VARIANT result;
  VariantInit(&result);
  // Three points make one triangle, without a CloseContour call.
  ASSERT_EQ(CallByName(*dispatch.get(), u"startcontour", {Real(0), Real(0)}, nullptr), S_OK);
  ASSERT_EQ(CallByName(*dispatch.get(), u"AppendVertex", {Real(2), Real(0)}, nullptr), S_OK);
  ASSERT_EQ(CallByName(*dispatch.get(), u"AppendVertex", {Real(0), Real(2)}, nullptr), S_OK);
  ASSERT_EQ(CallByName(*dispatch.get(), u"Execute", {}, nullptr), S_OK);

  ASSERT_EQ(CallByName(*dispatch.get(), u"GetTriangleCount", {}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_UI2);
  EXPECT_EQ(result.uiVal, 1);
  // The index converts from VT_I4 to the unsigned short the method takes.
  ASSERT_EQ(CallByName(*dispatch.get(), u"GetATriangle", {Int(0), Int(2)}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 2);
  // Vertex 1 is (2, 0), so its U is 2.0.
  ASSERT_EQ(CallByName(*dispatch.get(), u"GetVertexU", {Int(1)}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_R8);
  EXPECT_EQ(result.dblVal, 2.0);
  EXPECT_EQ(CallByName(*dispatch.get(), u"GetATriangle", {Int(1), Int(0)}, &result), E_INVALIDARG);
  EXPECT_EQ(CallByName(*dispatch.get(), u"Triangulate", {}, &result), DISP_E_UNKNOWNNAME);
  VariantClear(&result);
  EXPECT_EQ(ov::testing::HelpString(dispatch.get(), MEMBERID_NIL), "IOVDispTesselator Interface");
}

TEST(Tesselator, SupportsErrorInfoForItsInterfaceOnly) {
  auto t = NewTesselator();
  ComPtr<ISupportErrorInfo> support;
  ASSERT_EQ(t.As(support), S_OK);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IOVDispTesselator), S_OK);
  // Error info is reported for the tessellator's own interface; IOVFaceter answers S_FALSE.
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IOVFaceter), S_FALSE);
}

// An outer object that does nothing but count: enough to see the tessellator
// take the inner part of an aggregate.
class CountingOuter final : public IUnknown {
 public:
  // The outer object answers only IUnknown, with itself, and counts each reference.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    *ppv = riid == IID_IUnknown ? this : nullptr;
    if (!*ppv) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  // Release never deletes: the object lives on the stack, and refs starts at 1 for that owner.
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
  ULONG refs = 1;
};

TEST(Tesselator, CanBeTheInnerPartOfAnAggregate) {
  CountingOuter outer;
  IClassFactory* factory = ov::faceter::TesselatorClassEntry().factory();
  void* out = nullptr;
  // An aggregated object may only be asked for IUnknown; any other interface is refused and out
  // stays null.
  EXPECT_EQ(factory->CreateInstance(&outer, IID_IOVDispTesselator, &out), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(out, nullptr);

  ComPtr<IUnknown> inner;
  ASSERT_EQ(factory->CreateInstance(&outer, IID_IUnknown, inner.PutVoid()), S_OK);
  ComPtr<IOVDispTesselator> t;
  ASSERT_EQ(inner.As(t), S_OK);
  // Asking the inner object for the interface adds a reference on the outer object, not on the
  // inner one.
  EXPECT_EQ(outer.refs, 2u) << "the interface counts on the outer object";
  AddContour(*t.get(), kSquare);
  ASSERT_EQ(t->Execute(), S_OK);
  EXPECT_EQ(ReadMesh(*t.get()).triangles.size(), 2u);
  ComPtr<IUnknown> identity;
  ASSERT_EQ(t.As(identity), S_OK);
  // IUnknown asked through the interface is the outer object, which keeps the aggregate's
  // identity.
  EXPECT_EQ(identity.get(), &outer);
  identity.Reset();
  t.Reset();
  // Releasing both interface pointers returns the count to the owner's one reference, while inner
  // is still held.
  EXPECT_EQ(outer.refs, 1u);
}

}  // namespace
