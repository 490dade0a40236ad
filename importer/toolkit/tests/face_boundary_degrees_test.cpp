// The highest degree of a face's 2D curves, read off the walk that extracts
// its parameter-space chains: wherever the boundaries hold their 2D curves,
// the degree is the one the extracted chains' curves convert to, and a curve
// no chain holds counts for nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "geometry_builders.h"
#include "toolkit/face_boundaries.h"
#include "toolkit/nurbs_conversion.h"

namespace {

using namespace ov;
using namespace ov::geometry_test;

class FaceBoundaryDegreesTest : public PoolTest {};

// A straight 2D piece from a to b as a Bezier curve of the given degree.
select_ref* Bezier2(const Xyz& a, const Xyz& b, int degree) {
  std::vector<Xyz> points;
  for (int i = 0; i <= degree; ++i) {
    const double t = static_cast<double>(i) / degree;
    points.push_back({a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]), 0.0});
  }
  return SelectOf(MakeCurve<bezier_curve>(degree, points));
}

pcurve* PCurveOf(select_ref* curve_2d) {
  definitional_representation* d = new_definitional_representation();
  d->item_count = 1;
  d->items = PoolArray<select_ref*>(1);
  d->items[0] = curve_2d;
  pcurve* p = new_pcurve();
  p->reference_to_curve = d;
  return p;
}

// A surface curve: the 3D line from a to b, its pcurve's curve `curve_2d`
// (none: a surface curve without a pcurve).
select_ref* OnSurface(select_ref* curve_2d, const Xyz& a, const Xyz& b) {
  surface_curve* s = new_surface_curve();
  s->curve_3d = SelectOf(MakeLine(a, b));
  if (curve_2d) {
    s->associated_count = 1;
    s->associated_geometry = PoolArray<select_ref*>(1);
    s->associated_geometry[0] = SelectOf(PCurveOf(curve_2d));
  }
  return SelectOf(s);
}

template <class Holder>
void SetSegments(Holder* h, const std::vector<select_ref*>& curves) {
  h->segment_count = static_cast<int>(curves.size());
  h->segments = PoolArray<composite_curve_segment*>(curves.size());
  for (std::size_t i = 0; i < curves.size(); ++i) {
    h->segments[i] = new_composite_curve_segment();
    h->segments[i]->parent_curve = curves[i];
  }
}

select_ref* CompositeOf(const std::vector<select_ref*>& curves) {
  composite_curve* c = new_composite_curve();
  SetSegments(c, curves);
  return SelectOf(c);
}

boundary_curve* Boundary(const std::vector<select_ref*>& curves, bool outer) {
  boundary_curve* b = new_boundary_curve();
  if (!outer) {
    SetSegments(b, curves);
    return b;
  }
  b->kind = outer_boundary_curve::kCode;
  b->outer = new_outer_boundary_curve();
  SetSegments(b->outer, curves);
  return b;
}

curve_bounded_surface* FaceOf(const std::vector<boundary_curve*>& boundaries) {
  curve_bounded_surface* face = new_curve_bounded_surface();
  face->boundary_count = static_cast<int>(boundaries.size());
  face->boundaries = PoolArray<boundary_curve*>(boundaries.size());
  std::copy(boundaries.begin(), boundaries.end(), face->boundaries);
  return face;
}

// The square's sides (from corner lo to hi, counter-clockwise) as surface
// curves; side `odd` of degree `degree`, the others straight of degree 1.
std::vector<select_ref*> SquareSides(double lo, double hi, int odd, int degree) {
  const Xyz c[5] = {{lo, lo, 0}, {hi, lo, 0}, {hi, hi, 0}, {lo, hi, 0}, {lo, lo, 0}};
  std::vector<select_ref*> sides;
  for (int i = 0; i < 4; ++i) sides.push_back(OnSurface(Bezier2(c[i], c[i + 1], i == odd ? degree : 1), c[i], c[i + 1]));
  return sides;
}

// The oracle: the face's chains extracted as the walker extracts them, each
// curve converted as the writer converts it; the record of the highest
// degree (null when no chain holds a curve that converts).
struct Converted {
  const void* record = nullptr;
  int degree = 0;
};
Converted HighestConverted(const curve_bounded_surface* face) {
  std::vector<composite_curve*> chains = {outer_boundary_pcurves(face)};
  for (int i = 0; i < inner_boundary_count(face); ++i) chains.push_back(inner_boundary_pcurves(face, i));
  Converted highest;
  for (composite_curve* chain : chains) {
    for (int k = 0; chain && k < chain->segment_count; ++k) {
      const select_ref* curve = boundary_segment_curve(chain, k);
      int flag = 0;
      nurbs_curve* nurbs = curve_to_nurbs(curve, &flag);
      if (nurbs && nurbs->degree > highest.degree) highest = {curve->target, nurbs->degree};
      if (nurbs && flag == 0) libere_nurbs_curve(nurbs);
    }
    if (chain) libere_composite_curve(chain);
  }
  return highest;
}

// Its basis the curve, trimmed at two parameters.
select_ref* Trimmed(select_ref* basis) {
  trimmed_curve* t = make_record<trimmed_curve>();
  t->basis_curve = basis;
  return SelectOf(t);
}

// The curve's record carried by a B-spline wrapper (code 127).
select_ref* Wrapped(select_ref* curve) {
  bspline_curve* w = make_record<bspline_curve>();
  w->kind = curve->code;
  w->subtype = curve->target;
  return SelectOf(w);
}

// Wherever the face's boundaries hold their 2D curves (surface curves'
// pcurves, bare pcurves, one pcurve of a composite behind a nested select,
// a hole, wrappers), the degree read off the walk is the one their chains'
// curves convert to, and the curve named is that one; a curve no chain holds
// (a boundary of bare 3D curves, a chain the extraction gives up on, an
// outer boundary listed after the first) counts for nothing.
TEST_F(FaceBoundaryDegreesTest, DegreesReadOffTheWalkAreThoseOfTheFacesChains) {
  struct Case {
    const char* name;
    std::vector<boundary_curve*> (*boundaries)(int degree);
    int expected;  // the degree found when the odd curve is of degree 31
  };
  const Case cases[] = {
      {"surface curves", [](int d) { return std::vector{Boundary(SquareSides(0, 1, 2, d), true)}; }, 31},
      {"bare pcurves",
       [](int d) {
         std::vector<select_ref*> sides;
         for (int i = 0; i < 3; ++i) sides.push_back(SelectOf(PCurveOf(Bezier2({0, 0, 0}, {1, 0, 0}, i == 1 ? d : 2))));
         return std::vector{Boundary(sides, true)};
       },
       31},
      {"a lone surface curve's composite behind a nested select",
       [](int d) {
         select_ref* nested =
             MakeSelect(120, CompositeOf({Bezier2({0, 0, 0}, {1, 0, 0}, 1), Bezier2({1, 0, 0}, {0, 0, 0}, d)}));
         return std::vector{Boundary({OnSurface(nested, {0, 0, 0}, {0, 0, 0})}, true)};
       },
       31},
      {"a lone surface curve's curve behind a nested select",
       [](int d) {
         return std::vector{Boundary({OnSurface(MakeSelect(120, Bezier2({0, 0, 0}, {1, 0, 0}, d)), {0, 0, 0}, {1, 0, 0})}, true)};
       },
       31},
      {"a bare pcurve's composite, which no chain takes apart",
       [](int d) {
         select_ref* composite = CompositeOf({Bezier2({0, 0, 0}, {1, 0, 0}, 1), Bezier2({1, 0, 0}, {0, 0, 0}, d)});
         return std::vector{Boundary({SelectOf(PCurveOf(composite))}, true)};
       },
       0},
      {"a hole", [](int d) { return std::vector{Boundary(SquareSides(0, 3, -1, 1), true), Boundary(SquareSides(1, 2, 0, d), false)}; }, 31},
      {"a trimmed curve and a wrapped one",
       [](int d) {
         std::vector<select_ref*> sides = SquareSides(0, 1, -1, 1);
         sides.push_back(SelectOf(PCurveOf(Trimmed(Bezier2({0, 0, 0}, {1, 0, 0}, d)))));
         sides.push_back(SelectOf(PCurveOf(Wrapped(Bezier2({0, 0, 0}, {1, 0, 0}, d - 1)))));
         return std::vector{Boundary(sides, true)};
       },
       31},
      {"bare 3D curves",
       [](int d) { return std::vector{Boundary({Bezier2({0, 0, 0}, {1, 0, 0}, d), Bezier2({1, 0, 0}, {0, 0, 0}, 1)}, true)}; },
       0},
      {"a chain the extraction gives up on: a side without a pcurve",
       [](int d) {
         std::vector<select_ref*> sides = SquareSides(0, 1, 0, d);
         sides[3] = OnSurface(nullptr, {0, 1, 0}, {0, 0, 0});
         return std::vector{Boundary(sides, true)};
       },
       0},
      {"an outer boundary listed after the first",
       [](int d) { return std::vector{Boundary(SquareSides(0, 1, -1, 1), true), Boundary(SquareSides(0, 1, 1, d), true)}; },
       1},
  };
  for (const Case& c : cases) {
    for (const int degree : {3, 31}) {
      SCOPED_TRACE(::testing::Message() << c.name << ", degree " << degree);
      const curve_bounded_surface* face = FaceOf(c.boundaries(degree));
      const boundary_pcurve_degree found = highest_boundary_pcurve_degree(face);
      const Converted converted = HighestConverted(face);
      EXPECT_EQ(found.degree, converted.degree);
      EXPECT_EQ(found.curve ? found.curve->target : nullptr, converted.record);
      if (degree == 31) {
        EXPECT_EQ(found.degree, c.expected);
      }
    }
  }
}

// The degree of the record curve_to_nurbs makes, read without making it.
TEST_F(FaceBoundaryDegreesTest, CurveDegreesAreThoseOfTheirConversions) {
  const std::vector<select_ref*> curves = {
      Bezier2({0, 0, 0}, {1, 0, 0}, 7),
      SelectOf(MakeCurve<quasi_uniform_curve>(2, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}})),
      Trimmed(Bezier2({0, 0, 0}, {1, 0, 0}, 30)),
      Wrapped(Bezier2({0, 0, 0}, {1, 0, 0}, 5)),
      Trimmed(Wrapped(Bezier2({0, 0, 0}, {1, 0, 0}, 4))),
      SelectOf(MakeLine({0, 0, 0}, {1, 0, 0})),
  };
  for (const select_ref* curve : curves) {
    SCOPED_TRACE(curve->code);
    int flag = 0;
    nurbs_curve* nurbs = curve_to_nurbs(curve, &flag);
    ASSERT_NE(nurbs, nullptr);
    EXPECT_EQ(curve_nurbs_degree(curve), curve->code == line::kCode ? 0 : nurbs->degree);
    if (flag == 0) libere_nurbs_curve(nurbs);
  }
  EXPECT_EQ(curve_nurbs_degree(nullptr), 0);
}

}  // namespace
