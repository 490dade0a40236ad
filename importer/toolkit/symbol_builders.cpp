// Placed symbols with their leaders, and styled polylines.
#include "annotation_support.h"
#include "release_support.h"
#include "toolkit/annotation_builders.h"

namespace ov {

using namespace annotation_detail;
using geometry_detail::count_of;
using geometry_detail::new_point;
using geometry_detail::pool_array;

namespace {

// The placed symbol: its definition (a pre-defined symbol) and its target at
// (x, y, z) with the two scales.
defined_symbol* new_placed_symbol(pre_defined_symbol* definition, double x, double y, double z, double x_scale,
                                  double y_scale) {
  defined_symbol* symbol = new_defined_symbol();
  symbol->definition = choice<defined_symbol_select>(pre_defined_symbol::kCode, definition);
  symbol->target = new_symbol_target();
  symbol->target->placement = placement_2d(x, y, z, 1.0, 0.0);
  symbol->target->x_scale = x_scale;
  symbol->target->y_scale = y_scale;
  return symbol;
}

pre_defined_symbol* new_numbered_symbol(int number) {
  pre_defined_symbol* symbol = new_pre_defined_symbol();
  // The symbol is named by number_text of its number; nothing else is set here.
  symbol->name = number_text(number);
  return symbol;
}

// An occurrence (811) of an item, with the given styles.
annotation_occurrence* new_occurrence(select_ref* item, curve_style* style) {
  annotation_occurrence* occurrence = new_annotation_occurrence();
  // A null style leaves the styles list untouched, which is how set_symbol_contents adds the
  // symbol's occurrence.
  if (style != nullptr) set_styles(occurrence->styles, {{curve_style::kCode, style}});
  occurrence->item = item;
  return occurrence;
}

// out's contents become the symbol and the callout.
void set_symbol_contents(draughting_callout* out, defined_symbol* symbol, annotation_occurrence* callout) {
  // Any earlier contents are released first. The new list always has two entries: the unstyled
  // symbol occurrence at 0 and the callout at 1.
  release_detail::release_list(out->contents, libere_draughting_callout_element);
  make_list(out->contents, 2);
  out->contents.items[0] = choice<draughting_callout_element>(
      annotation_occurrence::kCode, new_occurrence(select_of(defined_symbol::kCode, symbol), nullptr));
  out->contents.items[1] = choice<draughting_callout_element>(annotation_occurrence::kCode, callout);
}

cartesian_point* flat_point(double x, double y, double z) {
  cartesian_point* p = new_point(x, y, z);
  // Points are marked two-dimensional even though z is still stored.
  p->dimension = 2;
  return p;
}

select_ref* new_arc_leader(const symbol_callout_values& v) {
  circle* c = new_circle();
  // The circle is centred at (x, y, z). Both trims are points: the first at (x, y, z) and the
  // second at (end_x, end_y, z).
  c->position = placement_2d(v.x, v.y, v.z, 1.0, 0.0, true);
  c->radius = v.radius;
  trimmed_curve* arc = new_trimmed_curve();
  arc->basis_curve = select_of(circle::kCode, c);
  arc->trim1[0].kind = trimming_select::kPoint;
  arc->trim1[0].point = new_point(v.x, v.y, v.z);
  arc->trim2[0].kind = trimming_select::kPoint;
  arc->trim2[0].point = new_point(v.end_x, v.end_y, v.z);
  return select_of(trimmed_curve::kCode, arc);
}

select_ref* new_polyline_leader(const symbol_callout_values& v) {
  // Extra points are used only when both coordinate arrays exist and point_count is positive. The
  // leader starts at (x, y) and has point_count + 1 points, so point_count 3 gives 4 points;
  // otherwise it has just 1.
  const int further = v.xs != nullptr && v.ys != nullptr && v.point_count > 0 ? v.point_count : 0;
  polyline* leader = new_polyline();
  leader->point_count = further + 1;
  leader->points = pool_array<cartesian_point*>(count_of(leader->point_count));
  leader->points[0] = flat_point(v.x, v.y, v.z);
  for (int i = 0; i < further; ++i) leader->points[i + 1] = flat_point(v.xs[i], v.ys[i], v.z);
  return select_of(polyline::kCode, leader);
}

}  // namespace

void build_symbol_callout(draughting_callout* out, const symbol_callout_values& v) {
  if (out == nullptr) return;
  defined_symbol* symbol = new_placed_symbol(new_numbered_symbol(v.symbol), v.x, v.y, v.z, v.x_scale, v.y_scale);
  // The curve style takes its colour, font and weight from out's head.
  curve_style* style = new_named_curve_style(out->head.colour, out->head.line_font, out->head.line_weight);
  // A radius of exactly 0.0 picks the polyline leader; any other value, negative included, picks
  // the arc.
  select_ref* leader = v.radius != 0.0 ? new_arc_leader(v) : new_polyline_leader(v);
  set_symbol_contents(out, symbol, new_occurrence(leader, style));
}

void build_symbol_with_curves(draughting_callout* out, int symbol_number, double x_scale, double y_scale,
                              pre_defined_symbol* shared, select_ref* const* curves, int curve_count, int colour,
                              int line_font, double width) {
  if (out == nullptr) return;
  pre_defined_symbol* definition = shared;
  // A shared definition gains an owner instead of being copied, and without one a fresh numbered
  // symbol is made. The symbol is then placed at the origin.
  if (definition != nullptr)
    add_owner(definition);
  else
    definition = new_numbered_symbol(symbol_number);
  defined_symbol* symbol = new_placed_symbol(definition, 0.0, 0.0, 0.0, x_scale, y_scale);
  curve_list* list = new_curve_list();
  // A null curves array or a count of zero or less gives an empty list.
  const int count = curves != nullptr && curve_count > 0 ? curve_count : 0;
  make_list(list->curves, count);
  for (int i = 0; i < count; ++i) {
    // A select's own use_count counts its owners (the curve releases honour it).
    if (curves[i] != nullptr) ++curves[i]->head.use_count;
    // Null entries are stored as they are but are not counted.
    list->curves.items[i] = curves[i];
  }
  curve_style* style = new_named_curve_style(colour, line_font, width);
  set_symbol_contents(out, symbol, new_occurrence(select_of(curve_list::kCode, list), style));
}

void build_styled_polyline(annotation_curve_occurrence* out, int point_flag, int count, const float* x,
                           const float* y, double z) {
  if (out == nullptr) return;
  // The old styles and item are released before the new ones are set, so nothing from an earlier
  // call remains.
  release_detail::release_list(out->styles, libere_presentation_style_assignment);
  out->item = libere_representation_item(out->item);
  set_styles(out->styles,
             {{curve_style::kCode, new_named_curve_style(out->head.colour, out->head.line_font, out->head.line_weight)}});
  polyline* p = new_polyline();
  // A count of zero or less gives a polyline with no points.
  p->point_count = count > 0 ? count : 0;
  p->points = pool_array<cartesian_point*>(count_of(p->point_count));
  // Coordinates are read only when point_flag is 1 and both arrays exist. Otherwise every point is
  // (0, 0, z), so count 3 with flag 0 gives three such points.
  const bool given = point_flag == 1 && x != nullptr && y != nullptr;
  for (int i = 0; i < p->point_count; ++i)
    p->points[i] = flat_point(given ? x[i] : 0.0, given ? y[i] : 0.0, z);
  out->item = select_of(polyline::kCode, p);
}

}  // namespace ov
