// A finished body knitted as a host knits it: every face's boundary curves
// sampled in space, each sample looked for on another boundary (the body is
// closed when every sample finds one), and the box of the boundaries, with
// the inside of B-spline faces sampled too.
//
// The box is the samples' box, widened where a boundary curve's extreme lies
// between two samples and where a B-spline face bulges past its boundary.
// Looking for either costs far more than the samples, so each is looked for
// only where a cheap bound (the poles' box, the surface's over the face's
// parameters) reaches past the box the samples already make.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>

#include "surface_map.h"
#include "trim_loops.h"
#include "vector_math.h"

namespace ov::host {

namespace {

constexpr int kSamples = 48;        // chords a curve is followed by
constexpr int kInsideSamples = 24;  // grid lines across a B-spline face's loops

using Uv = std::array<double, 2>;

// Where a boundary piece's points come from: a trimming curve, in space or
// in the surface's (u, v), or, without one, a side of a face made over a
// (u, v) box, at v = fixed when u runs, else at u = fixed.
struct Path {
  const SurfaceMap* surface = nullptr;
  std::optional<LoopCurve> curve;
  bool uRuns = true;
  double fixed = 0.0;

  Xyz At(double t) const {
    if (!curve) return uRuns ? surface->At(t, fixed) : surface->At(fixed, t);
    const Xyz p = BSplinePoint(curve->spline, t);
    return curve->space ? p : surface->At(p[0], p[1]);
  }

  // A box the piece does not leave between t0 and t1 (a curve's piece runs
  // over its whole domain).
  Extent Bound(double t0, double t1) const {
    if (!curve) return uRuns ? surface->Bound(t0, t1, fixed, fixed) : surface->Bound(fixed, fixed, t0, t1);
    const Extent poles = PoleBox(curve->spline);
    if (curve->space) return poles;
    return surface->Bound(poles.low[0], poles.high[0], poles.low[1], poles.high[1]);
  }

  // The box of the curve's poles (without weights, which are positive):
  // every point of the curve blends them.
  static Extent PoleBox(const BSplineView& spline) {
    Extent box;
    const auto stride = static_cast<std::size_t>(spline.Stride());
    const auto coordinates = std::min<std::size_t>(static_cast<std::size_t>(spline.coordinates), 3);
    for (std::size_t i = 0; i + stride <= spline.poles.size(); i += stride) {
      Xyz p{0.0, 0.0, 0.0};
      for (std::size_t c = 0; c < coordinates; ++c) p[c] = spline.poles[i + c];
      box.Extend(p);
    }
    return box;
  }
};

// One boundary curve: its points in space at kSamples + 1 even parameter
// steps, and how far the curve strays from its chords.
struct Piece {
  Path path;
  double t0 = 0.0, t1 = 1.0;
  std::vector<Xyz> points;
  std::vector<Uv> uv;  // the same points in (u, v), for a curve in (u, v), once needed
  double sag = 0.0;
  std::vector<double> along;  // the length of the chords up to each point
};

Piece Sample(Path path, double t0, double t1) {
  Piece piece{std::move(path), t0, t1, {}, {}, 0.0, {}};
  const double step = (t1 - t0) / kSamples;
  piece.points.reserve(kSamples + 1);
  for (int k = 0; k <= kSamples; ++k) piece.points.push_back(piece.path.At(t0 + step * k));
  for (int k = 0; k < kSamples; ++k) {
    const Xyz middle = piece.path.At(t0 + step * (k + 0.5));
    const Xyz chord = Sub(piece.points[static_cast<std::size_t>(k + 1)], piece.points[static_cast<std::size_t>(k)]);
    const Xyz off = Sub(middle, piece.points[static_cast<std::size_t>(k)]);
    const double length = Length(chord);
    const double across = length > 0.0 ? Length(Cross(off, chord)) / length : Length(off);
    piece.sag = std::max(piece.sag, across);
  }
  piece.along.assign(piece.points.size(), 0.0);
  for (std::size_t k = 1; k < piece.points.size(); ++k)
    piece.along[k] = piece.along[k - 1] + Length(Sub(piece.points[k], piece.points[k - 1]));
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

// Where f, rising then falling between a and b, is highest (golden section).
template <class F>
double GoldenMaximum(const F& f, double a, double b) {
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

// How far p lies from the piece's curve round chord j: the least distance
// over the chord's parameter range and half a step either side, which holds
// the point nearest p when p lies within the sag of the chord.
double DistanceToCurve(const Xyz& p, const Piece& piece, std::size_t j) {
  const double step = (piece.t1 - piece.t0) / kSamples;
  const double from = piece.t0 + step * (static_cast<double>(j) - 0.5);
  const double to = piece.t0 + step * (static_cast<double>(j) + 1.5);
  const auto nearness = [&](double t) { return -Distance(p, piece.path.At(t)); };
  return -nearness(GoldenMaximum(nearness, std::max(piece.t0, from), std::min(piece.t1, to)));
}

// A chord: its piece, and its first sample there.
using Chord = std::array<std::size_t, 2>;

// The cell a coordinate falls in along one axis, held within reach of a
// long long (a coordinate that is no number goes to the first).
long long CellOf(double x, double cell) {
  const double c = std::floor(x / cell);
  constexpr double kFar = 1e18;
  if (!(c >= -kFar)) return static_cast<long long>(-kFar);
  return static_cast<long long>(std::min(c, kFar));
}

// Chords of every piece, filed by size: a chord goes to the level whose
// cells are at least as wide as its box widened by how far a point may lie
// from it, in the cell of its middle there, so that a point near enough lies
// in that cell or a neighbour, and a cell never gathers chords much smaller
// than itself however much the pieces differ in size. The cells are hashed
// into buckets laid out one after the other; a bucket may hold chords of
// other cells too, which the distance test turns away.
class ChordIndex {
 public:
  ChordIndex(const std::vector<Piece>& pieces, double tolerance)
      : pieces_(pieces), tolerance_(tolerance), base_(4.0 * tolerance > 1e-300 ? 4.0 * tolerance : 1e-300) {
    std::vector<Filed> filed;
    for (std::size_t i = 0; i < pieces.size(); ++i)
      for (std::size_t k = 0; k + 1 < pieces[i].points.size(); ++k) filed.push_back(File(i, k));
    std::size_t buckets = 1;
    while (buckets < filed.size()) buckets *= 2;
    mask_ = buckets - 1;
    starts_.assign(buckets + 1, 0);
    for (const Filed& f : filed) ++starts_[(f.hash & mask_) + 1];
    for (std::size_t b = 0; b < buckets; ++b) starts_[b + 1] += starts_[b];
    chords_.resize(filed.size());
    std::vector<std::size_t> next(starts_.begin(), starts_.end() - 1);
    for (const Filed& f : filed) chords_[next[f.hash & mask_]++] = f.chord;
  }

  // p, sample k of `piece`, lies on chord j of piece i: a chord of another
  // piece, or of its own piece but not one of the two beside sample k.
  bool OnChord(const Xyz& p, std::size_t piece, std::size_t k, std::size_t i, std::size_t j) const {
    const Piece& other = pieces_[i];
    if (j + 1 >= other.points.size()) return false;
    // A piece is not its own partner where it runs on from the sample (round
    // its ends too, where it closes): its chords may be shorter than the
    // tolerance, and its sample lies on those a few steps away.
    if (i == piece) {
      const auto& along = other.along;
      const double total = along.back();
      for (const std::size_t end : {j, j + 1}) {
        const double apart = std::abs(along[end] - along[k]);
        if (std::min(apart, total - apart) <= 2 * tolerance_ + other.sag) return false;
      }
    }
    const double off = DistanceToSegment(p, other.points[j], other.points[j + 1]);
    if (off <= tolerance_ + other.sag) return true;
    // The sag is taken at the middle of each chord's parameter range, which
    // is not where the curve strays farthest from it when its speed changes
    // along the chord (a rational arc): on a long curve the difference is
    // far wider than the tolerance. A point past the sag but within twice
    // it is measured against the curve itself.
    return off <= tolerance_ + 2 * other.sag && DistanceToCurve(p, other, j) <= tolerance_;
  }

  // A chord p lies on (as OnChord), if any, from those filed in p's cell or
  // its neighbours at each level.
  std::optional<Chord> ChordUnder(const Xyz& p, std::size_t piece, std::size_t k) const {
    for (const auto& [level, cell] : levels_) {
      const Cells at = CellsOf(p, cell);
      for (long long dx = -1; dx <= 1; ++dx)
        for (long long dy = -1; dy <= 1; ++dy)
          for (long long dz = -1; dz <= 1; ++dz) {
            const std::size_t bucket = Hash(level, {at[0] + dx, at[1] + dy, at[2] + dz}) & mask_;
            for (std::size_t e = starts_[bucket]; e < starts_[bucket + 1]; ++e)
              if (OnChord(p, piece, k, chords_[e][0], chords_[e][1])) return chords_[e];
          }
    }
    return std::nullopt;
  }

 private:
  using Cells = std::array<long long, 3>;
  struct Filed {
    std::uint64_t hash;
    Chord chord;
  };

  static std::uint64_t Hash(int level, const Cells& c) {
    std::uint64_t h = static_cast<std::uint64_t>(level) * 0x9E3779B97F4A7C15ULL;
    for (long long x : c) {
      h ^= static_cast<std::uint64_t>(x) + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
      h *= 0xBF58476D1CE4E5B9ULL;
    }
    return h ^ (h >> 31);
  }
  static Cells CellsOf(const Xyz& p, double cell) {
    return {CellOf(p[0], cell), CellOf(p[1], cell), CellOf(p[2], cell)};
  }
  // The first level whose cells are at least `side` wide, and their width.
  std::pair<int, double> LevelFor(double side) const {
    int level = 0;
    if (side > base_) {
      int exponent = 0;
      const double fraction = std::frexp(side / base_, &exponent);  // side / base = fraction * 2^exponent
      level = fraction > 0.5 ? exponent : exponent - 1;
    }
    double cell = std::ldexp(base_, level);
    for (; cell < side; cell *= 2) ++level;  // the division rounded down
    return {level, cell};
  }
  Filed File(std::size_t i, std::size_t k) {
    const Xyz &a = pieces_[i].points[k], &b = pieces_[i].points[k + 1];
    const double reach = tolerance_ + pieces_[i].sag;
    double side = 0.0;
    for (std::size_t c = 0; c < 3; ++c) side = std::max(side, std::abs(b[c] - a[c]) + 2 * reach);
    // A side that is no number or beyond any cell files the chord at level 0.
    const auto [level, cell] = std::isfinite(side) ? LevelFor(side) : std::pair<int, double>{0, base_};
    if (std::ranges::find(levels_, level, &Level::first) == levels_.end()) levels_.push_back({level, cell});
    return {Hash(level, CellsOf(Scale(Add(a, b), 0.5), cell)), {i, k}};
  }

  using Level = std::pair<int, double>;  // a level in use, and the width of its cells

  const std::vector<Piece>& pieces_;
  double tolerance_;
  double base_;  // the cells of level 0 are this wide; each level doubles them
  std::vector<Level> levels_;
  std::size_t mask_ = 0;
  std::vector<std::size_t> starts_;  // bucket b holds chords_[starts_[b]] to chords_[starts_[b + 1] - 1]
  std::vector<Chord> chords_;
};

// Every point of every piece that is not a mere point lies on some other
// boundary chord: the faces meet along all their boundaries. A point's
// neighbour along its piece mostly lies on the same chord as it, or the next,
// so those are tried before the index.
bool EveryPieceHasAPartner(const std::vector<Piece>& pieces, double tolerance) {
  const ChordIndex index(pieces, tolerance);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (Tiny(pieces[i], tolerance)) continue;
    std::optional<Chord> last;
    for (std::size_t k = 0; k < pieces[i].points.size(); ++k) {
      const Xyz& p = pieces[i].points[k];
      if (last) {
        const auto [other, j] = *last;
        if (index.OnChord(p, i, k, other, j)) continue;
        if (index.OnChord(p, i, k, other, j + 1)) {
          last = {other, j + 1};
          continue;
        }
        if (j > 0 && index.OnChord(p, i, k, other, j - 1)) {
          last = {other, j - 1};
          continue;
        }
      }
      last = index.ChordUnder(p, i, k);
      if (!last) return false;
    }
  }
  return true;
}

class BoxOf {
 public:
  void Extend(const Xyz& p) {
    box_.Extend(p);
    any_ = true;
  }
  void Extend(const Piece& piece) {
    for (const Xyz& p : piece.points) Extend(p);
  }
  // The piece's extreme in each direction where its bound reaches past the
  // box, found between the samples either side of its best one.
  void Refine(const Piece& piece) {
    const Extent bound = piece.path.Bound(piece.t0, piece.t1);
    const double step = (piece.t1 - piece.t0) / kSamples;
    for (std::size_t c = 0; c < 3; ++c)
      for (double sign : {-1.0, 1.0}) {
        if (!(sign > 0 ? bound.high[c] > box_.high[c] : bound.low[c] < box_.low[c])) continue;
        const auto value = [&](double t) { return sign * piece.path.At(t)[c]; };
        const auto best = std::ranges::max_element(piece.points, {}, [&](const Xyz& p) { return sign * p[c]; });
        const double t = piece.t0 + step * static_cast<double>(best - piece.points.begin());
        Extend(piece.path.At(GoldenMaximum(value, std::max(piece.t0, t - step), std::min(piece.t1, t + step))));
      }
  }
  // The box already holds all of `bound`.
  bool Holds(const Extent& bound) const {
    for (std::size_t c = 0; c < 3; ++c)
      if (!(bound.low[c] >= box_.low[c] && bound.high[c] <= box_.high[c])) return false;
    return true;
  }
  std::optional<std::array<double, 6>> Result() const {
    if (!any_) return std::nullopt;
    return std::array<double, 6>{box_.low[0], box_.low[1], box_.low[2], box_.high[0], box_.high[1], box_.high[2]};
  }

 private:

  Extent box_;
  bool any_ = false;
};

// The (u, v) box of the face's curves in (u, v), from their poles or, with
// `samples`, from their sampled points.
std::array<Uv, 2> UvBox(std::span<const Piece> pieces, bool samples) {
  Uv low{HUGE_VAL, HUGE_VAL}, high{-HUGE_VAL, -HUGE_VAL};
  const auto extend = [&](const auto& from, const auto& to) {
    for (std::size_t c = 0; c < 2; ++c) low[c] = std::min(low[c], from[c]), high[c] = std::max(high[c], to[c]);
  };
  for (const Piece& piece : pieces) {
    if (!piece.path.curve || piece.path.curve->space) continue;
    if (samples) {
      for (const Uv& p : piece.uv) extend(p, p);
    } else {
      const Extent poles = Path::PoleBox(piece.path.curve->spline);
      extend(poles.low, poles.high);
    }
  }
  return {low, high};
}

// The curve's points in (u, v) at kSamples + 1 even steps.
void SampleUv(Piece& piece) {
  const BSplineView& spline = piece.path.curve->spline;
  const auto [t0, t1] = spline.Domain();
  piece.uv.reserve(kSamples + 1);
  for (int k = 0; k <= kSamples; ++k) {
    const Xyz uv = BSplinePoint(spline, t0 + (t1 - t0) * k / kSamples);
    piece.uv.push_back({uv[0], uv[1]});
  }
}

// The B-spline face's points inside its (u, v) loops (even-odd), on a grid
// over their box; none where the surface over that box stays in the box
// already. Each grid row is crossed by the loops' (u, v) polygons once, so a
// point's side is a count of the crossings to its right.
void ExtendByInside(BoxOf& box, const SurfaceMap& surface, std::span<Piece> pieces) {
  const auto [poleLow, poleHigh] = UvBox(pieces, false);
  if (!(poleLow[0] <= poleHigh[0] && poleLow[1] <= poleHigh[1])) return;
  if (box.Holds(surface.Bound(poleLow[0], poleHigh[0], poleLow[1], poleHigh[1]))) return;
  for (Piece& piece : pieces)
    if (piece.path.curve && !piece.path.curve->space) SampleUv(piece);
  const auto [low, high] = UvBox(pieces, true);
  if (!(low[0] <= high[0] && low[1] <= high[1])) return;
  if (box.Holds(surface.Bound(low[0], high[0], low[1], high[1]))) return;
  std::vector<double> crossings;
  for (int j = 1; j < kInsideSamples; ++j) {
    const double v = low[1] + (high[1] - low[1]) * j / kInsideSamples;
    crossings.clear();
    for (const Piece& piece : pieces)
      for (std::size_t k = 0; k + 1 < piece.uv.size(); ++k) {
        const Uv &a = piece.uv[k], &b = piece.uv[k + 1];
        if ((a[1] > v) != (b[1] > v)) crossings.push_back(a[0] + (v - a[1]) * (b[0] - a[0]) / (b[1] - a[1]));
      }
    std::ranges::sort(crossings);
    for (int i = 1; i < kInsideSamples; ++i) {
      const double u = low[0] + (high[0] - low[0]) * i / kInsideSamples;
      const auto right = crossings.end() - std::ranges::upper_bound(crossings, u);
      if (right % 2 == 1) box.Extend(surface.At(u, v));
    }
  }
}

void AddTrimmedFacePieces(const SurfaceMap& surface, std::vector<Piece>& pieces) {
  for (const TrimLoop& loop : surface.surface().loops)
    for (const LoopCurve& curve : LoopCurves(loop)) {
      const auto [t0, t1] = curve.spline.Domain();
      pieces.push_back(Sample(Path{&surface, curve}, t0, t1));
    }
}

// The four sides of a face made over a (u min, u max, v min, v max) box.
void AddBoxFacePieces(const SurfaceMap& surface, const std::array<double, 4>& b, std::vector<Piece>& pieces) {
  for (double v : {b[2], b[3]}) pieces.push_back(Sample(Path{&surface, std::nullopt, true, v}, b[0], b[1]));
  for (double u : {b[0], b[1]}) pieces.push_back(Sample(Path{&surface, std::nullopt, false, u}, b[2], b[3]));
}

}  // namespace

BodyShape KnitBody(const Body& body, double knitTolerance) {
  BodyShape shape;
  std::vector<SurfaceMap> surfaces;
  surfaces.reserve(body.faces.size());  // the pieces point at them
  std::vector<Piece> all;
  // Trimmed B-spline faces: their surface and the range of their pieces in `all`.
  std::vector<std::pair<const SurfaceMap*, std::array<std::size_t, 2>>> bsplines;
  for (const auto& face : body.faces) {
    ++shape.faces;
    if (!face->surface) continue;
    const SurfaceMap& surface = surfaces.emplace_back(*face->surface);
    const std::size_t first = all.size();
    if (face->box) {
      AddBoxFacePieces(surface, *face->box, all);
      shape.loops += 1;
    } else {
      AddTrimmedFacePieces(surface, all);
      shape.loops += static_cast<int>(face->surface->loops.size());
      if (face->surface->kind == SurfaceKind::BSpline) bsplines.push_back({&surface, {first, all.size()}});
    }
  }
  BoxOf box;
  for (const Piece& piece : all) box.Extend(piece);
  for (const Piece& piece : all) box.Refine(piece);
  for (const auto& [surface, range] : bsplines)
    ExtendByInside(box, *surface, std::span<Piece>(all).subspan(range[0], range[1] - range[0]));
  shape.closed = !all.empty() && EveryPieceHasAPartner(all, knitTolerance);
  shape.box = box.Result();
  return shape;
}

}  // namespace ov::host
