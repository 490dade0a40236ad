// Curves and points as drawing entities (drawing mode only), and the
// attributes a curve select passes to its record.
#include <cmath>
#include <cstdint>
#include <vector>

#include "catia/model_walker.h"
#include "toolkit/entity_release.h"
#include "toolkit/knot_vectors.h"
#include "toolkit/nurbs_conversion.h"
#include "walker_state.h"

namespace ov::catia {
namespace {

// Two trim points closer than this in both x and y count as one point, so the curve is drawn as a
// full circle.
constexpr double kTrimTolerance = 1e-8;

bool drawing(const CModelWriter* writer) { return writer->mode() == kWriterModeDrawing; }

// The point of a trim block (two trimming selects), if it has one.
cartesian_point* trim_point(trimming_select* block) {
  // block points at two trimming selects side by side. The first one that is a point with a
  // non-null point is taken.
  if (block == nullptr) return nullptr;
  for (int i = 0; i < 2; ++i)
    if (block[i].kind == trimming_select::kPoint && block[i].point != nullptr) return block[i].point;
  return nullptr;
}

// With fils_de_102 at 1, curve records take colour, weight and font from their select.
bool inherits_graphics() { return detail::walker_conf().fils_de_102 == 1; }

void pass_first(entity_header* record, const entity_header& select) {
  // A negative aux1 on the record is kept; any other value is replaced by the select's.
  if (record->aux1 >= 0) record->aux1 = select.aux1;
}

void pass_graphics(entity_header* record, const entity_header& select) {
  if (inherits_graphics()) {
    record->colour = select.colour;
    record->line_weight = select.line_weight;
    record->line_font = select.line_font;
  }
}

// Unlike pass_graphics, these are copied with no setting to check.
void pass_aux(entity_header* record, const entity_header& select) {
  record->aux2 = select.aux2;
  record->aux4 = select.aux4;
  record->aux5 = select.aux5;
}

// The rational B-spline form of a spline curve drawn as one spline.
int draw_nurbs(const nurbs_curve* nurbs, CModelWriter* writer) {
  const int n = nurbs->control_point_count;
  const std::vector<double> knots = curve_knot_vector(nurbs_curve::kCode, nurbs);
  // An empty knot vector, or a null control point below, draws nothing and returns 0.
  if (knots.empty()) return 0;
  std::vector<double> points;
  points.reserve(3 * static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const cartesian_point* q = nurbs->control_points[i];
    if (q == nullptr) return 0;
    double xyz[3] = {q->x, q->y, q->z};
    // Each point is scaled by the writer, then stored as an x, y, z triple, so points ends with
    // 3*n values.
    writer->scale_point(xyz);
    points.insert(points.end(), xyz, xyz + 3);
  }
  // The second field is the order. For example, a cubic with 5 control points gives {3, 4, 5, 0}.
  const std::int32_t header[4] = {3, nurbs->degree + 1, n, 0};
  writer->SetLayer(0);
  writer->AddSpline(header, knots.data(), points.data());
  return writer->EndEntity();
}

}  // namespace

int write_point(cartesian_point* point, CModelWriter* writer) {
  // Outside drawing mode nothing is written and 0 is returned. The line, polyline, circle and
  // spline writers behave the same way.
  if (!drawing(writer) || point == nullptr) return 0;
  writer->SetLayer(0);
  writer->AddPoint(point);
  return writer->EndEntity();
}

int write_line(line* entity, CModelWriter* writer) {
  if (!drawing(writer) || entity == nullptr) return 0;
  writer->SetLayer(0);
  writer->AddLine(entity);
  return writer->EndEntity();
}

int write_polyline(polyline* entity, CModelWriter* writer) {
  if (!drawing(writer) || entity == nullptr) return 0;
  writer->SetLayer(0);
  writer->AddPolyline(entity);
  return writer->EndEntity();
}

int write_circle(circle* entity, cartesian_point* trim1, cartesian_point* trim2, CModelWriter* writer) {
  if (!drawing(writer) || entity == nullptr) return 0;
  writer->SetLayer(0);
  // An arc needs both trim points, differing by at least kTrimTolerance in x or y. A missing point
  // or a coincident pair gives a full circle, and z is never compared.
  const bool arc = trim1 != nullptr && trim2 != nullptr &&
                   (std::fabs(trim1->x - trim2->x) >= kTrimTolerance || std::fabs(trim1->y - trim2->y) >= kTrimTolerance);
  if (arc)
    writer->AddArc(entity, trim1, trim2);
  else
    writer->AddCircle(entity);
  return writer->EndEntity();
}

int write_trimmed_curve(trimmed_curve* curve, CModelWriter* writer) {
  if (curve == nullptr || curve->basis_curve == nullptr) return 0;
  // The trim blocks go on with the basis curve, so only a circle basis uses them.
  return write_curve(curve->basis_curve, curve->trim1, curve->trim2, writer);
}

int write_spline_curve(select_ref* curve, CModelWriter* writer) {
  if (!drawing(writer) || curve == nullptr || curve->target == nullptr) return 0;
  if (curve->code == nurbs_curve::kCode) return draw_nurbs(static_cast<const nurbs_curve*>(curve->target), writer);
  int flag = -1;
  // curve_to_nurbs sets flag, and the converted curve is released after drawing only when flag is
  // 0.
  nurbs_curve* nurbs = curve_to_nurbs(curve, &flag);
  if (nurbs == nullptr) return 0;
  const int result = draw_nurbs(nurbs, writer);
  if (flag == 0) libere_nurbs_curve(nurbs);
  return result;
}

int write_pcurve(pcurve* curve, CModelWriter* writer) {
  if (curve == nullptr) return 0;
  // A local select wraps the pcurve so that write_spline_curve converts it through curve_to_nurbs
  // like any non-NURBS spline.
  select_ref select;
  select.code = pcurve::kCode;
  select.target = curve;
  return write_spline_curve(&select, writer);
}

int write_curve(select_ref* curve, trimming_select* trim1, trimming_select* trim2, CModelWriter* writer) {
  if (curve == nullptr) return 0;
  // A curve whose record header cannot be found is skipped with 0.
  entity_header* record = detail::record_header(curve);
  if (record == nullptr) return 0;
  const entity_header& select = curve->head;
  const int code = curve->code;
  switch (code) {
    case line::kCode: return write_line(static_cast<line*>(curve->target), writer);
    case polyline::kCode: return write_polyline(static_cast<polyline*>(curve->target), writer);
    case circle::kCode:
      return write_circle(static_cast<circle*>(curve->target), trim_point(trim1), trim_point(trim2), writer);
    // These codes take aux1 and graphics. Trimmed curves and pcurves go to their own writers; the
    // rest take the spline path.
    case 121: case 122: case 123: case 125: case 127: case 130: case 140: case 150: case 151:
      pass_first(record, select);
      pass_graphics(record, select);
      if (code == trimmed_curve::kCode) return write_trimmed_curve(static_cast<trimmed_curve*>(curve->target), writer);
      if (code == pcurve::kCode) return write_pcurve(static_cast<pcurve*>(curve->target), writer);
      return write_spline_curve(curve, writer);
    case 124: case 126:
      // For 124 and 126, aux1 passes only when misslerc_to_bspline is set, while graphics and
      // aux2, aux4 and aux5 always pass.
      if (detail::walker_conf().misslerc_to_bspline) pass_first(record, select);
      pass_graphics(record, select);
      pass_aux(record, select);
      return write_spline_curve(curve, writer);
    // These codes only receive attributes and draw nothing. A composite curve also takes the
    // select's blank flag.
    case 112: case 113: case 114: case 161: case 170: case 181: case 190: case 191: case 192: case 160:
      pass_first(record, select);
      pass_graphics(record, select);
      pass_aux(record, select);
      if (code == composite_curve::kCode) record->blank = select.blank;
      return 0;
    default: return 0;
  }
}

void write_composite_segments(composite_curve* composite, CModelWriter* writer) {
  if (composite == nullptr || composite->segments == nullptr) return;
  detail::WalkerState& state = detail::walker_state();
  // Segments inherit graphics only when the composite's aux6 is 0 and inherits_graphics holds.
  const bool inherit = composite->head.aux6 == 0 && inherits_graphics();
  const bool single = composite->segment_count == 1;
  const bool blanked = detail::walker_conf().surf_to_fil == 0 && composite->head.blank != 0;
  for (int k = 0; k < composite->segment_count; ++k) {
    composite_curve_segment* segment = composite->segments[k];
    if (segment == nullptr) continue;
    if (inherit) {
      segment->head.colour = composite->head.colour;
      segment->head.line_weight = composite->head.line_weight;
      segment->head.line_font = composite->head.line_font;
    }
    segment->head.aux2 = composite->head.aux2;
    segment->head.aux5 = composite->head.aux5;
    // aux4 passes only when the composite has exactly one segment.
    if (single) segment->head.aux4 = composite->head.aux4;
    // The flag is saved and restored around each segment, so it is set only while that segment is
    // written and then returns to the caller's value.
    const bool was_blanked = state.blanked_composite;
    if (blanked) state.blanked_composite = true;
    write_curve(segment->parent_curve, nullptr, nullptr, writer);
    state.blanked_composite = was_blanked;
  }
}

// Unlike composites, boundary segments take only aux2 and never touch the blank state.
void write_boundary_segments(boundary_curve* boundary, CModelWriter* writer) {
  if (boundary == nullptr || boundary->segments == nullptr) return;
  for (int k = 0; k < boundary->segment_count; ++k) {
    composite_curve_segment* segment = boundary->segments[k];
    if (segment == nullptr) continue;
    segment->head.aux2 = boundary->head.aux2;
    write_curve(segment->parent_curve, nullptr, nullptr, writer);
  }
}

}  // namespace ov::catia
