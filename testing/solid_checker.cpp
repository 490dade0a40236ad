/*
 * Walks a solid's boundary through the topology interfaces and checks that its faces, loops,
 * coedges, edges and vertices point at each other consistently, collecting faults and counts in a
 * SolidReport. Objects are keyed by their COM identity, so two interface pointers to one object
 * count as one. Run first records every face and then, face by face, every loop, coedge, edge and
 * vertex, checking each ring as it goes. Only after that are partners, edges and vertex fans
 * checked, because those passes look up coedges anywhere in the shell. IsSoundShell and
 * IsClosedShell turn a report into a gtest assertion result.
 */
#include "testing/solid_checker.h"

#include <sstream>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "kernel/topology_interfaces.h"
#include "platform/com_ptr.h"

namespace ov::testing {

namespace {

template <class I>
ComPtr<I> QueryOf(IUnknown* object) {
  ComPtr<I> result;
  // A failed query leaves a null result; Reset clears anything the call may have put there.
  if (object && FAILED(object->QueryInterface(IidOf<I>(), result.PutVoid()))) result.Reset();
  return result;
}

// The COM identity of an object, held, so that it can key a map; null for null.
ComPtr<IUnknown> IdentityOf(IUnknown* object) { return QueryOf<IUnknown>(object); }

// Every item an enumerator hands out as interface I, in order; a getter that
// failed gives none and says so.
template <class I, class E>
bool ItemsOf(HRESULT getterResult, const ComPtr<E>& enumerator, std::vector<ComPtr<I>>& items) {
  if (FAILED(getterResult) || !enumerator) return false;
  IUnknown* raw = nullptr;
  ULONG fetched = 0;
  // Fetches one item at a time and stops at the first answer other than S_OK with one item.
  while (enumerator->Next(1, &raw, &fetched) == S_OK && fetched == 1) {
    const auto item = ComPtr<IUnknown>::Attach(std::exchange(raw, nullptr));
    items.push_back(QueryOf<I>(item.get()));
  }
  return true;
}

struct CoedgeSeen {
  ComPtr<DMCoedgeTopology> coedge;
  // The path to the coedge, such as "face 0, loop 1, coedge 2", used in faults.
  std::string where;
  IUnknown* edge = nullptr;   // identities, kept alive by the maps below
  IUnknown* start = nullptr;  // where the coedge starts and ends, in its own direction
  IUnknown* end = nullptr;
  bool reversed = false;
};

struct EdgeSeen {
  ComPtr<DMEdgeTopology> edge;
  std::vector<std::size_t> users;  // coedges along it
};

struct VertexSeen {
  ComPtr<DMVertexTopology> vertex;
  std::size_t ending = 0;  // coedges that end there
  std::string where;       // the first coedge that ends there
};

class Inspector {
 public:
  SolidReport Run(IUnknown* solid) {
    const auto topology = QueryOf<DMSolidTopology>(solid);
    if (!topology) return Fail("the solid answers no DMSolidTopology");
    ComPtr<DMFaceEnum> faceEnum;
    std::vector<ComPtr<DMFaceTopology>> faces;
    if (!ItemsOf(topology->EnumFaces(faceEnum.Put()), faceEnum, faces)) return Fail("the solid hands out no faces");
    // The face identities go in first; InspectFans later checks every face around a vertex against
    // them.
    for (const auto& face : faces) faces_.insert(IdentityOf(face.get()).get());
    for (std::size_t f = 0; f < faces.size(); ++f) InspectFace(faces[f], "face " + std::to_string(f));
    InspectPartners();
    InspectEdges();
    InspectFans();
    report_.faces = faces.size();
    report_.coedges = coedges_.size();
    report_.edges = edges_.size();
    report_.vertices = vertices_.size();
    return std::move(report_);
  }

 private:
  // Stops before any inspection, so the counts stay as a fresh report has them.
  SolidReport Fail(const std::string& what) {
    Fault(what);
    return std::move(report_);
  }

  void Fault(const std::string& what) {
    // Every fault is counted, but only the first kMaxListed keep their text.
    if (report_.faultCount++ < SolidReport::kMaxListed) report_.faults.push_back(what);
  }

  void InspectFace(const ComPtr<DMFaceTopology>& face, const std::string& where) {
    if (!face) return Fault(where + ": not a DMFaceTopology");
    // A face either hands out its surface through IOVFace or is itself a DMSurfaceEval.
    if (const auto building = QueryOf<IOVFace>(face.get())) {
      ComPtr<DMSurfaceEval> surface;
      if (FAILED(building->GetGeometry(surface.Put())) || !surface) Fault(where + ": no surface");
    } else if (!QueryOf<DMSurfaceEval>(face.get())) {
      Fault(where + ": no surface");
    }
    ComPtr<DMLoopEnum> loopEnum;
    std::vector<ComPtr<DMLoopTopology>> loops;
    if (!ItemsOf(face->EnumLoops(loopEnum.Put()), loopEnum, loops)) return Fault(where + ": hands out no loops");
    if (loops.empty()) Fault(where + ": has no loop");
    const ComPtr<IUnknown> faceId = IdentityOf(face.get());
    for (std::size_t l = 0; l < loops.size(); ++l)
      InspectLoop(loops[l], faceId.get(), where + ", loop " + std::to_string(l));
    report_.loops += loops.size();
  }

  void InspectLoop(const ComPtr<DMLoopTopology>& loop, IUnknown* face, const std::string& where) {
    if (!loop) return Fault(where + ": not a DMLoopTopology");
    ComPtr<DMFaceTopology> owner;
    if (FAILED(loop->GetFace(owner.Put())) || IdentityOf(owner.get()).get() != face)
      Fault(where + ": does not name its face");
    ComPtr<DMCoedgeEnum> coedgeEnum;
    std::vector<ComPtr<DMCoedgeTopology>> ring;
    if (!ItemsOf(loop->EnumCoedges(coedgeEnum.Put()), coedgeEnum, ring)) return Fault(where + ": hands out no coedges");
    if (ring.empty()) return Fault(where + ": has no coedge");
    const ComPtr<IUnknown> loopId = IdentityOf(loop.get());
    // The ring's first index in coedges_, used by the links below: a ring of 3 starting at 5 links
    // 5 to 6, 6 to 7 and 7 back to 5.
    const std::size_t first = coedges_.size();
    for (std::size_t k = 0; k < ring.size(); ++k)
      AddCoedge(ring[k], loopId.get(), where + ", coedge " + std::to_string(k));
    for (std::size_t k = 0; k < ring.size(); ++k) InspectRingLinks(first + k, first + (k + 1) % ring.size());
  }

  void AddCoedge(const ComPtr<DMCoedgeTopology>& coedge, IUnknown* loop, const std::string& where) {
    const std::size_t index = coedges_.size();
    // The entry is added even for a null coedge so that indices keep matching ring positions;
    // later passes skip entries without a coedge.
    CoedgeSeen& seen = coedges_.emplace_back();
    seen.coedge = coedge;
    seen.where = where;
    if (!coedge) return Fault(where + ": not a DMCoedgeTopology");
    ComPtr<IUnknown> id = IdentityOf(coedge.get());
    // A coedge met twice keeps the index of its first sighting.
    if (!coedgeIndex_.emplace(id.get(), index).second) Fault(where + ": already in a ring before");
    // held_ keeps each coedge identity alive, so its raw pointer stays a valid key and cannot be
    // reused by another object.
    held_.push_back(std::move(id));

    ComPtr<DMLoopTopology> owner;
    if (FAILED(coedge->GetLoop(owner.Put())) || IdentityOf(owner.get()).get() != loop)
      Fault(where + ": does not name its loop");
    BYTE reversed = 0;
    if (FAILED(coedge->IsReversed(&reversed))) Fault(where + ": cannot say its direction");
    seen.reversed = reversed != 0;

    ComPtr<DMEdgeTopology> edge;
    if (FAILED(coedge->GetEdge(edge.Put())) || !edge) return Fault(where + ": has no edge");
    const ComPtr<IUnknown> edgeId = IdentityOf(edge.get());
    EdgeSeen& edgeSeen = edges_[edgeId.get()];
    if (!edgeSeen.edge) edgeSeen.edge = edge;
    edgeSeen.users.push_back(index);
    seen.edge = edgeId.get();

    ComPtr<DMVertexTopology> ends[2];
    // The results are ignored here; a missing vertex shows as a null pointer and is caught below.
    edge->GetStartVertex(ends[0].Put());
    edge->GetEndVertex(ends[1].Put());
    if (!ends[0] || !ends[1]) return Fault(where + ": its edge lacks a vertex");
    // A reversed coedge starts at its edge's end vertex and ends at its start.
    seen.start = AddVertex(ends[seen.reversed ? 1 : 0]);
    seen.end = AddVertex(ends[seen.reversed ? 0 : 1]);
    VertexSeen& end = vertices_[seen.end];
    // Counts the coedges that end at the vertex and names the first, for InspectFans.
    if (end.ending++ == 0) end.where = where;
  }

  IUnknown* AddVertex(const ComPtr<DMVertexTopology>& vertex) {
    const ComPtr<IUnknown> id = IdentityOf(vertex.get());
    VertexSeen& seen = vertices_[id.get()];
    // The first interface pointer is kept, and with it the identity that keys the entry.
    if (!seen.vertex) seen.vertex = vertex;
    return id.get();
  }

  // Coedge a is followed by b in its loop's enumeration.
  void InspectRingLinks(std::size_t a, std::size_t b) {
    const CoedgeSeen& from = coedges_[a];
    const CoedgeSeen& to = coedges_[b];
    // Null entries were already reported when they were added.
    if (!from.coedge || !to.coedge) return;
    const IUnknown* toId = IdentityOf(to.coedge.get()).get();
    ComPtr<DMCoedgeTopology> next, previous;
    from.coedge->GetNext(next.Put());
    to.coedge->GetPrevious(previous.Put());
    if (IdentityOf(next.get()).get() != toId) Fault(from.where + ": the ring does not go on to " + to.where);
    if (IdentityOf(previous.get()).get() != IdentityOf(from.coedge.get()).get())
      Fault(to.where + ": its previous is not " + from.where);
    // Compared only when both ends are known, so a coedge without an edge or vertex is not blamed
    // twice.
    if (from.end && to.start && from.end != to.start) Fault(from.where + ": ends where " + to.where + " does not start");
  }

  void InspectPartners() {
    for (const CoedgeSeen& seen : coedges_) {
      if (!seen.coedge) continue;
      ComPtr<DMCoedgeTopology> partner;
      seen.coedge->GetPartner(partner.Put());
      // A coedge without a partner is counted, not faulted; IsClosedShell refuses any.
      if (!partner) {
        ++report_.unmated;
        continue;
      }
      ++report_.partnered;
      const auto it = coedgeIndex_.find(IdentityOf(partner.get()).get());
      if (it == coedgeIndex_.end()) {
        Fault(seen.where + ": its partner is in no ring of this shell");
        continue;
      }
      // A partner must name this coedge back, lie on the same edge and run the other way.
      const CoedgeSeen& other = coedges_[it->second];
      ComPtr<DMCoedgeTopology> back;
      partner->GetPartner(back.Put());
      if (IdentityOf(back.get()).get() != IdentityOf(seen.coedge.get()).get())
        Fault(seen.where + ": its partner " + other.where + " does not name it back");
      if (other.edge != seen.edge) Fault(seen.where + ": its partner " + other.where + " is on another edge");
      if (other.reversed == seen.reversed)
        Fault(seen.where + ": runs the same way as its partner " + other.where);
    }
  }

  void InspectEdges() {
    for (const auto& [id, seen] : edges_) {
      // users is never empty, because an entry is made only when a coedge is added to it.
      const std::string& where = coedges_[seen.users.front()].where;
      if (seen.users.size() > 2)
        Fault(where + ": its edge is used by " + std::to_string(seen.users.size()) + " coedges");
      if (seen.users.size() == 2) {
        ComPtr<DMCoedgeTopology> partner;
        coedges_[seen.users[0]].coedge->GetPartner(partner.Put());
        // An edge shared by two coedges is consistent only when the first names the second as its
        // partner.
        if (IdentityOf(partner.get()).get() != IdentityOf(coedges_[seen.users[1]].coedge.get()).get())
          Fault(where + ": shares its edge with " + coedges_[seen.users[1]].where + " without being its partner");
      }
      if (!NamesAUser(*seen.edge.get(), seen.users)) Fault(where + ": its edge names none of its coedges");
    }
  }

  // The walks around the edge's vertices start from the coedge the edge names first.
  bool NamesAUser(DMEdgeTopology& edge, const std::vector<std::size_t>& users) const {
    LONG count = 0;
    DMCoedgeTopology* named[2] = {nullptr, nullptr};
    // GetCoedges fills up to two pointers; each is attached so that its reference is released.
    if (FAILED(edge.GetCoedges(&count, named))) return false;
    bool found = false;
    for (DMCoedgeTopology* raw : named) {
      const auto coedge = ComPtr<DMCoedgeTopology>::Attach(raw);
      const auto it = coedgeIndex_.find(IdentityOf(coedge.get()).get());
      for (std::size_t user : users) found |= it != coedgeIndex_.end() && it->second == user;
    }
    return found;
  }

  void InspectFans() {
    for (const auto& [id, seen] : vertices_) {
      ComPtr<DMFaceEnum> faceEnum;
      std::vector<ComPtr<DMFaceTopology>> around;
      // A failed enumeration leaves around empty and is reported as finding no face.
      ItemsOf(seen.vertex->EnumFaces(faceEnum.Put()), faceEnum, around);
      const std::string where = seen.ending ? "the vertex where " + seen.where + " ends" : "a vertex";
      if (around.empty()) {
        Fault(where + ": the walk around it finds no face");
        continue;
      }
      for (const auto& face : around)
        if (!faces_.contains(IdentityOf(face.get()).get())) Fault(where + ": the walk around it leaves the shell");
      // Fewer faces than coedges ending here counts as a partial fan, not a fault; more is a
      // fault. A cube corner has 3 of each.
      if (around.size() < seen.ending) ++report_.partialFans;
      if (around.size() > seen.ending)
        Fault(where + ": the walk around it finds " + std::to_string(around.size()) + " faces for " +
              std::to_string(seen.ending) + " coedges ending there");
    }
  }

  SolidReport report_;
  std::unordered_set<IUnknown*> faces_;  // identities, held by the solid
  std::vector<CoedgeSeen> coedges_;
  std::unordered_map<IUnknown*, std::size_t> coedgeIndex_;
  std::unordered_map<IUnknown*, EdgeSeen> edges_;
  std::unordered_map<IUnknown*, VertexSeen> vertices_;
  // Holds the coedge identities that key coedgeIndex_.
  std::vector<ComPtr<IUnknown>> held_;
};

}  // namespace

long long SolidReport::EulerCharacteristic() const {
  const auto v = static_cast<long long>(vertices), e = static_cast<long long>(edges);
  const auto f = static_cast<long long>(faces), l = static_cast<long long>(loops);
  // L - F counts the inner loops: a cube gives 8 - 12 + 6 - (6 - 6) = 2.
  return v - e + f - (l - f);
}

std::string SolidReport::Describe() const {
  std::ostringstream text;
  text << faces << " faces, " << loops << " loops, " << coedges << " coedges, " << edges << " edges, " << vertices
       << " vertices; V - E + F - (L - F) = " << EulerCharacteristic() << "; " << partnered << " coedges partnered, "
       << unmated << " without a partner, " << partialFans << " vertices with a partial fan; " << faultCount
       << " faults";
  for (const std::string& fault : faults) text << "\n  " << fault;
  // Marks faults that were counted but not listed.
  if (faultCount > faults.size()) text << "\n  ...";
  return text.str();
}

// Uses a fresh Inspector per solid, since an Inspector accumulates state.
SolidReport InspectSolid(IUnknown* solid) { return Inspector().Run(solid); }

::testing::AssertionResult IsSoundShell(const SolidReport& report) {
  if (report.faultCount == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << report.Describe();
}

::testing::AssertionResult IsClosedShell(const SolidReport& report, int genus) {
  // A closed shell of genus g has Euler characteristic 2 - 2g: 2 for a sphere, 0 for a torus.
  const long long expected = 2 - 2LL * genus;
  // Closed also requires every coedge to be partnered and every vertex fan to be complete, on top
  // of having no faults.
  if (report.faultCount == 0 && report.unmated == 0 && report.partialFans == 0 &&
      report.EulerCharacteristic() == expected)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "not a closed shell of genus " << genus << " (Euler characteristic "
                                       << expected << "): " << report.Describe();
}

}  // namespace ov::testing
