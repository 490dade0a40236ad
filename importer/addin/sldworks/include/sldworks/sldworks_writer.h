#pragma once
// CSldWorksWriter: the model writer that turns one CATIA model into the host's
// documents: a part document per part, an assembly document per assembly
// level that ends with more than one component, and (on a drawing road of its
// own) a drawing document.
//
// Faces reach the host in one of two ways. With the option UseOLEDM2SW on,
// every body is built in the kernel by an inner COleDMWriter and the finished
// solid is rebuilt in the host when the body ends; with it off, faces are
// written straight into the part's host body as trimmed B-spline surfaces.
//
// Every failing host call raises a KernelCallError carrying its HRESULT and
// the interface called; a needed host object that is missing raises E_POINTER.
// Nothing here catches: the error ends the import at its entry.
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kernelwriter/ole_dm_writer.h"
#include "platform/com_ptr.h"
#include "platform/host.h"
#include "writer/model_writer.h"

namespace ov {

// The writer kind of the SolidWorks writer in the common writer state.
inline constexpr std::int32_t kSldWorksWriterKind = 1;

// The tolerance a body's transfer works to: the knit gap, or 1e-6 when the
// user asked for none (0 or less), which leaves the host's own tolerance.
double TransferTolerance(double knit_gap_width);

// What a component's document has become so far.
inline constexpr std::int32_t kComponentNotWritten = 0;
inline constexpr std::int32_t kComponentPart = 1;
inline constexpr std::int32_t kComponentAssembly = 2;

// One detail as written to a document: looked up again by its index and
// mirror sense, so that a detail met twice is written once.
struct ComponentRecord {
  std::int32_t index = -1;
  std::uint8_t mirrored = 0;
  std::int32_t document_kind = kComponentNotWritten;
  std::string file_name;  // empty until the component's document is saved
};

// One placement of a component in its assembly level. The 16 doubles are what
// SetComponentTransform receives: X, Y and Z axes, origin, scale and three
// trailing values of the host's own (left 0).
struct ComponentInstance {
  ComponentRecord* record = nullptr;
  std::uint8_t mirrored = 0;
  double transform[16] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0};
};

// One open assembly: its names, the finished instances (kept in EndComponent
// order; the newest is the last) and the instance being written.
struct AssemblyLevel {
  std::string name;
  std::string short_name;
  std::vector<std::unique_ptr<ComponentInstance>> instances;
  std::unique_ptr<ComponentInstance> pending;
  // Written for a mirrored instance: the mirror image of its detail.
  bool mirrored = false;
};

// The face parameter box: u min, v min, u max, v max.
struct FaceParameterBox {
  double u_min = 0.0;
  double v_min = 0.0;
  double u_max = 0.0;
  double v_max = 0.0;
};

class CSldWorksWriter : public CModelWriter {
 public:
  // host is counted and held for the writer's life. Reads UseOLEDM2SW
  // (default 1, written back when missing); unless it is 0 the faces go
  // through an inner kernel writer.
  explicit CSldWorksWriter(HostApplication* host);
  ~CSldWorksWriter() override;

  // ---- part facet ----
  void Init(bool plane_flag, bool analytic_flag) override;
  void BeginPart() override;
  // Answers nothing through the facet; the new part number is part_number().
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

  // ---- drawing facet (sldworks_drawing.cpp) ----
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
  // SetColour and SetLayer with the answers the facet has no room for: the
  // colour current before the call, and the host's answer to making the layer
  // current.
  std::uint32_t ChangeColour(int colour);
  std::int16_t ChangeLayer(int layer);

  // ---- assembly facet ----
  void BeginAssembly(const char* name, const char* short_name, std::int32_t flag) override;
  void EndAssembly(const char* name, std::int32_t flag) override;
  void BeginComponent(std::int32_t detail_number, transformation_operator_3d* placement,
                      bool* already_written) override;
  void EndComponent() override;
  void SetTransform(const GeoTransform3& placement) override;
  void EndTransform() override;

  // The held host body becomes the body it answers (slot 90); the part makes a
  // feature of it, which receives the body. E_POINTER without a body or part.
  void AddBodyAsFeature();

  // ---- state, for the writer's own callers ----
  COleDMWriter* inner_writer() const { return inner_.get(); }
  HostApplication* host() const { return host_.get(); }
  HostPartDocument* part_document() const { return part_.get(); }
  HostDrawingDocument* drawing_document() const { return drawing_.get(); }
  HostBody* host_body() const { return body_.get(); }
  HostFeature* feature() const { return feature_.get(); }
  std::uint32_t colour() const { return colour_; }
  bool trimming_succeeded() const { return trim_ok_ != 0; }
  const FaceParameterBox& face_box() const { return face_box_; }
  std::size_t loop_curve_count() const { return loop_curves_.size(); }
  std::size_t assembly_depth() const { return levels_.size(); }

 private:
  // What BeginPart clears, without forwarding.
  void ClearPartState();
  // The held documents released (part and drawing).
  void ReleaseDocuments();
  // The modeller the knit tolerance lives in: E_POINTER when the host has none.
  ComPtr<HostModeller> Modeller() const;
  // The record of (index, mirrored): found again for an index of 0 or more,
  // else a new one.
  ComponentRecord* FindOrAddRecord(std::int32_t index, std::uint8_t mirrored, bool& found);
  // A component's file name: "Mirrored_" in front for a mirrored record.
  static std::string ComponentFileName(const ComponentRecord& record, const std::string& name);
  // EndAssembly's three endings. A lone instance of the model is reopened
  // only where it sits at the identity; any other placement takes an
  // assembly, as the placement lives nowhere else.
  void DropEmptyLevel();
  void ReopenSingleInstance();
  void SaveAssemblyDocument();

  // ---- faces written straight into the host body ----
  void SendTrimmingLoop();
  void FinishFace();

  // The kernel writer the faces go through, or none (UseOLEDM2SW 0).
  std::unique_ptr<COleDMWriter> inner_;
  ComPtr<HostApplication> host_;

  // The parameter-space curves of the loop being written, in loop order.
  std::vector<select_ref*> loop_curves_;

  // The face being written straight into the host body.
  ComPtr<HostSurface> surface_;
  std::uint8_t trim_ok_ = 1;
  // The face's outer loop runs clockwise in (u, v): the face's outside is
  // against its surface's normal, and its holes run the other way round.
  bool outer_clockwise_ = false;
  FaceParameterBox face_box_;
  const char* face_label_ = nullptr;

  // The drawing's current colour, 0x00BBGGRR.
  std::uint32_t colour_ = 0;

  ComPtr<HostDrawingDocument> drawing_;
  ComPtr<HostPartDocument> part_;
  ComPtr<HostFeature> feature_;
  ComPtr<HostBody> body_;

  // Open assembly levels, outermost first.
  std::vector<AssemblyLevel> levels_;

  // Every component record of the model (stable addresses: instances point
  // at them) and the look-up of those with an index of 0 or more.
  std::list<ComponentRecord> records_;
  std::map<std::pair<std::int32_t, std::uint8_t>, ComponentRecord*> record_index_;
};

}  // namespace ov
