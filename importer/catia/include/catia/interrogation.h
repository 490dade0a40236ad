#pragma once
// Interrogation of the loaded model (model_load.h): attributes, rings and
// member lists, and the sections of entity data blocks.
//
// Calling convention: arguments by address (entity numbers as int
// addresses), a model argument first, which is ignored, and an int error last
// (0 for success); section kinds are passed by value. Lookup failures are
// passed on (-1001, -1002) or replaced by each routine's own code.
//
// Data blocks: a 16-byte head (bytes 4-7 the length in words, 10-11 the
// number of the last section), then sections of an 8-byte head (number,
// kind, length in words including the head) and their content. Kinds 1
// (identifier) and 111 are not data. A section that does not fit its block
// or has a length of 0 words makes the block unreadable.
//
// Every walk takes at most as many steps as the directory has entries; a walk
// from a start that its ring never comes back to reports -2003.
#include <cstdint>
#include <vector>

namespace ov::catia {

// Longest identifier text given out (the caller's buffer holds this + 1).
inline constexpr int kIdentifierMax = 255;
// Longest DITTO name given out (the caller's buffer holds this + 1).
inline constexpr int kDittoNameMax = 49;

// Internal routines on plain values.
int next_geometric_entity(int index);
int inline_first_word(int number, int* error);
int find_ring_record(int number, int* error);
void mark_entity(int number);
int is_unmarked(int number);
void dump_bytes(const std::int8_t* bytes, int count);
void clear_pair(int* first, int* second, int* error);

// Attributes.
void curve_kind(const int* model, const int* number, int* type, int* kind, int* error);
void entity_layer(const int* model, const int* number, int* layer, int* error);
void graphic_attributes(const int* model, const int* number, int* show, int* second_flag, int* colour, int* zero,
                        int* thickness, int* line_type, int* error);
void entity_detail_number(const int* model, const int* number, int* detail, int* error);
void entity_short_attribute(const int* model, const int* number, int* value, int* error);

// Identifiers and sections.
void entity_identifier(const int* model, const int* number, int* length, char* text, int* error);
void entity_identification(const int* model, const int* number, int bits[256], int* length, char* text, int* error);
void entity_data_words(const int* model, const int* number, int* words, int* error);
// Copies whole data sections in order while fewer than `words` words are
// copied, never more than `words` words (the buffer's size).
void read_entity_sections(const int* model, const int* number, const int* words, std::uint8_t* buffer, int* error);
void section_words(const int* model, const int* number, int kind, int* words, int* error);
void read_section(const int* model, const int* number, const int* expected_words, std::uint8_t* buffer, int kind,
                  int* error);
void last_section_number(const int* model, const int* number, int* last, int* error);
void read_entity_data(const int* model, const int* number, std::uint8_t* buffer, int* error);
void entity_data_length(const int* model, const int* number, int* words, int* error);

// Members and inline words.
void member_count(const int* model, const int* number, int* count, int* error);
void next_member(const int* model, const int* owner, const int* current, int* next, int* last, int* error);
void inline_words(const int* model, const int* number, int* words, int* count, int* error);
void inline_word_total(const int* model, const int* number, int* total, int* error);
void inline_word_iter(const int* model, const int* number, const int* resume, int* word, int* last, int* error);
void face_support_surface(const int* model, const int* face, int* surface, int* type, int* error);
void next_edge_segment(const int* model, const int* edge, const int* current, int* next, int* type, int* last,
                       int* error);
void edge_segment_curve(const int* model, const int* number, int* curve, int* type, int* error);
void edge_segment_curve_deep(const int* model, const int* number, int* curve, int* type, int* error);

// Walks; `start` may be null (or point at 0) for the chain start.
void next_entity(const int* model, const int* start, const int* current, int* next, int* end, int* error);
void next_entity_of_type(const int* model, const int* type, const int* current, int* next, int* end, int* error);
void next_set(const int* model, const int* current, int* next, int* end, int* error);
void next_detail_record(const int* model, const int* current, int* next, int* end, int* error);

// Geometry definitions, read as big-endian IEEE whatever the float format.
void arc_definition(const int* model, const int* number, double values[7], int* plane, int* error);
void ditto_definition(const int* model, const int* number, double matrix[12], char* name, int* owner, int* error);
void entity_axis_data(const int* model, const int* number, double values[6], int* owner, int* error);
void entity_four_values(const int* model, const int* number, double values[4], int* first_word, int* error);

struct nurbs_curve_data {
  int degree = 0, knot_count = 0, point_count = 0;
  std::vector<double> points;  // x, y, z per point
  std::vector<int> multiplicities;
  std::vector<double> knots, weights;
  int rational = 0;
};
struct nurbs_surface_data {
  int degree1 = 0, degree2 = 0, knot_count1 = 0, knot_count2 = 0, point_count1 = 0, point_count2 = 0;
  std::vector<double> points;  // point_count1 x point_count2 points, the second index fastest
  std::vector<double> weights;
  std::vector<int> multiplicities1, multiplicities2;
  std::vector<double> knots1, knots2;
  int rational = 0;
};
nurbs_curve_data* read_nurbs_curve_data(const int* model, const int* number, int* error);
void free_nurbs_curve_data(nurbs_curve_data* data);
nurbs_surface_data* read_nurbs_surface_data(const int* model, const int* number, int* error);
void free_nurbs_surface_data(nurbs_surface_data* data);

// Model-level values.
void model_unit(const int* model, double* unit, int* error);
void model_resolution(const int* model, double* value, int* error);

}  // namespace ov::catia
