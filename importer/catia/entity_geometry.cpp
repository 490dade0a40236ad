// Geometry definitions read through the directory cursor: arcs, DITTO
// transformations, axis data, B-spline definitions and the model unit. They
// are big-endian IEEE whatever the model's float format.
#include <cmath>
#include <cstring>
#include <memory>

#include "catia/byte_cursor.h"
#include "catia/error_codes.h"
#include "catia/interrogation.h"
#include "catia/model_load.h"
#include "catia/reader_cursors.h"
#include "entity_data.h"

namespace ov::catia {
namespace {

// The first of the entry's inline words whose entity is of that type and
// subtype (-1: any subtype); 0 when none is.
int FirstOfType(int index, int type, int subtype) {
  // Words naming no entry are passed over rather than ending the search.
  for (int word : inline_word_list(index)) {
    const int at = find_entry(word);
    if (at >= 0 && entry_at(at).type == type && (subtype < 0 || entry_at(at).subtype == subtype)) return word;
  }
  return 0;
}

// Reads `count` doubles from the content; false when it holds fewer than
// `needed_words` words.
bool ReadDoubles(const std::vector<std::uint8_t>& content, std::size_t needed_words, double* values, int count) {
  // Checks for `needed_words` eight-byte words, which may exceed `count`: four values still need
  // six words. The shared directory cursor is repositioned onto `content`, and the overrun flag of
  // the cursor is the result.
  if (content.size() < needed_words * 8) return false;
  ByteCursor& cursor = set_directory_cursor(content);
  for (int i = 0; i < count; ++i) values[i] = cursor.Double();
  return cursor.ok();
}

// count values of `width` bytes fit in what the cursor has left.
bool Fits(const ByteCursor& cursor, long long count, std::size_t width) {
  // Dividing the remaining bytes avoids overflowing count times width. A negative count fails, and
  // the surface reader relies on this when a point count is negative.
  return count >= 0 && static_cast<unsigned long long>(count) <= cursor.remaining() / width;
}

bool ReadDoubleList(ByteCursor& cursor, long long count, std::vector<double>* out) {
  if (!Fits(cursor, count, 8)) return false;
  out->resize(static_cast<std::size_t>(count));
  for (auto& value : *out) value = cursor.Double();
  return cursor.ok();
}

// K multiplicities, filler shorts up to a whole word, K knots.
bool ReadKnots(ByteCursor& cursor, int count, std::vector<int>* multiplicities, std::vector<double>* knots) {
  if (!Fits(cursor, count, 2)) return false;
  multiplicities->resize(static_cast<std::size_t>(count));
  for (auto& m : *multiplicities) m = cursor.Int16();
  // Multiplicities are padded to a multiple of four shorts. With 5 multiplicities, 5 % 4 is 1, so
  // 6 bytes are skipped and the multiplicities fill 16 bytes.
  if (count % 4) cursor.Skip(static_cast<std::size_t>(2 * (4 - count % 4)));
  return ReadDoubleList(cursor, count, knots);
}

}  // namespace

void arc_definition(const int*, const int* number, double values[7], int* plane, int* error) {
  *error = 0;
  *plane = 0;
  std::fill(values, values + 7, 0.0);
  const int index = detail::Find(number, error, -8001);
  if (index < 0) return;
  int holder = index;
  // A type 3 entry is followed through its inline link to the entity holding the arc. That holder
  // must be of type 248, and the seven doubles and the plane word come from it.
  if (entry_at(index).type == 3) {
    int link_error = 0;
    holder = find_entry(inline_link(index, &link_error));
  }
  if (holder < 0 || entry_at(holder).type != 248) {
    *error = -8001;
    return;
  }
  std::vector<std::uint8_t> content;
  if (!detail::DataContent(holder, &content) || !ReadDoubles(content, 7, values, 7)) {
    *error = -8002;
    return;
  }
  *plane = FirstOfType(holder, 4, -1);
}

void ditto_definition(const int*, const int* number, double matrix[12], char* name, int* owner, int* error) {
  *error = 0;
  *owner = 0;
  if (name) name[0] = '\0';
  const int index = detail::Find(number, error, -5001);
  if (index < 0) return;
  if (entry_at(index).inline_length == 0) {
    *error = -5003;
    return;
  }
  std::vector<std::uint8_t> content;
  if (!detail::DataContent(index, &content) || !ReadDoubles(content, 12, matrix, 12)) {
    *error = -5009;
    return;
  }
  // The detail is the first inline word of type 0, subtype 37. The name comes from its identifier
  // and is cut to kDittoNameMax characters.
  const int detail_number = FirstOfType(index, 0, 37);
  if (detail_number == 0) {
    *error = -5001;
    return;
  }
  int length = 0, ignored = 0;
  char identifier[kIdentifierMax + 1];
  entity_identifier(nullptr, &detail_number, &length, identifier, &ignored);
  if (name) {
    const std::size_t n = std::min<std::size_t>(std::strlen(identifier), kDittoNameMax);
    std::memcpy(name, identifier, n);
    name[n] = '\0';
  }
  *owner = FirstOfType(find_entry(detail_number), 0, 128);
  if (*owner == 0) *error = -5010;
}

void entity_axis_data(const int*, const int* number, double values[6], int* owner, int* error) {
  *error = 0;
  *owner = 0;
  const int index = detail::Find(number, error, -5001);
  if (index < 0) return;
  const auto words = inline_word_list(index);
  if (words.empty()) {
    *error = -5003;
    return;
  }
  // The values come from the entity after the first inline word's entity, along its next link, not
  // from this entry's own data.
  const int named = find_entry(words.front());
  const int following = named < 0 ? -1 : find_entry(entry_at(named).next);
  if (following < 0) {
    *error = -5001;
    return;
  }
  std::vector<std::uint8_t> content;
  if (!detail::DataContent(following, &content) || !ReadDoubles(content, 6, values, 6)) {
    *error = -5009;
    return;
  }
  *owner = FirstOfType(named, 0, 128);
  if (*owner == 0) *error = -5010;
}

void entity_four_values(const int*, const int* number, double values[4], int* first_word, int* error) {
  *error = 0;
  *first_word = 0;
  const int index = detail::Find(number, error, -5001);
  if (index < 0) return;
  const auto words = inline_word_list(index);
  if (words.empty()) {
    *error = -5003;
    return;
  }
  std::vector<std::uint8_t> content;
  if (!detail::DataContent(index, &content) || !ReadDoubles(content, 6, values, 4)) {
    *error = -5009;
    return;
  }
  *first_word = words.front();
}

nurbs_curve_data* read_nurbs_curve_data(const int*, const int* number, int* error) {
  *error = 0;
  std::vector<std::uint8_t> content;
  const int index = detail::Find(number, error, -8002);
  if (index < 0 || !detail::DataContent(index, &content)) {
    *error = -8002;
    return nullptr;
  }
  auto data = std::make_unique<nurbs_curve_data>();
  ByteCursor& cursor = set_directory_cursor(content);
  // The header is 16 bytes: 4 skipped, three 16-bit counts, then 6 skipped. It is followed by 3 *
  // point_count coordinates, the knots, and point_count weights. A negative count fails through
  // Fits.
  cursor.Skip(4);
  data->degree = cursor.Int16();
  data->knot_count = cursor.Int16();
  data->point_count = cursor.Int16();
  cursor.Skip(6);
  const bool read = cursor.ok() && ReadDoubleList(cursor, 3LL * data->point_count, &data->points) &&
                    ReadKnots(cursor, data->knot_count, &data->multiplicities, &data->knots) &&
                    ReadDoubleList(cursor, data->point_count, &data->weights);
  if (!read) {
    *error = -8002;
    return nullptr;
  }
  // The curve is marked rational when any weight differs from 1 by more than 1e-10. The caller
  // owns the result and must release it with free_nurbs_curve_data.
  for (double w : data->weights) data->rational |= std::fabs(w - 1.0) > 1e-10 ? 1 : 0;
  return data.release();
}

void free_nurbs_curve_data(nurbs_curve_data* data) { delete data; }

nurbs_surface_data* read_nurbs_surface_data(const int*, const int* number, int* error) {
  *error = 0;
  std::vector<std::uint8_t> content;
  const int index = detail::Find(number, error, -8002);
  if (index < 0 || !detail::DataContent(index, &content)) {
    *error = -8002;
    return nullptr;
  }
  auto data = std::make_unique<nurbs_surface_data>();
  ByteCursor& cursor = set_directory_cursor(content);
  cursor.Skip(4);
  data->degree1 = cursor.Int16();
  data->degree2 = cursor.Int16();
  data->knot_count1 = cursor.Int16();
  data->knot_count2 = cursor.Int16();
  data->point_count1 = cursor.Int16();
  data->point_count2 = cursor.Int16();
  cursor.Skip(8);
  // The product is taken in long long so two 16-bit counts cannot overflow. A 4 by 5 grid reads 60
  // coordinates and 20 weights, and any negative count becomes -1 so Fits rejects it.
  const long long points = data->point_count1 < 0 || data->point_count2 < 0
                               ? -1
                               : static_cast<long long>(data->point_count1) * data->point_count2;
  const bool read = cursor.ok() && ReadDoubleList(cursor, points < 0 ? -1 : 3 * points, &data->points) &&
                    ReadKnots(cursor, data->knot_count1, &data->multiplicities1, &data->knots1) &&
                    ReadKnots(cursor, data->knot_count2, &data->multiplicities2, &data->knots2) &&
                    ReadDoubleList(cursor, points, &data->weights);
  if (!read) {
    *error = -8002;
    return nullptr;
  }
  return data.release();
}

void free_nurbs_surface_data(nurbs_surface_data* data) { delete data; }

void model_unit(const int*, double* unit, int* error) {
  *error = 0;
  *unit = 1.0;
  // The unit comes from the data of the entry at detail_start(). A negative start is reported as a
  // missing data section.
  const int index = detail_start() < 0 ? -1 : find_entry(detail_start());
  if (index < 0) {
    *error = kDataSectionMissing;
    return;
  }
  std::vector<std::uint8_t> content;
  if (!detail::DataContent(index, &content)) {
    *error = kDirectorySectionMissing;
    return;
  }
  if (content.size() < 80) {
    *error = kModelDataTooShort;
    return;
  }
  ByteCursor& cursor = set_directory_cursor(content);
  float s[14];
  for (float& value : s) value = cursor.Single();
  // A scale factor within 1e-5 of zero counts as 1. With s[11] = 1000, s[6] = 0 and scale 1, the
  // unit is 100000 / 1000 = 100.
  const double scale = std::fabs(s[8]) < 1e-5 ? 1.0 : s[8];
  const double denominator = (static_cast<double>(s[11]) - s[6]) * scale;
  if (std::fabs(s[11]) <= 1e-5 || denominator == 0.0) {
    *error = kUnitDenominatorZero;
    return;
  }
  *unit = 100000.0 / denominator;
}

}  // namespace ov::catia
