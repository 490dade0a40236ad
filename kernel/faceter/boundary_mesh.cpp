#include "boundary_mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstddef>
#include <memory>
#include <numeric>
#include <optional>
#include <span>

#include "kernel/boundary_discretisation.h"
#include "loop_list.h"
#include "platform/com_error.h"
#include "polygon_triangulation.h"
#include "pole_runs.h"
#include "side_owners.h"

namespace ov::faceter {

namespace {

using Corners = std::array<USHORT, 3>;

// The predicates work in a frame of about unit size: below these a turn or a
// circle test counts as none.
constexpr double kTurnEpsilon = 1e-13;
constexpr double kCircleEpsilon = 1e-12;
// The surface is looked at in seven places of each triangle (three along
// each interior side, four inside) and may bend a little farther between
// them: a triangle is kept within this fraction of the interior tolerance
// there. Looked at in its middles alone, it had to be kept within three
// quarters, which drew a smooth face with a fifth more triangles than it
// needs.
constexpr double kInteriorMargin = 0.9;
// Where along an interior side, and where inside a triangle (weights of its
// corners), the surface is looked at; round a pole only the first of each.
constexpr double kSideChecks[] = {0.5, 0.25, 0.75};
constexpr double kInsideChecks[][3] = {{1.0 / 3, 1.0 / 3, 1.0 / 3},
                                       {2.0 / 3, 1.0 / 6, 1.0 / 6},
                                       {1.0 / 6, 2.0 / 3, 1.0 / 6},
                                       {1.0 / 6, 1.0 / 6, 2.0 / 3}};
// Interior sides a refinement's splits are foreseen to add to the mesh's
// own in the known sides' first blocks (a cylinder's side takes some 25
// splits, three interior sides each).
constexpr std::size_t kSplitSidesForeseen = 96;
// Interior sides shorter than this fraction of the face's size are not split.
constexpr double kShortestSplit = 1e-6;
// Flips after one point is put in: the cavity of a point is small.
constexpr std::size_t kLocalFlips = 4096;
// The refinement's queue drops what it has read once that is this many
// entries or more and most of it.
constexpr std::size_t kDroppedReads = 4096;
// Flips of the whole mesh at most, whatever its points: strips of a thousand
// points and more a side are left partly as fans, for the refinement.
constexpr std::size_t kMostFlips = 2'000'000;
// Loop points this fraction of the face's size apart in space, or nearer, are
// one point: rounding alone puts them apart.
constexpr double kPoleSpread = 1e-12;
// ...as are points this fraction of their distance from the origin apart.
constexpr double kPoleRounding = 1e-14;
// Turns of unfolding and refining.
constexpr int kUnfoldRounds = 3;
// Passes over the mesh that turn folded triangles at a pole back.
constexpr int kUnfoldPasses = 16;
// The surface's derivatives at a triangle's middle are taken over this
// fraction of its shortest (u, v) side.
constexpr double kDerivativeStep = 1e-3;
// Triangles at a pole judged on the surface (Folded), at most, over the
// face's whole faceting: this many a loop point, and this many for any face.
// A sound face judges the few fans at its poles a few times; a damaged one
// whose loops run along a pole over and over would judge every triangle
// round it on every pass, for seconds. Past the bound the face is meshed
// another way.
constexpr std::size_t kFoldTestsPerPoint = 64;
constexpr std::size_t kFoldTestsBase = 1 << 14;

double DistanceToSegment(const GeoVector3& p, const GeoVector3& a, const GeoVector3& b) {
  const GeoVector3 d = Sub3(b, a);
  const double dd = Dot3(d, d);
  const double t = dd > 0.0 ? std::clamp(Dot3(Sub3(p, a), d) / dd, 0.0, 1.0) : 0.0;
  return Length3(Sub3(p, Add3(a, Scale3(d, t))));
}

// The plane of triangle abc, which stands for the surface over the triangle,
// worked out once for the few points measured against it.
class TrianglePlane {
 public:
  TrianglePlane(const GeoVector3& a, const GeoVector3& b, const GeoVector3& c)
      : a_(a), b_(b), c_(c), normal_(Cross3(Sub3(b, a), Sub3(c, a))), area_(Length3(normal_)) {}

  // The distance from p to the plane; to the triangle's nearest side when it
  // has no area.
  double Distance(const GeoVector3& p) const {
    if (area_ > 0.0) return std::abs(Dot3(Sub3(p, a_), normal_)) / area_;
    return std::min({DistanceToSegment(p, a_, b_), DistanceToSegment(p, b_, c_), DistanceToSegment(p, c_, a_)});
  }

 private:
  GeoVector3 a_, b_, c_, normal_;
  double area_;
};

// The surface's points at the first `count` (u, v) of uv, in one call: an
// evaluator answers each point of a batch as it answers it alone, and the
// call's own work is paid once.
template <std::size_t N>
void SurfacePointsAt(DMSurfaceEval& surface, const std::array<GeoVector2, N>& uv, std::size_t count,
                     std::array<GeoVector3, N>& points) {
  double in[2 * N], out[3 * N];
  for (std::size_t i = 0; i < count; ++i) in[2 * i] = uv[i].x, in[2 * i + 1] = uv[i].y;
  RaiseIfFailed(surface.ParamsToPoints(static_cast<ULONG>(count), in, out));
  for (std::size_t i = 0; i < count; ++i) points[i] = {out[3 * i], out[3 * i + 1], out[3 * i + 2]};
}

double Cross(const GeoVector2& a, const GeoVector2& b, const GeoVector2& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// d lies inside the circle through the counter-clockwise a, b, c.
double InCircle(const GeoVector2& a, const GeoVector2& b, const GeoVector2& c, const GeoVector2& d) {
  const double adx = a.x - d.x, ady = a.y - d.y;
  const double bdx = b.x - d.x, bdy = b.y - d.y;
  const double cdx = c.x - d.x, cdy = c.y - d.y;
  return (adx * adx + ady * ady) * (bdx * cdy - cdx * bdy) + (bdx * bdx + bdy * bdy) * (cdx * ady - adx * cdy) +
         (cdx * cdx + cdy * cdy) * (adx * bdy - bdx * ady);
}

// (u, v) taken about the middle of the loops' box and scaled by the surface's
// rate of change in each direction there, to about unit size: the shape of a
// triangle in this frame is near its shape in space, so Delaunay in the frame
// avoids triangles that are thin on the surface.
class ScaledFrame {
 public:
  ScaledFrame(DMSurfaceEval& surface, const GeoBox2& box, double tolerance) {
    centre_ = Scale2(Add2(box.Min(), box.Max()), 0.5);
    const GeoVector2 size = Sub2(box.Max(), box.Min());
    scale_ = {Rate(surface, {size.x * 1e-3, 0.0}), Rate(surface, {0.0, size.y * 1e-3})};
    ShortenStraightLength(surface, size, tolerance);
    const double extent = std::max(size.x * scale_.x, size.y * scale_.y);
    if (extent > 0.0 && std::isfinite(extent)) scale_ = Scale2(scale_, 1.0 / extent);
  }

  GeoVector2 operator()(const GeoVector2& uv) const {
    return {(uv.x - centre_.x) * scale_.x, (uv.y - centre_.y) * scale_.y};
  }

 private:
  // The surface's length per unit of parameter along step; 1 where it gives none.
  double Rate(DMSurfaceEval& surface, const GeoVector2& step) const {
    const double h = Length2(step);
    if (!(h > 0.0)) return 1.0;
    const double rate =
        Length3(Sub3(SurfacePointAt(surface, Add2(centre_, step)), SurfacePointAt(surface, Sub2(centre_, step)))) /
        (2.0 * h);
    return rate > 0.0 && std::isfinite(rate) ? rate : 1.0;
  }

  // The length of chord that keeps within the tolerance of the surface
  // along step (its bend taken over the step either side of the middle);
  // HUGE_VAL where it does not bend.
  double ChordAlong(DMSurfaceEval& surface, const GeoVector2& step, double tolerance) const {
    const GeoVector3 a = SurfacePointAt(surface, Sub2(centre_, step)), b = SurfacePointAt(surface, Add2(centre_, step));
    const double chord = Length3(Sub3(b, a));
    const double sagitta = Length3(Sub3(SurfacePointAt(surface, centre_), Scale3(Add3(a, b), 0.5)));
    if (!(sagitta > kStraightSagitta * chord) || !std::isfinite(sagitta)) return HUGE_VAL;
    return chord * std::sqrt(tolerance / sagitta);
  }

  // A face far longer one way than the other that runs straight (or nearly)
  // along its length and bends across it, as the side of a pin does: its
  // chords may run its whole length, and in a frame scaled like the surface
  // the Delaunay flips would join points far apart across it instead (a
  // point half way along one side fans out to the whole far rim), which
  // the refinement then fills with triangles as small as the bend's. The
  // length is shortened, towards the chord the bend asks across.
  void ShortenStraightLength(DMSurfaceEval& surface, const GeoVector2& size, double tolerance) {
    if (!(tolerance > 0.0)) return;
    const GeoVector2 length{size.x * scale_.x, size.y * scale_.y};
    const int along = length.x > length.y ? 0 : 1;
    const double longer = along ? length.y : length.x, shorter = along ? length.x : length.y;
    if (!(longer > kLongFace * shorter)) return;
    const GeoVector2 stepU{size.x / 8, 0.0}, stepV{0.0, size.y / 8};
    const double chordAlong = ChordAlong(surface, along ? stepV : stepU, tolerance);
    const double chordAcross = ChordAlong(surface, along ? stepU : stepV, tolerance);
    if (!(chordAlong > kLongFace * chordAcross) || !std::isfinite(chordAcross)) return;
    const double shortened = std::max(chordAcross / chordAlong, kShortestLength * chordAcross / longer);
    if (shortened < 1.0) (along ? scale_.y : scale_.x) *= shortened;
  }

  // A face this many times longer one way than across, whose chords may be
  // this many times longer along it than across, is shortened; down to this
  // fraction of a chord across at most. Below the sagitta's share of its
  // chord a surface runs straight.
  static constexpr double kLongFace = 5.0;
  static constexpr double kShortestLength = 0.25;
  static constexpr double kStraightSagitta = 1e-9;

  GeoVector2 centre_;
  GeoVector2 scale_{1.0, 1.0};
};

// The triangles with each directed side's owner: a side is interior when both
// of its directions are owned.
class Triangulation {
 public:
  Triangulation(VertexStore& store, DMSurfaceEval& surface, const ScaledFrame& frame, std::size_t foldTests)
      : store_(store), surface_(surface), frame_(frame), foldTestsLeft_(foldTests) {
    owners_.PreferSquare(store.Count());
    framed_.reserve(store.Count());
    for (USHORT v = 0; v < store.Count(); ++v) framed_.push_back(frame(store.VertexUV(v)));
  }

  // The square table of owners goes back to the thread with its sides erased
  // one by one: a few per triangle, where filling it would write every cell.
  ~Triangulation() {
    if (owners_.IsSquare())
      for (std::uint32_t t = 0; t < corners_.size(); ++t) Unset(t);
  }
  Triangulation(const Triangulation&) = delete;
  Triangulation& operator=(const Triangulation&) = delete;

  // Whether the pole tests ran past their bound: the mesh is then not to be
  // used (triangles were taken for unfolded untested).
  bool OverBound() const { return foldTestsLeft_ == 0; }

  std::size_t Count() const { return corners_.size(); }
  const Corners& operator[](std::size_t t) const { return corners_[t]; }

  void Reserve(std::size_t triangles) { corners_.reserve(triangles); }

  void Add(USHORT a, USHORT b, USHORT c) {
    corners_.push_back({});
    Set(static_cast<std::uint32_t>(corners_.size() - 1), {a, b, c});
  }

  // The triangle across side k of triangle t, or kNone.
  USHORT Across(std::size_t t, int k) const {
    const Corners& c = corners_[t];
    const std::uint32_t owner = owners_.Find(c[(k + 1) % 3], c[k]);
    return owner == SideOwners::kNoOwner ? kNone : static_cast<USHORT>(owner);
  }

  // Lawson's flips over the sides on the stack (sides_, last first) and those
  // they uncover, at most `flips` of them; what is left on the stack when
  // they run out is dropped. In exact arithmetic no side comes back once
  // flipped away, so a pair of points is flipped at most once; the bound
  // keeps rounding from cycling. A side is looked at only where both of its
  // directions are owned; the pole tests only where the face has a pole.
  // The stack's top is kept apart from its vector, whose size is its room:
  // a flip pushes four sides after one room check.
  void Legalize(std::vector<std::uint32_t>* touched, std::size_t flips) {
    const bool poles = !poles_.Empty();
    std::size_t top = sides_.size();
    while (top > 0 && flips > 0) {
      const auto [a, b] = sides_[--top];
      const std::uint32_t t1 = owners_.Find(a, b);
      if (t1 == SideOwners::kNoOwner) continue;
      const std::uint32_t t2 = owners_.Find(b, a);
      if (t2 == SideOwners::kNoOwner) continue;
      const USHORT c = Third(t1, a, b), d = Third(t2, b, a);
      if (!(InCircle(At(a), At(b), At(c), At(d)) > kCircleEpsilon)) continue;
      if (!Flippable(a, b, c, d) || (poles && (Folded({d, c, a}) || Folded({c, d, b})))) continue;
      Flip(t1, t2, a, b, c, d);
      --flips;
      if (touched) touched->push_back(t1), touched->push_back(t2);
      if (top + 4 > sides_.size()) sides_.resize(std::max(2 * sides_.size(), top + 4));
      std::pair<USHORT, USHORT>* const pushed = sides_.data() + top;
      pushed[0] = {a, d}, pushed[1] = {d, b}, pushed[2] = {b, c}, pushed[3] = {c, a};
      top += 4;
    }
    sides_.clear();
  }

  // The loops' ears flipped to Delaunay. Ears cut along a long strip come
  // as fans, which take flips in the square of the strip's points to undo.
  void LegalizeAll() {
    sides_.clear();
    sides_.reserve(3 * corners_.size());
    for (const Corners& c : corners_)
      for (int k = 0; k < 3; ++k) sides_.push_back({c[k], c[(k + 1) % 3]});
    const std::size_t points = store_.Count();
    Legalize(nullptr, std::min(points * points / 2 + kLocalFlips, kMostFlips));
  }

  // The boundary points where the surface closes to one point along a side
  // of its (u, v) box (a pole): a triangle with one corner there is laid
  // in space as a fan round it.
  void MarkPoles(PoleRuns poles) { poles_ = std::move(poles); }

  // Triangles folded back at a pole flipped (UnfoldByFlip) until none is
  // left or the passes run out. Answers whether any was flipped.
  bool Unfold() {
    if (poles_.Empty()) return false;
    bool flipped = false;
    for (int pass = 0; pass < kUnfoldPasses && !OverBound(); ++pass) {
      bool changed = false;
      for (std::uint32_t t = 0; t < corners_.size(); ++t)
        if (Folded(corners_[t]) && UnfoldByFlip(t)) changed = true;
      if (!changed) break;
      flipped = true;
    }
    return flipped;
  }

  // Splits interior sides whose middle lies off the surface, and puts a
  // point into triangles whose middle does, until the mesh is within the
  // interior tolerance everywhere it is looked at or the store is full.
  // The queue is first in, first out, in one block read from `next` on; the
  // part read is dropped once it is most of the block.
  void Refine(const MeshTolerances& tolerances, double shortest) {
    ReserveKnownSides();
    std::vector<std::uint32_t> queue(corners_.size());
    std::iota(queue.begin(), queue.end(), 0u);
    std::size_t next = 0;
    while (next < queue.size() && store_.Count() < kMaxRefinedVertices && !OverBound()) {
      const std::uint32_t t = queue[next++];
      std::vector<std::uint32_t> touched = RefineTriangle(t, kInteriorMargin * tolerances.interior, shortest);
      if (next >= kDroppedReads && 2 * next > queue.size()) {
        queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(next));
        next = 0;
      }
      queue.insert(queue.end(), touched.begin(), touched.end());
    }
  }

 private:
  // A vertex's place in the frame, worked out once: the flips ask the same
  // few points again and again.
  GeoVector2 At(USHORT v) const { return framed_[v]; }

  // A vertex put into the store, its place in the frame beside it.
  USHORT AddVertex(const GeoVector2& uv, const GeoVector3& point) {
    const USHORT v = store_.AddVertex(uv, kTagGrid);
    owners_.AllowVertices(store_.Count());
    store_[v].xyz = point;
    store_[v].xyzFlag = 1;
    framed_.push_back(frame_(store_.VertexUV(v)));
    return v;
  }

  std::optional<std::uint32_t> Owner(USHORT a, USHORT b) const {
    const std::uint32_t owner = owners_.Find(a, b);
    if (owner == SideOwners::kNoOwner) return std::nullopt;
    return owner;
  }

  bool IsPole(USHORT v) const { return poles_.RunOf(v) != nullptr; }

  // Where a vertex stands in (u, v) for a side or triangle that reaches it
  // from `other`: a pole's point is the same for every (u, v) along it, and
  // the side from it to other runs on the surface from the foot of other
  // on the pole.
  GeoVector2 UVSeenFrom(USHORT v, const GeoVector2& other) const {
    const PoleRun* run = poles_.RunOf(v);
    if (!run) return store_.VertexUV(v);
    const GeoVector2 along = Sub2(run->to, run->from);
    const double t = std::clamp(Dot2(Sub2(other, run->from), along) / Dot2(along, along), 0.0, 1.0);
    return Add2(run->from, Scale2(along, t));
  }

  GeoVector2 MiddleOf(USHORT a, USHORT b) const {
    return Scale2(Add2(UVSeenFrom(a, store_.VertexUV(b)), UVSeenFrom(b, store_.VertexUV(a))), 0.5);
  }

  GeoVector2 CentreOf(const Corners& c) const {
    GeoVector2 sum{};
    for (int k = 0; k < 3; ++k) {
      const GeoVector2 others =
          Scale2(Add2(store_.VertexUV(c[(k + 1) % 3]), store_.VertexUV(c[(k + 2) % 3])), 0.5);
      sum = Add2(sum, UVSeenFrom(c[k], others));
    }
    return Scale2(sum, 1.0 / 3.0);
  }

  // Whether a triangle with one corner at a pole runs round it against the
  // surface: its side in space turned from the way the surface's (u, v)
  // winds there. Every triangle is counter-clockwise in (u, v).
  bool Folded(const Corners& c) {
    const int atPole = IsPole(c[0]) + IsPole(c[1]) + IsPole(c[2]);
    if (atPole != 1 || OverBound()) return false;
    --foldTestsLeft_;
    const GeoVector3& p0 = store_.EnsureVertexXYZ(c[0]);
    const GeoVector3 normal =
        Cross3(Sub3(store_.EnsureVertexXYZ(c[1]), p0), Sub3(store_.EnsureVertexXYZ(c[2]), p0));
    const GeoVector2 a = store_.VertexUV(c[0]), b = store_.VertexUV(c[1]), d = store_.VertexUV(c[2]);
    const GeoVector2 middle = CentreOf(c);
    const double h = kDerivativeStep * std::min({Distance2(a, b), Distance2(b, d), Distance2(d, a)});
    if (!(h > 0.0)) return false;
    const GeoVector3 du =
        Sub3(SurfacePointAt(surface_, Add2(middle, {h, 0})), SurfacePointAt(surface_, Sub2(middle, {h, 0})));
    const GeoVector3 dv =
        Sub3(SurfacePointAt(surface_, Add2(middle, {0, h})), SurfacePointAt(surface_, Sub2(middle, {0, h})));
    return Dot3(normal, Cross3(du, dv)) < 0.0;
  }

  // Whether side a-b, between (a, b, c) and (b, a, d), can be turned into
  // c-d: the two stay counter-clockwise in the frame.
  bool Flippable(USHORT a, USHORT b, USHORT c, USHORT d) const {
    return Cross(At(d), At(c), At(a)) > kTurnEpsilon && Cross(At(c), At(d), At(b)) > kTurnEpsilon;
  }

  // Of the two triangles' six sides only a-b goes (both ways) and c-d comes;
  // a-d and b-c change hands, c-a and d-b stay with theirs.
  void Flip(std::uint32_t t1, std::uint32_t t2, USHORT a, USHORT b, USHORT c, USHORT d) {
    owners_.Erase(a, b), owners_.Erase(b, a);
    corners_[t1] = {d, c, a};
    corners_[t2] = {c, d, b};
    owners_.Set(d, c, t1), owners_.Set(a, d, t1);
    owners_.Set(c, d, t2), owners_.Set(b, c, t2);
  }

  // A folded triangle turned back by a flip across one of its sides that
  // leaves neither new triangle folded; or else its corner that reaches
  // farther along the pole taken out of the pole's fan by a flip across the
  // side from the pole to it, which leaves the fan that much shorter.
  bool UnfoldByFlip(std::uint32_t t) {
    const Corners c = corners_[t];
    for (int k = 0; k < 3; ++k)
      if (FlipAcross(t, k, true)) return true;
    int k = 0;
    while (!IsPole(c[k])) ++k;
    const GeoVector2 pole = store_.VertexUV(c[k]);
    const auto reach = [&](USHORT v) { return Distance2(UVSeenFrom(c[k], store_.VertexUV(v)), pole); };
    // Side k runs from the pole to the next corner, side k + 2 from the last to it.
    const int side = reach(c[(k + 1) % 3]) >= reach(c[(k + 2) % 3]) ? k : (k + 2) % 3;
    return FlipAcross(t, side, false);
  }

  // Flips side k of triangle t where the two stay counter-clockwise and, when
  // asked, neither is folded.
  bool FlipAcross(std::uint32_t t, int k, bool unfolded) {
    const Corners c = corners_[t];
    const USHORT a = c[k], b = c[(k + 1) % 3], third = c[(k + 2) % 3];
    const auto t2 = Owner(b, a);
    if (!t2) return false;
    const USHORT d = Third(*t2, b, a);
    if (!Flippable(a, b, third, d)) return false;
    if (unfolded && (Folded({d, third, a}) || Folded({third, d, b}))) return false;
    Flip(t, *t2, a, b, third, d);
    return true;
  }

  TrianglePlane PlaneOf(const Corners& c) {
    return {store_.EnsureVertexXYZ(c[0]), store_.EnsureVertexXYZ(c[1]), store_.EnsureVertexXYZ(c[2])};
  }
  TrianglePlane PlaneOf(std::uint32_t t) { return PlaneOf(corners_[t]); }

  // Triangle t's corner other than a and b, or a when it has none; t is the
  // owner of side a-b (either way), so both are among its corners. The
  // corners' exclusive or without a and b leaves the third: the first corner
  // that is neither, where one is; a or b where none is (a when b comes out,
  // as the corners taken in turn would answer).
  USHORT Third(std::uint32_t t, USHORT a, USHORT b) const {
    const Corners& c = corners_[t];
    const auto third = static_cast<USHORT>(c[0] ^ c[1] ^ c[2] ^ a ^ b);
    return third == b ? a : third;
  }

  // How far the surface's points along interior side a-b in (u, v) (its
  // middle and its quarters) lie from the planes of the side's two
  // triangles: off them, not
  // along them, so that a surface whose parameter runs unevenly is not
  // taken for a bent one.
  double SideDeviation(USHORT a, USHORT b) {
    const GeoVector2 from = UVSeenFrom(a, store_.VertexUV(b)), to = UVSeenFrom(b, store_.VertexUV(a));
    double farthest = 0.0;
    // Round a pole only the middle: the fans there are laid as they are.
    const std::size_t checks = IsPole(a) || IsPole(b) ? 1 : std::size(kSideChecks);
    std::array<GeoVector2, std::size(kSideChecks)> uv;
    for (std::size_t i = 0; i < checks; ++i) uv[i] = Lerp2(from, to, kSideChecks[i]);
    std::array<GeoVector3, std::size(kSideChecks)> points;
    SurfacePointsAt(surface_, uv, checks, points);
    const TrianglePlane planes[] = {PlaneOf(*Owner(a, b)), PlaneOf(*Owner(b, a))};
    for (std::size_t i = 0; i < checks; ++i)
      for (const TrianglePlane& plane : planes) farthest = std::max(farthest, plane.Distance(points[i]));
    return farthest;
  }

  // SideDeviation, kept for the side while both of its triangles are as they
  // were: the triangle across it asks for the same points (the sums that
  // place them are the same either way round) against the same two planes,
  // and the surface need not be looked at again. Filed by the side's key
  // with its lower vertex first.
  double KnownSideDeviation(USHORT a, USHORT b) {
    const USHORT low = std::min(a, b), high = std::max(a, b);
    const Corners& first = corners_[*Owner(low, high)];
    const Corners& second = corners_[*Owner(high, low)];
    const std::uint32_t known = knownSides_.Find(low, high);
    if (known != SideOwners::kNoOwner) {
      KnownSide& side = known_[known];
      if (side.first == first && side.second == second) return side.deviation;
      side = {first, second, SideDeviation(a, b)};
      return side.deviation;
    }
    knownSides_.Set(low, high, static_cast<std::uint32_t>(known_.size()));
    known_.push_back({first, second, SideDeviation(a, b)});
    return known_.back().deviation;
  }

  // Room for the deviations of every interior side of the mesh as it stands
  // and a few splits more, in one block each: grown by doubling, the table
  // of a cylinder's side was made seven times over.
  void ReserveKnownSides() {
    const std::size_t sides = 3 * corners_.size() / 2 + kSplitSidesForeseen;
    knownSides_.ReserveHashed(sides);
    known_.reserve(sides);
  }

  // How far the surface lies off the triangle's plane at its middle and at
  // the points between the middle and each corner.
  double InsideDeviation(const Corners& c) {
    double farthest = 0.0;
    const std::size_t checks = IsPole(c[0]) || IsPole(c[1]) || IsPole(c[2]) ? 1 : std::size(kInsideChecks);
    GeoVector2 seen[3];  // each corner as the middle of the other two sees it
    for (int k = 0; k < 3; ++k)
      seen[k] = UVSeenFrom(c[k], Scale2(Add2(store_.VertexUV(c[(k + 1) % 3]), store_.VertexUV(c[(k + 2) % 3])), 0.5));
    std::array<GeoVector2, std::size(kInsideChecks)> uv;
    for (std::size_t i = 0; i < checks; ++i) {
      uv[i] = {};
      for (int k = 0; k < 3; ++k) uv[i] = Add2(uv[i], Scale2(seen[k], kInsideChecks[i][k]));
    }
    std::array<GeoVector3, std::size(kInsideChecks)> points;
    SurfacePointsAt(surface_, uv, checks, points);
    const TrianglePlane plane = PlaneOf(c);
    for (std::size_t i = 0; i < checks; ++i) farthest = std::max(farthest, plane.Distance(points[i]));
    return farthest;
  }

  // Whether the triangle has no (u, v) area, none of its corners a pole: its
  // corners lie on one line, which its splits would lay more points on, each
  // again a triangle with no area, without end (a boundary side that spans
  // no length in space, its ends gathered into one vertex, can leave such
  // triangles along it). It is not refined; a neighbour that has area
  // splits the side they share as it needs.
  bool Flat(const Corners& c) const {
    if (IsPole(c[0]) || IsPole(c[1]) || IsPole(c[2])) return false;
    return !(std::abs(Cross(At(c[0]), At(c[1]), At(c[2]))) > kTurnEpsilon);
  }

  // The triangle within tolerance at its sides' middles and its own, or
  // split: at its interior side that lies farthest off; when only its middle
  // is off, at its longest interior side (a sliver is cut across, not made
  // thinner), or at its middle when all its sides are on the boundary.
  // Answers the triangles made or changed.
  std::vector<std::uint32_t> RefineTriangle(std::uint32_t t, double tolerance, double shortest) {
    const Corners c = corners_[t];
    if (Flat(c)) return {};
    int worst = -1, longest = -1;
    double farthest = tolerance, longestLength = shortest;
    for (int k = 0; k < 3; ++k) {
      const USHORT a = c[k], b = c[(k + 1) % 3];
      const double length = Length3(Sub3(store_.EnsureVertexXYZ(a), store_.EnsureVertexXYZ(b)));
      if (!(length > shortest) || !Owner(b, a)) continue;
      if (length > longestLength) longestLength = length, longest = k;
      const double deviation = KnownSideDeviation(a, b);
      if (deviation > farthest) farthest = deviation, worst = k;
    }
    if (worst >= 0) return SplitSide(c[worst], c[(worst + 1) % 3]);
    if (!(InsideDeviation(c) > tolerance)) return {};
    if (longest >= 0) return SplitSide(c[longest], c[(longest + 1) % 3]);
    const GeoVector2 centre = CentreOf(c);
    return Insert(t, centre, SurfacePointAt(surface_, centre));
  }

  // At the side's middle as it runs on the surface, where that keeps the
  // four triangles made counter-clockwise; at its middle in (u, v) else.
  std::vector<std::uint32_t> SplitSide(USHORT a, USHORT b) {
    GeoVector2 middle = MiddleOf(a, b);
    if (IsPole(a) || IsPole(b)) {
      const USHORT c = Third(*Owner(a, b), a, b), d = Third(*Owner(b, a), b, a);
      const GeoVector2 m = frame_(middle);
      const bool turns = Cross(At(a), m, At(c)) > kTurnEpsilon && Cross(m, At(b), At(c)) > kTurnEpsilon &&
                         Cross(At(b), m, At(d)) > kTurnEpsilon && Cross(m, At(a), At(d)) > kTurnEpsilon;
      if (!turns) middle = Scale2(Add2(store_.VertexUV(a), store_.VertexUV(b)), 0.5);
    }
    return Split(a, b, middle, SurfacePointAt(surface_, middle));
  }

  // Triangle t split at a point inside it: three triangles, then flipped.
  std::vector<std::uint32_t> Insert(std::uint32_t t, const GeoVector2& uv, const GeoVector3& point) {
    const Corners c = corners_[t];
    const USHORT v = AddVertex(uv, point);
    Unset(t);
    Set(t, {c[0], c[1], v});
    Add(c[1], c[2], v);
    Add(c[2], c[0], v);
    std::vector<std::uint32_t> touched = {t, static_cast<std::uint32_t>(Count() - 2),
                                          static_cast<std::uint32_t>(Count() - 1)};
    sides_.assign({{c[0], c[1]}, {c[1], c[2]}, {c[2], c[0]}});
    Legalize(&touched, kLocalFlips);
    return touched;
  }

  void Set(std::uint32_t t, const Corners& c) {
    corners_[t] = c;
    for (int k = 0; k < 3; ++k) owners_.Set(c[k], c[(k + 1) % 3], t);
  }

  void Unset(std::uint32_t t) {
    const Corners& c = corners_[t];
    for (int k = 0; k < 3; ++k) owners_.Erase(c[k], c[(k + 1) % 3]);
  }

  // The interior side a-b split at its middle: its two triangles become four.
  // Answers the triangles made or flipped.
  std::vector<std::uint32_t> Split(USHORT a, USHORT b, const GeoVector2& middle, const GeoVector3& point) {
    const std::uint32_t t1 = *Owner(a, b), t2 = *Owner(b, a);
    const USHORT c = Third(t1, a, b), d = Third(t2, b, a);
    const USHORT v = AddVertex(middle, point);
    Unset(t1), Unset(t2);
    Set(t1, {a, v, c});
    Set(t2, {v, b, c});
    Add(b, v, d);
    Add(v, a, d);
    std::vector<std::uint32_t> touched = {t1, t2, static_cast<std::uint32_t>(Count() - 2),
                                          static_cast<std::uint32_t>(Count() - 1)};
    sides_.assign({{c, a}, {b, c}, {d, b}, {a, d}});
    Legalize(&touched, kLocalFlips);
    return touched;
  }

  VertexStore& store_;
  DMSurfaceEval& surface_;
  const ScaledFrame& frame_;
  std::vector<Corners> corners_;
  SideOwners owners_;
  std::vector<GeoVector2> framed_;  // At(v), by vertex
  // The deviations of sides worked out, with the triangles they were
  // worked out between (KnownSideDeviation).
  struct KnownSide {
    Corners first, second;
    double deviation;
  };
  SideOwners knownSides_;
  std::vector<KnownSide> known_;
  std::vector<std::pair<USHORT, USHORT>> sides_;  // Legalize's stack
  PoleRuns poles_;
  std::size_t foldTestsLeft_;
};

GeoBox2 BoxOf(const std::vector<BoundaryLoop>& loops) {
  GeoBox2 box;
  for (const BoundaryLoop& loop : loops)
    for (const BoundaryPoint& p : loop) box.Extend(p.uv);
  return box;
}

double SpaceSizeOf(const std::vector<BoundaryLoop>& loops) {
  GeoBox3 box;
  for (const BoundaryLoop& loop : loops)
    for (const BoundaryPoint& p : loop) box.Extend(p.xyz);
  return Length3(Sub3(box.Max(), box.Min()));
}

// Whether the surface takes the (u, v) from a to b to one point: at both
// ends and between them, within the spread.
bool SurfaceCloses(DMSurfaceEval& surface, const GeoVector2& a, const GeoVector2& b, double spread) {
  const GeoVector3 p = SurfacePointAt(surface, a);
  for (const double t : {0.25, 0.5, 0.75, 1.0})
    if (!(Length3(Sub3(SurfacePointAt(surface, Lerp2(a, b, t)), p)) <= spread)) return false;
  return true;
}

// How far apart points may lie that are one point but for rounding: a small
// fraction of the face's size, or of the distance from the origin for a
// face far from it.
double PoleSpreadOf(const std::vector<BoundaryLoop>& loops) {
  GeoBox3 box;
  for (const BoundaryLoop& loop : loops)
    for (const BoundaryPoint& p : loop) box.Extend(p.xyz);
  if (box.IsEmpty()) return 0.0;
  const double far = std::max(Length3(box.Min()), Length3(box.Max()));
  return std::max(kPoleSpread * Length3(Sub3(box.Max(), box.Min())), kPoleRounding * far);
}

// The loops' points into the store, each with its place in space already
// known, and into a loop list of their own; the runs on a pole found, their
// points laid at one place.
double LayLoops(VertexStore& store, LoopList& list, const std::vector<BoundaryLoop>& loops, DMSurfaceEval& surface,
                double poleSpread, PoleRuns& poles) {
  double twiceArea = 0.0;
  for (const BoundaryLoop& loop : loops) {
    if (loop.size() < 3) continue;
    twiceArea += TwiceSignedArea(loop);
    std::vector<USHORT> laid;
    laid.reserve(loop.size());
    for (const BoundaryPoint& p : loop) {
      const USHORT v = store.AddVertex(p.uv, kTagBoundary);
      store[v].xyz = p.xyz;
      store[v].xyzFlag = 1;
      if (laid.empty())
        list.StartLoop(v);
      else
        list.AppendLoopItem(v);
      laid.push_back(v);
    }
    const auto closes = [&](const GeoVector2& a, const GeoVector2& b) {
      return SurfaceCloses(surface, a, b, poleSpread);
    };
    for (const std::vector<std::size_t>& run : FindPoleRuns(loop, poleSpread, closes)) {
      std::vector<USHORT> vertices;
      for (std::size_t k : run) {
        vertices.push_back(laid[k]);
        store[laid[k]].xyz = store[laid[run.front()]].xyz;
      }
      poles.Add(vertices, {loop[run.front()].uv, loop[run.back()].uv});
    }
  }
  return twiceArea;
}

}  // namespace

bool FacetBoundaryMesh(MeshHolder& mesh, DMSurfaceEval& surface, const std::vector<BoundaryLoop>& loops,
                       const MeshTolerances& tolerances) {
  std::size_t points = 0;
  for (const BoundaryLoop& loop : loops) points += loop.size();
  mesh.loops.reset();
  mesh.edges.reset();
  mesh.ResetTriangles(2 * points);
  mesh.store = std::make_unique<VertexStore>(points, &surface);
  VertexStore& store = *mesh.store;
  const GeoBox2 box = BoxOf(loops);
  if (box.IsEmpty()) return false;
  const double tolerance = 1e-9 * Distance2(box.Min(), box.Max());
  store.SetMergeTolerance(tolerance);

  // The ears, without edge records: the mates come from the flipped mesh.
  LoopList list(store, points + 2 * loops.size());
  PoleRuns poles;
  const double twiceArea = LayLoops(store, list, loops, surface, PoleSpreadOf(loops), poles);
  if (list.LoopCount() == 0 || !(twiceArea > 0.0)) return false;
  const ULONG options = mesh.options;
  mesh.options &= ~kOptionMates;
  TriangulatePolygon(list, mesh, kNone, tolerance, BridgeEnd::kExistingVertex);
  mesh.options = options;

  const ScaledFrame frame(surface, box, tolerances.interior);
  Triangulation triangles(store, surface, frame, kFoldTestsBase + kFoldTestsPerPoint * points);
  triangles.Reserve(mesh.Triangles().size());
  double twiceCut = 0.0;
  for (const FacetTriangle& t : mesh.Triangles()) {
    twiceCut += Cross(store.VertexUV(t.vertices[0]), store.VertexUV(t.vertices[1]), store.VertexUV(t.vertices[2]));
    triangles.Add(t.vertices[0], t.vertices[1], t.vertices[2]);
  }
  if (!(std::abs(twiceCut - twiceArea) <= 1e-7 * twiceArea)) return false;

  triangles.MarkPoles(std::move(poles));
  triangles.LegalizeAll();
  // Flips that unfold leave triangles the refinement has not looked at, and
  // its splits may fold a fan again: the two take turns a few times.
  const double shortest = kShortestSplit * SpaceSizeOf(loops);
  triangles.Refine(tolerances, shortest);
  for (int round = 0; round < kUnfoldRounds && triangles.Unfold(); ++round) triangles.Refine(tolerances, shortest);
  if (triangles.OverBound()) return false;

  mesh.ResetTriangles(triangles.Count());
  for (std::size_t t = 0; t < triangles.Count(); ++t) {
    const Corners& c = triangles[t];
    FacetTriangle& record = mesh.Triangle(mesh.AddTriangleRecord(c[0], c[1], c[2], true));
    if (mesh.WantsMates())
      for (int k = 0; k < 3; ++k) record.mates[k] = triangles.Across(t, k);
  }
  return true;
}

}  // namespace ov::faceter
