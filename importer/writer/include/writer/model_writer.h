#pragma once
// The abstract model writer the neutral-model walker drives: one facet for
// parts and their bodies, one for 2D drawings, one for assembly structure.
// The facets are pure interfaces whose operations sit in a fixed slot order;
// CModelWriter joins them (in that order) and carries the state every writer
// shares.
//
// Records passed in (faces, curves, points, operators, curve and surface
// data) stay owned by the caller and are released after the call returns; a
// writer copies what it keeps and never releases them.
#include <cstdint>

#include "toolkit/curve_records.h"
#include "toolkit/entity_header.h"
#include "toolkit/surface_records.h"
#include "writer/geo_transform.h"
#include "writer/writer_data.h"

namespace ov {

class CPartWriter {
 public:
  // The walker's plane flag and analytic flag; once per model, first of all.
  virtual void Init(bool plane_flag, bool analytic_flag) = 0;
  // Resets the per-part state and releases what the previous part held.
  virtual void BeginPart() = 0;
  virtual void NewPartDocument() = 0;
  // only_part is set when the model yields exactly one part.
  virtual void SavePart(const char* file_name, bool only_part) = 0;
  virtual void BeginBody() = 0;
  virtual void EndBody() = 0;
  // The basis surface comes from the face itself; no_3d_boundary is set when
  // the outer boundary has no usable 3D curves.
  virtual void BeginFace(curve_bounded_surface* face, bool no_3d_boundary) = 0;
  virtual void EndFace() = 0;
  virtual void BeginLoop() = 0;
  virtual void EndLoop() = 0;
  // The loop's parameter-space chain and, when present, its 3D counterpart
  // segment by segment; either may be null.
  virtual void AddLoopCurves(composite_curve* boundary_2d, composite_curve* boundary_3d,
                             bool outer) = 0;
  virtual void EndLoopCurves() = 0;
  // False when the surface was not made: the one failure a writer reports.
  virtual bool CreateSurface(const surface_data* surface) = 0;

 protected:
  ~CPartWriter() = default;
};

class CDrawingWriter {
 public:
  // Creates the drawing document and switches the writer to drawing mode.
  virtual void NewDrawing() = 0;
  virtual void SaveDrawing(const char* base_name) = 0;
  virtual void AddLine(line* entity) = 0;
  virtual void AddPoint(cartesian_point* entity) = 0;
  virtual void AddPolyline(polyline* entity) = 0;
  virtual void CreateView(const void* view, double a, double b) = 0;
  virtual void SelectView(const char* view_name) = 0;
  virtual void UpdateDrawing() = 0;
  // Closes the entity just added; the walker hands its result on as its own.
  virtual int EndEntity() = 0;
  virtual void SetDrawingValues(std::int32_t first, std::int32_t second) = 0;
  virtual void SetColour(int colour) = 0;
  virtual void AddArc(circle* entity, cartesian_point* first_trim,
                      cartesian_point* second_trim) = 0;
  virtual void AddCircle(circle* entity) = 0;
  // header = {3, order, point count, 0}; point count + order knots; three
  // doubles per point, already scaled and placed.
  virtual void AddSpline(const std::int32_t header[4], const double* knots, const double* points) = 0;
  virtual void AddPolylineSet(select_ref* entity) = 0;
  virtual void SetDocumentModes() = 0;
  // a to d are lengths in model units.
  virtual void AddNote(const char* text, double a, double b, double c, double d, const char* second_text,
                       std::intptr_t value) = 0;
  // 0 geometry, 1 dimension, 2 construction, 3 text.
  virtual void SetLayer(int layer) = 0;
  virtual void AddAnnotation(select_ref* annotation) = 0;

 protected:
  ~CDrawingWriter() = default;
};

class CAssemblyWriter {
 public:
  virtual void BeginAssembly(const char* name, const char* short_name, std::int32_t flag) = 0;
  // Closes the level opened last; name may be null.
  virtual void EndAssembly(const char* name, std::int32_t flag) = 0;
  // detail_number -1 and a null operator for a part that is no DITTO
  // instance. already_written comes back set when the detail was written
  // before; nothing is written for it then.
  virtual void BeginComponent(std::int32_t detail_number, transformation_operator_3d* placement,
                              bool* already_written) = 0;
  virtual void EndComponent() = 0;
  virtual void SetTransform(const GeoTransform3& placement) = 0;
  virtual void EndTransform() = 0;

 protected:
  ~CAssemblyWriter() = default;
};

// The model's length factor: metres per length unit of the model being
// converted, times the user's scale. The conversion sets it once per model
// (1.0 until then); the walker and the writers multiply every length by it.
extern double unit_factor;

// Output mode of a writer.
inline constexpr std::int32_t kWriterModeDrawing = 2;
inline constexpr std::int32_t kWriterModePart = 3;

class CModelWriter : public CPartWriter, public CDrawingWriter, public CAssemblyWriter {
 public:
  // Sits in the part facet's table right after its last operation.
  virtual ~CModelWriter() = default;

  CModelWriter(const CModelWriter&) = delete;
  CModelWriter& operator=(const CModelWriter&) = delete;

  std::int32_t writer_kind() const { return writer_kind_; }
  std::int32_t mode() const { return mode_; }
  void set_mode(std::int32_t mode) { mode_ = mode; }
  std::uint8_t open_part_flag() const { return open_part_flag_; }
  void set_open_part_flag(std::uint8_t flag) { open_part_flag_ = flag; }
  bool placement_active() const { return placement_active_ != 0; }
  const GeoTransform3& placement() const { return placement_; }
  std::int32_t part_number() const { return part_number_; }
  void set_part_number(std::int32_t number) { part_number_ = number; }
  bool plane_flag() const { return plane_flag_ != 0; }
  bool analytic_flag() const { return analytic_flag_ != 0; }
  // The documents this writer saved (parts, assemblies, drawings); a writer
  // that keeps its results in memory saves none.
  int documents_saved() const { return documents_saved_; }

  // p (x, y, z) times the length factor, then through the placement while
  // one is active.
  void scale_point(double p[3]) const;

 protected:
  CModelWriter() { InitWriterState(0); }

  // The common part of every writer's construction.
  void InitWriterState(std::int32_t kind);
  void set_writer_kind(std::int32_t kind) { writer_kind_ = kind; }
  // What Init stores.
  void store_init_flags(bool plane_flag, bool analytic_flag);
  // What SetTransform and EndTransform do to the common state.
  void store_placement(const GeoTransform3& placement);
  void clear_placement() { placement_active_ = 0; }
  void count_saved_document() { ++documents_saved_; }

 private:
  std::int32_t writer_kind_ = 0;
  int documents_saved_ = 0;
  std::int32_t mode_ = kWriterModePart;
  std::uint8_t open_part_flag_ = 1;
  std::uint8_t placement_active_ = 0;
  GeoTransform3 placement_;
  std::int32_t part_number_ = 0;
  std::uint8_t plane_flag_ = 1;
  std::uint8_t analytic_flag_ = 1;
};

}  // namespace ov
