/*
 * Declares two groups of records. The first holds drawing presentation: symbols, colours, fonts,
 * styles, annotation occurrences, callouts, texts, views and sheets. The second holds topology and
 * solids: vertices, edges, loops, faces, shells, breps and CSG primitives. Records are plain
 * structs of a header and owned pointers. Selects pair a kind with an untyped record pointer, and
 * list fields are record_list values embedded in the record that owns them. Shared shapes are
 * class templates whose parameter becomes kCode, with aliases naming each instantiation. Two
 * X-macro lists feed OV_DECLARE_NEW_RECORD to declare a new_ constructor per record, and four more
 * constructors build callouts already wrapped in their carriers.
 */
#pragma once
// The presentation and draughting records of drawings (codes 800 to 893) and
// the topology and solid records (codes 300 to 393 and 871 to 879), with their
// select records; the conventions of curve_records.h.
//
// A select record here is a typed record: the header, the kind (the code of
// the chosen record), the record, and sometimes further fields. Records of
// one shape are one template, instantiated once per code, so that each code
// keeps a type (and a block tag) of its own.
#include "toolkit/surface_records.h"

namespace ov {

// A select record without further fields; Tag is its code or private tag.
template <int Tag>
struct kind_select_record {
  // record is untyped, and only kind tells which record it holds. Because Tag is part of the type,
  // aliases of identical layout, such as text_font_select (1101) and defined_symbol_select (1102),
  // are still distinct types that do not convert into one another.
  static constexpr int kCode = Tag;
  entity_header head;
  int kind = 0;
  void* record = nullptr;
};

// A record holding one name.
template <int Code>
struct single_text_record {
  static constexpr int kCode = Code;
  entity_header head;
  // tile_symbol (836) reuses this shape, so it has a name field even though it carries nothing
  // else.
  char* name = nullptr;
};

// The name selects: the kind chooses a record, any other kind the text.
template <int Code>
struct name_select_record {
  static constexpr int kCode = Code;
  entity_header head;
  int kind = 0;
  // record and text sit side by side. name_or_definition_select takes a private tag (1100), while
  // the other four name selects take entity codes 807, 808, 809 and 823.
  void* record = nullptr;
  char* text = nullptr;
};

// A list field: a count and a pool array of pointers.
template <class T>
struct record_list {
  // record_list has no header and no kCode and is in neither X-macro list, so it never stands
  // alone. It is always embedded by value in the record that owns it.
  int count = 0;
  T** items = nullptr;
};

// --- symbols, colours, fonts ----------------------------------------------------

struct name_pair {
  static constexpr int kCode = 800;
  entity_header head;
  char* first = nullptr;
  char* second = nullptr;
};

using pre_defined_symbol = single_text_record<801>;
using pre_defined_dimension_symbol = single_text_record<802>;
using pre_defined_geometrical_tolerance_symbol = single_text_record<803>;
using pre_defined_terminator_symbol = single_text_record<804>;
using pre_defined_colour = single_text_record<805>;
using pre_defined_curve_font = single_text_record<806>;
using pre_defined_text_font = single_text_record<861>;

// Kinds 0 to 3 choose the pre-defined symbols 801 to 804.
using symbol_name_select = name_select_record<808>;
using curve_font_name_select = name_select_record<807>;
using colour_name_select = name_select_record<809>;
using colour_specification_select = name_select_record<823>;
// 801 to 809, 861, 862 choose a record; any other kind the text.
using name_or_definition_select = name_select_record<1100>;

struct font_select {
  static constexpr int kCode = 862;
  entity_header head;
  // font_select puts text before kind and record, the reverse of name_select_record's kind,
  // record, text. The two shapes do not line up field for field.
  char* text = nullptr;
  int kind = 0;  // 861 chooses a pre_defined_text_font
  void* record = nullptr;
};

using text_font_select = kind_select_record<1101>;  // 862: a font_select
using defined_symbol_select = kind_select_record<1102>;

struct symbol_target {
  static constexpr int kCode = 1103;
  entity_header head;
  select_ref* placement = nullptr;  // 12 or 13
  // Both scales default to 1.0.
  double x_scale = 1.0;
  double y_scale = 1.0;
};

struct defined_symbol {
  static constexpr int kCode = 821;
  entity_header head;
  // definition goes through a defined_symbol_select (1102), whose kind names the record behind it.
  defined_symbol_select* definition = nullptr;
  symbol_target* target = nullptr;
};

struct colour_rgb {
  static constexpr int kCode = 822;
  entity_header head;
  // All three components default to 1.0, not 0.0.
  double red = 1.0, green = 1.0, blue = 1.0;
};

// The text is the select's own and is freed whatever the kind.
struct colour_select {
  static constexpr int kCode = 1104;
  entity_header head;
  // Here text precedes record, unlike name_select_record, where text comes last.
  int kind = 0;
  char* text = nullptr;
  void* record = nullptr;
};

struct symbol_colour {
  static constexpr int kCode = 825;
  entity_header head;
  // character_glyph_style has this same single colour_select field under code 827.
  colour_select* colour = nullptr;
};

struct character_glyph_style {
  static constexpr int kCode = 827;
  entity_header head;
  colour_select* colour = nullptr;
};

using symbol_style_select = kind_select_record<1105>;
using character_style_select = kind_select_record<1106>;
using curve_style_font_select = kind_select_record<1107>;
using fill_style_select = kind_select_record<1108>;
using presentation_style_select = kind_select_record<1109>;
using hatch_or_tile_select = kind_select_record<1110>;  // 836: a tile_symbol

struct curve_style_font_pattern {
  static constexpr int kCode = 1111;
  entity_header head;
  // A new pattern has a visible length of 1.0 and an invisible length of 0.0.
  double visible_segment_length = 1.0;
  double invisible_segment_length = 0.0;
};

struct curve_style_font {
  static constexpr int kCode = 829;
  entity_header head;
  char* name = nullptr;
  // patterns is embedded by value, so the font needs no separate list record.
  record_list<curve_style_font_pattern> patterns;
};

struct curve_font_entry {
  static constexpr int kCode = 830;
  entity_header head;
  char* name = nullptr;
  int kind = 0;  // 830: the font follows
  // 830 is curve_font_entry's own kCode. font is a curve_style_font_select (1107).
  curve_style_font_select* font = nullptr;
};

struct fill_area_style {
  static constexpr int kCode = 832;
  entity_header head;
  char* name = nullptr;
  // Each fill style is a fill_style_select (1108), a kind and an untyped record.
  record_list<fill_style_select> fill_styles;
};

struct symbol_style {
  static constexpr int kCode = 833;
  entity_header head;
  char* name = nullptr;
  symbol_style_select* style = nullptr;
};

struct curve_style {
  static constexpr int kCode = 834;
  entity_header head;
  char* name = nullptr;
  curve_font_entry* font = nullptr;
  // width defaults to 1.0, and colour goes through a colour_select like the fill and symbol
  // colours.
  double width = 1.0;
  colour_select* colour = nullptr;
};

struct vector_record {
  static constexpr int kCode = 1112;
  entity_header head;
  // vector_record gives a vector a private tag (1112) of its own. Hatching's
  // start_of_next_hatch_line and tiling_pattern's first and second point at this wrapper rather
  // than at vector directly.
  vector* value = nullptr;
};

// A quarter of the toolkit's pi (3.14159265358979), as drawings store it.
inline constexpr double kDefaultHatchAngle = 0.7853981633974475;

struct fill_area_style_hatching {
  static constexpr int kCode = 835;
  entity_header head;
  curve_style* hatch_line_appearance = nullptr;
  vector_record* start_of_next_hatch_line = nullptr;
  cartesian_point* point_of_reference_hatch_line = nullptr;
  cartesian_point* pattern_start = nullptr;
  // The default is kDefaultHatchAngle, 3.14159265358979 / 4 = 0.7853981633974475. That is below
  // pi/4 computed at full double precision (0.7853981633974483) in the last digits, so an exact
  // comparison with a freshly computed quarter pi fails.
  double hatch_line_angle = kDefaultHatchAngle;
};

// The tile of a hatch-or-tile select (kind 836): nothing of its own.
using tile_symbol = single_text_record<836>;

struct tiling_pattern {
  static constexpr int kCode = 1113;
  entity_header head;
  vector_record* first = nullptr;
  vector_record* second = nullptr;
};

struct fill_area_style_tiles {
  static constexpr int kCode = 838;
  entity_header head;
  tiling_pattern* pattern = nullptr;
  // tiles is a list of hatch_or_tile_select (1110). tiling_scale defaults to 1.0.
  record_list<hatch_or_tile_select> tiles;
  double tiling_scale = 1.0;
};

struct fill_area_style_colour {
  static constexpr int kCode = 839;
  entity_header head;
  char* name = nullptr;
  colour_select* colour = nullptr;
};

struct text_style {
  static constexpr int kCode = 868;
  entity_header head;
  char* name = nullptr;
  character_style_select* character_appearance = nullptr;
  // extra sits between character_appearance and box_values. The = {} makes all four box values 0.0
  // in a new record.
  int extra = 0;
  double box_values[4] = {};  // filled by the annotation builder
};

struct text_style_with_mirror {
  static constexpr int kCode = 867;
  entity_header head;
  char* name = nullptr;
  character_style_select* character_appearance = nullptr;
  select_ref* mirror_placement = nullptr;  // 12 or 13
};

// kind 868 or 867 chooses the style.
struct text_style_select {
  static constexpr int kCode = 841;
  entity_header head;
  // Besides the chosen record, the select keeps a name and a character_appearance of its own,
  // ahead of kind and record.
  char* name = nullptr;
  character_style_select* character_appearance = nullptr;
  int kind = 0;
  void* record = nullptr;
};

struct presentation_style_assignment {
  static constexpr int kCode = 1114;
  entity_header head;
  // Each style is a presentation_style_select (1109), a kind and an untyped record.
  record_list<presentation_style_select> styles;
};

// --- annotation occurrences and callouts ------------------------------------------

template <int Code>
struct styled_occurrence {
  // The five aliases below, codes 811 to 813, 844 and 845, share this layout.
  // annotation_symbol_occurrence (846) is written out separately because its point comes before
  // the styles.
  static constexpr int kCode = Code;
  entity_header head;
  record_list<presentation_style_assignment> styles;
  select_ref* item = nullptr;  // representation item
};

using annotation_occurrence = styled_occurrence<811>;
using annotation_curve_occurrence = styled_occurrence<812>;
using annotation_fill_area_occurrence = styled_occurrence<813>;
using annotation_text_occurrence = styled_occurrence<844>;
using annotation_subfigure_occurrence = styled_occurrence<845>;

struct annotation_symbol_occurrence {
  static constexpr int kCode = 846;
  entity_header head;
  cartesian_point* point = nullptr;
  record_list<presentation_style_assignment> styles;
  select_ref* item = nullptr;
};

struct curve_list {
  static constexpr int kCode = 847;
  entity_header head;
  // curves holds select_ref pointers, so each entry can name any curve record.
  record_list<select_ref> curves;
};

// Kind 811 to 813 chooses an occurrence; the select's own styles and item
// are released in every case.
struct annotation_occurrence_select {
  static constexpr int kCode = 848;
  entity_header head;
  int kind = 0;
  void* record = nullptr;
  record_list<presentation_style_assignment> styles;
  select_ref* item = nullptr;
};

struct callout_curve {
  static constexpr int kCode = 816;
  entity_header head;
  // occurrence is followed by the same styles and item fields as annotation_occurrence_select.
  // callout_curve_with_flag inserts flag ahead of occurrence.
  annotation_occurrence_select* occurrence = nullptr;
  record_list<presentation_style_assignment> styles;
  select_ref* item = nullptr;
};

struct callout_curve_with_flag {
  static constexpr int kCode = 817;
  entity_header head;
  int flag = 0;
  annotation_occurrence_select* occurrence = nullptr;
  record_list<presentation_style_assignment> styles;
  select_ref* item = nullptr;
};

// 818: kinds 816, 817, with an occurrence of its own; 849: kinds 816, 817,
// 818, 845, the occurrence unused.
template <int Code>
struct callout_curve_select_record {
  static constexpr int kCode = Code;
  entity_header head;
  int kind = 0;
  void* record = nullptr;
  // Both aliases have every field, so leader_curve_select (818) and callout_curve_select (849)
  // share one layout. Only the kinds they accept differ.
  annotation_occurrence_select* occurrence = nullptr;
  record_list<presentation_style_assignment> styles;
  select_ref* item = nullptr;
};
using callout_curve_select = callout_curve_select_record<849>;
using leader_curve_select = callout_curve_select_record<818>;

using draughting_callout_element = kind_select_record<1115>;

// Any other kind than the listed records: its own styles and item.
struct annotation_select {
  static constexpr int kCode = 1116;
  entity_header head;
  int kind = 0;
  void* record = nullptr;
  record_list<presentation_style_assignment> styles;
  select_ref* item = nullptr;
};

// 852 to 857; 854 and 856 also own a point after the contents.
template <int Code>
struct draughting_callout_record {
  static constexpr int kCode = Code;
  entity_header head;
  record_list<draughting_callout_element> contents;
  // Every instantiation has the point field, so all six callouts share one layout whatever the
  // code.
  cartesian_point* point = nullptr;
};
using draughting_callout = draughting_callout_record<852>;
using datum_feature_callout = draughting_callout_record<853>;
using angular_dimension = draughting_callout_record<854>;
using leader_directed_callout = draughting_callout_record<855>;
using radius_dimension = draughting_callout_record<856>;
using dimension_curve_directed_callout = draughting_callout_record<857>;

// 858: kind 857 chooses the callout; 859: kinds 852 to 856. Any other kind:
// the select's own list.
template <int Code>
struct dimension_callout_select_record {
  static constexpr int kCode = Code;
  entity_header head;
  int kind = 0;
  // After kind and record, both aliases carry a contents list of their own, with the same element
  // type as the callouts.
  void* record = nullptr;
  record_list<draughting_callout_element> contents;
};
using dimension_curve_callout_select = dimension_callout_select_record<858>;
using dimension_callout_select = dimension_callout_select_record<859>;

// A carrier holds one callout record (890: one geometric set item).
template <int Code, class Callout>
struct callout_carrier_record {
  static constexpr int kCode = Code;
  entity_header head;
  // Callout fixes the pointee type. item_callout_carrier (890) instantiates it with select_ref, so
  // its callout field is a select rather than a callout record.
  Callout* callout = nullptr;
};
using draughting_callout_carrier = callout_carrier_record<888, draughting_callout>;
using leader_callout_carrier = callout_carrier_record<891, leader_directed_callout>;
using radius_callout_carrier = callout_carrier_record<892, radius_dimension>;
using dimension_curve_callout_carrier = callout_carrier_record<893, dimension_curve_directed_callout>;
using item_callout_carrier = callout_carrier_record<890, select_ref>;

using text_or_character = kind_select_record<1117>;

struct text_literal {
  static constexpr int kCode = 864;
  entity_header head;
  char* literal = nullptr;
  select_ref* placement = nullptr;  // 12 or 13
  char* alignment = nullptr;
  // font is a text_font_select (1101), whose kind 862 chooses a font_select.
  text_font_select* font = nullptr;
};

struct composite_text {
  static constexpr int kCode = 866;
  entity_header head;
  // Each collected text is a text_or_character (1117), a kind and an untyped record.
  record_list<text_or_character> collected_texts;
};

struct drawing_replica {
  static constexpr int kCode = 869;
  entity_header head;
  // The transformation is a transformation_operator_3d held directly. kind and record choose what
  // is replicated.
  transformation_operator_3d* transformation = nullptr;
  int kind = 0;
  void* record = nullptr;
};

struct drawing_annotation {
  static constexpr int kCode = 870;
  entity_header head;
  // The text is a composite_text. callout_curves and items are embedded lists.
  composite_text* text = nullptr;
  record_list<callout_curve> callout_curves;
  record_list<select_ref> items;  // geometric set
};

struct drawing_view {
  static constexpr int kCode = 1118;
  entity_header head;
  int number = 0;
  // planes is a fixed array of six plane pointers and extent a fixed array of four doubles, both
  // zero-filled by = {}. to_view and to_sheet are two separate operators.
  plane* planes[6] = {};
  double extent[4] = {};
  transformation_operator_3d* to_view = nullptr;
  transformation_operator_3d* to_sheet = nullptr;
  record_list<select_ref> items;  // geometric set
};

struct drawing_sheet {
  static constexpr int kCode = 1119;
  entity_header head;
  // views, points and items are three independent lists. The views are full drawing_view records,
  // each with its own geometric set.
  record_list<drawing_view> views;
  record_list<cartesian_point> points;
  record_list<select_ref> items;  // geometric set
};

// --- topology ---------------------------------------------------------------------

struct vertex_point {
  static constexpr int kCode = 300;
  entity_header head;
  // The point goes through a select rather than a cartesian_point pointer.
  select_ref* point = nullptr;
};

// 310 edge_curve or 311 oriented_edge; the two vertices are its own.
struct edge_select {
  static constexpr int kCode = 312;
  entity_header head;
  int kind = 0;
  void* record = nullptr;
  vertex_point* start = nullptr;
  vertex_point* end = nullptr;
};

struct edge_curve {
  static constexpr int kCode = 310;
  entity_header head;
  // Both edge_curve and oriented_edge hold start and end. An oriented_edge's edge_element is an
  // edge_select, which carries a pair of vertices of its own as well.
  vertex_point* start = nullptr;
  vertex_point* end = nullptr;
  select_ref* edge_geometry = nullptr;  // curve
};

struct oriented_edge {
  static constexpr int kCode = 311;
  entity_header head;
  vertex_point* start = nullptr;
  vertex_point* end = nullptr;
  edge_select* edge_element = nullptr;
};

// Between oriented_edge and edge_curve.
using edge_pair_select = kind_select_record<1120>;

struct path {
  static constexpr int kCode = 313;
  entity_header head;
  // A path's edges are edge_selects. A loop's edges, in edge_loop and oriented_edge_list, are
  // oriented_edges.
  record_list<edge_select> edges;
};

struct path_list {
  static constexpr int kCode = 1121;
  entity_header head;
  record_list<path> paths;
};

struct vertex_loop {
  static constexpr int kCode = 320;
  entity_header head;
  vertex_point* vertex = nullptr;
};

struct edge_loop {
  static constexpr int kCode = 321;
  entity_header head;
  record_list<oriented_edge> edges;
};

struct poly_loop {
  static constexpr int kCode = 322;
  entity_header head;
  record_list<cartesian_point> polygon;
};

using loop_select = kind_select_record<323>;  // 320, 321, 322

struct loop_holder {
  static constexpr int kCode = 1122;
  // loop_holder wraps a loop_select under the private tag 1122; face_bound reaches its outer_bound
  // through it.
  entity_header head;
  loop_select* loop = nullptr;
};

struct face_bound {
  static constexpr int kCode = 330;
  entity_header head;
  // orientation defaults to 0. The outer bound goes through a loop_holder, while bound is a
  // loop_select held directly.
  int orientation = 0;
  loop_holder* outer_bound = nullptr;
  loop_select* bound = nullptr;
};

// 332 to 335, with a list of bounds of its own.
struct face_select {
  static constexpr int kCode = 336;
  entity_header head;
  int kind = 0;
  void* record = nullptr;
  record_list<face_bound> bounds;
};

struct face_surface {
  static constexpr int kCode = 332;
  entity_header head;
  // advanced_face has exactly these fields; the two differ only in type and tag.
  record_list<face_bound> bounds;
  select_ref* face_geometry = nullptr;  // surface
};

struct advanced_face {
  static constexpr int kCode = 334;
  entity_header head;
  record_list<face_bound> bounds;
  select_ref* face_geometry = nullptr;
};

struct oriented_face {
  static constexpr int kCode = 333;
  entity_header head;
  record_list<face_bound> bounds;
  // oriented_face and subface keep the bounds list first and then point at a face_select, named
  // face_element in one and parent_face in the other.
  face_select* face_element = nullptr;
};

struct subface {
  static constexpr int kCode = 335;
  entity_header head;
  record_list<face_bound> bounds;
  face_select* parent_face = nullptr;
};

// Between subface, oriented_face and face_surface.
using face_kind_select = kind_select_record<1123>;

struct vertex_shell {
  static constexpr int kCode = 340;
  entity_header head;
  // The shell holds one vertex_loop directly, not through a loop_select.
  vertex_loop* loop = nullptr;
};

struct wire_shell {
  static constexpr int kCode = 341;
  entity_header head;
  record_list<loop_select> loops;
};

struct open_shell {
  static constexpr int kCode = 342;
  entity_header head;
  // open_shell and closed_shell have identical layouts, a list of face_selects.
  record_list<face_select> faces;
};

struct closed_shell {
  static constexpr int kCode = 344;
  entity_header head;
  record_list<face_select> faces;
};

// Shell fixes the type of the shell pointer. oriented_open_shell (1124) points at an open_shell
// and oriented_closed_shell (1125) at a closed_shell, each after a faces list of its own.
template <int Tag, class Shell>
struct oriented_shell_record {
  static constexpr int kCode = Tag;
  entity_header head;
  record_list<face_select> faces;
  Shell* shell = nullptr;
};
using oriented_open_shell = oriented_shell_record<1124, open_shell>;
using oriented_closed_shell = oriented_shell_record<1125, closed_shell>;

using shell_select = kind_select_record<1126>;  // 340 to 344

struct shell_pair_select {
  static constexpr int kCode = 346;
  entity_header head;
  int kind = 0;  // 344 closed or 342 open
  void* record = nullptr;
  record_list<face_select> faces;
};

using closed_or_open_shell_select = kind_select_record<1127>;

struct oriented_edge_list {
  static constexpr int kCode = 1142;
  entity_header head;
  record_list<oriented_edge> edges;
};

// Kind 321 chooses an edge_loop, 1142 a list of oriented edges; the select's
// own list goes in every case.
struct edge_list_select {
  static constexpr int kCode = 362;
  entity_header head;
  int kind = 0;
  void* record = nullptr;
  record_list<oriented_edge> edges;
};

struct shell_select_list {
  static constexpr int kCode = 1128;
  entity_header head;
  // shell_select_list and shell_pair_select_list differ only in element type. shell_list_select
  // chooses between them by kind 1128 or 1129.
  record_list<shell_select> shells;
};

struct shell_pair_select_list {
  static constexpr int kCode = 1129;
  entity_header head;
  record_list<shell_pair_select> shells;
};

// 1128 a list of shell selects, 1129 a list of shell pair selects.
using shell_list_select = kind_select_record<1130>;

using topological_item_select = kind_select_record<1131>;

struct topological_item_list {
  static constexpr int kCode = 1132;
  entity_header head;
  // Each entry is a topological_item_select (1131), a kind and an untyped record.
  record_list<topological_item_select> items;
};

// --- solids -------------------------------------------------------------------------

struct brep_with_voids {
  static constexpr int kCode = 390;
  entity_header head;
  // outer is a closed_shell held directly, and the voids are oriented_closed_shells, each pointing
  // at its own closed_shell.
  closed_shell* outer = nullptr;
  record_list<oriented_closed_shell> voids;
};

struct faceted_brep {
  static constexpr int kCode = 391;
  entity_header head;
  closed_shell* outer = nullptr;
};

struct manifold_solid_brep {
  static constexpr int kCode = 392;
  entity_header head;
  int kind = 0;  // 390 or 391
  void* record = nullptr;
  // manifold_brep_select below is an alias of this struct, not a new type. It shares kCode 392, is
  // absent from OV_TOPOLOGY_RECORDS, and new_manifold_solid_brep already returns it.
  closed_shell* outer = nullptr;
};

using manifold_brep_select = manifold_solid_brep;

using solid_model_select = kind_select_record<1133>;
using boolean_operand_select = kind_select_record<1134>;
using constructive_select = kind_select_record<1135>;
using primitive_select = kind_select_record<1136>;

struct solid_replica {
  static constexpr int kCode = 393;
  entity_header head;
  // The transformation is a transformation_operator_3d, whereas point_replica and curve_replica
  // use an item_transform.
  solid_model_select* parent_solid = nullptr;
  transformation_operator_3d* transformation = nullptr;
};

struct sphere {
  static constexpr int kCode = 871;
  entity_header head;
  double radius = 0.0;
  // radius comes before centre here, and centre is a select rather than a cartesian_point pointer.
  select_ref* centre = nullptr;  // point
};

struct block {
  static constexpr int kCode = 872;
  entity_header head;
  select_ref* position = nullptr;  // 12 or 13
  // All three extents default to 0.0. right_angular_wedge repeats this layout and appends ltx.
  double x = 0.0, y = 0.0, z = 0.0;
};

struct right_angular_wedge {
  static constexpr int kCode = 873;
  entity_header head;
  select_ref* position = nullptr;
  double x = 0.0, y = 0.0, z = 0.0, ltx = 0.0;
};

struct torus {
  static constexpr int kCode = 874;
  entity_header head;
  // torus, right_circular_cone and right_circular_cylinder hold an axis1_placement directly, while
  // block and right_angular_wedge reach their position through a select.
  axis1_placement* position = nullptr;
  double major_radius = 0.0, minor_radius = 0.0;
};

struct right_circular_cone {
  static constexpr int kCode = 875;
  entity_header head;
  axis1_placement* position = nullptr;
  double height = 0.0, radius = 0.0, semi_angle = 0.0;
};

struct right_circular_cylinder {
  static constexpr int kCode = 876;
  entity_header head;
  axis1_placement* position = nullptr;
  double height = 0.0, radius = 0.0;
};

struct half_space_solid {
  static constexpr int kCode = 877;
  entity_header head;
  select_ref* base_surface = nullptr;
  // agreement_flag defaults to 0.
  int agreement_flag = 0;
};

struct csg_solid {
  static constexpr int kCode = 878;
  entity_header head;
  constructive_select* tree_root = nullptr;
};

struct boolean_result {
  static constexpr int kCode = 879;
  entity_header head;
  // boolean_operator defaults to 0. Both operands are boolean_operand_selects (1134).
  int boolean_operator = 0;
  boolean_operand_select* first_operand = nullptr;
  boolean_operand_select* second_operand = nullptr;
};

// The small records that own one field.
template <int Tag, class T>
struct holder_record {
  // Tag and the held type vary together. point_holder_holder (1141), for example, holds a
  // point_holder (1140), which holds a cartesian_point.
  static constexpr int kCode = Tag;
  entity_header head;
  T* held = nullptr;
};
using face_surface_holder = holder_record<1137, face_surface>;
using direction_holder = holder_record<1138, direction>;
using axis1_placement_holder = holder_record<1139, axis1_placement>;
using point_holder = holder_record<1140, cartesian_point>;
using point_holder_holder = holder_record<1141, point_holder>;

#define OV_DRAUGHTING_RECORDS(X)                                                                           \
  X(name_pair) X(pre_defined_symbol) X(pre_defined_dimension_symbol) X(pre_defined_geometrical_tolerance_symbol) \
  X(pre_defined_terminator_symbol) X(pre_defined_colour) X(pre_defined_curve_font) X(pre_defined_text_font)  \
  X(symbol_name_select) X(curve_font_name_select) X(colour_name_select) X(colour_specification_select)       \
  X(name_or_definition_select) X(font_select) X(text_font_select) X(defined_symbol_select) X(symbol_target)  \
  X(defined_symbol) X(colour_rgb) X(colour_select) X(symbol_colour) X(character_glyph_style)                \
  X(symbol_style_select) X(character_style_select) X(curve_style_font_select) X(fill_style_select)          \
  X(presentation_style_select) X(hatch_or_tile_select) X(curve_style_font_pattern) X(curve_style_font)       \
  X(curve_font_entry) X(fill_area_style) X(symbol_style) X(curve_style) X(vector_record)                    \
  X(fill_area_style_hatching) X(tile_symbol) X(tiling_pattern) X(fill_area_style_tiles)                     \
  X(fill_area_style_colour) X(text_style) X(text_style_with_mirror) X(text_style_select)                   \
  X(presentation_style_assignment) X(annotation_occurrence) X(annotation_curve_occurrence)                 \
  X(annotation_fill_area_occurrence) X(annotation_text_occurrence) X(annotation_subfigure_occurrence)       \
  X(annotation_symbol_occurrence) X(curve_list) X(annotation_occurrence_select) X(callout_curve)           \
  X(callout_curve_with_flag) X(callout_curve_select) X(leader_curve_select) X(draughting_callout_element)   \
  X(annotation_select) X(draughting_callout) X(datum_feature_callout) X(angular_dimension)                 \
  X(leader_directed_callout) X(radius_dimension) X(dimension_curve_directed_callout)                       \
  X(dimension_curve_callout_select) X(dimension_callout_select) X(draughting_callout_carrier)              \
  X(leader_callout_carrier) X(radius_callout_carrier) X(dimension_curve_callout_carrier)                   \
  X(item_callout_carrier) X(text_or_character) X(text_literal) X(composite_text) X(drawing_replica)         \
  X(drawing_annotation) X(drawing_view) X(drawing_sheet)

#define OV_TOPOLOGY_RECORDS(X)                                                                             \
  X(vertex_point) X(edge_select) X(edge_curve) X(oriented_edge) X(edge_pair_select) X(path) X(path_list)    \
  X(vertex_loop) X(edge_loop) X(poly_loop) X(loop_select) X(loop_holder) X(face_bound) X(face_select)       \
  X(face_surface) X(advanced_face) X(oriented_face) X(subface) X(face_kind_select) X(vertex_shell)          \
  X(wire_shell) X(open_shell) X(closed_shell) X(oriented_open_shell) X(oriented_closed_shell)              \
  X(shell_select) X(shell_pair_select) X(closed_or_open_shell_select) X(oriented_edge_list) X(edge_list_select)                 \
  X(shell_select_list) X(shell_pair_select_list) X(shell_list_select) X(topological_item_select)          \
  X(topological_item_list) X(brep_with_voids) X(faceted_brep) X(manifold_solid_brep) X(solid_model_select) \
  X(boolean_operand_select) X(constructive_select) X(primitive_select) X(solid_replica) X(sphere) X(block)  \
  X(right_angular_wedge) X(torus) X(right_circular_cone) X(right_circular_cylinder) X(half_space_solid)    \
  X(csg_solid) X(boolean_result) X(face_surface_holder) X(direction_holder) X(axis1_placement_holder)     \
  X(point_holder) X(point_holder_holder)

// Declares new_name for each name in both lists, such as new_drawing_sheet and new_closed_shell,
// using the macro from curve_records.h.
OV_DRAUGHTING_RECORDS(OV_DECLARE_NEW_RECORD)
OV_TOPOLOGY_RECORDS(OV_DECLARE_NEW_RECORD)

// The element select of a callout's contents (a draughting callout element).
draughting_callout_element* new_callout_element_select();

// Callout carriers made with their callout record and its empty contents.
draughting_callout_carrier* new_draughting_callout_with_carrier();
leader_callout_carrier* new_leader_callout_with_carrier();
radius_callout_carrier* new_radius_callout_with_carrier();
dimension_curve_callout_carrier* new_dimension_curve_callout_with_carrier();

}  // namespace ov
