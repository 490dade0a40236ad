// The kernel writer's loops: BeginLoop, AddLoopCurves (one half-edge per
// segment, with its 2D and 3D curve records) and EndLoop, which closes the
// ring, fills the gaps between neighbouring 2D curves with straight
// half-edges, joins the remaining small gaps and gives every half-edge its
// kernel 2D curve.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

#include "kernel/appearance_interfaces.h"
#include "kernelwriter/variant_output.h"
#include "platform/owned_values.h"
#include "loop_curves.h"
#include "topology_building.h"
#include "toolkit/face_boundaries.h"

namespace ov {
namespace {

// A gap between neighbouring 2D curves is filled when it reaches this share
// of the loop's u extent (in u or in v).
constexpr double kGapShare = 0.05;

const select_ref* SegmentCurve(const composite_curve* composite, int i) {
  if (!composite || i < 0 || i >= composite->segment_count || !composite->segments) return nullptr;
  const composite_curve_segment* segment = composite->segments[i];
  return segment ? segment->parent_curve : nullptr;
}

bool EverySegmentHasCurve(const composite_curve* composite) {
  for (int i = 0; i < composite->segment_count; ++i) {
    const select_ref* curve = SegmentCurve(composite, i);
    if (!curve || curve->code == 0) return false;
  }
  return true;
}

std::vector<CoedgeRecord*> CoedgesOf(const LoopRecord& loop) {
  std::vector<CoedgeRecord*> coedges;
  std::size_t count = 0;
  loop.coedges.ForEach([&count](const CoedgeRecord*) { ++count; });
  coedges.reserve(count);
  loop.coedges.ForEach([&coedges](CoedgeRecord* coedge) { coedges.push_back(coedge); });
  return coedges;
}

GeoVector2 Clamped(const GeoVector2& p, const GeoBox2& box) {
  return {std::clamp(p.x, box.Min().x, box.Max().x), std::clamp(p.y, box.Min().y, box.Max().y)};
}

// 2D curve ends clamped into the face's (u, v) box.
void ClampPCurveEnds(const std::vector<CoedgeRecord*>& coedges, const GeoBox2& box) {
  if (box.IsEmpty()) return;
  for (CoedgeRecord* coedge : coedges) {
    PCurveRecord& pcurve = *coedge->pcurve;
    SetFirstPole(pcurve, Clamped(FirstPole(pcurve), box));
    SetLastPole(pcurve, Clamped(LastPole(pcurve), box));
  }
}

GeoBox2 LoopParamBox(const std::vector<CoedgeRecord*>& coedges) {
  GeoBox2 box;
  for (const CoedgeRecord* coedge : coedges) {
    const std::span<const double> poles = coedge->pcurve->poles();
    for (std::size_t i = 0; i + 1 < poles.size(); i += 2) box.Extend({poles[i], poles[i + 1]});
  }
  return box;
}

// Whether the junction from one curve's end to the next one's start needs a
// fill-in: it is open by the tolerance or more in u or v. A zero tolerance
// fills every junction that does not meet exactly.
bool NeedsFillIn(const GeoVector2& from, const GeoVector2& to, double tolerance) {
  const double gap = std::max(std::fabs(to.x - from.x), std::fabs(to.y - from.y));
  return gap > 0.0 && gap >= tolerance;
}

// The blue emissive material that marks a fill-in half-edge.
void MarkFillIn(IOVHEdge* hedge) {
  ComPtr<IOVMaterialAspectDefinition> material =
      CreateKernelObject<IOVMaterialAspectDefinition>(CLSID_OVMaterialAspectDefinition);
  const double blue[3] = {0.0, 0.0, 1.0};
  OwnedVariant colour;
  DoublesToVariant(colour.Put(), blue, 3);
  CheckCall(Use(material)->put_emissiveColor(colour.get()), IID_IOVMaterialAspectDefinition);
  ComPtr<IOVAttributeHolder> holder = QueryKernel<IOVAttributeHolder>(hedge);
  CheckCall(Use(holder)->AddAttribute(material.get()), IID_IOVAttributeHolder);
}

// The midpoint of each junction's two poles, and the mean of their weights.
void AverageLoopJunctions(const std::vector<CoedgeRecord*>& coedges) {
  for (std::size_t i = 0; i < coedges.size(); ++i) {
    PCurveRecord& previous = *coedges[i]->pcurve;
    PCurveRecord& next = *coedges[(i + 1) % coedges.size()]->pcurve;
    const GeoVector2 middle = Lerp2(LastPole(previous), FirstPole(next), 0.5);
    SetLastPole(previous, middle);
    SetFirstPole(next, middle);
    const std::span<double> before = previous.weights(), after = next.weights();
    if (before.empty() || after.empty()) continue;  // a loop ended twice
    const double weight = (before.back() + after.front()) / 2.0;
    before.back() = weight;
    after.front() = weight;
  }
}

// An edge without 3D curve lies where its 2D curve lies on the surface, so its
// ends follow the 2D ends as the junctions joined them; else the two sides of
// a joined junction would keep vertices apart and the ring would not close.
void PlaceCurvelessEdges(const std::vector<CoedgeRecord*>& coedges, DMSurfaceEval* surface) {
  for (CoedgeRecord* coedge : coedges) {
    EdgeRecord& edge = *coedge->edge;
    if (edge.curve) continue;
    edge.start_point = SurfacePointAt(surface, FirstPole(*coedge->pcurve));
    edge.end_point = SurfacePointAt(surface, LastPole(*coedge->pcurve));
  }
}

// Below this share of the square of its (u, v) extent, what a loop's
// control polygons enclose is no area: the loop runs out and back.
constexpr double kNoAreaShare = 1e-9;

// Whether the loop's 2D curves, as their control polygons joined end to
// start, enclose no area. The polygons follow their curves closely enough to
// tell a loop round something from one that comes back over its own way.
bool EnclosesNoArea(const std::vector<CoedgeRecord*>& coedges) {
  std::size_t count = 0;
  for (const CoedgeRecord* coedge : coedges) count += coedge->pcurve->poles().size() / 2;
  std::vector<GeoVector2> points;
  points.reserve(count);
  for (const CoedgeRecord* coedge : coedges) {
    const std::span<const double> poles = coedge->pcurve->poles();
    for (std::size_t i = 0; i + 1 < poles.size(); i += 2) points.push_back({poles[i], poles[i + 1]});
  }
  if (points.empty()) return false;
  GeoBox2 box;
  double twice = 0.0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const GeoVector2& a = points[i];
    const GeoVector2& b = points[(i + 1) % points.size()];
    twice += a.x * b.y - a.y * b.x;
    box.Extend(a);
  }
  const double extent = std::max(box.Max().x - box.Min().x, box.Max().y - box.Min().y);
  return !(std::fabs(twice / 2.0) > kNoAreaShare * extent * extent);
}

}  // namespace

void COleDMWriter::BeginLoop() {
  first_hedge_.Reset();
  last_hedge_.Reset();
  if (!face_) {  // a face left out for want of a surface: its loops go too
    current_loop_ = nullptr;
    return;
  }
  ComPtr<IOVLoop> loop = CreateKernelObject<IOVLoop>(CLSID_OVLoop);
  LoopRecord* record = store_.MakeLoop();
  record->loop = loop;
  current_loop_ = record;
  CheckCall(face_->AddSubTopo(Use(loop)), IID_IOVFace);
  if (first_loop_pending_) {
    record->first_loop = 1;
    record->has_transforms = split_count_ > 0 ? 1 : 0;
    if (split_count_ > 0) {
      record->first_transform = face_transform_;
      record->second_transform = lower_split_transform_;
    }
    first_loop_pending_ = 0;
  }
  record->split_parameter = split_parameter_;
  record->periodic_kind = periodic_kind_;
}

void COleDMWriter::AddLoopCurves(composite_curve* boundary_2d, composite_curve* boundary_3d, bool outer) {
  if (!current_loop_ || !boundary_2d) return;
  LoopRecord& loop = *current_loop_;
  orient_curve_chain(boundary_2d);
  const double area = composite_curve_area(boundary_2d);
  if ((area > 0.0 && outer) || (area < 0.0 && !outer)) {
    const bool reversible =
        EverySegmentHasCurve(boundary_2d) && (!boundary_3d || EverySegmentHasCurve(boundary_3d));
    if (reversible) {
      reverse_composite_curve(boundary_2d);
      if (boundary_3d) reverse_composite_curve(boundary_3d);
    }
  }

  const PCurveMapping mapping{has_parameter_transform_ != 0, split_parameter_ != 0, split_count_,
                              face_transform_,            lower_split_transform_, upper_split_transform_};
  const ComPtr<DMSurfaceEval> surface = FaceSurfaceEval(face_.get());
  HalfEdgeRing ring{first_hedge_, last_hedge_};
  for (int i = 0; i < boundary_2d->segment_count; ++i) {
    const select_ref* curve_2d = SegmentCurve(boundary_2d, i);
    const select_ref* curve_3d = SegmentCurve(boundary_3d, i);
    ComPtr<IOVHEdge> hedge = AddHalfEdge(loop.loop.get());
    LabelEntity(hedge.get(), SourceNumber(curve_2d));
    CoedgeRecord* coedge = store_.Make<CoedgeRecord>();
    loop.coedges.PushBack(coedge);
    coedge->hedge = hedge;
    coedge->pcurve = MakePCurveRecord(coedge->own_pcurve, curve_2d, mapping);
    ring.Chain(hedge);
    coedge->edge = MakeEdgeRecord(coedge->own_edge, *this, curve_3d);
    if (curve_3d) coedge->curve_number = SourceNumber(curve_3d);
    if (!coedge->edge->curve) {
      coedge->edge->start_point = SurfacePointAt(surface.get(), FirstPole(*coedge->pcurve));
      coedge->edge->end_point = SurfacePointAt(surface.get(), LastPole(*coedge->pcurve));
    }
  }
}

void COleDMWriter::EndLoop() {
  if (!current_loop_) return;
  LoopRecord& loop = *current_loop_;
  if (first_hedge_ && last_hedge_) CheckCall(first_hedge_->ChainAfter(last_hedge_.get()), IID_IOVHEdge);
  const std::vector<CoedgeRecord*> given = CoedgesOf(loop);
  // Ended before: its 2D curves are made and their arrays gone.
  if (!given.empty() && std::all_of(given.begin(), given.end(),
                                    [](const CoedgeRecord* c) { return c->pcurve->poles().empty(); }))
    return;
  if (range_from_surface_ && !loop.made_by_create_surface) ClampPCurveEnds(given, face_box_);
  const GeoBox2 param_box = LoopParamBox(given);
  if (!range_from_surface_ && !param_box.IsEmpty()) {
    face_box_.Extend(param_box.Min());
    face_box_.Extend(param_box.Max());
  }
  std::vector<CoedgeRecord*> with_fill_ins;  // the list, where fill-ins went into it
  if (!given.empty()) {
    const double tolerance = kGapShare * (param_box.Max().x - param_box.Min().x);
    const ComPtr<DMSurfaceEval> surface = FaceSurfaceEval(face_.get());
    // A fill-in half-edge from one given curve's end to the next one's start,
    // linked between their half-edges.
    const auto fill_in = [&](const CoedgeRecord& from, const CoedgeRecord& to) {
      ComPtr<IOVHEdge> hedge = AddHalfEdge(loop.loop.get());
      CoedgeRecord* coedge = MakeLineCoedge(store_, surface.get(), LastPole(*from.pcurve), FirstPole(*to.pcurve));
      coedge->hedge = hedge;
      MarkFillIn(hedge.get());
      CheckCall(Use(from.hedge)->ChainBefore(hedge.get()), IID_IOVHEdge);
      CheckCall(Use(to.hedge)->ChainAfter(hedge.get()), IID_IOVHEdge);
      return coedge;
    };
    // Junction i runs from given[i - 1] (the last for i = 0) to given[i]. A
    // loop closed at every junction keeps its list as it is.
    const auto open = [&](std::size_t i) {
      const CoedgeRecord& from = *given[i == 0 ? given.size() - 1 : i - 1];
      return NeedsFillIn(LastPole(*from.pcurve), FirstPole(*given[i]->pcurve), tolerance);
    };
    bool any_open = false;
    for (std::size_t i = 0; i < given.size() && !any_open; ++i) any_open = open(i);
    if (any_open) {
      ItemList<CoedgeRecord> ring;
      ring.PushBack(given.front());
      for (std::size_t i = 1; i < given.size(); ++i) {
        if (open(i)) ring.PushBack(fill_in(*given[i - 1], *given[i]));
        ring.PushBack(given[i]);
      }
      if (open(0)) ring.PushBack(fill_in(*given.back(), *given.front()));
      loop.coedges = std::move(ring);
      with_fill_ins = CoedgesOf(loop);
    }
  }

  const std::vector<CoedgeRecord*>& coedges = with_fill_ins.empty() ? given : with_fill_ins;
  if (!loop.made_by_create_surface && !coedges.empty()) {
    AverageLoopJunctions(coedges);
    PlaceCurvelessEdges(coedges, FaceSurfaceEval(face_.get()).get());
    if (loop.first_loop) face_bounds_nothing_ = EnclosesNoArea(coedges) ? 1 : 0;
  }
  for (CoedgeRecord* coedge : coedges)
    if (!coedge->pcurve->curve) GivePCurve(*coedge->pcurve, Use(coedge->hedge));
  for (CoedgeRecord* coedge : coedges) FreePCurveArrays(*coedge->pcurve);
}

}  // namespace ov
