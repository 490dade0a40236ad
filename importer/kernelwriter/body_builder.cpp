// The kernel writer's bodies. BeginBody starts a solid with its one shell;
// EndBody finishes every loop written since the part began:
//   1. edges and their vertices (shared by position through the vertex table,
//      within the knit gap held to a share of the body's size, the ends
//      gathered as end_clusters.h says),
//   2. each half-edge's sense from its 2D curve,
//   3. the loop's tolerance, then the coedge chain and, on the first loop of
//      a periodic face, the fit of its 2D curves into the surface's period,
// and then the whole-solid operations the options ask for (sewing,
// reorientation) before the solid goes to the owner.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "end_clusters.h"
#include "pointer_index.h"

#include "kernel/geo_box.h"
#include "kernel/part_size.h"
#include "kernelwriter/ole_dm_writer.h"
#include "loop_passes.h"
#include "coedge_chaining.h"
#include "topology_building.h"
#include "toolkit/addin_options.h"

namespace ov {
namespace {

// A vertex at point: the first of the table's first `earlier` entries within
// tolerance, else a new one (owned by edge) added to the table.
ComPtr<IOVVertex> VertexAt(VertexTable& vertices, const GeoVector3& point, double tolerance, IOVEdge* edge,
                           std::size_t earlier) {
  if (const ComPtr<DMVertexTopology> near = vertices.FindNear(point, tolerance, earlier))
    return QueryKernel<IOVVertex>(near);
  ComPtr<IOVVertex> vertex = CreateKernelObject<IOVVertex>(CLSID_OVVertex);
  ComPtr<IOVGeoPoint3> geometry = CreateKernelObject<IOVGeoPoint3>(CLSID_OVGeoPoint3);
  GeoVector3 coordinates = point;
  CheckCall(Use(geometry)->set_COORD(&coordinates.x), IID_IOVGeoPoint3);
  CheckCall(Use(vertex)->SetGeometry(QueryKernel<IOVDMPoint>(geometry).get()), IID_IOVVertex);
  CheckCall(vertex->SetOwner(edge), IID_IOVVertex);
  vertices.Add(QueryKernel<DMVertexTopology>(vertex), point);
  return vertex;
}

// The body's edge ends, each gathered with those its vertex is shared by
// (end_clusters.h), and each gathering's vertex once made.
class BodyVertices {
 public:
  BodyVertices(const ItemList<LoopRecord>& loops, VertexTable& vertices, double tolerance)
      : vertices_(vertices), tolerance_(tolerance), earlier_(static_cast<std::size_t>(vertices.count())) {
    // Every list sized once for the body's loops and coedges.
    std::size_t loopCount = 0, coedgeCount = 0;
    for (auto* node = loops.head(); node && node->item->tolerance < 0.0; node = node->next, ++loopCount)
      node->item->coedges.ForEach([&](CoedgeRecord*) { ++coedgeCount; });
    index_ = PointerIndex(coedgeCount);
    std::vector<GeoVector3> ends;
    ends.reserve(2 * coedgeCount);
    std::vector<bool> apart;
    apart.reserve(coedgeCount);
    std::vector<GeoVector3> inward;
    inward.reserve(coedgeCount);
    EdgeLoops places;
    places.face.reserve(coedgeCount);
    places.loop.reserve(coedgeCount);
    places.runs.reserve(loopCount);
    places.holes.reserve(loopCount);
    // The list runs newest first: a face's first loop is the last of its loops met.
    std::size_t face = 0, loop = 0;
    for (auto* node = loops.head(); node && node->item->tolerance < 0.0;
         face += node->item->first_loop, ++loop, node = node->next) {
      // The middle of the loop's edge ends stands for where its face lies.
      GeoVector3 middle{};
      double count = 0.0;
      int edges = 0;
      node->item->coedges.ForEach([&](CoedgeRecord* coedge) {
        ++edges;
        if (!coedge->edge) return;
        middle = Add3(middle, Add3(coedge->edge->start_point, coedge->edge->end_point));
        count += 2.0;
      });
      if (count > 0.0) middle = Scale3(middle, 1.0 / count);
      std::vector<std::size_t>& run = places.runs.emplace_back();
      run.reserve(static_cast<std::size_t>(edges));
      places.holes.push_back(!node->item->first_loop);
      node->item->coedges.ForEach([&](CoedgeRecord* coedge) {
        EdgeRecord* record = coedge->edge;
        if (!record || record->edge) {
          run.push_back(SIZE_MAX);  // an edge made before: no corner on either side of it
          return;
        }
        if (const auto [first, added] = index_.Emplace(record, ends.size()); !added) {
          run.push_back(first / 2);
          return;
        }
        run.push_back(ends.size() / 2);
        ends.push_back(record->start_point);
        ends.push_back(record->end_point);
        apart.push_back(EndsApart(*coedge, *node->item));
        const GeoVector3 in = Sub3(middle, record->start_point);
        inward.push_back(Normalized3(Sub3(in, ProjectOnto3(in, Sub3(record->end_point, record->start_point)))));
        places.face.push_back(face);
        places.loop.push_back(loop);
      });
    }
    clusters_.emplace(ends, apart, tolerance, inward, places);
    made_.resize(ends.size());
    ends_ = std::move(ends);
  }

  // The vertex of the record's start (0) or end (1); made at its gathering's
  // first end, or the first vertex of an earlier body near that.
  ComPtr<IOVVertex> At(const EdgeRecord& record, int end, IOVEdge* edge) {
    const std::size_t* found = index_.Find(&record);
    if (!found) return VertexAt(vertices_, end ? record.end_point : record.start_point, tolerance_, edge, SIZE_MAX);
    const std::size_t first = clusters_->FirstOf(*found + static_cast<std::size_t>(end));
    if (!made_[first]) made_[first] = VertexAt(vertices_, ends_[first], tolerance_, edge, earlier_);
    return made_[first];
  }

 private:
  // Whether the edge's ends are two corners: a closed edge runs far from its
  // ends (a whole circle), a short one stays within the tolerance of them.
  // An edge without 3D curve lies where its 2D curve lies on the face: a
  // short piece of a pin's rim so, gathered end to end, ended the pieces
  // beside it off their curves and folded the rim. (A fill-in bridging a
  // loop's junction gathers as it always did.)
  bool EndsApart(const CoedgeRecord& coedge, const LoopRecord& loop) const {
    const EdgeRecord& record = *coedge.edge;
    const GeoVector3 &a = record.start_point, &b = record.end_point;
    if (!(Length3(Sub3(a, b)) < tolerance_) || record.fill_in) return false;
    GeoVector3 m;
    if (record.curve) {
      const double middle = (record.range_start + record.range_end) / 2;
      if (FAILED(record.curve->ParamsToPoints(1, &middle, &m.x))) return false;
    } else if (!MiddleOnFace(coedge, loop, m)) {
      return false;
    }
    return Length3(Sub3(m, a)) < tolerance_ && Length3(Sub3(m, b)) < tolerance_;
  }

  // The point halfway along the coedge's 2D curve on its face's surface.
  static bool MiddleOnFace(const CoedgeRecord& coedge, const LoopRecord& loop, GeoVector3& point) {
    const ComPtr<DMCurve2Eval> curve = QueryKernel<DMCurve2Eval>(coedge.hedge);
    const ComPtr<DMLoopTopology> topology = QueryKernel<DMLoopTopology>(loop.loop);
    ComPtr<DMFaceTopology> face;
    if (!curve || !topology || FAILED(topology->GetFace(face.Put())) || !face) return false;
    const ComPtr<DMSurfaceEval> surface = FaceSurfaceEval(face.get());
    double range[2] = {};
    GeoVector2 uv;
    if (!surface || FAILED(curve->GetParamRange(&range[0], &range[1]))) return false;
    const double middle = (range[0] + range[1]) / 2;
    return SUCCEEDED(curve->ParamsToPoints(1, &middle, &uv.x)) &&
           SUCCEEDED(surface->ParamsToPoints(1, &uv.x, &point.x));
  }

  VertexTable& vertices_;
  double tolerance_;
  std::size_t earlier_;
  PointerIndex index_;  // each edge record: its start's number among the ends
  std::vector<GeoVector3> ends_;
  std::optional<EndClusters> clusters_;
  std::vector<ComPtr<IOVVertex>> made_;
};

// The edge of a coedge record, with its curve, label, range and vertices.
void MakeEdge(CoedgeRecord& coedge, BodyVertices& vertices) {
  EdgeRecord& record = Deref(coedge.edge);
  record.edge = CreateKernelObject<IOVEdge>(CLSID_OVEdge);
  IOVEdge* edge = Use(record.edge);
  double range[2] = {0.0, 0.0};
  if (record.curve) {
    CheckCall(edge->SetGeometry(record.curve.get()), IID_IOVEdge);
    LabelEntity(edge, coedge.curve_number);
    range[0] = record.range_start;
    range[1] = record.range_end;
  } else {
    CheckCall(edge->SetGeometry(nullptr), IID_IOVEdge);
  }
  CheckCall(edge->SetParamExtents(&range[0], &range[1]), IID_IOVEdge);
  const ComPtr<IOVVertex> start = vertices.At(record, 0, edge);
  CheckCall(edge->SetStartVertex(start.get()), IID_IOVEdge);
  const ComPtr<IOVVertex> end = vertices.At(record, 1, edge);
  CheckCall(edge->SetEndVertex(end.get()), IID_IOVEdge);
  CheckCall(edge->SetOwner(Use(coedge.hedge)), IID_IOVEdge);
}

// The body's boundary points (kernel/part_size.h), as the kernel takes them
// from the finished shell: every edge's ends and, where it has a curve, the
// curve at both ends and the middle of the edge's range. Those of the loops
// not yet finished (the newest, at the head of the list).
GeoBox3 BoundaryOfBody(const ItemList<LoopRecord>& loops) {
  GeoBox3 box;
  for (auto* node = loops.head(); node && node->item->tolerance < 0.0; node = node->next)
    node->item->coedges.ForEach([&](CoedgeRecord* coedge) {
      const EdgeRecord* edge = coedge->edge;
      if (!edge) return;
      box.Extend(edge->start_point);
      box.Extend(edge->end_point);
      if (!edge->curve) return;
      const double at[3] = {edge->range_start, edge->range_end, (edge->range_start + edge->range_end) * 0.5};
      double points[9];
      if (FAILED(edge->curve->ParamsToPoints(3, at, points))) return;
      for (int k = 0; k < 3; ++k) box.Extend({points[3 * k], points[3 * k + 1], points[3 * k + 2]});
    });
  return box;
}

// The rule that holds the default knit gap to the part knows the default by
// its value.
static_assert(kDefaultKnitGapWidth == kOrdinaryKnitGap);

}  // namespace

PartSize COleDMWriter::PartSizeOfBody() const { return PartSize(BoundaryOfBody(store_.loops())); }

double COleDMWriter::KnitGapOfBody() const {
  return PartSizeOfBody().KnitGap(read_option_value(kKnitGapWidth, kDefaultKnitGapWidth));
}

void COleDMWriter::BeginBody() {
  solid_ = CreateKernelObject<IOVSolid>(CLSID_OVSolid);
  shell_ = CreateKernelObject<IOVShell>(CLSID_OVShell);
  CheckCall(Use(solid_)->AddSubTopo(shell_.get()), IID_IOVSolid);
}

// Only the loops of this body are finished: the loop list runs newest first,
// so they are those before the first loop that already has its tolerance.
// Finishing an earlier body's loops again would reset the senses of a solid
// already handed over (undoing its reorientation), and cost a part of many
// bodies time quadratic in its loops.
void COleDMWriter::EndBody() {
  const double tolerance = KnitGapOfBody();
  BodyVertices vertices(store_.loops(), vertices_, tolerance);
  LoopPassRoom room;
  for (auto* node = store_.loops().head(); node && node->item->tolerance < 0.0; node = node->next) {
    LoopRecord* loop = node->item;
    loop->coedges.ForEach([&](CoedgeRecord* coedge) {
      if (!Deref(coedge->edge).edge) MakeEdge(*coedge, vertices);
      CheckCall(Use(coedge->hedge)->SetEdge(coedge->edge->edge.get()), IID_IOVHEdge);
    });
    SetHalfEdgeSenses(*loop, room);
    loop->tolerance = MeasureLoopTolerance(*loop, room);
    const double pass_tolerance = PassTolerance(loop->tolerance, tolerance);
    RunCoedgeChainPass(*loop, pass_tolerance, room);
    if (loop->first_loop && loop->periodic_kind && !loop->split_parameter)
      RunPeriodicFitPass(*loop, pass_tolerance, room);
  }
  if (read_option_int(kUseOLEDMSew, 0) > 0) CheckCall(Use(solid_)->Sew(), IID_IOVSolid);
  // The topology server's solid ends its operations with Sew, so there is no
  // further operation to call after reorienting.
  if (read_option_int(kUseOLEDMReorientate, 1) > 0) CheckCall(Use(solid_)->Reorientate(), IID_IOVSolid);
  if (owner_) owner_->AppendSolid(Use(solid_));
}

}  // namespace ov
