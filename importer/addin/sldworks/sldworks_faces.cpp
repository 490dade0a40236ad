// The SolidWorks writer's faces: forwarded to the inner kernel writer, or
// written straight into the host body as B-spline surfaces trimmed by their
// parameter-space loops.
#include <memory>
#include <string>
#include <vector>

#include "kernel/variant_vectors.h"
#include "host_calls.h"
#include "sldworks/sldworks_writer.h"
#include "toolkit/curve_ends.h"
#include "toolkit/entity_release.h"
#include "toolkit/face_boundaries.h"
#include "toolkit/nurbs_conversion.h"
#include "toolkit/report_files.h"
#include "transfer/trimming_curves.h"
#include "writer/data_builders.h"

namespace ov {

namespace {

struct SurfaceDataFree {
  void operator()(surface_data* data) const { free_surface_data(data); }
};
using SurfaceData = std::unique_ptr<surface_data, SurfaceDataFree>;

struct CurveDataFree {
  void operator()(curve_data* data) const { free_curve_data(data); }
};
using CurveData = std::unique_ptr<curve_data, CurveDataFree>;

// A converted record, released only when the conversion made it for us.
template <class Record, Record* (*Release)(Record*)>
class Converted {
 public:
  Converted(Record* record, int flag) : record_(record), owned_(record && flag == 0) {}
  Converted(const Converted&) = delete;
  Converted& operator=(const Converted&) = delete;
  Converted(Converted&& other) noexcept : record_(other.record_), owned_(other.owned_) { other.owned_ = false; }
  ~Converted() {
    if (owned_) Release(record_);
  }
  Record* get() const { return record_; }

 private:
  Record* record_;
  bool owned_;
};
using ConvertedSurface = Converted<nurbs_surface, libere_nurbs_surface>;
using ConvertedCurve = Converted<nurbs_curve, libere_nurbs_curve>;

ConvertedSurface SurfaceToNurbs(const select_ref* surface) {
  int flag = -1;
  nurbs_surface* record = surface ? surface_to_nurbs(surface, &flag) : nullptr;
  return ConvertedSurface(record, flag);
}

ConvertedCurve CurveToNurbs(const select_ref* curve) {
  int flag = -1;
  nurbs_curve* record = curve ? curve_to_nurbs(curve, &flag) : nullptr;
  return ConvertedCurve(record, flag);
}

// Whether the arrays hold what their counts say (the walker's data comes
// from CATIA files).
bool HoldsTogether(const surface_data& data) {
  return data.u_knot_count >= 0 && data.v_knot_count >= 0 && data.double_count >= 0 &&
         (data.u_knots || data.u_knot_count == 0) && (data.v_knots || data.v_knot_count == 0) &&
         (data.points || data.double_count == 0);
}

// A B-spline surface of the host body: the header gives the v order first,
// then the u order, the v and u point counts and 3 + the rational flag.
ComPtr<HostSurface> MakeHostSurface(HostBody* body, const surface_data& data, HRESULT& hr) {
  const std::int32_t header[8] = {data.v_degree + 1, data.u_degree + 1, data.v_point_count, data.u_point_count, 0,
                                  0, 3 + data.rational, 0};
  OwnedVariant header_array, u_knots, v_knots, points;
  LongsToVariant(header, header_array.Put());
  DoublesToVariant({data.u_knots, static_cast<std::size_t>(data.u_knot_count)}, u_knots.Put());
  DoublesToVariant({data.v_knots, static_cast<std::size_t>(data.v_knot_count)}, v_knots.Put());
  DoublesToVariant({data.points, static_cast<std::size_t>(data.double_count)}, points.Put());
  ComPtr<HostSurface> surface;
  hr = body->CreateBSplineSurface(header_array.get(), u_knots.get(), v_knots.get(), points.get(), surface.Put());
  return surface;
}

// The box as the host takes it: u min, u max, v min, v max.
void MakeBoxArray(OwnedVariant& out, double u_min, double u_max, double v_min, double v_max) {
  const double box[4] = {u_min, u_max, v_min, v_max};
  DoublesToVariant(box, out.Put());
}

// One curve into the loop's tables: a polyline of degree 1 goes as one
// straight entry per segment, anything else as itself. False when the curve
// has no usable B-spline form.
bool AppendCurve(TrimmingTables& tables, const nurbs_curve& curve) {
  const CurveData data(bspline2d_to_curve_data(&curve));
  if (!data) return false;
  TrimmingCurve entry;
  entry.order = curve.degree + 1;
  entry.dimension = 2;
  entry.knots.assign(data->knots, data->knots + data->knot_count);
  entry.poles.assign(data->points, data->points + 2 * (data->double_count / 2));
  for (const TrimmingCurve& piece : SplitPolyline(std::move(entry))) tables.Append(piece);
  return true;
}

void ReportFace(const char* text, const char* label) {
  const std::string line = std::string(text) + (label ? label : "") + " ";
  write_log_line(line.c_str());
}

}  // namespace

void CSldWorksWriter::BeginFace(curve_bounded_surface* face, bool no_3d_boundary) {
  if (inner_) {
    inner_->BeginFace(face, no_3d_boundary);
    return;
  }
  surface_.Reset();
  loop_curves_.clear();
  // Each face trims on its own: one refused face does not send the faces
  // after it untrimmed.
  trim_ok_ = 1;
  face_label_ = face ? face->head.label : nullptr;
  face_box_ = FaceParameterBox{};
  outer_clockwise_ = false;
  if (!face) return;
  const ConvertedSurface nurbs = SurfaceToNurbs(face->basis_surface);
  surface_param_range(face->basis_surface, &face_box_.u_min, &face_box_.u_max, &face_box_.v_min, &face_box_.v_max);
  if (!nurbs.get()) return;
  const SurfaceData data(nurbs_surface_to_surface_data(nurbs.get(), *this));
  if (!data || !HoldsTogether(*data)) return;
  HRESULT hr = S_OK;
  ComPtr<HostSurface> surface = MakeHostSurface(Use(body_), *data, hr);
  CheckHost<HostBody>(hr);
  surface_ = std::move(surface);
}

void CSldWorksWriter::BeginLoop() {
  if (inner_) {
    inner_->BeginLoop();
    return;
  }
  loop_curves_.clear();
}

void CSldWorksWriter::AddLoopCurves(composite_curve* boundary_2d, composite_curve* boundary_3d, bool outer) {
  if (inner_) {
    inner_->AddLoopCurves(boundary_2d, boundary_3d, outer);
    return;
  }
  if (!boundary_2d) return;
  orient_curve_chain(boundary_2d);
  // The area is positive for a clockwise chain. The outer loop keeps the way
  // the file runs it: the host takes a face's outside as its surface's
  // normal where the loop runs counter-clockwise about it, against it where
  // clockwise, which is the side the CATIA face says (its normal times its
  // loop's turning); the faces are not turned later on this road. Holes run
  // the other way round from it.
  const double area = composite_curve_area(boundary_2d);
  if (outer) {
    outer_clockwise_ = area > 0.0;
  } else if (outer_clockwise_ ? area > 0.0 : area < 0.0) {
    reverse_composite_curve(boundary_2d);
  }
  for (int k = 0; k < boundary_2d->segment_count; ++k) {
    if (select_ref* curve = boundary_segment_curve(boundary_2d, k)) loop_curves_.push_back(curve);
  }
}

void CSldWorksWriter::EndLoopCurves() {
  if (inner_) inner_->EndLoopCurves();
}

void CSldWorksWriter::EndLoop() {
  if (inner_) {
    inner_->EndLoop();
    return;
  }
  SendTrimmingLoop();
  loop_curves_.clear();
}

// A loop the host refuses, or one with a curve that has no B-spline form,
// leaves the face to be made over its whole parameter box.
void CSldWorksWriter::SendTrimmingLoop() {
  if (!surface_ || loop_curves_.empty()) return;
  TrimmingTables tables;
  for (const select_ref* curve : loop_curves_) {
    const ConvertedCurve nurbs = CurveToNurbs(curve);
    if (!nurbs.get() || !AppendCurve(tables, *nurbs.get())) {
      trim_ok_ = 0;
      return;
    }
  }
  VARIANT_BOOL accepted = VARIANT_FALSE;
  const HRESULT hr = AddTrimmingLoop(*surface_.get(), tables, &accepted);
  if (FAILED(hr) || accepted == VARIANT_FALSE) trim_ok_ = 0;
}

void CSldWorksWriter::EndFace() {
  if (inner_) {
    inner_->EndFace();
    return;
  }
  FinishFace();
  surface_.Reset();
}

void CSldWorksWriter::FinishFace() {
  if (!surface_) {
    // The basis surface has no B-spline form the host could take.
    ReportFace("Error : can't create surface #", face_label_);
    return;
  }
  if (trim_ok_) {
    LONG status = 0;
    CheckHost<HostBody>(Use(body_)->CreateFace(&status));
    if (status != 1) ReportFace("Error : can't create surface #", face_label_);
    return;
  }
  ReportFace("Error : can't create trim surface #", face_label_);
  OwnedVariant box;
  MakeBoxArray(box, face_box_.u_min, face_box_.u_max, face_box_.v_min, face_box_.v_max);
  VARIANT_BOOL created = VARIANT_FALSE;
  CheckHost<HostBody>(Use(body_)->CreateUntrimmedFace(0, 0, box.get(), &created));
}

bool CSldWorksWriter::CreateSurface(const surface_data* surface) {
  if (inner_) return inner_->CreateSurface(surface);
  if (!surface || !HoldsTogether(*surface)) return false;
  HostBody* body = Use(body_);
  HRESULT hr = S_OK;
  const ComPtr<HostSurface> made = MakeHostSurface(body, *surface, hr);
  if (FAILED(hr) || !made) return false;
  OwnedVariant box;
  MakeBoxArray(box, surface->u_min, surface->u_max, surface->v_min, surface->v_max);
  VARIANT_BOOL created = VARIANT_FALSE;
  hr = body->CreateUntrimmedFace(-1, -1, box.get(), &created);
  return SUCCEEDED(hr) && created != VARIANT_FALSE;
}

}  // namespace ov
