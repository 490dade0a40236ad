#pragma once
// The add-in's options: text values under HKEY_CURRENT_USER
// "Software\Orvane\Brenvik", integers as decimal text and doubles as "%.17g".
// Every reader goes to the registry at the moment it needs a value (a change
// made on the options page is seen by the next conversion) and writes the
// default back when the value is missing or empty, so the key fills itself
// with the defaults on first use.
#include <string>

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

inline constexpr double kDefaultKnitGapWidth = 1e-4;
inline constexpr double kDefaultScaleFactor = 1.0;

// The value's text; empty when the key or the value is missing. At most 1999
// characters are read.
std::string read_option_text(const char* name);

// The value as an int (strtol, base 10; text that is no number gives 0). A
// missing or empty value is written back as "%i" of the default, which is
// then the answer.
int read_option_int(const char* name, int default_value);

// The value's text; a missing or empty value is written back as "%.17g" of
// the default, and that text is the answer.
std::string read_option_double(const char* name, double default_value);
// strtod over at most the first 99 characters of an option's text.
double option_text_to_double(const std::string& text);
// read_option_double, converted.
double read_option_value(const char* name, double default_value);

// Formats ("%i" or "%.17g") and stores the text as REG_SZ, its terminating zero
// included, creating the key when needed. A key that cannot be created skips
// the write silently.
void write_option(const char* name, int value);
void write_option(const char* name, double value);

// What the add-in's registration writes: the six options it owns
// (ConvertAnalyticalSurfaces, ConvertPlanarSurfaces, UseOLEDMSew,
// UseOLEDMReorientate, UseOLEDM2SW, UseDirectBREP) with their defaults, each
// only when it is missing or empty.
void register_option_defaults();

}  // namespace ov
