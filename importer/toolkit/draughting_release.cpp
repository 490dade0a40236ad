// The releases of the presentation and draughting records and their selects.
#include "release_support.h"
#include "toolkit/entity_release.h"
#include "toolkit/messages.h"
#include "toolkit/vx_format.h"

namespace ov {

using namespace release_detail;


// Frees the presentation and draughting records: each libere_ function takes a record and returns
// what release_record or a shared helper returns, and every caller here stores that result back
// into the field it released. Each release gives release_record the record together with a lambda
// that frees what the record owns: name arrays, nested records and lists. Nested fields are
// released by their own libere_ functions, which walks from drawing sheets down to symbols and
// colours. Selects hold a kind code and a record pointer, and a KindRule lists spans of codes, a
// pair such as {805, 805} naming a single one; release_choice or release_kind_select releases the
// record when its kind falls in a span. OV_MESSAGE builds a format text with one integer slot,
// splicing in the family name by literal concatenation, and some rules carry it as their second
// member.
#define OV_MESSAGE(family) "ERREUR liberation non prevue pour  %d dans [" family "]\n"

// --- named records -------------------------------------------------------------

template <int Code>
single_text_record<Code>* release_single_text(single_text_record<Code>* r) {
  // The lambda frees only the name array, so this one template serves the eight record types below
  // whose sole owned field is that name.
  return release_record(r, [](single_text_record<Code>& s) { free_array(s.name); });
}
pre_defined_symbol* libere_pre_defined_symbol(pre_defined_symbol* r) { return release_single_text(r); }
pre_defined_dimension_symbol* libere_pre_defined_dimension_symbol(pre_defined_dimension_symbol* r) {
  return release_single_text(r);
}
pre_defined_geometrical_tolerance_symbol* libere_pre_defined_geometrical_tolerance_symbol(
    pre_defined_geometrical_tolerance_symbol* r) {
  return release_single_text(r);
}
pre_defined_terminator_symbol* libere_pre_defined_terminator_symbol(pre_defined_terminator_symbol* r) {
  return release_single_text(r);
}
pre_defined_colour* libere_pre_defined_colour(pre_defined_colour* r) { return release_single_text(r); }
pre_defined_curve_font* libere_pre_defined_curve_font(pre_defined_curve_font* r) { return release_single_text(r); }
pre_defined_text_font* libere_pre_defined_text_font(pre_defined_text_font* r) { return release_single_text(r); }
tile_symbol* libere_tile_symbol(tile_symbol* r) { return release_single_text(r); }

name_pair* libere_name_pair(name_pair* r) {
  // Both halves of the pair are text arrays, freed first then second.
  return release_record(r, [](name_pair& p) {
    free_array(p.first);
    free_array(p.second);
  });
}

// A name select releases its record when the kind names one, else its text.
template <int Code>
name_select_record<Code>* release_name_select(name_select_record<Code>* r, const KindRule& rule) {
  // The rule is a temporary built by the caller from a brace list such as {{{806, 806}}}, and it
  // lives until that full call ends.
  return release_record(r, [&rule](name_select_record<Code>& s) {
    if (!release_choice(s, rule)) free_array(s.text);
  });
}

symbol_name_select* libere_symbol_name_select(symbol_name_select* r) {
  return release_record(r, [](symbol_name_select& s) {
    // Kinds 0 to 3 are offsets from pre_defined_symbol::kCode: kind 0 is released under that code
    // and kind 2 under kCode + 2, with release_entity choosing the release from the code. A kind
    // such as -1 or 4 frees the text instead.
    if (s.kind >= 0 && s.kind <= 3)
      s.record = release_entity(pre_defined_symbol::kCode + s.kind, s.record);
    else
      free_array(s.text);
  });
}
curve_font_name_select* libere_curve_font_name_select(curve_font_name_select* r) {
  // The span {806, 806} names a single code; other kinds free the text.
  return release_name_select(r, {{{806, 806}}});
}
colour_name_select* libere_colour_name_select(colour_name_select* r) { return release_name_select(r, {{{805, 805}}}); }
colour_specification_select* libere_colour_specification_select(colour_specification_select* r) {
  return release_name_select(r, {{{822, 822}}});
}
name_or_definition_select* libere_name_or_definition_select(name_or_definition_select* r) {
  // Two spans, 801 to 809 and 861 to 862, give eleven codes whose record is released; any other
  // kind frees the text.
  return release_name_select(r, {{{801, 809}, {861, 862}}});
}

font_select* libere_font_select(font_select* r) {
  return release_record(r, [](font_select& s) {
    if (!release_choice(s, {{{861, 861}}})) free_array(s.text);
  });
}

text_font_select* libere_text_font_select(text_font_select* r) { return release_kind_select(r, {{{862, 862}}}); }

// --- symbols and colours ----------------------------------------------------------

defined_symbol_select* libere_defined_symbol_select(defined_symbol_select* r) {
  // Five codes: 801 to 804, and 808. Codes 805 to 807 are outside the rule.
  return release_kind_select(r, {{{801, 804}, {808, 808}}, OV_MESSAGE("defined symbol select")});
}

symbol_target* libere_symbol_target(symbol_target* r) {
  // The placement is the only owned field; x_scale and y_scale are plain numbers that the
  // transforms multiply.
  return release_record(r, [](symbol_target& t) { t.placement = libere_axis2_placement(t.placement); });
}

defined_symbol* libere_defined_symbol(defined_symbol* r) {
  return release_record(r, [](defined_symbol& d) {
    d.definition = libere_defined_symbol_select(d.definition);
    d.target = libere_symbol_target(d.target);
  });
}

// No lambda is given, so the record is handed over without any field being freed first.
colour_rgb* libere_colour_rgb(colour_rgb* r) { return release_plain(r); }

colour_select* libere_colour_select(colour_select* r) {
  return release_record(r, [](colour_select& s) {
    // Unlike the name selects, the result of release_choice is ignored and the text is always
    // freed. The spans decide only whether the record is released too: kind 823 releases both,
    // while kind 810 releases only the text.
    release_choice(s, {{{805, 805}, {809, 809}, {822, 823}}});
    free_array(s.text);
  });
}

symbol_colour* libere_symbol_colour(symbol_colour* r) {
  return release_record(r, [](symbol_colour& s) { s.colour = libere_colour_select(s.colour); });
}

character_glyph_style* libere_character_glyph_style(character_glyph_style* r) {
  return release_record(r, [](character_glyph_style& s) { s.colour = libere_colour_select(s.colour); });
}

// --- styles -------------------------------------------------------------------------

symbol_style_select* libere_symbol_style_select(symbol_style_select* r) {
  // Each style select passes its own family name to OV_MESSAGE, so these rules differ only in
  // their spans and text.
  return release_kind_select(r, {{{825, 825}}, OV_MESSAGE("symbol style select")});
}
character_style_select* libere_character_style_select(character_style_select* r) {
  return release_kind_select(r, {{{827, 827}}, OV_MESSAGE("character style select")});
}
curve_style_font_select* libere_curve_style_font_select(curve_style_font_select* r) {
  return release_kind_select(r, {{{807, 807}, {829, 829}}, OV_MESSAGE("curve style font select")});
}
fill_style_select* libere_fill_style_select(fill_style_select* r) {
  // The spans name three codes, 835, 838 and 839; 836 and 837 fall outside.
  return release_kind_select(r, {{{835, 835}, {838, 839}}, OV_MESSAGE("fill style select")});
}
hatch_or_tile_select* libere_hatch_or_tile_select(hatch_or_tile_select* r) {
  return release_kind_select(r, {{{836, 836}}});
}

// The text style select (841) goes once, through its own release.
presentation_style_select* libere_presentation_style_select(presentation_style_select* r) {
  return release_kind_select(r, {{{832, 834}, {841, 841}, {867, 868}}, OV_MESSAGE("presentation style select")});
}

curve_style_font_pattern* libere_curve_style_font_pattern(curve_style_font_pattern* r) { return release_plain(r); }

curve_style_font* libere_curve_style_font(curve_style_font* r) {
  return release_record(r, [](curve_style_font& f) {
    free_array(f.name);
    release_list(f.patterns, libere_curve_style_font_pattern);
  });
}

curve_font_entry* libere_curve_font_entry(curve_font_entry* r) {
  return release_record(r, [](curve_font_entry& e) {
    free_array(e.name);
    e.font = libere_curve_style_font_select(e.font);
  });
}

fill_area_style* libere_fill_area_style(fill_area_style* r) {
  return release_record(r, [](fill_area_style& f) {
    free_array(f.name);
    // Each fill style is a select, so the list items go one by one through the kind rule of
    // libere_fill_style_select.
    release_list(f.fill_styles, libere_fill_style_select);
  });
}

symbol_style* libere_symbol_style(symbol_style* r) {
  return release_record(r, [](symbol_style& s) {
    free_array(s.name);
    s.style = libere_symbol_style_select(s.style);
  });
}

curve_style* libere_curve_style(curve_style* r) {
  return release_record(r, [](curve_style& s) {
    free_array(s.name);
    // The font entry owns a font select in turn, so this release goes two levels down: entry, then
    // select.
    s.font = libere_curve_font_entry(s.font);
    s.colour = libere_colour_select(s.colour);
  });
}

vector_record* libere_vector_record(vector_record* r) {
  return release_record(r, [](vector_record& v) { v.value = libere_vector(v.value); });
}

fill_area_style_hatching* libere_fill_area_style_hatching(fill_area_style_hatching* r) {
  return release_record(r, [](fill_area_style_hatching& h) {
    // The hatch line appearance is a whole curve style, so its release recurses through name, font
    // entry and colour. The vector record and the two points come after it.
    h.hatch_line_appearance = libere_curve_style(h.hatch_line_appearance);
    h.start_of_next_hatch_line = libere_vector_record(h.start_of_next_hatch_line);
    h.point_of_reference_hatch_line = libere_cartesian_point(h.point_of_reference_hatch_line);
    h.pattern_start = libere_cartesian_point(h.pattern_start);
  });
}

tiling_pattern* libere_tiling_pattern(tiling_pattern* r) {
  return release_record(r, [](tiling_pattern& t) {
    t.first = libere_vector_record(t.first);
    t.second = libere_vector_record(t.second);
  });
}

fill_area_style_tiles* libere_fill_area_style_tiles(fill_area_style_tiles* r) {
  return release_record(r, [](fill_area_style_tiles& t) {
    t.pattern = libere_tiling_pattern(t.pattern);
    release_list(t.tiles, libere_hatch_or_tile_select);
  });
}

fill_area_style_colour* libere_fill_area_style_colour(fill_area_style_colour* r) {
  return release_record(r, [](fill_area_style_colour& c) {
    free_array(c.name);
    c.colour = libere_colour_select(c.colour);
  });
}

text_style* libere_text_style(text_style* r) {
  return release_record(r, [](text_style& s) {
    free_array(s.name);
    s.character_appearance = libere_character_style_select(s.character_appearance);
  });
}

text_style_with_mirror* libere_text_style_with_mirror(text_style_with_mirror* r) {
  return release_record(r, [](text_style_with_mirror& s) {
    free_array(s.name);
    s.character_appearance = libere_character_style_select(s.character_appearance);
    s.mirror_placement = libere_axis2_placement(s.mirror_placement);
  });
}

text_style_select* libere_text_style_select(text_style_select* r) {
  return release_record(r, [](text_style_select& s) {
    // Besides the name and the character appearance, the record chosen by kind 867 or 868 is
    // released, and whether one was is not checked.
    free_array(s.name);
    s.character_appearance = libere_character_style_select(s.character_appearance);
    release_choice(s, {{{867, 868}}});
  });
}

presentation_style_assignment* libere_presentation_style_assignment(presentation_style_assignment* r) {
  return release_record(r, [](presentation_style_assignment& a) {
    release_list(a.styles, libere_presentation_style_select);
  });
}

// --- annotation occurrences and callouts ------------------------------------------

template <class Styled>
void release_styles_and_item(Styled& s) {
  release_list(s.styles, libere_presentation_style_assignment);
  s.item = libere_representation_item(s.item);
}

// Five occurrence types share this release, because their only owned fields are the styles list
// and the item.
template <int Code>
styled_occurrence<Code>* release_occurrence(styled_occurrence<Code>* r) {
  return release_record(r, release_styles_and_item<styled_occurrence<Code>>);
}
annotation_occurrence* libere_annotation_occurrence(annotation_occurrence* r) { return release_occurrence(r); }
annotation_curve_occurrence* libere_annotation_curve_occurrence(annotation_curve_occurrence* r) {
  return release_occurrence(r);
}
annotation_fill_area_occurrence* libere_annotation_fill_area_occurrence(annotation_fill_area_occurrence* r) {
  return release_occurrence(r);
}
annotation_text_occurrence* libere_annotation_text_occurrence(annotation_text_occurrence* r) {
  return release_occurrence(r);
}
annotation_subfigure_occurrence* libere_annotation_subfigure_occurrence(annotation_subfigure_occurrence* r) {
  return release_occurrence(r);
}

annotation_symbol_occurrence* libere_annotation_symbol_occurrence(annotation_symbol_occurrence* r) {
  return release_record(r, [](annotation_symbol_occurrence& o) {
    o.point = libere_cartesian_point(o.point);
    release_styles_and_item(o);
  });
}

curve_list* libere_curve_list(curve_list* r) {
  return release_record(r, [](curve_list& l) { release_list(l.curves, libere_curve_entity); });
}

annotation_occurrence_select* libere_annotation_occurrence_select(annotation_occurrence_select* r) {
  return release_record(r, [](annotation_occurrence_select& s) {
    // Spans 811 to 813 cover the occurrence kinds this select may hold. The styles and item are
    // released whether or not a record was.
    release_choice(s, {{{811, 813}}});
    release_styles_and_item(s);
  });
}

callout_curve* libere_callout_curve(callout_curve* r) {
  return release_record(r, [](callout_curve& c) {
    // Two levels are released: the occurrence select with its own styles and item, then this
    // curve's styles and item.
    c.occurrence = libere_annotation_occurrence_select(c.occurrence);
    release_styles_and_item(c);
  });
}

callout_curve_with_flag* libere_callout_curve_with_flag(callout_curve_with_flag* r) {
  return release_record(r, [](callout_curve_with_flag& c) {
    c.occurrence = libere_annotation_occurrence_select(c.occurrence);
    release_styles_and_item(c);
  });
}

leader_curve_select* libere_leader_curve_select(leader_curve_select* r) {
  return release_record(r, [](leader_curve_select& s) {
    // Three stages run in order: the record for kind 816 or 817, then the occurrence select, then
    // this select's own styles and item.
    release_choice(s, {{{816, 817}}});
    s.occurrence = libere_annotation_occurrence_select(s.occurrence);
    release_styles_and_item(s);
  });
}

callout_curve_select* libere_callout_curve_select(callout_curve_select* r) {
  return release_record(r, [](callout_curve_select& s) {
    release_choice(s, {{{816, 818}, {845, 845}}});
    release_styles_and_item(s);
  });
}

draughting_callout_element* libere_draughting_callout_element(draughting_callout_element* r) {
  // Ten codes: 811 to 813, 816 to 818, 844 to 845, and 848 to 849.
  return release_kind_select(
      r, {{{811, 813}, {816, 818}, {844, 845}, {848, 849}}, OV_MESSAGE("draughting callout element")});
}

annotation_select* libere_annotation_select(annotation_select* r) {
  return release_record(r, [](annotation_select& s) {
    // Here the result matters: a kind inside the spans releases only the record, and the styles
    // and item are released only when no span matched. Adding 846 to the element spans gives
    // eleven codes.
    if (!release_choice(s, {{{811, 813}, {816, 818}, {844, 846}, {848, 849}}})) release_styles_and_item(s);
  });
}

template <int Code>
draughting_callout_record<Code>* release_callout(draughting_callout_record<Code>* r) {
  return release_record(r, [](draughting_callout_record<Code>& c) {
    release_list(c.contents, libere_draughting_callout_element);
    // Only codes 854 and 856 release a point here. For 852, 853, 855 and 857 the discarded if
    // constexpr branch is never instantiated, so their point is not touched by this release.
    if constexpr (Code == 854 || Code == 856) c.point = libere_cartesian_point(c.point);
  });
}
draughting_callout* libere_draughting_callout(draughting_callout* r) { return release_callout(r); }
datum_feature_callout* libere_datum_feature_callout(datum_feature_callout* r) { return release_callout(r); }
angular_dimension* libere_angular_dimension(angular_dimension* r) { return release_callout(r); }
leader_directed_callout* libere_leader_directed_callout(leader_directed_callout* r) { return release_callout(r); }
radius_dimension* libere_radius_dimension(radius_dimension* r) { return release_callout(r); }
dimension_curve_directed_callout* libere_dimension_curve_directed_callout(dimension_curve_directed_callout* r) {
  return release_callout(r);
}

template <int Code>
dimension_callout_select_record<Code>* release_dimension_select(dimension_callout_select_record<Code>* r,
                                                                const KindRule& rule) {
  return release_record(r, [&rule](dimension_callout_select_record<Code>& s) {
    // A kind in the rule releases the record; otherwise each element of the callout contents is
    // released, in the place the name selects free their text.
    if (!release_choice(s, rule)) release_list(s.contents, libere_draughting_callout_element);
  });
}
dimension_curve_callout_select* libere_dimension_curve_callout_select(dimension_curve_callout_select* r) {
  return release_dimension_select(r, {{{857, 857}}});
}
dimension_callout_select* libere_dimension_callout_select(dimension_callout_select* r) {
  // Accepts the five codes 852 to 856; 857 belongs to the curve callout select above.
  return release_dimension_select(r, {{{852, 856}}});
}

template <class Carrier, class Callout>
Carrier* release_carrier(Carrier* r, Callout* (*release)(Callout*)) {
  // Callout is deduced from the release passed in, so each carrier's callout field must have that
  // function's pointer type; the field takes the pointer it returns.
  return release_record(r, [release](Carrier& c) { c.callout = release(c.callout); });
}
draughting_callout_carrier* libere_draughting_callout_carrier(draughting_callout_carrier* r) {
  return release_carrier(r, libere_draughting_callout);
}
leader_callout_carrier* libere_leader_callout_carrier(leader_callout_carrier* r) {
  return release_carrier(r, libere_leader_directed_callout);
}
radius_callout_carrier* libere_radius_callout_carrier(radius_callout_carrier* r) {
  return release_carrier(r, libere_radius_dimension);
}
dimension_curve_callout_carrier* libere_dimension_curve_callout_carrier(dimension_curve_callout_carrier* r) {
  return release_carrier(r, libere_dimension_curve_directed_callout);
}
item_callout_carrier* libere_item_callout_carrier(item_callout_carrier* r) {
  return release_carrier(r, libere_geometric_set_select);
}

// --- texts and drawings ---------------------------------------------------------------

text_or_character* libere_text_or_character(text_or_character* r) {
  return release_kind_select(r, {{{844, 844}, {864, 864}, {866, 866}}, OV_MESSAGE("text ou character")});
}

text_literal* libere_text_literal(text_literal* r) {
  return release_record(r, [](text_literal& t) {
    free_array(t.literal);
    t.placement = libere_axis2_placement(t.placement);
    free_array(t.alignment);
    t.font = libere_text_font_select(t.font);
  });
}

composite_text* libere_composite_text(composite_text* r) {
  return release_record(r, [](composite_text& t) { release_list(t.collected_texts, libere_text_or_character); });
}

// The transformation goes first, then the record the kind names.
drawing_replica* libere_drawing_replica(drawing_replica* r) {
  return release_record(r, [](drawing_replica& d) {
    d.transformation = libere_transformation_operator_3d(d.transformation);
    // Eleven codes: 813, 816, 846, 852 to 857, 866 and 870. These are the kinds
    // transform_placed_annotation dispatches on.
    release_choice(d, {{{813, 813}, {816, 816}, {846, 846}, {852, 857}, {866, 866}, {870, 870}},
                       OV_MESSAGE("drawing replica")});
  });
}

drawing_annotation* libere_drawing_annotation(drawing_annotation* r) {
  return release_record(r, [](drawing_annotation& d) {
    // The composite text, the callout curves and the geometric items are released in that order.
    // transform_callout_870 moves these same three fields.
    d.text = libere_composite_text(d.text);
    release_list(d.callout_curves, libere_callout_curve);
    release_list(d.items, libere_geometric_set_select);
  });
}

drawing_view* libere_drawing_view(drawing_view* r) {
  return release_record(r, [](drawing_view& v) {
    for (plane*& p : v.planes) p = libere_plane(p);
    v.to_view = libere_transformation_operator_3d(v.to_view);
    v.to_sheet = libere_transformation_operator_3d(v.to_sheet);
    release_list(v.items, libere_geometric_set_select);
  });
}

drawing_sheet* libere_drawing_sheet(drawing_sheet* r) {
  return release_record(r, [](drawing_sheet& s) {
    // A sheet first releases its views, each with its planes, two operators and items, and then
    // its own points and items.
    release_list(s.views, libere_drawing_view);
    release_list(s.points, libere_cartesian_point);
    release_list(s.items, libere_geometric_set_select);
  });
}

#undef OV_MESSAGE

}  // namespace ov
