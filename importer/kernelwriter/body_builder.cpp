// The kernel writer's bodies. BeginBody starts a solid with its one shell;
// EndBody finishes every loop written since the part began:
//   1. edges and their vertices (shared by position through the vertex table,
//      within the knit gap held to a share of the body's size),
//   2. each half-edge's sense from its 2D curve,
//   3. the loop's tolerance, then the coedge chain and, on the first loop of
//      a periodic face, the fit of its 2D curves into the surface's period,
// and then the whole-solid operations the options ask for (sewing,
// reorientation) before the solid goes to the owner.
#include <algorithm>
#include <cmath>

#include "kernelwriter/ole_dm_writer.h"
#include "loop_passes.h"
#include "coedge_chaining.h"
#include "topology_building.h"
#include "toolkit/addin_options.h"

namespace ov {
namespace {

// A vertex at point: the first of the table within tolerance, else a new one
// (owned by edge) added to the table.
ComPtr<IOVVertex> VertexAt(VertexTable& vertices, const GeoVector3& point, double tolerance, IOVEdge* edge) {
  if (const ComPtr<DMVertexTopology> near = vertices.FindNear(point, tolerance))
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

// The edge of a coedge record, with its curve, label, range and vertices.
void MakeEdge(CoedgeRecord& coedge, VertexTable& vertices, double tolerance) {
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
  const ComPtr<IOVVertex> start = VertexAt(vertices, record.start_point, tolerance, edge);
  CheckCall(edge->SetStartVertex(start.get()), IID_IOVEdge);
  const ComPtr<IOVVertex> end = VertexAt(vertices, record.end_point, tolerance, edge);
  CheckCall(edge->SetEndVertex(end.get()), IID_IOVEdge);
  CheckCall(edge->SetOwner(Use(coedge.hedge)), IID_IOVEdge);
}

// The diagonal of the box of the body's edge ends: those of the loops not yet
// finished (the newest, at the head of the list).
double BodySize(const ItemList<LoopRecord>& loops) {
  GeoVector3 low{HUGE_VAL, HUGE_VAL, HUGE_VAL}, high{-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  auto extend = [&](const GeoVector3& p) {
    low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
    high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
  };
  for (auto* node = loops.head(); node && node->item->tolerance < 0.0; node = node->next)
    node->item->coedges.ForEach([&](CoedgeRecord* coedge) {
      if (!coedge->edge) return;
      extend(coedge->edge->start_point);
      extend(coedge->edge->end_point);
    });
  if (!(low.x <= high.x)) return 0.0;
  const double size = Length3(Sub3(high, low));
  return std::isfinite(size) ? size : 0.0;
}

}  // namespace

double COleDMWriter::KnitGapOfBody() const {
  return knit_gap_for_part(read_option_value(kKnitGapWidth, kDefaultKnitGapWidth), BodySize(store_.loops()));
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
  for (auto* node = store_.loops().head(); node && node->item->tolerance < 0.0; node = node->next) {
    LoopRecord* loop = node->item;
    loop->coedges.ForEach([&](CoedgeRecord* coedge) {
      if (!Deref(coedge->edge).edge) MakeEdge(*coedge, vertices_, tolerance);
      CheckCall(Use(coedge->hedge)->SetEdge(coedge->edge->edge.get()), IID_IOVHEdge);
    });
    SetHalfEdgeSenses(*loop);
    loop->tolerance = MeasureLoopTolerance(*loop);
    const double pass_tolerance = PassTolerance(loop->tolerance, tolerance);
    RunCoedgeChainPass(*loop, pass_tolerance);
    if (loop->first_loop && loop->periodic_kind && !loop->split_parameter) RunPeriodicFitPass(*loop, pass_tolerance);
  }
  if (read_option_int(kUseOLEDMSew, 0) > 0) CheckCall(Use(solid_)->Sew(), IID_IOVSolid);
  // The topology server's solid ends its operations with Sew, so there is no
  // further operation to call after reorienting.
  if (read_option_int(kUseOLEDMReorientate, 1) > 0) CheckCall(Use(solid_)->Reorientate(), IID_IOVSolid);
  if (owner_) owner_->AppendSolid(Use(solid_));
}

}  // namespace ov
