#pragma once
// The add-in's options: text values under HKEY_CURRENT_USER
// "Software\Orvane\Brenvik", integers as decimal text and doubles as "%.17g".
// Every reader goes to the registry at the moment it needs a value (a change
// made on the options page is seen by the next conversion) and writes the
// default back when the value is missing or empty, so the key fills itself
// with the defaults on first use.
#include <string>
#include <vector>

namespace ov {

inline constexpr const char* kOptionsKey = "Software\\Orvane\\Brenvik";

// The eleven options and their defaults.
inline constexpr const char* kKnitGapWidth = "KnitGapWidth";                            // double 1e-4
inline constexpr const char* kScaleFactor = "ScaleFactor";                              // double 1.0
inline constexpr const char* kUseOLEDM2SW = "UseOLEDM2SW";                              // int 1
inline constexpr const char* kConvertPlanarSurfaces = "ConvertPlanarSurfaces";          // int 0
inline constexpr const char* kConvertAnalyticalSurfaces = "ConvertAnalyticalSurfaces";  // int 0
inline constexpr const char* kGetMaskedEntities = "GetMaskedEntities";                  // int 0
inline constexpr const char* kUseOLEDMSew = "UseOLEDMSew";                              // int 0
inline constexpr const char* kUseOLEDMReorientate = "UseOLEDMReorientate";              // int 1
inline constexpr const char* kUseDirectBREP = "UseDirectBREP";                          // int 0
inline constexpr const char* kUseOLEDM2DCurvesForSW = "UseOLEDM2DCurvesForSW";          // int 1
inline constexpr const char* kConvert3DCurves = "Convert3DCurves";                      // int 0

// The default knit gap suits parts of ordinary size; the kernel writer holds
// it to a smaller part's size (kernel/part_size.h, PartSize::KnitGap).
inline constexpr double kDefaultKnitGapWidth = 1e-4;
inline constexpr double kDefaultScaleFactor = 1.0;

// The values the readers take. The key is the user's to edit, so a stored
// value is outside input: text with no number in front is refused and reads
// as the option's default, a number beyond an option's bounds reads as the
// bound it passed. Either way the stored text stays as it is and the
// conversion says so in the model's log (report_refused_options).
//   - The nine integer options are flags: 0 or 1; any other number is
//     refused (there is no nearest flag to take).
//   - KnitGapWidth is a length in metres. Zero or less means no knit gap (the
//     page stores -1 for a negative entry); a positive one is held between
//     kSmallestKnitGapWidth and kLargestKnitGapWidth.
//   - ScaleFactor is held between kSmallestScaleFactor and
//     kLargestScaleFactor; zero or less is refused (no scale shrinks a model
//     to nothing or mirrors it).
// A number is text that strtod reads whole, blanks around it aside ("2.5mm"
// is no number), over the text's first 99 characters; NaN and infinities are
// refused.
//
// Why bounds at all, when any positive gap and scale make sense on paper:
// the knit compares vertex positions held in metres as doubles after unit,
// scale and placement; the converted boundaries already differ by more than
// a nanometre where their curves were approximated, so a smaller gap knits
// no more than 1e-9 does while it asks for a precision doubles lose on a
// part some kilometres across. A gap above a centimetre joins distinct
// vertices of ordinary parts (the two edges of a 5 mm fillet) and the body
// folds onto itself. The scale is held where a model's lengths stay within
// the same reach of those tolerances.
inline constexpr double kSmallestKnitGapWidth = 1e-9;
inline constexpr double kLargestKnitGapWidth = 1e-2;
inline constexpr double kSmallestScaleFactor = 1e-6;
inline constexpr double kLargestScaleFactor = 1e6;

// What the readers make of an option's text.
struct OptionReading {
  enum Verdict {
    kTaken,       // read as it is
    kBounded,     // a number past a bound: the bound is read
    kOutOfRange,  // a number the option cannot take: the default is read
    kNoNumber,    // the default is read
    kNoOption,    // no option of the add-in has this name
  };
  Verdict verdict = kNoOption;
  double value = 0.0;  // what is read (the bound or the default where not taken)
};
OptionReading read_option_text_as(const char* name, const std::string& text);
// The held value of a positive gap or scale (zero or less passes unchanged).
double bounded_knit_gap_width(double value);

double bounded_scale_factor(double value);

// What the add-in makes of a setting NAME=VALUE a host gives it for one run,
// in words for the user. The name is matched without regard to case, as the
// registry matches value names; name is then the option's own spelling.
// words: for a value taken, the value used and, when it is held to a bound,
// why; for one refused, what the option takes; for a name of no option, the
// option names there are.
struct OptionSettingWords {
  OptionReading::Verdict verdict = OptionReading::kNoOption;
  std::string name;
  std::string words;
};
OptionSettingWords describe_option_setting(const std::string& name, const std::string& value);

// The value's text; empty when the key or the value is missing. At most 1999
// characters are read.
std::string read_option_text(const char* name);

// The value as an int. A missing or empty value is written
// back as "%i" of the default, which is then the answer; a refused value
// answers the default and is not rewritten.
int read_option_int(const char* name, int default_value);

// The value's text as stored (no range applies to it); a missing or empty
// value is written back as "%.17g" of the default, and that text is the
// answer.
std::string read_option_double(const char* name, double default_value);
// strtod over at most the first 99 characters of an option's text.
double option_text_to_double(const std::string& text);
// read_option_double, converted; a refused value answers the default.
double read_option_value(const char* name, double default_value);

// One line for every one of the eleven options whose stored text the readers
// refuse or hold to a bound, naming the option, the text (its first 40
// characters) and the value used instead; missing and empty values are not
// refused.
std::vector<std::string> refused_option_lines();
// Writes those lines into the reader report, which goes into the model's log.
void report_refused_options();

// Formats ("%i" or "%.17g") and stores the text as REG_SZ, its terminating zero
// included, creating the key when needed. A key that cannot be created skips
// the write silently.
void write_option(const char* name, int value);
void write_option(const char* name, double value);
// Stores the text as it is, as a user editing the key may.
void write_option_text(const char* name, const std::string& text);

// What the add-in's registration writes: the six options it owns
// (ConvertAnalyticalSurfaces, ConvertPlanarSurfaces, UseOLEDMSew,
// UseOLEDMReorientate, UseOLEDM2SW, UseDirectBREP) with their defaults, each
// only when it is missing or empty.
void register_option_defaults();

}  // namespace ov
