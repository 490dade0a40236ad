#include "transfer/body_transfer.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "catia/import_reports.h"
#include "host_values.h"
#include "kernelwriter/kernel_calls.h"
#include "toolkit/messages.h"
#include "toolkit/vx_format.h"
#include "transfer/catia_id.h"
#include "transfer/edge_bspline.h"
#include "transfer/face_surface.h"
#include "transfer/kernel_reading.h"
#include "transfer/loop_sense.h"
#include "transfer/trimming_curves.h"

namespace ov {

namespace {

AttributeDefinitionSource definition_source = nullptr;

// Space curves only where the host surface's map is known, every edge is a
// curve the host takes (or too small to matter) and the loop closes within
// tolerance; otherwise the curves in the surface's parameters.
bool UseSpaceCurves(const FaceSurface& surface, DMLoopTopology& loop, double tolerance, bool use_2d_curves) {
  if (surface.bspline || use_2d_curves || !surface.map_computed) return false;
  for (const ComPtr<DMEdgeTopology>& edge : LoopEdges(loop))
    if (!IsTransferableCurve(edge.get()) && !IsTinyEdge(edge.get(), tolerance)) return false;
  return LoopLargestGap(&loop) < tolerance;
}

// The edge's curve as B-spline data, or none for a kind the host is not given.
ComPtr<DMBSplineCurve3Data> EdgeCurveData(DMEdgeTopology& edge) {
  const GUID kind = EdgeCurveKind(edge);
  if (kind == IidOf<DMBSplineCurve3Data>()) {
    ComPtr<DMBSplineCurve3Data> own = QueryKernel<DMBSplineCurve3Data>(&edge);
    Use(own);
    return own;
  }
  if (kind != IidOf<DMLine3Data>() && kind != IidOf<DMCircle3Data>()) return {};
  GeoVector3 start, end;
  EdgeEndPoints(edge, start, end);
  if (kind == IidOf<DMLine3Data>()) return MakeEdgeBSplineData(LineBSpline(start, end));
  ComPtr<DMCircle3Data> circle = QueryKernel<DMCircle3Data>(&edge);
  GeoVector3 centre, axis;
  double radius = 0.0;
  CheckCall(Use(circle)->GetCircleData(&centre.x, &axis.x, &radius), IidOf<DMCircle3Data>());
  return MakeEdgeBSplineData(CircleBSpline(start, end, centre, axis));
}

void AddSpaceCurve(DMCoedgeTopology& coedge, bool turned, double tolerance, TrimmingTables& tables) {
  ComPtr<DMEdgeTopology> edge = CoedgeEdge(coedge);
  if (IsTinyEdge(edge.get(), tolerance)) return;
  ComPtr<DMBSplineCurve3Data> data = EdgeCurveData(*Use(edge));
  if (!data) return;
  TrimmingCurve curve = SpaceCurve(*data.get());
  if (CoedgeReversed(coedge) != turned) ReverseCurve(curve);
  tables.Append(curve);
}

// The byte that follows IsReversed says whether the curve in the surface's
// parameters runs against the coedge.
bool ParameterCurveReversed(DMCoedgeTopology& coedge) {
  BYTE reversed = 0;
  CheckCall(coedge.Reserved7(&reversed), IidOf<DMCoedgeTopology>());
  return reversed != 0;
}

// The curve is turned whole before it is split, so its pieces already run
// the way the coedge is sent, last piece first when that is turned: one
// boundary arc that crosses patches is such a polyline.
void AddParameterCurve(DMCoedgeTopology& coedge, bool turned, const FaceSurface& surface, TrimmingTables& tables) {
  ComPtr<DMBSplineCurve2Data> data = QueryKernel<DMBSplineCurve2Data>(&coedge);
  if (!data) throw KernelCallError(E_INVALIDARG, IidOf<DMBSplineCurve2Data>());
  TrimmingCurve curve = ParameterCurve(*data.get());
  if (ParameterCurveReversed(coedge) != turned) ReverseCurve(curve);
  for (TrimmingCurve& piece : SplitPolyline(std::move(curve))) {
    if (surface.map_applies_to_2d) MapParameterPoles(piece, surface.map);
    tables.Append(piece);
  }
}

// Whether the host takes the loop: it refuses one it cannot trim by (one
// that bounds no area on its surface) with E_INVALIDARG.
bool SendLoop(HostSurface* host, const TrimmingTables& tables) {
  if (!host) throw KernelCallError(E_POINTER, IidOf<HostSurface>());
  VARIANT_BOOL accepted = VARIANT_FALSE;
  const HRESULT hr = AddTrimmingLoop(*host, tables, &accepted);
  if (hr == E_INVALIDARG) return false;
  CheckCall(hr, IidOf<HostSurface>());
  return true;
}

// A turned loop goes from its last coedge to its first, each curve turned.
// Whether the host took it.
bool TransferLoop(DMLoopTopology& loop, bool turned, const FaceSurface& surface, double tolerance,
                  bool use_2d_curves) {
  const bool space = UseSpaceCurves(surface, loop, tolerance, use_2d_curves);
  TrimmingTables tables;
  std::vector<ComPtr<DMCoedgeTopology>> coedges = LoopCoedges(loop);
  if (turned) std::ranges::reverse(coedges);
  for (const ComPtr<DMCoedgeTopology>& coedge : coedges) {
    if (space)
      AddSpaceCurve(*Use(coedge), turned, tolerance, tables);
    else
      AddParameterCurve(*Use(coedge), turned, surface, tables);
  }
  // The host tells a loop of space curves by its first dimension.
  if (space && !tables.dimensions.empty()) tables.dimensions.front() = -tables.dimensions.front();
  return SendLoop(surface.surface.get(), tables);
}

// A face one of whose loops the host refuses is left out of the host's body,
// the rest of the body sent, as the host's own face writer leaves out a
// face whose trimming it refuses; the messages name it and the model's
// outcome counts it, unless the model writer named it already (a face
// bounding nothing on its surface, left out of the drawing).
void LeaveOutFace(DMFaceTopology& face) {
  const int number = FaceCatiaNumber(face);
  if (catia::undrawn_face(number)) return;
  vx_fprintf(message_stream(), "\n> face #%d: the host refuses a loop of it: it %s\n", number,
             catia::kLeftOutMark);
  catia::note_writer_left_out();
}

// The loops as the kernel runs them in (u, v); a reoriented solid runs some
// against the way the host wants them, and those go turned. A host surface
// that faces out of the material wants each face on its loops' left in the
// host's own (u, v), where the map takes the loops.
std::vector<bool> KernelLoopsToTurn(const std::vector<ComPtr<DMLoopTopology>>& loops, bool face_reversed,
                                    const FaceSurface& surface, FaceOutside outside) {
  std::vector<std::vector<GeoVector2>> points;
  for (const ComPtr<DMLoopTopology>& loop : loops) points.push_back(LoopPoints(*Use(loop)));
  if (outside == FaceOutside::kSurfaceSide) return LoopsToTurn(points, face_reversed);
  if (surface.map_applies_to_2d)
    for (auto& loop : points)
      for (GeoVector2& p : loop) p = Xform2Apply(surface.map, p);
  return LoopsToTurn(points, false);
}

// Where the face's material lies, from its normal at the middle of its
// parameter box (the face's normal is the same way round all over its
// surface); none where the surface has no normal there.
std::optional<FaceMaterial> MaterialOf(DMSurfaceEval& evaluation, bool reversed) {
  double low[2] = {}, high[2] = {};
  CheckCall(evaluation.GetParamRange(low, high));
  const double uv[2] = {(low[0] + high[0]) / 2, (low[1] + high[1]) / 2};
  FaceMaterial material;
  CheckCall(evaluation.ParamsToPoints(1, uv, &material.point.x));
  CheckCall(evaluation.GetNormals(1, uv, &material.inward.x));
  material.reversed = reversed;
  if (!(Length3(material.inward) > 0.5)) return std::nullopt;
  return material;
}

// True when the host made a face of it.
bool TransferFace(HostBody& body, DMFaceTopology& face, double tolerance, bool use_2d_curves, FaceOutside outside) {
  BYTE reversed = 0;
  CheckCall(face.IsReversed(&reversed), IidOf<DMFaceTopology>());
  ComPtr<DMSurfaceEval> evaluation = QueryKernel<DMSurfaceEval>(&face);
  std::optional<FaceMaterial> material;
  if (outside == FaceOutside::kAgainstNormal) material = MaterialOf(*Use(evaluation), reversed != 0);
  const FaceSurface surface = MakeFaceSurface(body, *Use(evaluation), material);
  const std::vector<ComPtr<DMLoopTopology>> loops = FaceLoops(face);
  const std::vector<bool> turned =
      KernelLoopsToTurn(loops, reversed != 0, surface, material ? outside : FaceOutside::kSurfaceSide);
  for (std::size_t i = 0; i < loops.size(); ++i)
    if (!TransferLoop(*Use(loops[i]), turned[i], surface, tolerance, use_2d_curves)) {
      LeaveOutFace(face);
      return false;
    }
  LONG status = 0;
  CheckCall(body.CreateFace(&status), IidOf<HostBody>());
  return status == 1;
}

template <class I>
ComPtr<I> HostAs(IUnknown* object) {
  ComPtr<I> result;
  if (!object) return result;
  const HRESULT hr = object->QueryInterface(IidOf<I>(), result.PutVoid());
  if (hr != E_NOINTERFACE) CheckCall(hr, IidOf<I>());
  return result;
}

ComPtr<HostSurfaceSource> NextHostFace(HostSurfaceSource& face) {
  ComPtr<IDispatch> next;
  CheckCall(face.GetNextFace(next.Put()), IidOf<HostSurfaceSource>());
  return HostAs<HostSurfaceSource>(next.get());
}

// Host faces pair up with the kernel faces the host made a face of, in
// order; a kernel face the host refused has no host face to number, and
// skipping it keeps the numbers of the faces after it on their own faces.
// An add-in whose host refused the attribute definition has nowhere to put
// the numbers: the body stays, unnumbered, and "Get Catia ID" shows -1.
void AttachCatiaIds(HostPartDocument& part, HostBody& body, const std::vector<ComPtr<DMFaceTopology>>& made) {
  HostAttributeDefinition* definition = definition_source ? definition_source() : nullptr;
  if (!definition) return;
  ComPtr<IDispatch> first;
  CheckCall(body.GetFirstFace(first.Put()), IidOf<HostBody>());
  ComPtr<HostSurfaceSource> host_face = HostAs<HostSurfaceSource>(first.get());
  ComPtr<HostDocument> document = HostAs<HostDocument>(&part);
  int index = 0;
  for (const ComPtr<DMFaceTopology>& face : made) {
    if (!host_face) break;
    const int number = FaceCatiaNumber(*Use(face));
    ComPtr<HostEntity> entity = HostAs<HostEntity>(host_face.get());
    AttachCatiaId(document.get(), entity.get(), definition, index, number);
    ++index;
    host_face = NextHostFace(*host_face.get());
  }
}

}  // namespace

void SetAttributeDefinitionSource(AttributeDefinitionSource source) { definition_source = source; }

void TransferBodyBySurfaces(HostApplication*, HostPartDocument* part, DMSolidContainer* container, double tolerance,
                            bool use_2d_curves, FaceOutside outside) {
  if (!part) throw KernelCallError(E_POINTER, IidOf<HostPartDocument>());
  if (!container) throw KernelCallError(E_POINTER, IidOf<DMSolidContainer>());
  ComPtr<HostBody> body;
  CheckCall(part->GetPartBody(body.Put()), IidOf<HostPartDocument>());
  ComPtr<DMSolidTopology> solid = FirstSolid(*container);
  if (!solid) return;
  std::vector<ComPtr<DMFaceTopology>> made;
  for (const ComPtr<DMFaceTopology>& face : SolidFaces(*solid.get()))
    if (TransferFace(*Use(body), *Use(face), tolerance, use_2d_curves, outside)) made.push_back(face);
  CheckCall(Use(body)->FinishBody(), IidOf<HostBody>());
  AttachCatiaIds(*part, *body.get(), made);
}

}  // namespace ov
