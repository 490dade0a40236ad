// The kernel writer's construction, part state and the facet operations that
// build no topology.
#include "kernelwriter/ole_dm_writer.h"

#include "kernelwriter/kernel_calls.h"
#include "toolkit/addin_options.h"

namespace ov {

COleDMWriter::COleDMWriter(WriterSolidOwner* owner, bool host_transfer)
    : host_transfer_(host_transfer ? 1 : 0), owner_(owner) {
  InitWriterState(0);
  set_writer_kind(kKernelWriterKind);
  set_mode(kWriterModePart);
  set_open_part_flag(1);
  clear_placement();
  store_init_flags(true, true);
  knit_gap_width_ = read_option_value(kKnitGapWidth, kDefaultKnitGapWidth);
  curves_as_nurbs_ = read_option_int(kConvert3DCurves, 0) > 0 ? 1 : 0;
  ResetPartState();
}

// Members go in reverse order of declaration: the vertices first, then the
// ring ends, face, shell and solid, and last the records.
COleDMWriter::~COleDMWriter() = default;

void COleDMWriter::ResetPartState() {
  vertices_.Restart();
  first_hedge_.Reset();
  last_hedge_.Reset();
  current_loop_ = nullptr;
  face_box_.MakeEmpty();
  face_.Reset();
  range_from_surface_ = 0;
  has_parameter_transform_ = 0;
  face_planar_ = 0;
  periodic_kind_ = 0;
  first_loop_pending_ = 0;
  no_3d_boundary_ = 0;
  split_parameter_ = 0;
  split_count_ = 0;
  face_transform_ = GeoTransform2{};
  lower_split_transform_ = GeoTransform2{};
  upper_split_transform_ = GeoTransform2{};
  shell_.Reset();
  solid_.Reset();
  store_.Clear();
}

void COleDMWriter::Init(bool plane_flag, bool analytic_flag) { store_init_flags(plane_flag, analytic_flag); }

// The tolerance is read again only so that a missing value is written back.
void COleDMWriter::BeginPart() {
  read_option_value(kKnitGapWidth, kDefaultKnitGapWidth);
  ResetPartState();
}

void COleDMWriter::NewPartDocument() {}
void COleDMWriter::SavePart(const char*, bool) {}
void COleDMWriter::EndLoopCurves() {}

ComPtr<DMSolidTopology> COleDMWriter::GetSolidDMInterface() const { return QueryKernel<DMSolidTopology>(solid_); }

// ---- points and directions -----------------------------------------------------

GeoVector3 COleDMWriter::MapWriterPoint(const GeoVector3& point) const {
  const GeoVector3 scaled = Scale3(point, length_factor());
  return placement_active() ? Xform3Apply(placement(), scaled) : scaled;
}

GeoVector3 COleDMWriter::MapWriterDirectionRaw(const GeoVector3& v) const { return Xform3Rotate(placement(), v); }

GeoVector3 COleDMWriter::MapWriterDirection(const GeoVector3& direction) const {
  GeoVector3 result = Scale3(direction, length_factor());
  if (placement_active()) result = MapWriterDirectionRaw(result);
  const double length = Length3(result);
  return length > 1e-6 ? DivScalar3(result, length) : result;
}

// ---- assembly facet ----------------------------------------------------------

void COleDMWriter::BeginAssembly(const char*, const char*, std::int32_t) {}
void COleDMWriter::EndAssembly(const char*, std::int32_t) {}
void COleDMWriter::BeginComponent(std::int32_t, transformation_operator_3d*, bool*) {}
void COleDMWriter::EndComponent() {}
void COleDMWriter::SetTransform(const GeoTransform3& placement) { store_placement(placement); }
void COleDMWriter::EndTransform() { clear_placement(); }

// ---- drawing facet -----------------------------------------------------------

void COleDMWriter::NewDrawing() {}
void COleDMWriter::SaveDrawing(const char*) {}
void COleDMWriter::AddLine(line*) {}
void COleDMWriter::AddPoint(cartesian_point*) {}
void COleDMWriter::AddPolyline(polyline*) {}
void COleDMWriter::CreateView(const void*, double, double) {}
void COleDMWriter::SelectView(const char*) {}
void COleDMWriter::UpdateDrawing() {}
int COleDMWriter::EndEntity() { return 0; }
void COleDMWriter::SetDrawingValues(std::int32_t, std::int32_t) {}
void COleDMWriter::SetColour(int) {}
void COleDMWriter::AddArc(circle*, cartesian_point*, cartesian_point*) {}
void COleDMWriter::AddCircle(circle*) {}
void COleDMWriter::AddSpline(const std::int32_t*, const double*, const double*) {}
void COleDMWriter::AddPolylineSet(select_ref*) {}
void COleDMWriter::SetDocumentModes() {}
void COleDMWriter::AddNote(const char*, double, double, double, double, const char*, std::intptr_t) {}
void COleDMWriter::SetLayer(int) {}
void COleDMWriter::AddAnnotation(select_ref*) {}

}  // namespace ov
