#pragma once
// COleDMWriter: the model writer that builds the kernel's boundary
// representation from what the neutral-model walker hands it: one OVSolid
// with one OVShell per body, faces, loops, half-edges, edges and vertices of
// the topology server over curves and surfaces of the geometry server, with
// label attributes carrying the CATIA entity numbers.
//
// Two clients make one per model: the OLE D&M server object (which passes
// itself as the owner that receives every finished solid, and no host
// transfer) and the SolidWorks writer (no owner, host transfer on), which
// takes each finished solid through GetSolidDMInterface.
//
// Every kernel call that fails raises a KernelCallError (kernel_calls.h);
// nothing in the writer catches it.
#include <cstdint>
#include <vector>

#include "kernel/dm_eval.h"
#include "kernel/geo_box.h"
#include "kernel/geometry_interfaces.h"
#include "kernel/part_size.h"
#include "kernel/topology_interfaces.h"
#include "kernelwriter/vertex_table.h"
#include "kernelwriter/writer_records.h"
#include "platform/com_ptr.h"
#include "writer/geo_transform.h"
#include "writer/model_writer.h"

namespace ov {

// What receives each finished solid (the OLE D&M server object).
class WriterSolidOwner {
 public:
  virtual void AppendSolid(IOVSolid* solid) = 0;

 protected:
  ~WriterSolidOwner() = default;
};

// The writer kind of the kernel writer in the common writer state.
inline constexpr std::int32_t kKernelWriterKind = 2;

class COleDMWriter : public CModelWriter {
 public:
  // owner may be null; it is not counted and must outlive the writer.
  COleDMWriter(WriterSolidOwner* owner, bool host_transfer);
  ~COleDMWriter() override;

  // ---- part facet ----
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

  // ---- drawing facet: a kernel writer draws nothing ----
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

  // ---- assembly facet: only the placement matters ----
  void BeginAssembly(const char* name, const char* short_name, std::int32_t flag) override;
  void EndAssembly(const char* name, std::int32_t flag) override;
  void BeginComponent(std::int32_t detail_number, transformation_operator_3d* placement,
                      bool* already_written) override;
  void EndComponent() override;
  void SetTransform(const GeoTransform3& placement) override;
  void EndTransform() override;

  // ---- results and settings ----
  // The solid being built as DMSolidTopology, counted; null when there is
  // none or it does not answer that interface.
  ComPtr<DMSolidTopology> GetSolidDMInterface() const;

  // Metres per model length unit, multiplied into every point and length:
  // the conversion's module-wide factor, set once per model.
  double length_factor() const { return unit_factor; }

  bool host_transfer() const { return host_transfer_ != 0; }
  bool curves_as_nurbs() const { return curves_as_nurbs_ != 0; }
  WriterSolidOwner* owner() const { return owner_; }
  // The sewing and vertex tolerance read at construction (KnitGapWidth).
  double knit_gap_width() const { return knit_gap_width_; }
  // The size of the body being built (kernel/part_size.h), from the edges
  // written since it began: the size sewing, reorientation and the drawing
  // take from its finished shell.
  PartSize PartSizeOfBody() const;
  // The knit gap of the body being built, as EndBody knits it: the option
  // as the user set it, the default held to the body's size
  // (PartSize::KnitGap). The host's knit takes the same.
  double KnitGapOfBody() const;

  // Whether the kernel takes an edge curve of this degree. A curve it does
  // not take is named in the messages once, however many coedges share it
  // (one entity left out); the numbers named are the writer's report, not
  // its model, which is why a const writer keeps them.
  bool TakesCurveDegree(int degree, std::int32_t curve_number) const;

  // ---- the writer's point and direction maps ----
  // A point times the length factor, then through the placement while it is
  // active.
  GeoVector3 MapWriterPoint(const GeoVector3& point) const;
  // A direction times the length factor, then turned by the placement's
  // matrix while it is active, normalised when longer than 1e-6.
  GeoVector3 MapWriterDirection(const GeoVector3& direction) const;
  // The placement's matrix applied to v.
  GeoVector3 MapWriterDirectionRaw(const GeoVector3& v) const;

  // ---- surface construction ----
  // A kernel NURBS surface from surface data (orders = degrees + 1, u
  // running fastest); the data's points are used as they are.
  ComPtr<IOVGeoSurface3> CreateKernelSurfaceFromData(const surface_data& data) const;
  // A kernel NURBS surface from a neutral surface, its poles through the
  // point map. Null when the surface has no B-spline form.
  ComPtr<IOVGeoSurface3> CreateNurbsKernelSurface(const select_ref& surface) const;
  // The kernel surface of a face (counted), choosing a plane, cylinder or cone
  // where the basis allows it and setting the face's parameter transforms;
  // null when the basis yields none.
  ComPtr<IOVGeoSurface3> BuildFaceSurface(const curve_bounded_surface& face);
  // Relates a source surface's (u, v) to the (u, v) of an analytic kernel
  // surface built for it: split count 1 and one transform (both entries the
  // same), or split count 2 and two transforms, the second for source u from
  // 1 on. Each transform takes the source (u, v) as they are. swapped is set
  // when the source u runs around the axis.
  void MatchAnalyticParameters(const select_ref& source, const GeoVector3& axis, DMSurfaceEval* kernel_surface,
                               bool& swapped, std::int32_t& split_count, GeoTransform2 transforms[2]) const;

 protected:
  // The part state as BeginPart leaves it.
  void ResetPartState();

  // BuildFaceSurface's analytic cases. A revolution with a source surface
  // (an alternative form) takes its parameter transforms from that source.
  ComPtr<IOVGeoSurface3> BuildPlaneSurface(const plane& flat);
  ComPtr<IOVGeoSurface3> BuildRevolutionSurface(const surface_of_revolution* revolution,
                                                const rectangular_trimmed_surface* trimmed, const select_ref* source);

  // Record store and the options read at construction.
  WriterRecordStore store_;
  std::uint8_t host_transfer_ = 0;
  std::uint8_t curves_as_nurbs_ = 0;
  WriterSolidOwner* owner_ = nullptr;
  double knit_gap_width_ = 1e-4;
  // The placements of the DITTO instances being written, outermost first,
  // each composed with those around it.
  std::vector<GeoTransform3> component_placements_;

  // The body and face being built.
  ComPtr<IOVSolid> solid_;
  ComPtr<IOVShell> shell_;
  ComPtr<IOVFace> face_;
  GeoBox2 face_box_;
  std::uint8_t range_from_surface_ = 0;
  std::uint8_t has_parameter_transform_ = 0;
  std::uint8_t face_planar_ = 0;
  std::uint8_t periodic_kind_ = 0;
  std::uint8_t first_loop_pending_ = 0;
  GeoTransform2 face_transform_;
  std::uint8_t no_3d_boundary_ = 0;
  std::uint8_t split_parameter_ = 0;
  std::int32_t split_count_ = 0;
  GeoTransform2 lower_split_transform_;
  GeoTransform2 upper_split_transform_;
  // The face's entity number, and whether its first loop encloses no area
  // in (u, v): such a face has no side to draw, which the reports say.
  std::int32_t face_number_ = 0;
  std::uint8_t face_bounds_nothing_ = 0;

  // The loop being built and the ends of its half-edge ring.
  LoopRecord* current_loop_ = nullptr;
  ComPtr<IOVHEdge> first_hedge_;
  ComPtr<IOVHEdge> last_hedge_;

  VertexTable vertices_;
  // The edge curves named in the messages as left out (TakesCurveDegree).
  mutable std::vector<std::int32_t> curves_left_out_;
};

}  // namespace ov
