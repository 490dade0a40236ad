// IOVSolid::Reorientate: makes the faces of the first shell agree on which
// side is inside, after an import that gave every face and loop whatever
// direction its source had. Three passes, each trusting the one before:
//
//   1. OrderFaceLoops: in each face the loop of largest (u, v) area becomes
//      the first (the outer) one, and every other loop is made to turn the
//      other way round.
//   2. PropagateFaceOrientation: from the first face, depth first across
//      mated half-edges, a face whose half-edge runs the same way as its
//      already-visited neighbour's mate is turned over.
//   3. OrientShellByRayParity: every face's sense is made to agree with the
//      winding of its own triangulation; then one ray, cast from the first
//      triangulated face along its normal, counts the shell's triangles it
//      meets, and an odd count turns the whole shell over. Faces that are
//      not joined along their edges (a shell that was not sewn) keep the
//      sides their source gave them, which need not agree: each group of
//      joined faces casts a ray of its own as well, and a group whose ray
//      disagrees with the first one is turned by its own, where both rays
//      are sure of the material's side. A ray that is not sure is cast
//      again from the middle of another triangle of the group, one far from
//      its face's boundary, a few times at most.
//
// The starting triangle is met at t = 0 and counts, so a ray that leaves the
// shell at once meets it once and turns the shell: the faces come to rest
// with their normals into the material and each loop counter-clockwise about
// its face's normal.
//
// The passes' lengths follow the part's size (kernel/part_size.h): the
// fixed ones below hold for a part of a centimetre or more, and a
// smaller part has them shrunk in proportion, so that its corners, chords
// and the ray's hits stay as far apart, measured in the tolerances, as those
// of an ordinary part; a part longer than the ray has the ray lengthened to
// cross it. A face whose turning or normal cannot be told is left as it is.
//
// Shorthand of the ray pass: O is the ray's origin, D its direction, t the
// parameter of a point P along it (D . (P - O)); T0, T1, T2 a triangle's
// corners, e1 = T1 - T0 and e2 = T2 - T0 its sides.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numeric>
#include <optional>
#include <span>
#include <unordered_set>
#include <utility>
#include <vector>

#include "face.h"
#include "faceter_client.h"
#include "half_edge.h"
#include "kernel/boundary_discretisation.h"
#include "kernel/geo_box.h"
#include "kernel/kept_shelf.h"
#include "kernel/segment_list.h"
#include "loop.h"
#include "ring_walk.h"
#include "shell.h"
#include "shell_size.h"
#include "solid.h"

namespace ov::topology {

namespace {


// ---- Loop polygons in (u, v) ------------------------------------------------

constexpr double kTurningLimit = -0.98;
constexpr double kLengthFloor = 1e-6;
constexpr double kOrderingTolerance = 1e-4;  // deviation of the polygons that order a face's loops
constexpr double kTurningTolerance = 0.001;  // deviation of the polygon that says which way a face's loop turns
constexpr double kNoArea = 1e-12;            // a doubled area below it turns neither way

// Finer than drawing's: the first triangle's normal and the ray's hits stand
// for the face itself.
constexpr MeshTolerances kRayMeshTolerances{0.001, 0.005};
// Hits this close along the ray are one hit (the ray through a side or a
// corner that triangles share), and a hit this far behind the ray's start
// is still the start: a hundredth of the thinnest plate a part holds (1e-4
// of the part across). At 1e-6 of an ordinary part (1e-4 of any smaller
// one) the ray across such a plate met its far side as the start again, or
// behind the start, and no ray from its wide faces was sure of the
// material's side.
constexpr double kRayStart = -1e-8;
constexpr double kSameHit = 1e-8;
// A triangle's side shorter than this in every coordinate is none: it stands
// for two corners at one point (a cone's apex at two (u, v)), far below the
// sides of the thinnest face a part holds (a pin or a plate 1e-4 of the part
// across), whose triangles have a plane like any other.
constexpr double kShortSide = 1e-10;
constexpr int kTurnWhenOdd = 1;

// The lengths of one call, for the shell's size (kernel/part_size.h).
struct Lengths {
  double shrink = 1.0;  // the part's size over the ordinary size, at most 1
  double rayLength = kReorientRayLength;

  double Length(double fixed) const { return fixed * shrink; }
  double Area(double fixed) const { return fixed * shrink * shrink; }
};

// A shell whose size cannot be told keeps the fixed lengths.
Lengths LengthsFor(const Shell& shell) {
  const PartSize size = PartSizeOf(shell);
  Lengths lengths;
  lengths.shrink = size.ReorientShrink();
  lengths.rayLength = size.ReorientRayLength();
  return lengths;
}

// The loop's polygon, made exactly as the faceter makes it.
SegmentList2 PolygonizeLoopUV(DMLoopTopology& loop, DMSurfaceEval& surface, double tolerance,
                              const Lengths& lengths) {
  SegmentList2 polygon;
  DiscretizeLoop(polygon, loop, surface, lengths.Length(tolerance), kTurningLimit, lengths.Length(kLengthFloor));
  return polygon;
}

double AreaTerm(const ChordRecord2& c) { return c.p0.x * c.p1.y - c.p0.y * c.p1.x; }

// Twice the signed area; above 0 the loop turns counter-clockwise in (u, v).
double DoubledArea(const SegmentList2& polygon) {
  double area = 0.0;
  for (const auto& chord : polygon.Records()) area += AreaTerm(chord);
  return area;
}

// The same sum over the polygon's first unbroken run: it stops before the
// first chord that does not start within `gap` of where the one before ended.
double DoubledAreaOfFirstRun(const SegmentList2& polygon, double gap) {
  double area = 0.0;
  const ChordRecord2* previous = nullptr;
  for (const auto& chord : polygon.Records()) {
    if (previous && (std::abs(chord.p0.x - previous->p1.x) >= gap || std::abs(chord.p0.y - previous->p1.y) >= gap))
      break;
    area += AreaTerm(chord);
    previous = &chord;
  }
  return area;
}

double LoopArea(Loop& loop, Face& face, const Lengths& lengths) {
  return DoubledArea(PolygonizeLoopUV(loop, face, kOrderingTolerance, lengths));
}

// ---- Pass 1: the outer loop first --------------------------------------------

std::vector<Loop*> LoopsOf(const Face& face) {
  std::vector<Loop*> loops;
  for (Loop* loop : face.Loops().Items()) loops.push_back(loop);
  return loops;
}

// Of two loops of equal |area| the earlier stays chosen. A face of one loop
// has nothing to order, and its area, which nothing would read, is not
// polygonized for.
void OrderLoopsOf(Face& face, const Lengths& lengths) {
  if (face.Loops().size() < 2) return;
  const std::vector<Loop*> loops = LoopsOf(face);
  double best = LoopArea(*loops[0], face, lengths);
  std::size_t chosen = 0;
  for (std::size_t i = 1; i < loops.size(); ++i) {
    const double area = LoopArea(*loops[i], face, lengths);
    if (std::abs(area) > std::abs(best)) {
      best = area;
      chosen = i;
    }
  }
  if (chosen != 0) face.ExchangeLoops(0, chosen);
  const std::vector<Loop*> ordered = LoopsOf(face);
  for (std::size_t i = 1; i < ordered.size(); ++i)
    if (LoopArea(*ordered[i], face, lengths) * best > 0.0) ordered[i]->NegateLoop();
}

void OrderFaceLoops(const Shell& shell, const Lengths& lengths) {
  for (Face* face : shell.Faces().Items()) OrderLoopsOf(*face, lengths);
}

// ---- Pass 2: agreement across shared edges ------------------------------------

Face* FaceOf(const HalfEdge& h) {
  const Loop* loop = h.Owner();
  return loop ? loop->Owner() : nullptr;
}

template <class Visit>
void ForEachMatedHalfEdge(const Face& face, Visit&& visit) {
  for (Loop* loop : face.Loops().Items())
    WalkRing(loop->First(), [&](HalfEdge* h) {
      if (HalfEdge* mate = h->Mate()) visit(*h, *mate);
    });
}

// Depth first, in the order of a recursion that steps into a neighbour the
// moment it meets an unvisited one; the stack is explicit so that a shell of
// any size fits. A face's rings are read once, when it is entered (after its
// negation, as the recursion reads them): nothing later in the pass changes
// them, so its neighbours can be listed then and stepped through as the
// recursion would.
class OrientationPropagation {
 public:
  void Run(Face& start) {
    Enter(start);
    while (!stack_.empty()) {
      Pending& top = stack_.back();
      if (top.next == top.neighbours.size()) {
        stack_.pop_back();
        continue;
      }
      Face* neighbour = top.neighbours[top.next++];
      if (!visited_.contains(neighbour)) Enter(*neighbour);
    }
  }

 private:
  struct Pending {
    std::vector<Face*> neighbours;  // one per mated half-edge, in ring order
    std::size_t next = 0;
  };

  void Enter(Face& face) {
    if (DisagreesWithVisited(face)) face.NegateFace();
    visited_.insert(&face);
    Pending pending;
    // A mate whose loop belongs to no face leads nowhere.
    ForEachMatedHalfEdge(face, [&](const HalfEdge&, const HalfEdge& mate) {
      if (Face* neighbour = FaceOf(mate)) pending.neighbours.push_back(neighbour);
    });
    stack_.push_back(std::move(pending));
  }

  // Two faces agree when each runs along their shared edge the other way.
  bool DisagreesWithVisited(const Face& face) const {
    bool disagrees = false;
    ForEachMatedHalfEdge(face, [&](const HalfEdge& h, const HalfEdge& mate) {
      if (visited_.contains(FaceOf(mate)) && h.Sense() == mate.Sense()) disagrees = true;
    });
    return disagrees;
  }

  // Only membership is ever asked of the visited faces.
  std::unordered_set<const Face*> visited_;
  std::vector<Pending> stack_;
};

void PropagateFaceOrientation(Face& start) { OrientationPropagation().Run(start); }

// ---- Pass 3: the ray's parity -----------------------------------------------

struct Ray {
  GeoVector3 origin;
  GeoVector3 direction;
  double tmax = kReorientRayLength;
  double tmin = kRayStart;
  double tolerance = 0.0;
  double shortSide = kShortSide;  // a triangle's side shorter in every coordinate is none

  double ParamOf(const GeoVector3& p) const { return Dot3(direction, Sub3(p, origin)); }
  bool InRange(double t) const { return tmin < t && t < tmax; }
};

// The sphere about a box: its centre and half its diagonal.
struct Sphere {
  GeoVector3 centre;
  double radius;
};

Sphere SphereAbout(const GeoBox3& box) {
  return {Scale3(Add3(box.Min(), box.Max()), 0.5), 0.5 * Length3(Sub3(box.Max(), box.Min()))};
}

double DistanceFromLine(const Ray& ray, const GeoVector3& p) {
  return Length3(Sub3(Sub3(p, ray.origin), Scale3(ray.direction, ray.ParamOf(p))));
}

// A face's mesh, or one triangle, is worth the plane arithmetic unless the
// sphere about its box cannot meet the ray within its range. A rule that
// wanted the sphere's centre itself in range would skip the triangle the ray
// starts from whenever the middle of its box lies behind the start, which it
// does on every face that is not parallel to a coordinate plane in one of
// two orientations: the hit at t = 0 that the parity counts on would be lost.
bool MayMeet(const Ray& ray, const GeoBox3& box) {
  const Sphere s = SphereAbout(box);
  const double t = ray.ParamOf(s.centre);
  return ray.tmin < t + s.radius && t - s.radius < ray.tmax &&
         DistanceFromLine(ray, s.centre) < s.radius + ray.tolerance;
}

bool Within3(const GeoVector3& v, double tolerance) {
  return std::abs(v.x) <= tolerance && std::abs(v.y) <= tolerance && std::abs(v.z) <= tolerance;
}
bool NearlyZero3(const GeoVector3& v) { return Within3(v, kCoordinateTolerance); }

double At(const GeoVector3& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }

// Whether H, a point of the triangle's plane, lies in the triangle: H - T0 =
// s e1 + u e2, solved in the two coordinates where the triangle's projection
// is largest (the first of equal ones).
bool InsideTriangle(const GeoVector3 (&T)[3], const GeoVector3& H) {
  const GeoVector3 e1 = Sub3(T[1], T[0]), e2 = Sub3(T[2], T[0]), w = Sub3(H, T[0]);
  int i = 0;
  double f = 0.0;
  for (int k = 0; k < 3; ++k) {
    const int j = (k + 1) % 3;
    const double fk = At(e1, k) * At(e2, j) - At(e2, k) * At(e1, j);
    if (std::abs(fk) > std::abs(f)) {
      i = k;
      f = fk;
    }
  }
  const int j = (i + 1) % 3;
  const double s = (At(w, i) * At(e2, j) - At(w, j) * At(e2, i)) / f;
  const double u = (At(e1, i) * At(w, j) - At(e1, j) * At(w, i)) / f;
  const double v = 1.0 - s - u;
  auto unit = [](double x) { return 0.0 <= x && x <= 1.0; };
  return unit(s) && unit(u) && unit(v);
}

// The unit normal of the triangle's plane, from the two sides at its first
// corner; none when the sides run along one line. A triangle with a side
// shorter than `shortSide` in every coordinate takes the two sides at the
// corner across from it instead (a sliver of a face narrower than that, whose
// other sides are long, has a plane all the same), and has none when those
// are short too.
std::optional<GeoVector3> PlaneNormal(const GeoVector3 (&T)[3], double shortSide) {
  int corner = 0;
  for (; corner < 3; ++corner) {
    const GeoVector3& o = T[corner];
    if (!Within3(Sub3(T[(corner + 1) % 3], o), shortSide) && !Within3(Sub3(T[(corner + 2) % 3], o), shortSide)) break;
  }
  if (corner == 3) return std::nullopt;
  const GeoVector3& o = T[corner];
  const GeoVector3 e1 = Sub3(T[(corner + 1) % 3], o), e2 = Sub3(T[(corner + 2) % 3], o);
  const GeoVector3 q = Cross3(Normalized3(e1), Normalized3(e2));
  if (NearlyZero3(q)) return std::nullopt;
  return Normalized3(q);
}

// Where the ray meets the triangle within its range, if it does.
std::optional<GeoVector3> RayMeetsTriangle(const Ray& ray, const GeoVector3 (&T)[3]) {
  GeoBox3 box;
  for (const GeoVector3& corner : T) box.Extend(corner);
  if (!MayMeet(ray, box)) return std::nullopt;

  const std::optional<GeoVector3> plane = PlaneNormal(T, ray.shortSide);
  if (!plane) return std::nullopt;
  const GeoVector3 q = *plane;
  const GeoVector3 Q = Scale3(q, Dot3(T[0], q));  // the plane's point nearest the world origin

  const double along = Dot3(ray.direction, q);
  if (std::abs(along) <= kCoordinateTolerance) return std::nullopt;
  const double t = Dot3(Sub3(Q, ray.origin), q) / along;
  const GeoVector3 H = Add3(ray.origin, Scale3(ray.direction, t));
  if (!ray.InRange(ray.ParamOf(H)) || !InsideTriangle(T, H)) return std::nullopt;
  return H;
}

// A ray through an edge or a corner that triangles share meets each of them;
// only the first of hits at (nearly) the same parameter counts. The list
// writes into room its caller keeps from ray to ray.
class HitList {
 public:
  HitList(double same, std::vector<double>& room) : same_(same), params_(room) { params_.clear(); }
  void Add(const Ray& ray, const GeoVector3& hit) {
    const double t = ray.ParamOf(hit);
    for (double listed : params_)
      if (std::abs(t - listed) <= same_) return;
    params_.push_back(t);
  }
  std::size_t Count() const { return params_.size(); }

 private:
  double same_;
  std::vector<double>& params_;
};

// A face's mesh as the ray pass keeps it: its triangles' corners (a stretch
// of the shell's one block of them: a block a face was an allocation a face),
// and the box of every vertex of the mesh. (The faceter's own extent is the
// empty box, whose centre, the world origin, says nothing about the face.)
using Corners = std::array<GeoVector3, 3>;
struct KeptMesh {
  std::size_t begin = 0, count = 0;  // its triangles in the shell's block
  GeoBox3 box;
};

KeptMesh KeepMesh(IOVFaceter& faceter, const std::vector<MeshTriangle>& triangles, std::vector<Corners>& block) {
  KeptMesh kept;
  USHORT count = 0;
  RaiseIfFailed(faceter.GetVerticesCount(&count));
  for (USHORT i = 0; i < count; ++i) {
    double xyz[3];
    RaiseIfFailed(faceter.GetVertexXYZ(i, xyz));
    kept.box.Extend({xyz[0], xyz[1], xyz[2]});
  }
  kept.begin = block.size();
  kept.count = triangles.size();
  for (const MeshTriangle& triangle : triangles)
    block.push_back({triangle.point[0], triangle.point[1], triangle.point[2]});
  return kept;
}

void AddHitsWithFace(const Ray& ray, const KeptMesh& mesh, const std::vector<Corners>& block, HitList& hits) {
  if (mesh.box.IsEmpty() || !MayMeet(ray, mesh.box)) return;
  for (std::size_t k = mesh.begin; k < mesh.begin + mesh.count; ++k) {
    const Corners& corners = block[k];
    const GeoVector3 T[3] = {corners[0], corners[1], corners[2]};
    if (auto hit = RayMeetsTriangle(ray, T)) hits.Add(ray, *hit);
  }
}

// The faces' mesh boxes in a tree, so that a ray is tested against the few
// faces near it rather than against every face of the shell: a node's box
// holds its faces' boxes, and a node the ray cannot meet holds no face the
// ray meets (the sphere about a box holds every box inside it).
class FaceBoxTree {
 public:
  explicit FaceBoxTree(const std::vector<KeptMesh>& meshes) : meshes_(meshes) {
    order_.reserve(meshes.size());
    for (std::size_t i = 0; i < meshes.size(); ++i)
      if (!meshes[i].box.IsEmpty()) order_.push_back(i);
    // Leaves of at most kLeafFaces faces, each split in two: fewer nodes than twice the faces.
    nodes_.reserve(2 * order_.size());
    if (!order_.empty()) Build(0, order_.size());
  }

  // The faces whose boxes the ray may meet, in face order, into found (room
  // the caller keeps from ray to ray).
  void Near(const Ray& ray, std::vector<std::size_t>& found) const {
    found.clear();
    if (nodes_.empty()) return;
    found.reserve(order_.size());
    // A node's halves are each half its faces or one more: the stack holds
    // one node a level beside the one stepped into, far fewer than this.
    std::array<std::size_t, 2 * 64> pending;
    std::size_t pendingCount = 0;
    pending[pendingCount++] = 0;
    while (pendingCount > 0) {
      const Node& node = nodes_[pending[--pendingCount]];
      if (!MayMeet(ray, node.box)) continue;
      if (node.left == kNone) {
        found.insert(found.end(), order_.begin() + static_cast<std::ptrdiff_t>(node.begin),
                     order_.begin() + static_cast<std::ptrdiff_t>(node.end));
      } else {
        pending[pendingCount++] = node.left;
        pending[pendingCount++] = node.right;
      }
    }
    std::ranges::sort(found);
  }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  static constexpr std::size_t kLeafFaces = 4;

  struct Node {
    GeoBox3 box;
    std::size_t begin = 0, end = 0;  // the node's faces in order_
    std::size_t left = kNone, right = kNone;
  };

  static double Centre(const GeoBox3& box, int axis) {
    const GeoVector3 lo = box.Min(), hi = box.Max();
    return axis == 0 ? lo.x + hi.x : axis == 1 ? lo.y + hi.y : lo.z + hi.z;
  }

  // The faces order_[begin, end) split at the median of their boxes' middles
  // along the node box's longest side, until a few are left.
  std::size_t Build(std::size_t begin, std::size_t end) {
    const std::size_t index = nodes_.size();
    nodes_.push_back({{}, begin, end, kNone, kNone});
    GeoBox3 box;
    for (std::size_t i = begin; i < end; ++i) BoxUnion(box, meshes_[order_[i]].box);
    nodes_[index].box = box;
    if (end - begin <= kLeafFaces) return index;
    const GeoVector3 size = Sub3(box.Max(), box.Min());
    const int axis = size.x >= size.y && size.x >= size.z ? 0 : size.y >= size.z ? 1 : 2;
    const std::size_t middle = begin + (end - begin) / 2;
    std::nth_element(order_.begin() + static_cast<std::ptrdiff_t>(begin),
                     order_.begin() + static_cast<std::ptrdiff_t>(middle),
                     order_.begin() + static_cast<std::ptrdiff_t>(end), [&](std::size_t a, std::size_t b) {
                       return Centre(meshes_[a].box, axis) < Centre(meshes_[b].box, axis);
                     });
    const std::size_t left = Build(begin, middle);
    const std::size_t right = Build(middle, end);
    nodes_[index].left = left;
    nodes_[index].right = right;
    return index;
  }

  const std::vector<KeptMesh>& meshes_;
  std::vector<std::size_t> order_;
  std::vector<Node> nodes_;
};

enum class Turning { Clockwise, CounterClockwise, Undecided };

// Which way the first loop the face hands out turns in (u, v); a face without
// loops counts as counter-clockwise, one whose loop encloses no area as
// undecided. (The first of its list, which an enumerator of them would hand
// out first.)
Turning FirstLoopTurning(Face& face, const Lengths& lengths) {
  Loop* first = face.Loops().front();
  if (!first) return Turning::CounterClockwise;
  const double area = DoubledAreaOfFirstRun(PolygonizeLoopUV(*first, face, kTurningTolerance, lengths),
                                            lengths.Length(kCoordinateTolerance));
  if (!(std::abs(area) >= lengths.Area(kNoArea))) return Turning::Undecided;
  return area < 0.0 ? Turning::Clockwise : Turning::CounterClockwise;
}

GeoVector3 NormalAt(Face& face, const double (&uv)[2]) {
  double n[3];
  RaiseIfFailed(face.GetNormals(1, uv, n));
  return {n[0], n[1], n[2]};
}

// A unit vector, not a zero or NaN one.
bool IsDirection(const GeoVector3& v) { return std::abs(Length3(v) - 1.0) < 1e-3; }

// The cosine between a triangle's normal and the surface's below which the
// surface's is not taken.
constexpr double kFarOff = 0.5;

// A triangle's corners in (u, v), as its mesh has them.
using CornerUVs = std::array<std::array<double, 2>, 3>;

CornerUVs CornerUVsOf(IOVFaceter& faceter, const MeshTriangle& triangle) {
  CornerUVs uvs;
  for (int k = 0; k < 3; ++k) RaiseIfFailed(faceter.GetUV(triangle.vertex[k], uvs[k].data()));
  return uvs;
}

// The face's normal at the triangle's first corner; at the middle of the
// triangle's (u, v) instead where the surface has no normal at the corner or
// one that stands far off the triangle's own n (a point where the surface
// pinches, as at a cone's apex, answers a normal that says nothing).
GeoVector3 NormalOfTriangle(Face& face, const CornerUVs& corners, const GeoVector3& n, double (&uv)[2]) {
  uv[0] = corners[0][0];
  uv[1] = corners[0][1];
  const GeoVector3 N = NormalAt(face, uv);
  if (IsDirection(N) && std::abs(Dot3(N, n)) >= kFarOff) return N;
  double middle[2] = {0.0, 0.0};
  for (const std::array<double, 2>& corner : corners) {
    middle[0] += corner[0] / 3;
    middle[1] += corner[1] / 3;
  }
  uv[0] = middle[0];
  uv[1] = middle[1];
  return NormalAt(face, uv);
}

GeoVector3 Centroid(const GeoVector3 (&P)[3]) { return Scale3(Add3(Add3(P[0], P[1]), P[2]), 1.0 / 3.0); }

MeshTolerances Shrunk(const MeshTolerances& tolerances, const Lengths& lengths) {
  return {lengths.Length(tolerances.interior), lengths.Length(tolerances.border)};
}

// Where a ray may start from a face, and along which way: the middle of a
// proper triangle, along the face's normal there.
struct Probe {
  GeoVector3 origin;
  GeoVector3 direction;
};

// What the pass learns of one face.
// How many spare probes a face keeps, out of how many of its triangles, and
// how many rays a group of joined faces casts at most before it gives up.
constexpr std::size_t kSpareProbes = 3;

constexpr std::size_t kSpareCandidates = 32;

// What a face's spare probes are worked out from, kept from its visit until a
// ray asks for them: most groups' first ray is sure, and their spares (the
// mesh's boundary, each sampled triangle's distance from it, the surface's
// normals) are never needed. The face's sense is as its visit left it until
// every ray is cast, so the normals are those the visit would have had.
struct SpareSource {
  Face* face = nullptr;
  Turning turning = Turning::Undecided;
  std::size_t first = 0;                  // the probe's triangle, in the face's mesh
  std::size_t stride = 1;                 // the sampled triangles: every stride-th
  std::size_t uvBegin = 0;                // their corners' (u, v), in the shell's block of them
};

struct VisitedFace {
  KeptMesh mesh;
  std::optional<Probe> probe;  // from the first proper triangle; none when the face cannot tell its outside
  // From triangles far from the face's boundary, farthest first: the first
  // spareCount, in place, once worked out from the source.
  std::array<Probe, kSpareProbes> spares{};
  std::size_t spareCount = 0;
  std::optional<SpareSource> spareSource;
};
constexpr std::size_t kRaysOfAGroup = 8;

// A side of a mesh's boundary from a, along ab, with ab's square length:
// worked out once a side, not once a side a point.
struct MeshSide {
  GeoVector3 a, ab;
  double squared;
};

MeshSide SideFrom(const GeoVector3& a, const GeoVector3& b) {
  const GeoVector3 ab = Sub3(b, a);
  return {a, ab, Dot3(ab, ab)};
}

// The square of the distance from p to the side. The root of the least of
// these is the least distance: the root keeps their order, and the rounded
// root of a square is the distance as Length3 rounds it.
double SquaredDistanceTo(const GeoVector3& p, const MeshSide& side) {
  const double s = side.squared > 0.0 ? std::clamp(Dot3(Sub3(p, side.a), side.ab) / side.squared, 0.0, 1.0) : 0.0;
  const GeoVector3 v = Sub3(p, Add3(side.a, Scale3(side.ab, s)));
  return Dot3(v, v);
}

// The sides of the mesh that only one triangle has: the face's boundary as
// the faceter drew it (and a seam, whose two sides the mesh keeps apart).
// Found by sorting the sides by their ends, in one block: a fine mesh has
// thousands of sides. In no particular order, into boundary; sides is room
// for the sorting. (Both kept by the caller from face to face.)
void MeshBoundary(const std::vector<MeshTriangle>& triangles, std::vector<std::uint64_t>& sides,
                  std::vector<MeshSide>& boundary) {
  sides.clear();  // the side's ends, then its number (triangle * 3 + corner)
  sides.reserve(3 * triangles.size());
  for (std::uint32_t i = 0; i < triangles.size(); ++i)
    for (int k = 0; k < 3; ++k) {
      const USHORT a = triangles[i].vertex[k], b = triangles[i].vertex[(k + 1) % 3];
      const std::uint64_t ends = std::uint32_t(std::min(a, b)) << 16 | std::max(a, b);
      sides.push_back(ends << 32 | (3 * std::uint64_t{i} + static_cast<std::uint64_t>(k)));
    }
  std::sort(sides.begin(), sides.end());
  auto single = [&](std::size_t n) {
    return (n == 0 || sides[n] >> 32 != sides[n - 1] >> 32) && (n + 1 == sides.size() || sides[n] >> 32 != sides[n + 1] >> 32);
  };
  std::size_t count = 0;
  for (std::size_t n = 0; n < sides.size(); ++n) count += single(n);
  boundary.clear();
  boundary.reserve(count);
  for (std::size_t n = 0; n < sides.size(); ++n)
    if (single(n)) {
      const std::uint64_t side = sides[n] & 0xFFFFFFFFu;
      const MeshTriangle& t = triangles[side / 3];
      const int k = static_cast<int>(side % 3);
      boundary.push_back(SideFrom(t.point[k], t.point[(k + 1) % 3]));
    }
}

// The faces of one shell, each made to agree with its own mesh, and the rays
// cast among them.
class ShellRays {
 public:
  ShellRays(const Lengths& lengths, std::size_t faces) : lengths_(lengths), room_(RaysRoom::Take()) {
    faces_.reserve(faces);
    corners_.reserve(8 * faces);  // a box's two triangles a face, a cylinder's side a few dozen
    vertices_.reserve(8 * faces);
    uvs_.reserve(2 * faces);  // a box's face samples both its triangles, a cylinder's side a few dozen
  }
  ~ShellRays() { RaysRoom::Give(std::move(room_)); }
  ShellRays(const ShellRays&) = delete;
  ShellRays& operator=(const ShellRays&) = delete;

  // Makes the face's sense agree with its mesh and keeps the mesh. n is the
  // first proper triangle's normal, turned as the face's first loop turns; N
  // the face's own normal at the triangle's first corner. A face whose loop
  // turns neither way, or whose first triangle or surface there has no
  // normal, keeps its sense and gives no probe.
  void Visit(Face& face) {
    VisitedFace& visited = faces_.emplace_back();
    const Turning turning = FirstLoopTurning(face, lengths_);
    // Every failure to make the faceter is answered as it came.
    const FaceMesh mesh =
        TriangulateFace(face, Shrunk(kRayMeshTolerances, lengths_), NoFaceterInterface::AsFailure);
    if (mesh.triangleCount == 0) return;  // no triangle to take a normal from, none for a ray to meet
    IOVFaceter& faceter = *mesh.faceter.get();
    ReadTriangles(faceter, mesh.triangleCount, triangles_);
    const std::vector<MeshTriangle>& triangles = triangles_;
    visited.mesh = KeepMesh(faceter, triangles, corners_);
    for (const MeshTriangle& triangle : triangles)
      vertices_.push_back({triangle.vertex[0], triangle.vertex[1], triangle.vertex[2]});

    const auto proper = std::ranges::find_if(triangles, [&](const MeshTriangle& t) { return HasPlane(t); });
    if (proper == triangles.end()) return;  // no triangle with a plane: no normal to take
    const MeshTriangle& first = *proper;
    const GeoVector3 n = TurnedNormal(first, turning);
    double uv[2];
    GeoVector3 N = NormalOfTriangle(face, CornerUVsOf(faceter, first), n, uv);
    const bool decided = turning != Turning::Undecided && IsDirection(n) && IsDirection(N);
    if (!decided) return;
    if (Dot3(N, n) > 0.0) {
      BYTE reversed = 0;
      RaiseIfFailed(face.IsReversed(&reversed));
      RaiseIfFailed(face.SetSense(reversed ? 1 : -1));
      N = NormalAt(face, uv);
    }
    visited.probe = Probe{Centroid(first.point), N};
    const auto at = static_cast<std::size_t>(proper - triangles.begin());
    KeepSpareSource(face, faceter, triangles, turning, at, visited);
  }

  std::size_t size() const { return faces_.size(); }
  const std::optional<Probe>& ProbeOf(std::size_t face) const { return faces_[face].probe; }
  std::span<const Probe> SparesOf(std::size_t face) {
    VisitedFace& visited = faces_[face];
    if (visited.spareSource) {
      SpareProbes(*visited.spareSource, visited);
      visited.spareSource.reset();
    }
    return std::span(visited.spares).first(visited.spareCount);
  }

  // The hits of the ray cast from face `from` at the probe, along its
  // direction or against it: the faces from `from` on, then those before
  // it, as the pass meets them (of hits at nearly one parameter the first
  // met counts).
  std::size_t Hits(std::size_t from, const Probe& probe, bool along) {
    if (!tree_) {
      meshes_.clear();
      meshes_.reserve(faces_.size());
      for (const VisitedFace& face : faces_) meshes_.push_back(face.mesh);  // a spare source still reads it
      tree_.emplace(meshes_);
    }
    const Ray ray = CastFrom(probe.origin, along ? probe.direction : Negate3(probe.direction));
    tree_->Near(ray, near_);
    const auto split = std::ranges::lower_bound(near_, from);
    std::rotate(near_.begin(), split, near_.end());
    HitList hits(lengths_.Length(kSameHit), hitParams_);
    for (std::size_t face : near_) AddHitsWithFace(ray, meshes_[face], corners_, hits);
    return hits.Count();
  }

 private:
  static void ReadTriangles(IOVFaceter& faceter, USHORT count, std::vector<MeshTriangle>& triangles) {
    triangles.clear();
    triangles.reserve(count);
    for (USHORT k = 0; k < count; ++k) triangles.push_back(ReadTriangle(faceter, k));
  }

  // A triangle with a plane, unlike one with two corners at a cone's apex
  // (at other (u, v)).
  bool HasPlane(const MeshTriangle& triangle) const {
    return PlaneNormal(triangle.point, lengths_.Length(kShortSide)).has_value();
  }

  static GeoVector3 TurnedNormal(const MeshTriangle& t, Turning turning) {
    const GeoVector3 n = Normalized3(Cross3(Sub3(t.point[1], t.point[0]), Sub3(t.point[2], t.point[0])));
    return turning == Turning::Clockwise ? Negate3(n) : n;
  }

  static std::size_t StrideOf(std::size_t triangles) { return std::max<std::size_t>(1, triangles / kSpareCandidates); }

  // What SpareProbes asks of the face's mesh beyond its triangles' corners
  // and vertices (kept for every face): the (u, v) of the sampled triangles'
  // corners.
  void KeepSpareSource(Face& face, IOVFaceter& faceter, const std::vector<MeshTriangle>& triangles, Turning turning,
                       std::size_t first, VisitedFace& visited) {
    const std::size_t stride = StrideOf(triangles.size());
    visited.spareSource = SpareSource{&face, turning, first, stride, uvs_.size()};
    for (std::size_t k = 0; k < triangles.size(); k += stride)
      uvs_.push_back(k == first ? CornerUVs{} : CornerUVsOf(faceter, triangles[k]));
  }

  // Where a face's first ray starts, its triangle at the face's boundary, the
  // meshes of the faces on either side of that boundary, each drawn on its
  // own, need not meet: the ray may slip between them, or meet one twice.
  // The spares start from the middles of the triangles farthest from the
  // boundary (of a sample of them, so that a fine mesh costs no more than a
  // coarse one), each along the face's normal there, which the face's sense
  // has already been made to agree with.
  void SpareProbes(const SpareSource& source, VisitedFace& visited) {
    Face& face = *source.face;
    const Turning turning = source.turning;
    const std::size_t first = source.first, stride = source.stride;
    std::vector<MeshTriangle>& triangles = triangles_;
    triangles.clear();
    for (std::size_t k = visited.mesh.begin; k < visited.mesh.begin + visited.mesh.count; ++k)
      triangles.push_back({{vertices_[k][0], vertices_[k][1], vertices_[k][2]},
                           {corners_[k][0], corners_[k][1], corners_[k][2]}});
    std::vector<MeshSide>& boundary = boundary_;
    MeshBoundary(triangles, sides_, boundary);
    std::vector<std::pair<double, std::size_t>>& candidates = candidates_;  // distance from the boundary, triangle
    candidates.clear();
    candidates.reserve((triangles.size() + stride - 1) / stride);
    for (std::size_t k = 0; k < triangles.size(); k += stride) {
      if (k == first || !HasPlane(triangles[k])) continue;
      const GeoVector3 middle = Centroid(triangles[k].point);
      double squared = HUGE_VAL;
      for (const MeshSide& side : boundary) squared = std::min(squared, SquaredDistanceTo(middle, side));
      candidates.emplace_back(std::sqrt(squared), k);
    }
    // Farthest first, of equal distances the earlier triangle first: a stable
    // sort by insertion (of a few dozen at most, in place).
    for (std::size_t i = 1; i < candidates.size(); ++i)
      for (std::size_t j = i; j > 0 && candidates[j - 1].first < candidates[j].first; --j)
        std::swap(candidates[j - 1], candidates[j]);
    std::size_t& spares = visited.spareCount;
    for (const auto& [distance, k] : candidates) {
      if (spares == kSpareProbes) break;
      const GeoVector3 n = TurnedNormal(triangles[k], turning);
      double uv[2];
      const GeoVector3 N = NormalOfTriangle(face, uvs_[source.uvBegin + k / stride], n, uv);
      // The face's normal there agrees with the first triangle's, against n.
      if (IsDirection(n) && IsDirection(N) && Dot3(N, n) < 0.0)
        visited.spares[spares++] = {Centroid(triangles[k].point), N};
    }
  }

  Ray CastFrom(const GeoVector3& origin, const GeoVector3& direction) const {
    Ray ray{origin, direction};
    ray.tmax = lengths_.rayLength;
    ray.tmin = lengths_.Length(kRayStart);
    ray.shortSide = lengths_.Length(kShortSide);
    return ray;
  }

  // The blocks the pass fills, kept from shell to shell (a solid's pass
  // would else grow each of them again, block by block): taken empty when
  // the pass starts, given back emptied when it ends, and freed instead when
  // they hold more than a large shell's worth. A few sets are kept for
  // the library (KeptShelf).
  struct RaysRoom {
    std::vector<VisitedFace> faces;
    std::vector<KeptMesh> meshes;
    std::vector<Corners> corners;
    std::vector<std::array<USHORT, 3>> vertices;
    std::vector<CornerUVs> uvs;
    std::vector<std::size_t> near;
    std::vector<double> hitParams;
    std::vector<MeshTriangle> triangles;
    std::vector<std::uint64_t> sides;
    std::vector<MeshSide> boundary;
    std::vector<std::pair<double, std::size_t>> candidates;

    static constexpr std::size_t kMostKeptBytes = std::size_t{1} << 20;

    static RaysRoom Take() { return KeptRooms().Take(); }
    static void Give(RaysRoom&& room) {
      room.Clear();
      if (room.Bytes() <= kMostKeptBytes) KeptRooms().Give(std::move(room));
    }

   private:
    // As many as passes run at once, mostly one.
    static KeptShelf<RaysRoom, 4>& KeptRooms() {
      static KeptShelf<RaysRoom, 4> shelf;
      return shelf;
    }
    template <class F>
    void ForEach(F&& f) {
      f(faces), f(meshes), f(corners), f(vertices), f(uvs), f(near), f(hitParams), f(triangles), f(sides),
          f(boundary), f(candidates);
    }
    void Clear() {
      ForEach([](auto& v) { v.clear(); });
    }
    std::size_t Bytes() {
      std::size_t bytes = 0;
      ForEach([&](auto& v) { bytes += v.capacity() * sizeof(v[0]); });
      return bytes;
    }
  };

  Lengths lengths_;
  RaysRoom room_;
  std::vector<VisitedFace>& faces_ = room_.faces;
  std::vector<KeptMesh>& meshes_ = room_.meshes;  // the faces' meshes once every face is visited
  std::vector<Corners>& corners_ = room_.corners;  // every face's triangles, face after face
  std::vector<std::array<USHORT, 3>>& vertices_ = room_.vertices;  // their vertices in their faces' meshes
  std::vector<CornerUVs>& uvs_ = room_.uvs;  // the faces' sampled triangles' corners (SpareSource)
  std::optional<FaceBoxTree> tree_;
  // Room of every ray: the faces near it, the parameters of its hits.
  std::vector<std::size_t>& near_ = room_.near;
  std::vector<double>& hitParams_ = room_.hitParams;
  // Room of every face visited: its triangles as read, its mesh's sides
  // sorted, its boundary, its spare probes' candidates.
  std::vector<MeshTriangle>& triangles_ = room_.triangles;
  std::vector<std::uint64_t>& sides_ = room_.sides;
  std::vector<MeshSide>& boundary_ = room_.boundary;
  std::vector<std::pair<double, std::size_t>>& candidates_ = room_.candidates;
};

// The faces joined through mated half-edges: each face's group, numbered
// from 0 in the order of the groups' first faces.
// The faces are looked up by address in one sorted block (a hash map made a
// node a face); of a face listed twice, the first place counts.
std::vector<std::size_t> MatedGroups(const std::vector<Face*>& faces) {
  std::vector<std::pair<const Face*, std::size_t>> index;
  index.reserve(faces.size());
  for (std::size_t i = 0; i < faces.size(); ++i) index.emplace_back(faces[i], i);
  std::ranges::sort(index);
  const auto find = [&](const Face* face) -> std::optional<std::size_t> {
    const auto at = std::ranges::lower_bound(index, std::pair<const Face*, std::size_t>{face, 0});
    if (at == index.end() || at->first != face) return std::nullopt;
    return at->second;
  };
  // Each face's parent, then each root's number: one block for both.
  std::vector<std::size_t> work(2 * faces.size());
  const std::span<std::size_t> parent(work.data(), faces.size());
  for (std::size_t i = 0; i < parent.size(); ++i) parent[i] = i;
  auto root = [&](std::size_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
  };
  for (std::size_t i = 0; i < faces.size(); ++i)
    ForEachMatedHalfEdge(*faces[i], [&](const HalfEdge&, const HalfEdge& mate) {
      const std::optional<std::size_t> other = find(FaceOf(mate));
      if (!other) return;
      const std::size_t a = root(i), b = root(*other);
      if (a != b) parent[std::max(a, b)] = std::min(a, b);
    });
  // A root is a face's place: each numbered, when first met, in one array.
  constexpr std::size_t kUnnumbered = static_cast<std::size_t>(-1);
  const std::span<std::size_t> numberOf(work.data() + faces.size(), faces.size());
  std::fill(numberOf.begin(), numberOf.end(), kUnnumbered);
  std::vector<std::size_t> group(faces.size());
  std::size_t numbered = 0;
  for (std::size_t i = 0; i < faces.size(); ++i) {
    std::size_t& number = numberOf[root(i)];
    if (number == kUnnumbered) number = numbered++;
    group[i] = number;
  }
  return group;
}

// What one ray says of the faces it starts from: whether they are to be
// turned, and whether the line it runs on crosses the shell an even number
// of times (it goes in as often as it comes out), without which the count
// says nothing of where the material is.
struct Verdict {
  bool turn = false;
  bool sure = false;
};

Verdict VerdictFrom(ShellRays& rays, std::size_t face, const Probe& probe, int expected) {
  const std::size_t along = rays.Hits(face, probe, true);
  const bool odd = along % 2 == 1;
  Verdict verdict;
  verdict.turn = (odd && expected == 1) || (!odd && expected == 0);
  // Both counts hold the starting triangle, met at t = 0.
  verdict.sure = (along + rays.Hits(face, probe, false)) % 2 == 1;
  return verdict;
}

// The verdict of a group of joined faces (`members`, in face order, the
// first one able to tell its outside): its first face's first ray, and
// while that is not sure, the rays from the spare probes of the group's
// faces, up to a few; the first sure one decides. None sure: the first.
Verdict GroupVerdict(ShellRays& rays, std::span<const std::size_t> members, int expected) {
  const std::size_t first = members.front();
  const Verdict verdict = VerdictFrom(rays, first, *rays.ProbeOf(first), expected);
  std::size_t cast = 1;
  if (verdict.sure) return verdict;
  // Each face's own probe (but the first face's, cast above), then its spares.
  for (std::size_t face : members) {
    const std::span<const Probe> spares = rays.SparesOf(face);
    const bool own = face != first && rays.ProbeOf(face);
    for (std::size_t k = own ? 0 : 1; k <= spares.size(); ++k) {
      const Probe& probe = k == 0 ? *rays.ProbeOf(face) : spares[k - 1];
      if (cast++ == kRaysOfAGroup) return verdict;
      const Verdict again = VerdictFrom(rays, face, probe, expected);
      if (again.sure) return again;
    }
  }
  return verdict;
}

// The ray starts from the first face that can tell its outside and decides
// for the whole shell. The faces of a shell need not agree, though: an
// import gives every face the side its source says, and faces not joined
// along their edges are not made to agree with each other. So every group of
// joined faces casts a ray of its own too; a group whose ray is sure of the
// material's side and disagrees with the deciding ray (itself sure) is
// turned by its own ray. A shell whose groups agree is turned as a whole, as
// the deciding ray says: the first group's, or where that group cannot be
// sure of the material's side (a pin whose rays cross it closer than two
// hits can be told apart), the first group's after it that can.
void OrientShellByRayParity(const Shell& shell, int expected, const Lengths& lengths) {
  std::vector<Face*> faces;
  faces.reserve(shell.Faces().size());
  for (Face* face : shell.Faces().Items()) faces.push_back(face);
  ShellRays rays(lengths, faces.size());
  for (Face* face : faces) rays.Visit(*face);
  // Each group's faces that can tell their outside, the groups in the order
  // of their first such face.
  // Group g's are members[start[g], start[g + 1]), in face order (counted,
  // summed to each group's end, filled from the back); the groups' order
  // follows. One block for the three.
  const std::vector<std::size_t> group = MatedGroups(faces);
  const std::size_t n = faces.size();
  std::vector<std::size_t> block(3 * n + 1, 0);
  const std::span<std::size_t> start(block.data(), n + 1), list(block.data() + n + 1, n);
  std::size_t groups = 0;
  for (std::size_t i = 0; i < n; ++i)
    if (rays.ProbeOf(i)) ++start[group[i]];
  std::partial_sum(start.begin(), start.end(), start.begin());
  for (std::size_t i = n; i-- > 0;)
    if (rays.ProbeOf(i)) list[--start[group[i]]] = i;
  const auto members = [&](std::size_t g) {
    return std::span<const std::size_t>(list).subspan(start[g], start[g + 1] - start[g]);
  };
  // The groups in the order of their first member.
  std::size_t* const orderBegin = block.data() + 2 * n + 1;
  for (std::size_t i = 0; i < n; ++i)
    if (rays.ProbeOf(i) && members(group[i]).front() == i) orderBegin[groups++] = group[i];
  const std::span<const std::size_t> order(orderBegin, groups);
  if (order.empty()) return;  // no face could tell its outside: the shell stays as built

  // The first group whose ray is sure decides for the shell; none sure, the
  // first group's first ray does.
  std::vector<std::optional<Verdict>> verdicts(faces.size());
  std::optional<Verdict> whole;
  for (std::size_t g : order) {
    verdicts[g] = GroupVerdict(rays, members(g), expected);
    if (verdicts[g]->sure) {
      whole = verdicts[g];
      break;
    }
  }
  if (!whole) whole = verdicts[order.front()];
  std::vector<bool> turn(faces.size(), whole->turn);
  if (whole->sure) {
    for (std::size_t g : order)
      if (!verdicts[g]) verdicts[g] = GroupVerdict(rays, members(g), expected);
    for (std::size_t i = 0; i < faces.size(); ++i)
      if (const auto& own = verdicts[group[i]]; own && own->sure) turn[i] = own->turn;
  }
  for (std::size_t i = 0; i < faces.size(); ++i)
    if (turn[i]) faces[i]->NegateFace();
}

}  // namespace

HRESULT Solid::Reorientate() {
  return ComBoundary([&] {
    Shell* shell = FirstShell();
    if (!shell || shell->Faces().empty()) throw ComError(E_UNEXPECTED);
    const Lengths lengths = LengthsFor(*shell);
    OrderFaceLoops(*shell, lengths);
    PropagateFaceOrientation(*shell->Faces().front());
    OrientShellByRayParity(*shell, kTurnWhenOdd, lengths);
  });
}

}  // namespace ov::topology
