// The first solid's topology handed to the host modeller as one table:
// entities (body, faces, loops, edges, vertices in the order met) and the
// relations between them, each edge and vertex listed once.
#include <map>
#include <string>
#include <vector>

#include "kernel/variant_vectors.h"
#include "host_values.h"
#include "kernelwriter/kernel_calls.h"
#include "toolkit/report_files.h"
#include "transfer/body_transfer.h"
#include "transfer/kernel_reading.h"

namespace ov {

namespace {

enum EntityType : LONG { kVertex = 1, kEdge = 2, kLoop = 3, kFace = 4, kBody = 5 };

// Entities live in parallel vectors indexed by entity number: each Add grows types_, points_,
// surfaces_ and curves_ together, and relations are parallel triples. The body is entity 0; faces,
// loops, edges and vertices follow in the order AddFace meets them.
class TopologyTable {
 public:
  explicit TopologyTable(HostModeller& modeller) : modeller_(modeller) { Add(kBody); }

  void AddFace(DMFaceTopology& face) {
    const LONG index = Add(kFace);
    surfaces_[static_cast<std::size_t>(index)] = FaceSurface(face);
    for (const ComPtr<DMLoopTopology>& loop : FaceLoops(face)) {
      const LONG loop_index = Add(kLoop);
      // Face-to-loop relations carry sense 0; only loop-to-edge relations carry a direction.
      Relate(index, loop_index, 0);
      for (const ComPtr<DMCoedgeTopology>& coedge : LoopCoedges(*Use(loop))) AddCoedge(*Use(coedge), loop_index);
    }
  }

  // Empty surface and curve slots go over as null pointers, so the lists stay one per entity; the
  // relation count is the length of parents_. The body the host returns is not kept.
  void Send() {
    std::vector<IDispatch*> surfaces, curves;
    for (const ComPtr<IDispatch>& s : surfaces_) surfaces.push_back(s.get());
    for (const ComPtr<IDispatch>& c : curves_) curves.push_back(c.get());
    OwnedVariant types, points, surface_list, curve_list, parents, children, senses;
    LongsToVariant(types_, types.Put());
    DoublesToVariant(points_, points.Put());
    transfer::MakeDispatches(surfaces, surface_list);
    transfer::MakeDispatches(curves, curve_list);
    LongsToVariant(parents_, parents.Put());
    LongsToVariant(children_, children.Put());
    LongsToVariant(senses_, senses.Put());
    ComPtr<IDispatch> body;
    CheckCall(modeller_.CreateBodyFromTopology(1, static_cast<LONG>(types_.size()), types.get(), points.get(),
                                               surface_list.get(), curve_list.get(),
                                               static_cast<LONG>(parents_.size()), parents.get(), children.get(),
                                               senses.get(), body.Put()),
              IidOf<HostModeller>());
  }

  LONG Add(EntityType type) {
    types_.push_back(type);
    // Three zero coordinates per entity keep entity i's point at 3*i: a vertex at index 7 writes
    // slots 21, 22 and 23, and other kinds keep their zeros.
    points_.insert(points_.end(), 3, 0.0);
    surfaces_.emplace_back();
    curves_.emplace_back();
    return static_cast<LONG>(types_.size() - 1);
  }

  void Relate(LONG parent, LONG child, LONG sense) {
    parents_.push_back(parent);
    children_.push_back(child);
    senses_.push_back(sense);
  }

  // A plane's surface, its normal turned unless the face is reversed; none for other kinds.
  ComPtr<IDispatch> FaceSurface(DMFaceTopology& face) {
    BYTE reversed = 0;
    CheckCall(face.IsReversed(&reversed), IidOf<DMFaceTopology>());
    ComPtr<DMPlaneData> plane = QueryKernel<DMPlaneData>(&face);
    // A face on any other surface keeps an empty slot and is sent as null.
    if (!plane) return {};
    GeoVector3 point, normal;
    CheckCall(plane->GetPlaneData(&point.x, &normal.x), IidOf<DMPlaneData>());
    // Any byte other than 1 counts as not reversed here, so the normal is negated for it.
    if (reversed != 1) normal = Negate3(normal);
    OwnedVariant at, along;
    transfer::MakePoint(point, at);
    transfer::MakePoint(normal, along);
    ComPtr<IDispatch> surface;
    CheckCall(modeller_.CreatePlanarSurface(at.get(), along.get(), surface.Put()), IidOf<HostModeller>());
    return surface;
  }

  // Writes what the table left out to the model's log.
  void ReportLeftOut() const {
    if (edges_left_out_ == 0) return;
    const std::string line = "Warning : direct body: " + std::to_string(edges_left_out_) +
                             " edge(s) without a curve it can carry, sent without one";
    write_log_line(line.c_str());
  }

 private:
  // A line's curve, its direction turned for a reversed coedge; none for
  // circles, ellipses, polylines and B-splines. An edge without a 3D curve
  // (the sides of a free surface) or with one of another kind goes without
  // one and is counted for the log: the rest of the body still goes over.
  ComPtr<IDispatch> EdgeCurve(DMEdgeTopology& edge, bool reversed) {
    ComPtr<DMCurve3Eval> evaluated = QueryKernel<DMCurve3Eval>(&edge);
    GUID kind = GUID_NULL;
    if (evaluated) CheckCall(evaluated->GetTypeIID(&kind));
    if (kind == IidOf<DMLine3Data>()) {
      ComPtr<DMLine3Data> line = QueryKernel<DMLine3Data>(&edge);
      GeoVector3 point, direction;
      CheckCall(Use(line)->GetLineData(&point.x, &direction.x), IidOf<DMLine3Data>());
      if (reversed) direction = Negate3(direction);
      OwnedVariant at, along;
      transfer::MakePoint(point, at);
      transfer::MakePoint(direction, along);
      ComPtr<IDispatch> curve;
      CheckCall(modeller_.CreateLine(at.get(), along.get(), curve.Put()), IidOf<HostModeller>());
      return curve;
    }
    if (kind == IidOf<DMCircle3Data>()) {
      ComPtr<DMCircle3Data> circle = QueryKernel<DMCircle3Data>(&edge);
      GeoVector3 centre, axis;
      double radius = 0.0;
      CheckCall(Use(circle)->GetCircleData(&centre.x, &axis.x, &radius), IidOf<DMCircle3Data>());
      return {};
    }
    // These known kinds, like circles, go without a curve and uncounted; only an edge with no
    // evaluator, whose kind stays GUID_NULL, or with an unlisted kind reaches the count.
    if (kind == IidOf<DMEllipse3Data>() || kind == IidOf<DMPolyline3Data>() || kind == IidOf<DMBSplineCurve3Data>())
      return {};
    ++edges_left_out_;
    return {};
  }

  void AddCoedge(DMCoedgeTopology& coedge, LONG loop_index) {
    const bool reversed = CoedgeReversed(coedge);
    ComPtr<DMEdgeTopology> edge = CoedgeEdge(coedge);
    // Edges are keyed by COM identity because two coedges of one edge can return different
    // interface pointers to it; the second coedge finds the entry and adds only its loop relation.
    const IUnknown* key = Identity(Use(edge));
    auto found = edges_.find(key);
    LONG edge_index = 0;
    if (found != edges_.end()) {
      edge_index = found->second.index;
    } else {
      edge_index = Add(kEdge);
      // The held reference keeps the edge alive, so its address, the map key, cannot be reused by
      // another object and merge two edges.
      edges_.emplace(key, Known{edge_index, ComPtr<IUnknown>(static_cast<IUnknown*>(edge.get()))});
      // The first coedge to meet the edge sets the line's direction; a later coedge reuses that
      // curve whatever its sense.
      curves_[static_cast<std::size_t>(edge_index)] = EdgeCurve(*edge.get(), reversed);
      ComPtr<DMVertexTopology> start, end;
      CheckCall(edge->GetStartVertex(start.Put()), IidOf<DMEdgeTopology>());
      CheckCall(edge->GetEndVertex(end.Put()), IidOf<DMEdgeTopology>());
      // A forward coedge relates the edge to its end vertex first, then its start; a reversed one
      // to start, then end.
      if (!reversed) std::swap(start, end);
      for (const ComPtr<DMVertexTopology>& vertex : {start, end}) Relate(edge_index, VertexIndex(*Use(vertex)), 0);
    }
    // Sense is -1 for a reversed coedge and 1 otherwise, for every coedge, including those of an
    // edge already listed.
    Relate(loop_index, edge_index, reversed ? -1 : 1);
  }

  LONG VertexIndex(DMVertexTopology& vertex) {
    const IUnknown* key = Identity(&vertex);
    if (auto found = vertices_.find(key); found != vertices_.end()) return found->second.index;
    const LONG index = Add(kVertex);
    vertices_.emplace(key, Known{index, ComPtr<IUnknown>(static_cast<IUnknown*>(&vertex))});
    const GeoVector3 point = VertexPoint(vertex);
    const auto at = 3 * static_cast<std::size_t>(index);
    points_[at] = point.x;
    points_[at + 1] = point.y;
    points_[at + 2] = point.z;
    return index;
  }

  // The object's identity: what it answers for IUnknown.
  static const IUnknown* Identity(IUnknown* object) {
    // QueryInterface for IUnknown gives one pointer per object; it is returned after this
    // reference is released, so it serves only as a key while another reference keeps the object
    // alive.
    ComPtr<IUnknown> identity;
    CheckCall(object->QueryInterface(IID_IUnknown, identity.PutVoid()));
    return identity.get();
  }

  // An entity met before and a reference that keeps its identity alive.
  struct Known {
    LONG index;
    ComPtr<IUnknown> held;
  };

  HostModeller& modeller_;
  std::vector<LONG> types_;
  std::vector<double> points_;  // three per entity, set for vertices
  std::vector<ComPtr<IDispatch>> surfaces_, curves_;
  std::vector<LONG> parents_, children_, senses_;
  std::map<const IUnknown*, Known> edges_, vertices_;
  int edges_left_out_ = 0;
};

}  // namespace

// Only the container's first solid is sent, and the part document is not used; a missing host or
// container throws E_POINTER.
void TransferBodyDirect(HostApplication* host, HostPartDocument*, DMSolidContainer* container) {
  if (!host) throw KernelCallError(E_POINTER, IidOf<HostApplication>());
  if (!container) throw KernelCallError(E_POINTER, IidOf<DMSolidContainer>());
  ComPtr<HostModeller> modeller;
  CheckCall(host->GetBodyModeller(modeller.Put()), IidOf<HostApplication>());
  ComPtr<DMSolidTopology> solid = FirstSolid(*container);
  // An empty container ends here with nothing sent, after the modeller has already been fetched.
  if (!solid) return;
  TopologyTable table(*Use(modeller));
  for (const ComPtr<DMFaceTopology>& face : SolidFaces(*solid.get())) table.AddFace(*Use(face));
  table.Send();
  // The log line comes after Send, so a body the host refuses throws from Send and no left-out
  // count is written.
  table.ReportLeftOut();
}

}  // namespace ov
