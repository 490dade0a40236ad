#pragma once
// The model-level data of a loaded model: its information block, unit,
// colours and line thicknesses, and the neutral file header made from them.
//
// Calling convention of the interrogation routines (interrogation.h): a model
// argument first (ignored), an int error last, 0 for success.
//
// Layouts, in the data of the model root (0/32) and of the first record of
// type 202 on the root's ring:
//   root, section 117 (at least 9 words): 0-9 text, 10-11 two-digit year,
//     13-15 day of the year (decimal characters), 16-23 text, 24-47 text,
//     48-71 text; all copied as stored;
//   202, section 17: colour words; colour i (i above 132 counts as i - 133)
//     is the 16-bit word at byte 0 (i = 0), 8, 12, 4, 2, 28 (i = 1-5),
//     4i + 10 (6-125), 0 (above 125): red bits 0-3, green 4-7, blue 8-11, each
//     nibble x 100/15; the model defines colours unless the section's first 8
//     bytes are all 1;
//   202, section 16: six IEEE singles, the line thicknesses 1-6;
//   202, section 2: after 48 bytes and six singles, two further singles.
#include <string>

namespace ov::catia {

// Errors of the model-level routines.
inline constexpr int kBadThicknessIndex = 453;
inline constexpr int kThicknessBrokenLink = -466;
inline constexpr int kNoColourRecord = -2002;
inline constexpr int kValueOutsideSection = -2004;

struct string_list {
  int count;
  int capacity;    // entries allocated
  char** entries;  // pool texts
};

// The neutral file header of one conversion (pool memory).
struct model_header {
  string_list description;   // count 0; entry 0 "Conversion VEXA CATIA lecture ---" (72-byte buffer)
  string_list author;        // one entry: the first text of the model information
  string_list organisation;  // not set here
  string_list keywords;      // not set here
  char* name;                // the model's name
  char* further_text[2];     // empty
  char* time_stamp;          // not set here
  char* system_name;         // not set here
  char* preprocessor;        // not set here
  char flag;                 // 0
  char unit_flag[5];         // "1" inches, "2" millimetres
  char unit_name[5];         // "INCH" or "MM"
};

// A zeroed header from the pool; null when the pool refuses.
model_header* new_model_header();
void free_model_header(model_header* header);

// Fills the header of the loaded model numbered current_model_number (its name,
// information, unit) and the colour table; prints the name and the texts on
// standard output and writes the texts into the reader report. Always 0: a
// routine that fails leaves its defaults (millimetres, no colour table).
int read_model_header(model_header* header);
// Whether read_model_header prints on standard output (the default); the
// host's import turns it off (the reader report keeps the texts), and so
// does nothing else.
void set_model_header_echo(bool echo);

// Texts of at least 11, 11, 9, 25 and 25 bytes. error: 8002 no section 117,
// 8009 fewer than 9 words, 8008 the section cannot be read.
void model_information(const int* model, char* text10, char* date, char* text8, char* text24a, char* text24b,
                       int* error);
// "%2d/%2d/%4d" (day, month, year) of a two-digit year ("00"-"80" are 2000 +,
// "81"-"99" 1900 +) and a day of the year, held to 1 .. the year's length.
std::string day_of_year_to_date(int two_digit_year, int day_of_year);

void model_has_colours(const int* model, int* flag, int* error);
void model_colour(const int* model, const int* index, double* red, double* green, double* blue, int* error);
// Thickness 1-6 (error 453 for another index), cached until the next scan.
void line_thickness(const int* model, const int* index, double* value, int* error);
void model_two_values(const int* model, double* a, double* b, int* error);

const char* reader_version();  // "2.6"
int reader_pool_start();
void reader_pool_free();

}  // namespace ov::catia
