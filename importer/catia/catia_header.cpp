// The neutral entity header of a CATIA entity, from its directory attributes.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "catia/conversion.h"
#include "catia/interrogation.h"
#include "catia/model_header.h"
#include "toolkit/conf_record.h"
#include "toolkit/text_utils.h"

namespace ov::catia {
namespace {

// An index inside the colour map is translated through the current configuration. An index out of
// range, or a missing configuration, passes through unchanged.
int neutral_colour(int index) {
  if (index < 0 || index >= kColourMapSize) return index;
  const conf_record* conf = current_conf();
  return conf ? conf->colour_map[index] : index;
}

// Thousandths; an undefined, negative, non-finite or oversized thickness
// counts as 0.
int neutral_weight(int thickness_index) {
  double value = 0.0;
  int error = 0;
  line_thickness(nullptr, &thickness_index, &value, &error);
  if (error || !std::isfinite(value) || value < 0.0 || value > 100.0) value = 0.0;
  // For example, 0.35 becomes 350.
  return static_cast<int>(value * 1000.0);
}

}  // namespace

// Types 1, 2 and 4 keep their numbers, while 3 and 5 swap to 5 and 3. Any other type gives font 0.
int catia_line_font(int line_type) {
  switch (line_type) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 5;
    case 4: return 4;
    case 5: return 3;
    default: return 0;
  }
}

void fill_header_from_catia(int number, entity_header* header) {
  int error = 0, layer = 0;
  entity_layer(nullptr, &number, &layer, &error);
  // A failed layer lookup gives layer 0.
  header->layer = error ? 0 : layer;
  int show = 0, second = 0, colour = 0, zero = 0, thickness = 0, line_type = 0;
  error = 0;
  graphic_attributes(nullptr, &number, &show, &second, &colour, &zero, &thickness, &line_type, &error);
  char text[kIdentifierMax + 1] = {};
  int length = 0;
  int id_error = 0;
  entity_identifier(nullptr, &number, &length, text, &id_error);
  std::memset(header->label, 0, sizeof header->label);
  if (!id_error) {
    // At most 8 identifier characters are copied. The clamp makes a negative length copy nothing.
    std::memcpy(header->label, text, static_cast<std::size_t>(std::clamp(length, 0, 8)));
    trim_trailing_blanks(header->label);
  }
  header->colour = neutral_colour(colour);
  // If the graphic lookup failed, the weight is 0, while colour, show and line type are used as
  // they were left.
  header->line_weight = error ? 0 : neutral_weight(thickness);
  header->line_font = catia_line_font(line_type);
  // show 1 gives blank 0, and show 0 gives blank 1.
  header->blank = std::abs(1 - show);
  header->aux2 = header->aux3 = 0;
  header->aux4 = header->aux5 = header->aux6 = 0;
  header->source_number = number;
}

}  // namespace ov::catia
