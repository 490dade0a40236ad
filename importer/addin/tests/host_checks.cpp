#include "host_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "host/trim_geometry.h"

namespace ov::addin_test {

using catia_testing::KnownSolid;
using catia_testing::Vec3;

namespace {

// One curve of a trimming loop: its points, projected when rational.
struct LoopCurve {
  std::vector<std::vector<double>> poles;
};

// The loop's curves as the host received them. A loop of space curves marks
// its first curve's dimension negative; a rational curve has one more.
std::vector<LoopCurve> CurvesOf(const host::TrimLoop& loop, bool& space) {
  std::vector<LoopCurve> curves;
  space = !loop.dimensions.empty() && loop.dimensions[0] < 0;
  std::size_t at = 0;
  for (LONG k = 0; k < loop.count; ++k) {
    const auto i = static_cast<std::size_t>(k);
    const int stride = std::abs(static_cast<int>(loop.dimensions[i]));
    const int coordinates = space ? 3 : 2;
    LoopCurve curve;
    for (LONG p = 0; p < loop.poleCounts[i]; ++p) {
      std::vector<double> point(loop.poles.begin() + static_cast<std::ptrdiff_t>(at),
                                loop.poles.begin() + static_cast<std::ptrdiff_t>(at + static_cast<std::size_t>(coordinates)));
      if (stride > coordinates) {
        const double w = loop.poles[at + static_cast<std::size_t>(coordinates)];
        for (double& x : point) x /= w;
      }
      curve.poles.push_back(point);
      at += static_cast<std::size_t>(stride);
    }
    curves.push_back(curve);
  }
  return curves;
}

}  // namespace

double Distance(const std::vector<double>& a, const std::vector<double>& b) {
  double sum = 0.0;
  for (std::size_t k = 0; k < a.size(); ++k) sum += (a[k] - b[k]) * (a[k] - b[k]);
  return std::sqrt(sum);
}

// Every curve ends where the next one starts, the last where the first starts.
void ExpectLoopsClose(const host::Body& body, double size) {
  for (const auto& surface : body.surfaces) {
    for (const host::TrimLoop& loop : surface->loops) {
      bool space = false;
      const auto curves = CurvesOf(loop, space);
      if (curves.empty()) continue;
      double tolerance = 1e-6 * size;
      if (!space) {
        // Relative to the parameter range the loop spans.
        double low[2] = {HUGE_VAL, HUGE_VAL}, high[2] = {-HUGE_VAL, -HUGE_VAL};
        for (const auto& c : curves)
          for (const auto& p : c.poles)
            for (int k = 0; k < 2; ++k) {
              low[k] = std::min(low[k], p[static_cast<std::size_t>(k)]);
              high[k] = std::max(high[k], p[static_cast<std::size_t>(k)]);
            }
        tolerance = 1e-6 * std::max(high[0] - low[0], high[1] - low[1]);
      }
      for (std::size_t k = 0; k < curves.size(); ++k) {
        const auto& end = curves[k].poles.back();
        const auto& next = curves[(k + 1) % curves.size()].poles.front();
        EXPECT_LE(Distance(end, next), tolerance)
            << "surface " << surface->id << (space ? " space" : " parameter") << " loop: curve " << k
            << " ends away from where curve " << (k + 1) % curves.size() << " starts";
      }
    }
  }
}

// Each host face carries the CATIA number of its face, in the order written.
void ExpectCatiaIds(const host::Body& body, const KnownSolid& known) {
  std::vector<int> numbers;
  for (const auto& face : body.faces) {
    int number = -2;
    for (const auto& attribute : face->attributes) {
      const auto& parameters = attribute->definition->parameters;
      for (std::size_t k = 0; k < parameters.size() && k < attribute->values.size(); ++k)
        if (parameters[k].name == "CatiaID") number = static_cast<int>(attribute->values[k]);
    }
    numbers.push_back(number);
  }
  EXPECT_EQ(numbers, known.faceNumbers);
}

// The box of every B-spline pole of the body: a box's planes come as
// bilinear patches over exactly their faces.
void ExpectPoleBox(const host::Body& body, const KnownSolid& known) {
  double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (const auto& surface : body.surfaces) {
    if (surface->kind != host::SurfaceKind::BSpline || !surface->usedByFace) return;  // no box from poles
    const int stride = surface->header.size() > 6 && surface->header[6] == 4 ? 4 : 3;
    for (std::size_t at = 0; at + 2 < surface->poles.size(); at += static_cast<std::size_t>(stride))
      for (int k = 0; k < 3; ++k) {
        low[k] = std::min(low[k], surface->poles[at + static_cast<std::size_t>(k)]);
        high[k] = std::max(high[k], surface->poles[at + static_cast<std::size_t>(k)]);
      }
  }
  const double want_low[3] = {known.box.min.x, known.box.min.y, known.box.min.z};
  const double want_high[3] = {known.box.max.x, known.box.max.y, known.box.max.z};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(low[k], want_low[k], 1e-12) << "minimum " << k;
    EXPECT_NEAR(high[k], want_high[k], 1e-12) << "maximum " << k;
  }
}

// The B-spline surface's poles are the Bezier nets of the polynomial's
// patches, each net point once.
void ExpectPolynomialPoles(const host::Surface& surface, const catia_testing::KnownPolynomial& p) {
  std::vector<std::vector<double>> expected;
  const double tolerance = 1e-9;
  auto known = [&](const std::vector<double>& q) {
    return std::ranges::any_of(expected, [&](const auto& e) { return Distance(e, q) <= tolerance; });
  };
  for (int j = 0; j < p.nv; ++j)
    for (int i = 0; i < p.nu; ++i)
      for (const Vec3& v : p.PatchNet(i, j))
        if (!known({v.x, v.y, v.z})) expected.push_back({v.x, v.y, v.z});
  ASSERT_EQ(surface.kind, host::SurfaceKind::BSpline);
  const int stride = surface.header.size() > 6 && surface.header[6] == 4 ? 4 : 3;
  std::vector<std::vector<double>> poles;
  for (std::size_t at = 0; at + 2 < surface.poles.size(); at += static_cast<std::size_t>(stride))
    poles.push_back({surface.poles[at], surface.poles[at + 1], surface.poles[at + 2]});
  EXPECT_EQ(poles.size(), expected.size());
  for (const auto& q : poles) EXPECT_TRUE(known(q)) << "a pole off the polynomial's nets: " << q[0] << " " << q[1] << " " << q[2];
  for (const auto& e : expected)
    EXPECT_TRUE(std::ranges::any_of(poles, [&](const auto& q) { return Distance(e, q) <= tolerance; }))
        << "no pole at " << e[0] << " " << e[1] << " " << e[2];
}

// The body as the host knits it: closed where the model is a solid, its box
// the model's (exact for planes, within the sampling of curved faces).
void ExpectKnitsAsTheModel(const host::Body& body, const KnownSolid& known, double size, bool placed) {
  const host::BodyShape shape = host::KnitBody(body, body.finishTolerance);
  EXPECT_EQ(shape.closed, known.closed);
  ASSERT_TRUE(shape.box.has_value());
  if (!placed) return;  // a detail's part holds it where the detail has it
  const double tolerance = (known.curved ? 1e-3 : 1e-9) * size;
  const double want[6] = {known.box.min.x, known.box.min.y, known.box.min.z,
                          known.box.max.x, known.box.max.y, known.box.max.z};
  for (std::size_t k = 0; k < 6; ++k) EXPECT_NEAR((*shape.box)[k], want[k], tolerance) << "box value " << k;
}

}  // namespace ov::addin_test
