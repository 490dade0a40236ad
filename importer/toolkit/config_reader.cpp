// The configuration file reader: lines, sections, keys and lists.
#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "config_keys.h"
#include "config_values.h"
#include "toolkit/config_file.h"
#include "toolkit/messages.h"
#include "toolkit/pool.h"
#include "toolkit/vx_format.h"

namespace ov {
namespace {

// The stream every reader here shares; set_config_file sets it and nothing here closes it. While
// it is null, read_config_line answers -1, find_section false and read_config_char EOF.
std::FILE* file = nullptr;

// One physical line of at most kConfigLineMax characters and its newline.
// Answers false at the end of the file (a last line without a newline
// included); an over-long line comes back with `too_long` set, read to its end.
bool read_physical_line(std::string& line, bool& too_long) {
  line.clear();
  too_long = false;
  for (;;) {
    const int c = std::getc(file);
    // A final line without a newline is dropped, even if characters were already gathered.
    if (c == EOF) return false;
    if (c == '\n') {
      // An over-long line comes back without its newline, holding its first kConfigLineMax
      // characters; read_config_line reports it and skips it.
      if (!too_long) line.push_back('\n');
      return true;
    }
    if (too_long) continue;
    if (line.size() == static_cast<std::size_t>(kConfigLineMax)) {
      too_long = true;
      continue;
    }
    line.push_back(static_cast<char>(c));
  }
}

// Prefix match: "[TOLERANCE]" does not match a "[TOLERANCE SURF OPTIMIZER]" header, because the
// two differ at the character after "[TOLERANCE".
bool begins_with(const std::string& line, const char* prefix) {
  return line.compare(0, std::strlen(prefix), prefix) == 0;
}

void set_key(conf_record& c, const config::Key& key, const std::string& value) {
  if (key.integer) c.*key.integer = config::to_int(value);
  if (key.real) c.*key.real = config::to_double(value);
}

// Applies every KEY=VALUE line of the section to the keys that match;
// `other` sees each line the table does not know.
template <typename Other>
void read_key_section(const config::KeySection& section, Other other) {
  // find_section leaves the stream just after the header. read_key_value then stops at the next
  // '[' line or at the end of the file.
  conf_record* c = current_conf();
  if (!c || !find_section(section.name)) return;
  std::string key, value;
  while (read_key_value(key, value)) {
    bool known = false;
    // Matching goes on after a hit, so every entry with that name is set; in the tables shown,
    // names are unique within each section.
    for (const config::Key& k : section.keys)
      if (key == k.name) {
        set_key(*c, k, value);
        known = true;
      }
    if (!known) other(key, value);
  }
}

void read_key_section(const config::KeySection& section) {
  read_key_section(section, [](const std::string&, const std::string&) {});
}

// Counts the entries of a list section from the current position: 0 when the
// first character after blanks and newlines is '[' or the end, else the
// commas up to the next '[' plus one. The position is restored.
int count_list_entries() {
  // The position is saved so that read_list_entry can read the same entries again afterwards.
  // Example: "12, -3,7" followed by "[NEXT]" counts 3. "1,2," also counts 3, and its last entry is
  // empty.
  const long start = std::ftell(file);
  int c = read_config_char();
  while (c == ' ' || c == '\t' || c == '\n' || c == '\r') c = read_config_char();
  int count = 0;
  if (c != '[' && c != EOF) {
    count = 1;
    // read_config_char has already dropped '#' comments, so commas inside a comment are not
    // counted.
    for (; c != '[' && c != EOF; c = read_config_char())
      if (c == ',' && count < INT_MAX) ++count;
  }
  std::fseek(file, start, SEEK_SET);
  return count;
}

// The characters of one entry that `keep` accepts, up to its ',' or '['; at
// most 63 of them are kept. False once the list has ended.
template <typename Keep>
bool read_list_entry(std::string& entry, Keep keep) {
  entry.clear();
  for (;;) {
    const int c = read_config_char();
    if (c == ',') return true;
    if (c == '[' || c == EOF) return false;
    // Characters that keep rejects are dropped silently, so "1 2" is read as the entry "12".
    if (keep(c) && entry.size() < 63) entry.push_back(static_cast<char>(c));
  }
}

bool digit_or_minus(int c) { return (c >= '0' && c <= '9') || c == '-'; }
bool name_character(int c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '$' || c == '%';
}

void read_int_list(const char* section, int_list& list) {
  if (!find_section(section)) return;
  const int count = count_list_entries();
  // An empty section leaves the earlier list in place.
  if (count == 0) return;
  // The storage is zeroed, so entries the loop never reaches stay 0 while count still reports the
  // full number.
  auto* entries = static_cast<std::int32_t*>(st_calloc(static_cast<std::size_t>(count), sizeof(std::int32_t)));
  if (!entries) return;
  std::string entry;
  for (int i = 0; i < count; ++i) {
    const bool more = read_list_entry(entry, digit_or_minus);
    entries[i] = config::to_int(entry);
    if (!more) break;
  }
  // The old list is released only after the new one has been allocated; a failed allocation keeps
  // the old list.
  st_free(list.entries);
  list.entries = entries;
  list.count = count;
}

// An entry without any name character names nothing and is left out.
void read_medusa_types(conf_record& c) {
  if (!find_section("[FILTRAGE TYPES MEDUSA]")) return;
  const int count = count_list_entries();
  std::vector<std::string> kept;
  std::string entry;
  for (int i = 0; i < count; ++i) {
    const bool more = read_list_entry(entry, name_character);
    // A name longer than its slot keeps its first five characters.
    if (!entry.empty()) kept.push_back(entry.substr(0, kMedusaNameSlot - 1));
    if (!more) break;
  }
  // If no entry held a name character, the earlier filter stays.
  if (kept.empty()) return;
  auto* names = static_cast<char(*)[kMedusaNameSlot]>(st_calloc(kept.size(), kMedusaNameSlot));
  if (!names) return;
  // The slots come zeroed, so names copied without a terminator are still NUL-terminated.
  for (std::size_t i = 0; i < kept.size(); ++i) kept[i].copy(names[i], kMedusaNameSlot - 1);
  st_free(c.medusa_type_filter);
  c.medusa_type_filter = names;
  c.medusa_type_count = static_cast<std::int32_t>(kept.size());
}

void read_character_pairs(conf_record& c) {
  if (!find_section("[TRANSFORMATION CARACTERE]")) return;
  std::vector<std::array<char, 2>> pairs;
  std::string key, value;
  // A pair from a NUL stands for no character: it could never be written back.
  while (read_key_value(key, value))
    if (key.size() >= 2 && key[0] == '@' && key[1] != '\0') pairs.push_back({key[1], value.empty() ? '\0' : value[0]});
  // Unlike the list readers, an empty section does not return early: it still allocates with zero
  // pairs. If that allocation fails, the earlier pairs are kept.
  auto* stored = static_cast<char(*)[2]>(st_calloc(pairs.size(), 2));
  if (!stored) return;
  for (std::size_t i = 0; i < pairs.size(); ++i) std::memcpy(stored[i], pairs[i].data(), 2);
  st_free(c.character_pairs);
  c.character_pairs = stored;
  c.character_pair_count = static_cast<std::int32_t>(pairs.size());
}

// Returns null when st_alloc fails; callers store that null.
char* pool_copy(const std::string& text) {
  auto* copy = static_cast<char*>(st_alloc(text.size() + 1));
  if (copy) text.copy(copy, text.size());
  return copy;
}

void read_medusa_reading(conf_record& c) {
  if (!find_section("[LECTURE MEDUSA]")) return;
  std::string key, value;
  while (read_key_value(key, value)) {
    if (key == "FICHIER_CODE_DAT") {
      st_free(c.fichier_code_dat);
      c.fichier_code_dat = pool_copy(value);
    } else if (key == "FICHIER_CODEBIN") {
      st_free(c.fichier_codebin);
      c.fichier_codebin = pool_copy(value);
    } else if (key == "FLATTEN") {
      c.flatten = config::to_int(value);
    } else if (key == "TOLERANCE_ARCS") {
      c.tolerance_arcs = config::to_double(value);
    }
    // The floor of 1e-5 is applied after each line, so it only takes effect when the section has
    // at least one line.
    if (c.tolerance_arcs < 1e-5) c.tolerance_arcs = 1e-5;
  }
}

// The table's count from a KEY=n line: accepted when 0 <= n <= kConfigTableMax.
bool table_count(const std::string& value, int& count) {
  // Outside the range, the handler ignores the line and the existing table stays untouched.
  count = config::to_int(value);
  return count >= 0 && count <= kConfigTableMax;
}

// Reads up to `count` significant lines of the section through `take`;
// answers how many were read before the section or the file ended.
template <typename Take>
int read_table_lines(int count, Take take) {
  std::string line;
  int read = 0;
  while (read < count) {
    // The position is remembered so that a section header met early is pushed back rather than
    // consumed.
    const long at = std::ftell(file);
    if (read_config_line(line) < 0) break;
    if (line[0] == '[') {
      std::fseek(file, at, SEEK_SET);
      break;
    }
    // take receives the index of the line and the line itself; the returned count can be smaller
    // than the allocated one.
    take(read++, line);
  }
  return read;
}

std::int32_t* new_ints(int count) {
  return static_cast<std::int32_t*>(st_calloc(static_cast<std::size_t>(count), sizeof(std::int32_t)));
}

// Lines of comma-separated fields of the given section, each field cut to
// the characters `keep` accepts.
template <typename Take>
void read_field_lines(const char* section, Take take) {
  if (!find_section(section)) return;
  std::string line;
  while (read_config_line(line) >= 0 && line[0] != '[') take(config::split_fields(line));
}

}  // namespace

void set_config_file(std::FILE* f) { file = f; }
std::FILE* config_file() { return file; }

int read_config_line(std::string& line) {
  if (!file) return -1;
  std::string raw;
  bool too_long = false;
  for (;;) {
    if (!read_physical_line(raw, too_long)) return -1;
    if (too_long) {
      // The over-long line is reported on message_stream and skipped; reading goes on with the
      // next line.
      vx_fprintf(message_stream(), "> ligne du config trop grande : \n>%s\n", raw.c_str());
      continue;
    }
    const std::size_t comment = raw.find('#');
    // '#' starts a comment anywhere on the line, inside a value too.
    if (comment != std::string::npos) raw.erase(comment);
    // The newline counts towards the length. So "X\n" (2 characters) is skipped, while "A=\n" (3)
    // is kept. Lines starting with ';' are comments.
    if (raw.size() < 3 || raw[0] == ';') continue;
    line = raw;
    return static_cast<int>(line.size());
  }
}

bool find_section(const char* name) {
  if (!file) return false;
  // Each search rewinds, so sections may appear in any order in the file. The first header with
  // the prefix wins.
  std::rewind(file);
  std::string line;
  while (read_config_line(line) >= 0)
    if (begins_with(line, name)) return true;
  return false;
}

bool read_key_value(std::string& key, std::string& value) {
  std::string line;
  // A '[' line ends the section and is consumed; each reader starts again with find_section.
  if (read_config_line(line) < 0 || line[0] == '[') return false;
  const std::size_t equals = line.find('=');
  // Example: "WEIGHT=0.5 ; thin" gives key "WEIGHT" and value "0.5". "WEIGHT =0.5" gives key
  // "WEIGHT " (with a trailing blank), which matches no table entry.
  key = line.substr(0, std::min(equals, line.find_first_of("\r\n")));
  value.clear();
  // A line without '=' still answers true, with the whole line as key and an empty value.
  if (equals != std::string::npos) {
    const std::size_t end = line.find_first_of(" \t\r\n#;", equals + 1);
    value = line.substr(equals + 1, end == std::string::npos ? std::string::npos : end - equals - 1);
  }
  return true;
}

int read_config_char() {
  if (!file) return EOF;
  int c = std::getc(file);
  // A '#' comment is skipped up to the end of the line. Its '\n' (or EOF) is returned, so list
  // readers see the line break.
  if (c == '#') do
      c = std::getc(file);
    while (c != '\n' && c != EOF);
  return c;
}

void read_config() {
  conf_record* c = current_conf();
  if (!c || !file) return;
  // These ten tables are read first and in this order. That is why PLANCATIA_TO_UNIFORM, in
  // [TRANSFORMATION ENTITES], overrides CONVERT_PLAN_TO_BSPLINE from [CATIA CONF].
  for (const config::KeySection* s :
       {&config::kCatiaConf, &config::kStiloConf, &config::kSwConf, &config::kDomainFilter, &config::kAttributeChanges,
        &config::kTransformations, &config::kDeletions, &config::kFileSplit, &config::kTolerance,
        &config::kSurfaceOptimizer})
    read_key_section(*s);
  read_int_list("[FILTRAGE ENTITE]", c->entity_filter);
  read_int_list("[FILTRAGE LAYER]", c->layer_filter);
  read_int_list("[FILTRAGE NUMERO ENTITE]", c->entity_number_filter);
  read_key_section(config::kSatConf);
  read_medusa_reading(*c);
  read_key_section(config::kMedusaClasses);
  read_medusa_types(*c);
  read_key_section(config::kProWriting);
  read_character_pairs(*c);
}

void read_layer_per_solid() { read_key_section(config::kLayerPerSolid); }
void read_cadds_conf() { read_key_section(config::kCaddsConf); }
void read_eureka_conf() { read_key_section(config::kEurekaConf); }
void read_report_generation() { read_key_section(config::kReportGeneration); }
void read_nc3d() { read_key_section(config::kNc3d); }

void read_dxf_reading() {
  read_key_section(config::kDxfReading, [](const std::string& key, const std::string& value) {
    if (key != "NOM_CARTOUCHE") return;
    conf_record* c = current_conf();
    // The field is cleared first, so the name copied in, cut to kDxfTitleSize - 1 characters, is
    // always terminated.
    std::memset(c->nom_cartouche, 0, sizeof c->nom_cartouche);
    value.copy(c->nom_cartouche, kDxfTitleSize - 1);
  });
}

void read_dxf_writing() {
  read_key_section(config::kDxfWriting, [](const std::string& key, const std::string& value) {
    int count = 0;
    if (key != "MAX_COULEUR" || !table_count(value, count)) return;
    conf_record* c = current_conf();
    for (std::int32_t** a : {&c->dxf_red, &c->dxf_green, &c->dxf_blue, &c->dxf_index})
      *a = static_cast<std::int32_t*>(st_free(*a));
    // The count is reset before allocating. If any of the four allocations fails, max_couleur
    // stays 0.
    c->max_couleur = 0;
    if (count == 0) return;
    c->dxf_red = new_ints(count);
    c->dxf_green = new_ints(count);
    c->dxf_blue = new_ints(count);
    c->dxf_index = new_ints(count);
    if (!c->dxf_red || !c->dxf_green || !c->dxf_blue || !c->dxf_index) return;
    // max_couleur ends up as the number of lines actually read before the next section or the end
    // of the file, which may be fewer than MAX_COULEUR announced.
    c->max_couleur = read_table_lines(count, [c](int i, const std::string& line) {
      // leading_numbers(line, 4) supplies the four values, which are taken by index 0 to 3 as red,
      // green, blue and index.
      const std::vector<long> v = config::leading_numbers(line, 4);
      c->dxf_red[i] = config::clamp_int(v[0]);
      c->dxf_green[i] = config::clamp_int(v[1]);
      c->dxf_blue[i] = config::clamp_int(v[2]);
      c->dxf_index[i] = config::clamp_int(v[3]);
    });
  });
}

void read_association() {
  read_key_section(config::kAssociation, [](const std::string& key, const std::string& value) {
    int count = 0;
    if (key != "NB_COULEUR_EPAISSEUR" || !table_count(value, count)) return;
    conf_record* c = current_conf();
    c->thickness_colours = static_cast<std::int32_t*>(st_free(c->thickness_colours));
    c->thickness_values = static_cast<double*>(st_free(c->thickness_values));
    // Reset before allocating, so a failed allocation leaves the table with count 0.
    c->nb_couleur_epaisseur = 0;
    if (count == 0) return;
    c->thickness_colours = new_ints(count);
    c->thickness_values = static_cast<double*>(st_calloc(static_cast<std::size_t>(count), sizeof(double)));
    if (!c->thickness_colours || !c->thickness_values) return;
    c->nb_couleur_epaisseur = read_table_lines(count, [c](int i, const std::string& line) {
      const std::size_t equals = line.find('=');
      c->thickness_colours[i] = config::to_int(line.substr(0, equals));
      // Example: "3=0.35" gives colour 3 and thickness 0.35. A line without '=' gets thickness 0.
      c->thickness_values[i] = equals == std::string::npos ? 0.0 : config::to_double(line.substr(equals + 1));
    });
  });
}

// Entry indexes outside the tables ignore their line.
void read_catia_hatches() {
  conf_record* c = current_conf();
  if (!c) return;
  read_field_lines("[HACHURE CATIA]", [c](const std::vector<std::string>& f) {
    const int n = config::to_int(config::keep_digits(f[0], false));
    if (n < 0 || n >= kHatchTableSize) return;
    // Fields 0, 1 and 3 keep digits only. Fields 2 and 4 are read as reals, with the keep_digits
    // flag set to true.
    c->hatch_table[n] = {
        config::to_int(config::keep_digits(f[1], false)), config::to_double(config::keep_digits(f[2], true)),
        config::to_int(config::keep_digits(f[3], false)), config::to_double(config::keep_digits(f[4], true))};
  });
}

void read_catia_colour_map() {
  conf_record* c = current_conf();
  if (!c) return;
  // The writers of earlier versions named the section [CORRESP COULEUR CATIA].
  for (const char* name : {"[CORRES COULEUR CATIA]", "[CORRESP COULEUR CATIA]"}) {
    if (!find_section(name)) continue;
    std::string line;
    // Only the first significant line after the header is read; colour map entries from 7 on keep
    // their defaults.
    if (read_config_line(line) < 0 || line[0] == '[') return;
    const std::vector<std::string> f = config::split_fields(line, 7);
    for (int k = 0; k < 7; ++k)
      c->colour_map[k] = config::to_int(config::keep_digits(f[static_cast<std::size_t>(k)], false));
    // The search stops at the first spelling found, so [CORRES COULEUR CATIA] wins when both
    // sections are present.
    return;
  }
}

void read_catia_text_graphism() {
  conf_record* c = current_conf();
  if (!c) return;
  read_field_lines("[GRAPHISM TEXT CATIA]", [c](const std::vector<std::string>& f) {
    const int n = config::to_int(config::keep_digits(f[0], false));
    if (n < 0 || n >= kTextGraphismTableSize) return;
    // An entry number outside the table leaves the line unused, as with the hatch table.
    c->text_graphism_table[n] = {
        config::to_int(config::keep_digits(f[1], false)), config::to_float(config::keep_digits(f[2], true)),
        config::to_float(config::keep_digits(f[3], true)), config::to_float(config::keep_digits(f[4], true))};
  });
}

// Later readers override fields set earlier. For example, [EUREKA CONF] rewrites surfaces,
// filaire, solid and frontiere_catia after read_config has set them.
void read_config_everything() {
  read_config();
  read_layer_per_solid();
  read_cadds_conf();
  read_eureka_conf();
  read_dxf_reading();
  read_report_generation();
  read_nc3d();
  read_dxf_writing();
  read_association();
  read_catia_hatches();
  read_catia_colour_map();
  read_catia_text_graphism();
}

}  // namespace ov
