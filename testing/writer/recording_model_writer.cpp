/*
 * Implements the recording writer. Each override appends one WriterCall through Record and fills
 * only the argument lists that call takes. Calls that must answer give back the value set on the
 * writer. Array arguments are copied with CopyOf while the call is still running. Init,
 * NewDrawing, SetTransform and EndTransform also pass their data to the base class, so its state
 * follows the calls. Names, Count and Find scan calls_ in call order.
 */
#include "testing/recording_model_writer.h"

#include <algorithm>
#include <utility>

namespace ov::testing {
namespace {

// Answers nullopt for a null pointer, so a test can tell a null argument apart from any text, an
// empty one included.
std::optional<std::string> TextOf(const char* text) {
  if (text == nullptr) return std::nullopt;
  return std::string(text);
}

// A copy of count doubles; empty for a null array or a count below 1.
std::vector<double> CopyOf(const double* values, std::int64_t count) {
  // A negative count, for instance from a spline header, would make values + count point before
  // the array, so it is treated like a null array.
  if (values == nullptr || count <= 0) return {};
  return std::vector<double>(values, values + count);
}

}  // namespace

std::vector<std::string> RecordingModelWriter::Names() const {
  std::vector<std::string> names;
  names.reserve(calls_.size());
  for (const WriterCall& call : calls_) names.push_back(call.name);
  return names;
}

std::size_t RecordingModelWriter::Count(std::string_view name) const {
  // count_if answers a signed difference that is never negative here, so the cast keeps its value.
  return static_cast<std::size_t>(
      std::count_if(calls_.begin(), calls_.end(), [&](const WriterCall& call) { return call.name == name; }));
}

const WriterCall* RecordingModelWriter::Find(std::string_view name, std::size_t n) const {
  for (const WriterCall& call : calls_) {
    if (call.name != name) continue;
    // n counts down over matching calls only. For example, Find("EndFace", 1) passes over the
    // first EndFace and answers the second one.
    if (n == 0) return &call;
    --n;
  }
  return nullptr;
}

WriterCall& RecordingModelWriter::Record(std::string name) {
  // The reference stays valid only until the next Record, because calls_ may reallocate then. Each
  // override therefore finishes filling its call before it returns.
  WriterCall& call = calls_.emplace_back();
  call.name = std::move(name);
  return call;
}

// ---- part facet --------------------------------------------------------------

void RecordingModelWriter::Init(bool plane_flag, bool analytic_flag) {
  // The bools are stored as 0 or 1 in argument order, and the flags are then passed to the base
  // class.
  Record("Init").integers = {plane_flag, analytic_flag};
  store_init_flags(plane_flag, analytic_flag);
}

void RecordingModelWriter::BeginPart() { Record("BeginPart"); }
void RecordingModelWriter::NewPartDocument() { Record("NewPartDocument"); }

void RecordingModelWriter::SavePart(const char* file_name, bool only_part) {
  WriterCall& call = Record("SavePart");
  call.texts = {TextOf(file_name)};
  call.integers = {only_part};
}

void RecordingModelWriter::BeginBody() { Record("BeginBody"); }
void RecordingModelWriter::EndBody() { Record("EndBody"); }

void RecordingModelWriter::BeginFace(curve_bounded_surface* face, bool no_3d_boundary) {
  WriterCall& call = Record("BeginFace");
  // Only the address is kept; the face is not read.
  call.records = {face};
  call.integers = {no_3d_boundary};
}

void RecordingModelWriter::EndFace() { Record("EndFace"); }
void RecordingModelWriter::BeginLoop() { Record("BeginLoop"); }
void RecordingModelWriter::EndLoop() { Record("EndLoop"); }

void RecordingModelWriter::AddLoopCurves(composite_curve* boundary_2d, composite_curve* boundary_3d, bool outer) {
  WriterCall& call = Record("AddLoopCurves");
  call.records = {boundary_2d, boundary_3d};
  call.integers = {outer};
}

void RecordingModelWriter::EndLoopCurves() { Record("EndLoopCurves"); }

bool RecordingModelWriter::CreateSurface(const surface_data* surface) {
  WriterCall& call = Record("CreateSurface");
  call.records = {surface};
  // For a null surface only the null record is kept, and counts, numbers, points and knots stay
  // empty.
  if (surface != nullptr) {
    call.counts = {surface->u_degree,  surface->v_degree,     surface->u_point_count, surface->v_point_count,
                   surface->rational, surface->double_count, surface->u_knot_count,  surface->v_knot_count};
    call.numbers = {surface->u_min, surface->v_min, surface->u_max, surface->v_max};
    // Each array is copied by its own count, so a null array or a count below 1 leaves its list
    // empty without failing the call.
    call.points = CopyOf(surface->points, surface->double_count);
    call.knots = CopyOf(surface->u_knots, surface->u_knot_count);
    call.knots_v = CopyOf(surface->v_knots, surface->v_knot_count);
  }
  // The set answer is returned whatever was passed, a null surface included.
  return create_surface_result_;
}

// ---- drawing facet -----------------------------------------------------------

void RecordingModelWriter::NewDrawing() {
  Record("NewDrawing");
  // The drawing mode is set on the base state after the call is recorded.
  set_mode(kWriterModeDrawing);
}

void RecordingModelWriter::SaveDrawing(const char* base_name) { Record("SaveDrawing").texts = {TextOf(base_name)}; }
void RecordingModelWriter::AddLine(line* entity) { Record("AddLine").records = {entity}; }
void RecordingModelWriter::AddPoint(cartesian_point* entity) { Record("AddPoint").records = {entity}; }
void RecordingModelWriter::AddPolyline(polyline* entity) { Record("AddPolyline").records = {entity}; }

void RecordingModelWriter::CreateView(const void* view, double a, double b) {
  WriterCall& call = Record("CreateView");
  call.records = {view};
  call.numbers = {a, b};
}

void RecordingModelWriter::SelectView(const char* view_name) { Record("SelectView").texts = {TextOf(view_name)}; }
void RecordingModelWriter::UpdateDrawing() { Record("UpdateDrawing"); }

int RecordingModelWriter::EndEntity() {
  Record("EndEntity");
  return end_entity_result_;
}

void RecordingModelWriter::SetDrawingValues(std::int32_t first, std::int32_t second) {
  Record("SetDrawingValues").integers = {first, second};
}

void RecordingModelWriter::SetColour(int colour) { Record("SetColour").integers = {colour}; }

void RecordingModelWriter::AddArc(circle* entity, cartesian_point* first_trim, cartesian_point* second_trim) {
  Record("AddArc").records = {entity, first_trim, second_trim};
}

void RecordingModelWriter::AddCircle(circle* entity) { Record("AddCircle").records = {entity}; }

void RecordingModelWriter::AddSpline(const std::int32_t header[4], const double* knots, const double* points) {
  WriterCall& call = Record("AddSpline");
  // Without a header the lengths of knots and points are unknown, so only the call's name is
  // recorded.
  if (header == nullptr) return;
  call.counts = {header[0], header[1], header[2], header[3]};
  // Widened to 64 bits so that 3 * point_count cannot overflow. For example, a header of {a, 4, 6,
  // b} copies 10 knots and 18 point doubles.
  const std::int64_t order = header[1];
  const std::int64_t point_count = header[2];
  call.knots = CopyOf(knots, point_count + order);
  call.points = CopyOf(points, 3 * point_count);
}

void RecordingModelWriter::AddPolylineSet(select_ref* entity) { Record("AddPolylineSet").records = {entity}; }
void RecordingModelWriter::SetDocumentModes() { Record("SetDocumentModes"); }

void RecordingModelWriter::AddNote(const char* text, double a, double b, double c, double d,
                                   const char* second_text, std::intptr_t value) {
  WriterCall& call = Record("AddNote");
  call.texts = {TextOf(text), TextOf(second_text)};
  call.numbers = {a, b, c, d};
  // intptr_t fits in int64_t on the platforms this targets, so the value is kept whole.
  call.integers = {static_cast<std::int64_t>(value)};
}

void RecordingModelWriter::SetLayer(int layer) { Record("SetLayer").integers = {layer}; }
void RecordingModelWriter::AddAnnotation(select_ref* annotation) { Record("AddAnnotation").records = {annotation}; }

// ---- assembly facet ----------------------------------------------------------

void RecordingModelWriter::BeginAssembly(const char* name, const char* short_name, std::int32_t flag) {
  WriterCall& call = Record("BeginAssembly");
  call.texts = {TextOf(name), TextOf(short_name)};
  call.integers = {flag};
}

void RecordingModelWriter::EndAssembly(const char* name, std::int32_t flag) {
  WriterCall& call = Record("EndAssembly");
  call.texts = {TextOf(name)};
  call.integers = {flag};
}

void RecordingModelWriter::BeginComponent(std::int32_t detail_number, transformation_operator_3d* placement,
                                          bool* already_written) {
  WriterCall& call = Record("BeginComponent");
  call.records = {placement};
  call.integers = {detail_number};
  // Only DITTO details (numbered) can have been written before.
  const bool written = detail_number >= 0 && !written_details_.insert(detail_number).second;
  // The number is marked even when the caller passed no place for the answer.
  if (already_written != nullptr) *already_written = written;
}

void RecordingModelWriter::EndComponent() { Record("EndComponent"); }

void RecordingModelWriter::SetTransform(const GeoTransform3& placement) {
  // The placement is copied into the call and also given to the base class.
  Record("SetTransform").transform = placement;
  store_placement(placement);
}

void RecordingModelWriter::EndTransform() {
  Record("EndTransform");
  // The placement is cleared after the call is recorded.
  clear_placement();
}

}  // namespace ov::testing
