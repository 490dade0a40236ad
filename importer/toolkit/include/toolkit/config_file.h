#pragma once
// The conversion configuration file ("config.qfg"): bracketed sections of
// KEY=VALUE lines, integer lists and a few line forms of their own, read into
// and written from the current conf_record (conf_record.h).
//
// Line rules of the reader:
// - text from the first '#' of a line to its end is a comment; a line that
//   then begins with ';', or is shorter than 3 characters with its newline,
//   is skipped; so is a last line without a newline;
// - a line holds at most kConfigLineMax characters: a longer line is skipped
//   whole, with the message "> ligne du config trop grande : \n>%s\n";
// - a section starts at a line that begins with its bracketed name and ends at
//   the next line that begins with '['; only the first section of a name is read;
// - KEY=VALUE: the key is the text up to the first '=' (blanks included, so
//   "KEY =1" names the key "KEY "), the value the text after it up to the first
//   blank, '#' or ';'. A line without '=' is a key with an empty value, which
//   sets 0. Keys are compared exactly; unknown keys are ignored; a key given
//   twice takes its last value. Numbers convert like atoi and atof, clamped to
//   the field's range.
// - lists: entries separated by ',' up to the next '[', each made of its digits
//   and '-' signs.
//
// The reader works on one open file, the module-wide config_file(); every
// section search starts again at the beginning of the file.
#include <cstdio>
#include <string>

namespace ov {

inline constexpr int kConfigLineMax = 999;
// The most entries a table of the file ([ECRITURE DXF], [ASSOCIATION]) may
// announce; a larger count is ignored with its line.
inline constexpr int kConfigTableMax = 10000;

void set_config_file(std::FILE* file);
std::FILE* config_file();

// The sections read in this order: [CATIA CONF], [STILO CONF], [SW CONF],
// [FILTRAGE DE DOMAINE], [MODIFICATION D'ATTRIBUT], [TRANSFORMATION ENTITES],
// [SUPPRESSION ENTITES], [SCISSION FICHIER], [TOLERANCE], [TOLERANCE SURF
// OPTIMIZER], [FILTRAGE ENTITE], [FILTRAGE LAYER], [FILTRAGE NUMERO ENTITE],
// [SAT CONF], [LECTURE MEDUSA], [FILTRAGE CLASSES MEDUSA], [FILTRAGE TYPES
// MEDUSA], [ECRITURE PRO], [TRANSFORMATION CARACTERE]. A later section wins
// where two set one field (PLANCATIA_TO_UNIFORM over CONVERT_PLAN_TO_BSPLINE).
void read_config();
void read_layer_per_solid();

// The sections with readers of their own, which read_config leaves alone.
void read_cadds_conf();
void read_eureka_conf();
void read_dxf_reading();          // [LECTURE DXF]
void read_report_generation();    // [GENERATION FICHIER RAPPORT]
void read_nc3d();                 // [NC3D]
void read_dxf_writing();          // [ECRITURE DXF]: keys and "%d,%d,%d=%d" colour lines
void read_association();          // [ASSOCIATION]: keys and "%d=%lf" thickness lines
void read_catia_hatches();        // [HACHURE CATIA]: "n,a,b,c,d" lines
void read_catia_colour_map();     // [CORRES COULEUR CATIA] (also the old [CORRESP COULEUR CATIA])
void read_catia_text_graphism();  // [GRAPHISM TEXT CATIA]: "n,i,f1,f2,f3" lines
// read_config, read_layer_per_solid and every reader above.
void read_config_everything();

// Line level.
bool find_section(const char* name);
// The next significant line (comment cut, newline kept unless a '#' came
// first); its length, or -1 at the end of the file.
int read_config_line(std::string& line);
// The next significant line as key and value; false at a '[' line or the end.
bool read_key_value(std::string& key, std::string& value);
// The next character; a '#' is skipped with the rest of its line, and the
// newline that ends it is answered. EOF at the end.
int read_config_char();

// Writes the current record to config_file(), every field under the key and
// section the reader reads it from, so that a written file read back gives
// the same record.
void write_config();
// [EUREKA CONF] alone.
void write_config_eureka();

}  // namespace ov
