// The kernel writer's construction, part state and the facet operations that
// build no topology.
#include "kernelwriter/ole_dm_writer.h"

#include "kernelwriter/kernel_calls.h"
#include "toolkit/curve_records.h"
#include "toolkit/addin_options.h"

namespace ov {

namespace {

// Axes shorter than this are left as they come.
constexpr double kMinAxisLength = 1e-6;

GeoVector3 DirectionOr(const direction* axis, const GeoVector3& fallback) {
  return axis ? GeoVector3{axis->x, axis->y, axis->z} : fallback;
}

// A DITTO's placement in metres: its axes the columns, divided by the length
// of the first one (as the host's components take them), its origin scaled
// like every other length.
GeoTransform3 InstancePlacement(const transformation_operator_3d& placement, double length_factor) {
  GeoVector3 axes[3] = {DirectionOr(placement.axis1, {1.0, 0.0, 0.0}), DirectionOr(placement.axis2, {0.0, 1.0, 0.0}),
                        DirectionOr(placement.axis3, {0.0, 0.0, 1.0})};
  const double length = Length3(axes[0]);
  if (length > kMinAxisLength)
    for (GeoVector3& axis : axes) axis = DivScalar3(axis, length);
  GeoTransform3 t;
  for (int c = 0; c < 3; ++c) {
    t.matrix.m[3 * c] = axes[c].x;
    t.matrix.m[3 * c + 1] = axes[c].y;
    t.matrix.m[3 * c + 2] = axes[c].z;
  }
  if (placement.local_origin)
    t.translation = Scale3({placement.local_origin->x, placement.local_origin->y, placement.local_origin->z},
                           length_factor);
  return t;
}

// Applies inner first, then outer.
GeoTransform3 Xform3Compose(const GeoTransform3& outer, const GeoTransform3& inner) {
  GeoTransform3 result;
  for (int c = 0; c < 3; ++c) {
    const GeoVector3 column = Mat3MulVec3(outer.matrix, {inner.matrix.m[3 * c], inner.matrix.m[3 * c + 1],
                                                         inner.matrix.m[3 * c + 2]});
    result.matrix.m[3 * c] = column.x;
    result.matrix.m[3 * c + 1] = column.y;
    result.matrix.m[3 * c + 2] = column.z;
  }
  result.translation = Xform3Apply(outer, inner.translation);
  return result;
}

}  // namespace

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
// An instance's geometry is written where the file places it: the instance's
// placement (within those of the instances around it) applies to every point
// and direction until its EndComponent. Every instance is written in full, as
// each becomes a solid of its own.
void COleDMWriter::BeginComponent(std::int32_t, transformation_operator_3d* placement, bool*) {
  GeoTransform3 placed = placement ? InstancePlacement(*placement, length_factor()) : GeoTransform3{};
  if (!component_placements_.empty()) placed = Xform3Compose(component_placements_.back(), placed);
  component_placements_.push_back(placed);
  store_placement(placed);
}

void COleDMWriter::EndComponent() {
  if (!component_placements_.empty()) component_placements_.pop_back();
  if (component_placements_.empty()) {
    clear_placement();
  } else {
    store_placement(component_placements_.back());
  }
}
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
