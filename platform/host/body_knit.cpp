// A finished body knitted as a host knits it: every face's boundary curves
// sampled in space, each sample looked for on another boundary (the body is
// closed when every sample finds one), and the box of the boundaries, with
// the inside of B-spline faces sampled too.
#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>

#include "host/trim_geometry.h"
#include "trim_loops.h"
#include "vector_math.h"

namespace ov::host {

namespace {

constexpr int kSamples = 48;        // chords a curve is followed by
constexpr int kInsideSamples = 24;  // grid lines across a B-spline face's loops

using Uv = std::array<double, 2>;

// One boundary curve: its points in space at kSamples + 1 even parameter
// steps, and how far the curve strays from its chords.
struct Piece {
  std::function<Xyz(double)> at;
  double t0 = 0.0, t1 = 1.0;
  std::vector<Xyz> points;
  std::vector<Uv> uv;  // the same points in (u, v), for a curve in (u, v)
  double sag = 0.0;
};

Piece Sample(std::function<Xyz(double)> at, double t0, double t1) {
  Piece piece{std::move(at), t0, t1, {}, {}, 0.0};
  const double step = (t1 - t0) / kSamples;
  for (int k = 0; k <= kSamples; ++k) piece.points.push_back(piece.at(t0 + step * k));
  for (int k = 0; k < kSamples; ++k) {
    const Xyz middle = piece.at(t0 + step * (k + 0.5));
    const Xyz chord = Sub(piece.points[static_cast<std::size_t>(k + 1)], piece.points[static_cast<std::size_t>(k)]);
    const Xyz off = Sub(middle, piece.points[static_cast<std::size_t>(k)]);
    const double length = Length(chord);
    const double across = length > 0.0 ? Length(Cross(off, chord)) / length : Length(off);
    piece.sag = std::max(piece.sag, across);
  }
  return piece;
}

double DistanceToSegment(const Xyz& p, const Xyz& a, const Xyz& b) {
  const Xyz ab = Sub(b, a);
  const double length2 = Dot(ab, ab);
  const double s = length2 > 0.0 ? std::clamp(Dot(Sub(p, a), ab) / length2, 0.0, 1.0) : 0.0;
  return Distance(p, Add(a, Scale(ab, s)));
}

bool Tiny(const Piece& piece, double tolerance) {
  return std::ranges::all_of(piece.points,
                             [&](const Xyz& p) { return Distance(p, piece.points.front()) <= tolerance; });
}

// Chords of every piece, filed by the cells of a grid that their boxes,
// widened by how far a point may be from them, reach into.
class ChordGrid {
 public:
  ChordGrid(const std::vector<Piece>& pieces, double tolerance) : pieces_(pieces), tolerance_(tolerance) {
    double longest = 0.0;
    for (const Piece& piece : pieces)
      for (std::size_t k = 0; k + 1 < piece.points.size(); ++k)
        longest = std::max(longest, Distance(piece.points[k], piece.points[k + 1]));
    cell_ = std::max({4.0 * tolerance, longest, 1e-300});
    for (std::size_t i = 0; i < pieces.size(); ++i)
      for (std::size_t k = 0; k + 1 < pieces[i].points.size(); ++k) File(i, k);
  }

  // p lies on a chord of another piece, or on a chord of its own piece that
  // is not one of the two chords beside its own sample k.
  bool OnAnotherChord(const Xyz& p, std::size_t piece, std::size_t k) const {
    const auto found = cells_.find(CellOf(p));
    if (found == cells_.end()) return false;
    for (const auto& [i, j] : found->second) {
      const std::size_t last = pieces_[i].points.size() - 1;
      if (i == piece && (j + 1 == k || j == k || (k == 0 && j + 1 == last) || (k == last && j == 0))) continue;
      const Piece& other = pieces_[i];
      if (DistanceToSegment(p, other.points[j], other.points[j + 1]) <= tolerance_ + other.sag) return true;
    }
    return false;
  }

 private:
  using Cell = std::array<long long, 3>;
  struct CellHash {
    std::size_t operator()(const Cell& c) const {
      return std::hash<long long>()(c[0] * 73856093LL ^ c[1] * 19349663LL ^ c[2] * 83492791LL);
    }
  };
  Cell CellOf(const Xyz& p) const {
    return {static_cast<long long>(std::floor(p[0] / cell_)), static_cast<long long>(std::floor(p[1] / cell_)),
            static_cast<long long>(std::floor(p[2] / cell_))};
  }
  void File(std::size_t i, std::size_t k) {
    const Xyz &a = pieces_[i].points[k], &b = pieces_[i].points[k + 1];
    const double reach = tolerance_ + pieces_[i].sag;
    Xyz low, high;
    for (std::size_t c = 0; c < 3; ++c) low[c] = std::min(a[c], b[c]) - reach, high[c] = std::max(a[c], b[c]) + reach;
    const Cell from = CellOf(low), to = CellOf(high);
    for (long long x = from[0]; x <= to[0]; ++x)
      for (long long y = from[1]; y <= to[1]; ++y)
        for (long long z = from[2]; z <= to[2]; ++z) cells_[{x, y, z}].push_back({i, k});
  }

  const std::vector<Piece>& pieces_;
  double tolerance_;
  double cell_ = 1.0;
  std::unordered_map<Cell, std::vector<std::pair<std::size_t, std::size_t>>, CellHash> cells_;
};

// Every point of every piece that is not a mere point lies on some other
// boundary chord: the faces meet along all their boundaries.
bool EveryPieceHasAPartner(const std::vector<Piece>& pieces, double tolerance) {
  const ChordGrid grid(pieces, tolerance);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (Tiny(pieces[i], tolerance)) continue;
    for (std::size_t k = 0; k < pieces[i].points.size(); ++k)
      if (!grid.OnAnotherChord(pieces[i].points[k], i, k)) return false;
  }
  return true;
}

class BoxOf {
 public:
  void Extend(const Xyz& p) {
    for (std::size_t c = 0; c < 3; ++c) {
      low_[c] = std::min(low_[c], p[c]);
      high_[c] = std::max(high_[c], p[c]);
    }
    any_ = true;
  }
  // The piece's points, and its extreme in each direction found between
  // the samples either side of the best one.
  void Extend(const Piece& piece) {
    for (const Xyz& p : piece.points) Extend(p);
    const double step = (piece.t1 - piece.t0) / kSamples;
    for (std::size_t c = 0; c < 3; ++c)
      for (double sign : {-1.0, 1.0}) {
        const auto value = [&](double t) { return sign * piece.at(t)[c]; };
        const auto best = std::ranges::max_element(piece.points, {}, [&](const Xyz& p) { return sign * p[c]; });
        const double t = piece.t0 + step * static_cast<double>(best - piece.points.begin());
        Extend(piece.at(GoldenMaximum(value, std::max(piece.t0, t - step), std::min(piece.t1, t + step))));
      }
  }
  std::optional<std::array<double, 6>> Result() const {
    if (!any_) return std::nullopt;
    return std::array<double, 6>{low_[0], low_[1], low_[2], high_[0], high_[1], high_[2]};
  }

 private:
  template <class F>
  static double GoldenMaximum(const F& f, double a, double b) {
    const double r = (std::sqrt(5.0) - 1.0) / 2.0;
    double x1 = b - r * (b - a), x2 = a + r * (b - a);
    double f1 = f(x1), f2 = f(x2);
    for (int i = 0; i < 60 && b - a > 1e-15 * (1.0 + std::abs(a)); ++i) {
      if (f1 < f2) {
        a = x1, x1 = x2, f1 = f2, x2 = a + r * (b - a), f2 = f(x2);
      } else {
        b = x2, x2 = x1, f2 = f1, x1 = b - r * (b - a), f1 = f(x1);
      }
    }
    return f1 < f2 ? x2 : x1;
  }

  Xyz low_{HUGE_VAL, HUGE_VAL, HUGE_VAL}, high_{-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  bool any_ = false;
};

// Even-odd: inside an odd number of the loops' (u, v) polygons.
bool Inside(const Uv& p, const std::vector<Piece>& pieces) {
  bool inside = false;
  for (const Piece& piece : pieces)
    for (std::size_t k = 0; k + 1 < piece.uv.size(); ++k) {
      const Uv &a = piece.uv[k], &b = piece.uv[k + 1];
      if ((a[1] > p[1]) != (b[1] > p[1]) && p[0] < a[0] + (p[1] - a[1]) * (b[0] - a[0]) / (b[1] - a[1]))
        inside = !inside;
    }
  return inside;
}

// The B-spline face's points inside its (u, v) loops, on a grid over their box.
void ExtendByInside(BoxOf& box, const Surface& surface, const std::vector<Piece>& pieces) {
  Uv low{HUGE_VAL, HUGE_VAL}, high{-HUGE_VAL, -HUGE_VAL};
  for (const Piece& piece : pieces)
    for (const Uv& p : piece.uv)
      for (std::size_t c = 0; c < 2; ++c) low[c] = std::min(low[c], p[c]), high[c] = std::max(high[c], p[c]);
  if (!(low[0] <= high[0] && low[1] <= high[1])) return;
  for (int i = 1; i < kInsideSamples; ++i)
    for (int j = 1; j < kInsideSamples; ++j) {
      const Uv p{low[0] + (high[0] - low[0]) * i / kInsideSamples, low[1] + (high[1] - low[1]) * j / kInsideSamples};
      if (Inside(p, pieces)) box.Extend(SurfacePoint(surface, p[0], p[1]));
    }
}

std::vector<Piece> TrimmedFacePieces(const Surface& surface) {
  std::vector<Piece> pieces;
  for (const TrimLoop& loop : surface.loops)
    for (const LoopCurve& curve : LoopCurves(loop)) {
      const auto [t0, t1] = curve.spline.Domain();
      Piece piece = Sample([&surface, curve](double t) { return CurvePoint(surface, curve, t); }, t0, t1);
      if (!curve.space)
        for (int k = 0; k <= kSamples; ++k) {
          const Xyz uv = BSplinePoint(curve.spline, t0 + (t1 - t0) * k / kSamples);
          piece.uv.push_back({uv[0], uv[1]});
        }
      pieces.push_back(std::move(piece));
    }
  return pieces;
}

// The four sides of a face made over a (u min, u max, v min, v max) box.
std::vector<Piece> BoxFacePieces(const Surface& surface, const std::array<double, 4>& b) {
  std::vector<Piece> pieces;
  for (double v : {b[2], b[3]})
    pieces.push_back(Sample([&surface, v](double u) { return SurfacePoint(surface, u, v); }, b[0], b[1]));
  for (double u : {b[0], b[1]})
    pieces.push_back(Sample([&surface, u](double v) { return SurfacePoint(surface, u, v); }, b[2], b[3]));
  return pieces;
}

}  // namespace

BodyShape KnitBody(const Body& body, double knitTolerance) {
  BodyShape shape;
  BoxOf box;
  std::vector<Piece> all;
  for (const auto& face : body.faces) {
    ++shape.faces;
    if (!face->surface) continue;
    const Surface& surface = *face->surface;
    std::vector<Piece> pieces = face->box ? BoxFacePieces(surface, *face->box) : TrimmedFacePieces(surface);
    shape.loops += face->box ? 1 : static_cast<int>(surface.loops.size());
    for (const Piece& piece : pieces) box.Extend(piece);
    if (surface.kind == SurfaceKind::BSpline && !face->box) ExtendByInside(box, surface, pieces);
    std::ranges::move(pieces, std::back_inserter(all));
  }
  shape.closed = !all.empty() && EveryPieceHasAPartner(all, knitTolerance);
  shape.box = box.Result();
  return shape;
}

}  // namespace ov::host
