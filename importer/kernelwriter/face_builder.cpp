// The kernel writer's faces: BeginFace and EndFace for a face of the neutral
// model, CreateSurface for a whole face over surface data with one loop along
// its (u, v) box.
#include "catia/import_reports.h"
#include "degree_bound.h"
#include "kernelwriter/ole_dm_writer.h"
#include "topology_building.h"
#include "toolkit/curve_ends.h"
#include "toolkit/messages.h"
#include "toolkit/vx_format.h"

namespace ov {
namespace {

constexpr int kPlaneCode = 201;
constexpr int kRevolutionCode = 212;
constexpr int kTrimmedSurfaceCode = 221;
constexpr int kAlternativesCode = 251;

void SetFaceExtents(IOVFace* face, const GeoVector2& min, const GeoVector2& max) {
  double lower[2] = {min.x, min.y};
  double upper[2] = {max.x, max.y};
  CheckCall(face->SetParamExtents(lower, upper), IID_IOVFace);
}

// The surface whose parameter range the face takes: for alternatives the one
// it came from, which the face's 2D curves follow.
const select_ref* RangeSurface(const select_ref* basis) {
  if (basis && basis->code == kAlternativesCode && basis->target)
    return static_cast<const surface_alternatives*>(basis->target)->original;
  return basis;
}

// Four straight half-edges along the box, counter-clockwise in (u, v), each
// given its 2D curve at once; no labels, no fill-ins.
void AddBoxLoop(WriterRecordStore& store, LoopRecord& loop, IOVFace* face, const GeoBox2& box, HalfEdgeRing& ring) {
  loop.made_by_create_surface = 1;
  loop.first_loop = 1;
  const GeoVector2 lo = box.Min();
  const GeoVector2 hi = box.Max();
  const GeoVector2 corners[] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
  const ComPtr<DMSurfaceEval> surface = FaceSurfaceEval(face);
  for (int side = 0; side < 4; ++side) {
    ComPtr<IOVHEdge> hedge = AddHalfEdge(loop.loop.get());
    CoedgeRecord* coedge = MakeLineCoedge(store, surface.get(), corners[side], corners[(side + 1) % 4]);
    loop.coedges.PushBack(coedge);
    coedge->hedge = hedge;
    GivePCurve(*coedge->pcurve, hedge.get());
    ring.Chain(hedge);
  }
}

ComPtr<IOVFace> AddNewFace(IOVShell* shell) {
  ComPtr<IOVFace> face = CreateKernelObject<IOVFace>(CLSID_OVFace);
  CheckCall(shell->AddSubTopo(face.get()), IID_IOVShell);
  return face;
}

// A face whose basis gives no kernel surface (a flat ring, data that does not
// hold together) is left out of the shell: every point of its loops and edges
// would come from its surface. Its loops are skipped until the next face.
bool GiveFaceSurface(IOVShell* shell, ComPtr<IOVFace>& face, const ComPtr<IOVGeoSurface3>& surface) {
  if (!surface) {
    CheckCall(shell->RemoveSubTopo(face.get()), IID_IOVShell);
    face.Reset();
    return false;
  }
  CheckCall(face->SetGeometry(QueryKernel<DMSurfaceEval>(surface).get()), IID_IOVFace);
  return true;
}

}  // namespace

bool COleDMWriter::CreateSurface(const surface_data* surface) {
  const surface_data& data = Deref(surface);
  no_3d_boundary_ = 1;
  split_parameter_ = 0;
  face_planar_ = 0;
  periodic_kind_ = 0;
  has_parameter_transform_ = 0;
  range_from_surface_ = 1;
  first_loop_pending_ = 1;

  IOVShell* shell = Use(shell_);
  face_ = AddNewFace(shell);
  if (!GiveFaceSurface(shell, face_, CreateKernelSurfaceFromData(data))) {
    first_loop_pending_ = 0;
    return false;
  }

  const GeoVector2 min{data.u_min, data.v_min};
  const GeoVector2 max{data.u_max, data.v_max};
  SetFaceExtents(face_.get(), min, max);
  face_box_ = GeoBox2::FromPoints(min, max);

  BeginLoop();
  HalfEdgeRing ring{first_hedge_, last_hedge_};
  AddBoxLoop(store_, Deref(current_loop_), face_.get(), face_box_, ring);
  EndLoop();
  return true;
}

void COleDMWriter::BeginFace(curve_bounded_surface* face, bool no_3d_boundary) {
  const curve_bounded_surface& neutral = Deref(face);
  no_3d_boundary_ = no_3d_boundary ? 1 : 0;
  split_parameter_ = 0;
  split_count_ = 0;
  face_planar_ = 0;
  periodic_kind_ = 0;
  has_parameter_transform_ = 0;
  range_from_surface_ = 0;
  first_loop_pending_ = 1;
  face_number_ = neutral.head.source_number;
  face_bounds_nothing_ = 0;
  const int code = neutral.basis_surface ? neutral.basis_surface->code : 0;
  if (code == kPlaneCode) {
    face_planar_ = 1;
  } else if (code == kRevolutionCode || code == kTrimmedSurfaceCode || code == kAlternativesCode) {
    periodic_kind_ = 1;
  } else {
    range_from_surface_ = 1;
  }

  // A 2D curve above the kernel's degree would fail its loop half built:
  // the face is left out before it is begun, its loops skipped.
  if (!KernelTakesFaceCurves(neutral)) {
    face_.Reset();
    first_loop_pending_ = 0;
    return;
  }
  IOVShell* shell = Use(shell_);
  face_ = AddNewFace(shell);
  if (!GiveFaceSurface(shell, face_, BuildFaceSurface(neutral))) {
    first_loop_pending_ = 0;
    return;
  }
  if (!face_planar_ && !periodic_kind_) range_from_surface_ = 1;

  LabelEntity(face_.get(), neutral.head.source_number);

  face_box_.MakeEmpty();
  if (range_from_surface_) {
    double u_min = 0.0, u_max = 0.0, v_min = 0.0, v_max = 0.0;
    surface_param_range(RangeSurface(neutral.basis_surface), &u_min, &u_max, &v_min, &v_max);
    SetFaceExtents(face_.get(), {u_min, v_min}, {u_max, v_max});
    face_box_ = GeoBox2::FromPoints({u_min, v_min}, {u_max, v_max});
  }
}

void COleDMWriter::EndFace() {
  if (!range_from_surface_ && face_) SetFaceExtents(face_.get(), face_box_.Min(), face_box_.Max());
  // Its loops come back onto themselves: what the face bounds cannot be
  // drawn, and a host takes no such loop. The solid keeps the face (its
  // edges are its neighbours' too); the reports name it, and the model's
  // outcome counts it left out, as the file server's client counts the line.
  if (face_ && face_bounds_nothing_) {
    vx_fprintf(message_stream(), "\n> face #%d bounds no area on its surface: %s\n", face_number_,
               catia::kNotDrawnMark);
    catia::note_writer_left_out();
    catia::note_undrawn_face(face_number_);
  }
  face_bounds_nothing_ = 0;
  has_parameter_transform_ = 0;
  face_planar_ = 0;
  periodic_kind_ = 0;
  first_loop_pending_ = 0;
  face_transform_ = GeoTransform2{};
  lower_split_transform_ = GeoTransform2{};
  upper_split_transform_ = GeoTransform2{};
  no_3d_boundary_ = 0;
  split_parameter_ = 0;
  split_count_ = 0;
}

}  // namespace ov
