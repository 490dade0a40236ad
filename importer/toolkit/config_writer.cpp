// The configuration file writer: the current record in the reader's own
// vocabulary, so that a written file read back gives the same record.
//
// Doubles are written with 17 significant digits (six decimals would lose
// small tolerances); lists are cut into lines of kListLineEntries entries, each
// ending with its ',' but the last, so that no line outgrows the reader's.
#include <cstring>
#include <string>

#include "config_keys.h"
#include "toolkit/config_file.h"
#include "toolkit/vx_format.h"

namespace ov {
namespace {

constexpr int kListLineEntries = 16;

// Every line goes to config_file(); the public writers return before any of this runs when that
// file is null.
void put(const std::string& line) { vx_write(config_file(), line); }

// The '\n' before the name leaves a blank line above each section header.
void write_header(const char* section) { put(vx_format("\n%s\n", section)); }

// Keys reach conf_record fields through pointers to members; a read-only key is skipped, an
// integer member is written with %d and a real member with %.17g.
void write_keys(const conf_record& c, const config::KeySection& section) {
  write_header(section.name);
  for (const config::Key& key : section.keys) {
    if (key.read_only) continue;
    if (key.integer) put(vx_format("%s=%d\n", key.name, c.*key.integer));
    if (key.real) put(vx_format("%s=%.17g\n", key.name, c.*key.real));
  }
}

// Entries joined by ',' over lines of kListLineEntries.
template <typename Entry>
void write_list(int count, Entry entry) {
  std::string line;
  for (int i = 0; i < count; ++i) {
    line += entry(i);
    if (i + 1 < count) line += ',';
    // With 20 entries the first line holds entries 0 to 15 and ends with ',', the second holds 16
    // to 19 with no trailing ','; zero entries write no line at all.
    if ((i + 1) % kListLineEntries == 0 || i + 1 == count) {
      put(line + '\n');
      line.clear();
    }
  }
}

void write_int_list(const char* section, const int_list& list) {
  write_header(section);
  // A null entries array is written as an empty list whatever count says.
  write_list(list.entries ? list.count : 0, [&](int i) { return std::to_string(list.entries[i]); });
}

void write_medusa_reading(const conf_record& c) {
  write_header("[LECTURE MEDUSA]");
  // Null names are written as empty values so both keys still appear.
  put(vx_format("FICHIER_CODE_DAT=%s\n", c.fichier_code_dat ? c.fichier_code_dat : ""));
  put(vx_format("FICHIER_CODEBIN=%s\n", c.fichier_codebin ? c.fichier_codebin : ""));
  put(vx_format("FLATTEN=%d\n", c.flatten));
  put(vx_format("TOLERANCE_ARCS=%.17g\n", c.tolerance_arcs));
}

void write_medusa_types(const conf_record& c) {
  write_header("[FILTRAGE TYPES MEDUSA]");
  write_list(c.medusa_type_filter ? c.medusa_type_count : 0, [&](int i) {
    // strnlen stops at kMedusaNameSlot - 1 characters, so a slot with no terminator is not read
    // past.
    return std::string(c.medusa_type_filter[i], strnlen(c.medusa_type_filter[i], kMedusaNameSlot - 1));
  });
}

void write_character_pairs(const conf_record& c) {
  write_header("[TRANSFORMATION CARACTERE]");
  // A zero replacement character is written as "@x=" with nothing after '=', keeping a NUL byte
  // out of the line.
  for (int i = 0; c.character_pairs && i < c.character_pair_count; ++i)
    put(c.character_pairs[i][1] ? vx_format("@%c=%c\n", c.character_pairs[i][0], c.character_pairs[i][1])
                                : vx_format("@%c=\n", c.character_pairs[i][0]));
}

void write_dxf_reading(const conf_record& c) {
  write_keys(c, config::kDxfReading);
  // The title is bounded the same way, by kDxfTitleSize - 1 characters.
  put(vx_format("NOM_CARTOUCHE=%s\n", std::string(c.nom_cartouche, strnlen(c.nom_cartouche, kDxfTitleSize - 1))));
}

void write_dxf_writing(const conf_record& c) {
  write_keys(c, config::kDxfWriting);
  // Unless all four colour arrays exist, MAX_COULEUR is written as 0 with no rows, so the count
  // always matches the rows that follow.
  const bool tables = c.dxf_red && c.dxf_green && c.dxf_blue && c.dxf_index;
  const int count = tables ? c.max_couleur : 0;
  put(vx_format("MAX_COULEUR=%d\n", count));
  for (int i = 0; i < count; ++i)
    put(vx_format("%d,%d,%d=%d\n", c.dxf_red[i], c.dxf_green[i], c.dxf_blue[i], c.dxf_index[i]));
}

void write_association(const conf_record& c) {
  write_header("[ASSOCIATION]");
  // Likewise the count is 0 when either array is missing; each row is written as colour=thickness.
  const int count = c.thickness_colours && c.thickness_values ? c.nb_couleur_epaisseur : 0;
  put(vx_format("NB_COULEUR_EPAISSEUR=%d\n", count));
  for (int i = 0; i < count; ++i) put(vx_format("%d=%.17g\n", c.thickness_colours[i], c.thickness_values[i]));
}

// The reader of these lines takes digits and '.' only: fixed notation.
void write_hatches(const conf_record& c) {
  write_header("[HACHURE CATIA]");
  for (int n = 0; n < kHatchTableSize; ++n) {
    const hatch_entry& h = c.hatch_table[n];
    // Each row starts with its index; %.17f writes 1e-5 as 0.00001000000000000, where %g would
    // give 1e-05.
    put(vx_format("%d,%d,%.17f,%d,%.17f\n", n, h.pattern, h.angle, h.second, h.spacing));
  }
}

void write_colour_map(const conf_record& c) {
  write_header("[CORRES COULEUR CATIA]");
  // Seven entries fit on one line, as 7 is below kListLineEntries.
  write_list(7, [&](int k) { return std::to_string(c.colour_map[k]); });
}

void write_text_graphism(const conf_record& c) {
  write_header("[GRAPHISM TEXT CATIA]");
  for (int n = 0; n < kTextGraphismTableSize; ++n) {
    const text_graphism_entry& t = c.text_graphism_table[n];
    // Every row of the table is written, with nine decimals for each double.
    put(vx_format("%d,%d,%.9f,%.9f,%.9f\n", n, t.font, t.height, t.width, t.ratio));
  }
}

}  // namespace

void write_config() {
  const conf_record* c = current_conf();
  // Nothing is written without a current record and an open file; the sections then follow in this
  // fixed order.
  if (!c || !config_file()) return;
  write_keys(*c, config::kTolerance);
  write_keys(*c, config::kCatiaConf);
  write_keys(*c, config::kSatConf);
  write_keys(*c, config::kStiloConf);
  write_keys(*c, config::kProWriting);
  write_medusa_reading(*c);
  write_keys(*c, config::kMedusaClasses);
  write_medusa_types(*c);
  write_keys(*c, config::kDomainFilter);
  write_keys(*c, config::kAttributeChanges);
  write_keys(*c, config::kTransformations);
  write_keys(*c, config::kDeletions);
  write_keys(*c, config::kFileSplit);
  write_keys(*c, config::kSurfaceOptimizer);
  write_int_list("[FILTRAGE ENTITE]", c->entity_filter);
  write_int_list("[FILTRAGE LAYER]", c->layer_filter);
  write_int_list("[FILTRAGE NUMERO ENTITE]", c->entity_number_filter);
  write_keys(*c, config::kReportGeneration);
  write_keys(*c, config::kCaddsConf);
  write_colour_map(*c);
  write_keys(*c, config::kLayerPerSolid);
  // What earlier writers left out, so that every field survives the trip.
  write_keys(*c, config::kSwConf);
  write_character_pairs(*c);
  write_keys(*c, config::kEurekaConf);
  write_dxf_reading(*c);
  write_keys(*c, config::kNc3d);
  write_dxf_writing(*c);
  write_association(*c);
  write_hatches(*c);
  write_text_graphism(*c);
}

void write_config_eureka() {
  const conf_record* c = current_conf();
  if (!c || !config_file()) return;
  // Only the Eureka keys, under the same two guards as write_config.
  write_keys(*c, config::kEurekaConf);
}

}  // namespace ov
