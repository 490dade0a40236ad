// IOVSolid::Sew: pairs the unmated half-edges of the first shell, so that
// faces built each with its own edges come to share them.
//
// Two half-edges along the same edge object become mates and nothing else
// changes. Two along different edges become mates when the edges' curves
// coincide within the sewing tolerance; the later one (B) then moves onto the
// earlier one's (A's) edge and gives up its own, and when it ran against A's
// curve its sense changes sign so that it keeps its direction.
//
// Shorthand of the curve comparison: a and b are the curves of A's and B's
// edges, each over its edge's own range (a0, a1) and (b0, b1); A0, A1, B0, B1
// their end points; MA and MB their points at mid-range.
//
// Each unmated half-edge searches forward only: from its own face to the
// last, each ring from its first half-edge. So of two partners it is always
// the one met first that keeps its edge, and a pair whose curves coincide
// only as seen from the later one's side stays apart.
//
// A half-edge without an edge has no curve to compare and is never paired.
//
// B brings the vertices of its former edge along: where they are other
// vertex objects than A's edge's ends at the same places, every edge of the
// shell that used one of B's is moved onto A's, so that B's ring still ends
// where the next half-edge starts and no vertex is left owned by an edge
// that nothing holds. Which edges use a vertex is indexed once, so a merge
// costs the edges at the vertex, not a walk of the shell.
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "edge.h"
#include "face.h"
#include "half_edge.h"
#include "kernel/chord_queries.h"
#include "kernel/curve_eval_points.h"
#include "kernel/curve_subdivision.h"
#include "kernel/geo_vector.h"
#include "kernel/segment_list.h"
#include "loop.h"
#include "ring_walk.h"
#include "shell.h"
#include "solid.h"
#include "vertex.h"

namespace ov::topology {

namespace {


// Every distance test of the comparison, and the chords' deviation when a
// middle is projected.
constexpr double kSewTolerance = 0.2 * 0.001;

enum class Pairing { None, Direct, Reversed };

double Distance(const GeoVector3& p, const GeoVector3& q) { return Length3(Sub3(p, q)); }

// The distance from p to the curve, measured at the parameter that the chord
// projection finds on the chain of the whole range (first, last); 1000 when it
// finds none.
double ProjectPointOnCurve3(DMCurve3Eval& curve, double first, double last, const GeoVector3& p,
                            double chordTolerance) {
  const Curve3EvalPoints at(curve);
  SegmentList3 chain;
  SubdivideRange3(false, chain, at, first, last, {chordTolerance, -0.98, 1e-6});
  const std::optional<double> t = ProjectOntoChain3(chain, p);
  return t ? Distance(at(*t), p) : 1000.0;
}

// Whether b runs along a within the tolerance, and which way. Points are
// asked for in the order the tests need them, so a pair whose starts are
// already apart costs three evaluations.
Pairing CompareCurves(DMCurve3Eval& a, DMCurve3Eval& b) {
  const auto [a0, a1] = ParamRangeOf(a);
  const auto [b0, b1] = ParamRangeOf(b);
  const Curve3EvalPoints atA(a);
  const Curve3EvalPoints atB(b);

  const GeoVector3 A0 = atA(a0);
  const GeoVector3 B0 = atB(b0);
  const GeoVector3 B1 = atB(b1);
  const double d0 = Distance(A0, B0);
  const double d1 = Distance(A0, B1);
  const bool reversed = d1 < d0;  // a tie (a closed b) counts as direct
  if (!((reversed ? d1 : d0) < kSewTolerance)) return Pairing::None;

  const GeoVector3 A1 = atA(a1);
  if (!(Distance(A1, reversed ? B0 : B1) < kSewTolerance)) return Pairing::None;

  const Pairing found = reversed ? Pairing::Reversed : Pairing::Direct;
  const GeoVector3 MA = atA((a0 + a1) / 2);
  const GeoVector3 MB = atB((b0 + b1) / 2);
  if (Distance(MA, MB) < kSewTolerance) return found;
  return ProjectPointOnCurve3(b, b0, b1, MA, kSewTolerance) < kSewTolerance ? found : Pairing::None;
}

// The edges that use each vertex, kept up to date as vertices merge. Links
// are uncounted: an edge that dies on the way (a B's former edge) reads as
// absent.
class VertexUsers {
 public:
  explicit VertexUsers(const EntityList<Face>& faces) {
    std::unordered_set<const Edge*> seen;
    for (Face* face : faces.Items())
      for (Loop* loop : face->Loops().Items())
        WalkRing(loop->First(), [&](HalfEdge* h) {
          Edge* edge = h->EdgeOf();
          if (!edge || !seen.insert(edge).second) return;
          for (Vertex* v : {edge->StartVertex(), edge->EndVertex()})
            if (v) users_[v].emplace_back().Set(edge);
        });
  }

  // Every edge that used `gone` uses `kept` instead; kept inherits them.
  void Merge(Vertex* gone, Vertex* kept) {
    const auto it = users_.find(gone);
    if (it == users_.end()) return;
    std::vector<Link<Edge>> moving = std::move(it->second);
    users_.erase(it);
    const Ref<Vertex> holdWhileMoving(gone);
    std::vector<Link<Edge>>& keptUsers = users_[kept];
    for (Link<Edge>& link : moving) {
      Edge* edge = link.get();
      if (!edge) continue;
      const bool starts = edge->StartVertex() == gone, ends = edge->EndVertex() == gone;
      if (starts) RaiseIfFailed(edge->SetStartVertex(kept));
      if (ends) RaiseIfFailed(edge->SetEndVertex(kept));
      keptUsers.push_back(std::move(link));
    }
  }

 private:
  std::unordered_map<const Vertex*, std::vector<Link<Edge>>> users_;
};

class Sewer {
 public:
  explicit Sewer(const Shell& shell) : faces_(shell.Faces()), users_(faces_) {}

  void Run() {
    for (std::size_t f = 0; f < faces_.size(); ++f)
      for (Loop* loop : faces_.At(f)->Loops().Items())
        WalkRing(loop->First(), [&](HalfEdge* a) {
          if (!a->Mate()) SearchPartner(*a, f);
        });
  }

 private:
  // The first partner of a from face `from` on; earlier faces had their turn.
  void SearchPartner(HalfEdge& a, std::size_t from) {
    if (!a.EdgeOf()) return;
    for (std::size_t f = from; f < faces_.size(); ++f) {
      for (Loop* loop : faces_.At(f)->Loops().Items()) {
        bool paired = false;
        WalkRing(loop->First(), [&](HalfEdge* b) {
          paired = b != &a && !b->Mate() && TryPair(a, *b);
          return !paired;
        });
        if (paired) return;
      }
    }
  }

  bool TryPair(HalfEdge& a, HalfEdge& b) {
    Edge* edgeA = a.EdgeOf();
    Edge* edgeB = b.EdgeOf();
    if (!edgeB) return false;
    if (edgeA == edgeB) {
      RaiseIfFailed(a.SetMate(&b));
      return true;
    }
    const Pairing pairing = CompareCurves(*edgeA, *edgeB);
    if (pairing == Pairing::None) return false;
    Join(a, b, pairing);
    return true;
  }

  // B's edge may die when B lets go of it, so every use of it comes first.
  void Join(HalfEdge& a, HalfEdge& b, Pairing pairing) {
    Edge* edgeA = a.EdgeOf();
    Edge* edgeB = b.EdgeOf();
    for (Vertex* vertex : {edgeA->StartVertex(), edgeA->EndVertex()})
      if (vertex && vertex->Owner() == edgeB) RaiseIfFailed(vertex->SetOwner(edgeA));
    MergeEnds(*edgeA, *edgeB, pairing);
    RaiseIfFailed(a.SetMate(&b));
    RaiseIfFailed(b.SetEdge(edgeA));
    if (pairing == Pairing::Reversed) RaiseIfFailed(b.Negate());
  }

  // B's edge's start lies on A's edge's start when the pair is direct, on its
  // end when reversed; its end likewise.
  void MergeEnds(Edge& edgeA, Edge& edgeB, Pairing pairing) {
    const bool reversed = pairing == Pairing::Reversed;
    const std::pair<Vertex*, Vertex*> ends[] = {
        {edgeB.StartVertex(), reversed ? edgeA.EndVertex() : edgeA.StartVertex()},
        {edgeB.EndVertex(), reversed ? edgeA.StartVertex() : edgeA.EndVertex()},
    };
    for (const auto& [gone, kept] : ends) {
      if (!gone || !kept || gone == kept) continue;
      users_.Merge(gone, kept);
      if (!kept->Owner()) RaiseIfFailed(kept->SetOwner(&edgeA));
    }
  }

  const EntityList<Face>& faces_;
  VertexUsers users_;
};

}  // namespace

HRESULT Solid::Sew() {
  return ComBoundary([&] {
    const Shell* shell = FirstShell();
    if (!shell) throw ComError(E_UNEXPECTED);
    Sewer(*shell).Run();
  });
}

}  // namespace ov::topology
