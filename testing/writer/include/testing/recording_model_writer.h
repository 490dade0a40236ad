#pragma once
// A model writer that builds nothing and records every call made on it, in
// order, with a copy of its data, for tests of what drives a writer:
//
//   ov::testing::RecordingModelWriter writer;
//   walk(&writer);
//   EXPECT_EQ(writer.Names(), (std::vector<std::string>{"Init", "BeginAssembly", ...}));
//
// Records are kept by address only (their owner releases them after the
// call); curve, surface and spline arrays are copied, since their owner frees
// them as soon as the call returns. It keeps the common writer state as a
// real writer does (Init flags, drawing mode, placement).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "writer/model_writer.h"

namespace ov::testing {

// One recorded call; each list holds its kind of argument in argument order.
struct WriterCall {
  std::string name;                             // the operation, as in its facet
  std::vector<const void*> records;             // record arguments (null kept)
  std::vector<std::int64_t> integers;           // bool and integer arguments
  std::vector<double> numbers;                  // f64 arguments; a surface's u min, v min, u max, v max
  std::vector<std::optional<std::string>> texts;  // text arguments (nullopt for null)
  // CreateSurface: u degree, v degree, n_u, n_v, rational, double count,
  // u knot count, v knot count. AddSpline: the four header values.
  std::vector<std::int64_t> counts;
  std::vector<double> points;   // surface or spline points
  std::vector<double> knots;    // surface u knots, or spline knots
  std::vector<double> knots_v;  // surface v knots
  std::optional<GeoTransform3> transform;  // SetTransform's argument
};

class RecordingModelWriter : public CModelWriter {
 public:
  RecordingModelWriter() = default;

  const std::vector<WriterCall>& calls() const { return calls_; }
  // The operation names in call order.
  std::vector<std::string> Names() const;
  std::size_t Count(std::string_view name) const;
  // The n-th (from 0) call of that name; null when there are fewer.
  const WriterCall* Find(std::string_view name, std::size_t n = 0) const;
  void ClearCalls() { calls_.clear(); }

  // What CreateSurface answers (true unless set).
  void set_create_surface_result(bool result) { create_surface_result_ = result; }
  // What EndEntity answers (0 unless set).
  void set_end_entity_result(int result) { end_entity_result_ = result; }
  // BeginComponent reports a detail already written when its number was
  // passed before, or is marked here.
  void MarkDetailWritten(std::int32_t detail_number) { written_details_.insert(detail_number); }

  // Part facet.
  void Init(bool plane_flag, bool analytic_flag) override;
  void BeginPart() override;
  void NewPartDocument() override;
  void SavePart(const char* file_name, bool only_part) override;
  void BeginBody() override;
  void EndBody() override;
  void BeginFace(curve_bounded_surface* face, bool no_3d_boundary) override;
  void EndFace() override;
  void BeginLoop() override;
  void EndLoop() override;
  void AddLoopCurves(composite_curve* boundary_2d, composite_curve* boundary_3d, bool outer) override;
  void EndLoopCurves() override;
  bool CreateSurface(const surface_data* surface) override;

  // Drawing facet.
  void NewDrawing() override;
  void SaveDrawing(const char* base_name) override;
  void AddLine(line* entity) override;
  void AddPoint(cartesian_point* entity) override;
  void AddPolyline(polyline* entity) override;
  void CreateView(const void* view, double a, double b) override;
  void SelectView(const char* view_name) override;
  void UpdateDrawing() override;
  int EndEntity() override;
  void SetDrawingValues(std::int32_t first, std::int32_t second) override;
  void SetColour(int colour) override;
  void AddArc(circle* entity, cartesian_point* first_trim, cartesian_point* second_trim) override;
  void AddCircle(circle* entity) override;
  void AddSpline(const std::int32_t header[4], const double* knots, const double* points) override;
  void AddPolylineSet(select_ref* entity) override;
  void SetDocumentModes() override;
  void AddNote(const char* text, double a, double b, double c, double d, const char* second_text,
               std::intptr_t value) override;
  void SetLayer(int layer) override;
  void AddAnnotation(select_ref* annotation) override;

  // Assembly facet.
  void BeginAssembly(const char* name, const char* short_name, std::int32_t flag) override;
  void EndAssembly(const char* name, std::int32_t flag) override;
  void BeginComponent(std::int32_t detail_number, transformation_operator_3d* placement,
                      bool* already_written) override;
  void EndComponent() override;
  void SetTransform(const GeoTransform3& placement) override;
  void EndTransform() override;

 private:
  WriterCall& Record(std::string name);

  std::vector<WriterCall> calls_;
  bool create_surface_result_ = true;
  int end_entity_result_ = 0;
  std::set<std::int32_t> written_details_;
};

}  // namespace ov::testing
