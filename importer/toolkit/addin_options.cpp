// The add-in's options in the registry, with the write-back of defaults.
#include "toolkit/addin_options.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <optional>
#include <utility>
#include <vector>

#include "platform/registry.h"
#include "toolkit/report_files.h"
#include "toolkit/vx_format.h"

namespace ov {
namespace {

// read_option_text keeps at most one less than this many characters of a value.
constexpr DWORD kValueBuffer = 2000;
// This is how much of a refused value refused_option_lines quotes.
constexpr std::size_t kShownCharacters = 40;

enum class OptionKind { Flag, KnitGap, Scale };

struct OptionRule {
  const char* name;
  OptionKind kind;
  double default_value;
};

// These are the options the readers know, each with the default used when its text is refused. The
// flag defaults here match the ones that register_option_defaults writes.
constexpr OptionRule kRules[] = {
    {kKnitGapWidth, OptionKind::KnitGap, kDefaultKnitGapWidth},
    {kScaleFactor, OptionKind::Scale, kDefaultScaleFactor},
    {kUseOLEDM2SW, OptionKind::Flag, 1},
    {kConvertPlanarSurfaces, OptionKind::Flag, 0},
    {kConvertAnalyticalSurfaces, OptionKind::Flag, 0},
    {kGetMaskedEntities, OptionKind::Flag, 0},
    {kUseOLEDMSew, OptionKind::Flag, 0},
    {kUseOLEDMReorientate, OptionKind::Flag, 1},
    {kUseDirectBREP, OptionKind::Flag, 0},
    {kUseOLEDM2DCurvesForSW, OptionKind::Flag, 1},
    {kConvert3DCurves, OptionKind::Flag, 0},
};

const OptionRule* rule_of(const char* name) {
  for (const OptionRule& rule : kRules)
    if (std::strcmp(rule.name, name) == 0) return &rule;
  return nullptr;
}

// The registry matches value names without regard to case.
const OptionRule* rule_named(const std::string& name) {
  for (const OptionRule& rule : kRules)
    if (strcasecmp(rule.name, name.c_str()) == 0) return &rule;
  return nullptr;
}

// The number the text holds: strtod over its first 99 characters, which must
// be the number alone (blanks around it aside); nothing for any other text.
// Flags are read the same way, so "1.0" is 1 and "1e308" no flag.
std::optional<double> parse_number(const std::string& text) {
  // strtod skips leading blanks itself, and the loop below allows only trailing blanks. So " 2.5 "
  // reads as 2.5, while "2.5mm" and "" read as nothing.
  const std::string head = text.substr(0, 99);
  char* end = nullptr;
  const double value = std::strtod(head.c_str(), &end);
  if (end == head.c_str()) return std::nullopt;
  for (; *end; ++end)
    if (!std::isspace(static_cast<unsigned char>(*end))) return std::nullopt;
  return value;
}

OptionReading reading_of(const OptionRule& rule, double value) {
  const auto refused = OptionReading{OptionReading::kOutOfRange, rule.default_value};
  // NaN and infinities are refused for every kind and read as the default.
  if (!std::isfinite(value)) return refused;
  double held = value;
  switch (rule.kind) {
    case OptionKind::Flag:
      return value == 0.0 || value == 1.0 ? OptionReading{OptionReading::kTaken, value} : refused;
    case OptionKind::KnitGap:
      // A knit gap of 0 or less passes unchanged and is taken, while a positive one is clamped to
      // its bounds.
      held = bounded_knit_gap_width(value);
      break;
    case OptionKind::Scale:
      // A scale factor of 0 or less is refused outright rather than kept.
      if (value <= 0.0) return refused;
      held = bounded_scale_factor(value);
      break;
  }
  // A clamp that moved the value is reported as kBounded with the bound as the value. For example,
  // a scale above kLargestScaleFactor holds that largest value.
  return {held == value ? OptionReading::kTaken : OptionReading::kBounded, held};
}

// The value the readers take from the text, or nothing when they refuse it.
// A name without a rule is no option of the add-in: it reads as its default.
std::optional<double> accepted_value(const char* name, const std::string& text) {
  const OptionReading reading = read_option_text_as(name, text);
  if (reading.verdict == OptionReading::kTaken || reading.verdict == OptionReading::kBounded) return reading.value;
  return std::nullopt;
}

std::string number_text(const OptionRule& rule, double value) {
  // %.17g gives a double enough digits to read back exactly; flags are written as whole numbers.
  return rule.kind == OptionKind::Flag ? vx_format("%i", static_cast<int>(value)) : vx_format("%.17g", value);
}

// A value in words: the shortest text that reads back as it.
std::string shortest_text(const OptionRule& rule, double value) {
  if (rule.kind == OptionKind::Flag) return number_text(rule, value);
  char text[32];
  // to_chars without a format gives the shortest text that reads back to the same double. If the
  // buffer is too small, the %.17g text is used instead.
  const auto [end, failed] = std::to_chars(text, text + sizeof text, value);
  return failed == std::errc() ? std::string(text, end) : number_text(rule, value);
}

// What an option takes, in words.
std::string allowed_values(const OptionRule& rule) {
  switch (rule.kind) {
    case OptionKind::Flag: return "0 or 1";
    case OptionKind::KnitGap:
      return vx_format("a length in metres from %g to %g (0 or less: no knit gap)", kSmallestKnitGapWidth,
                       kLargestKnitGapWidth);
    case OptionKind::Scale: return vx_format("a number from %g to %g", kSmallestScaleFactor, kLargestScaleFactor);
  }
  return {};
}

// Why a value past a bound is held there.
const char* why_bounded(const OptionRule& rule) {
  // Only knit gap and scale values are ever bounded, so the second reason serves the scale factor.
  return rule.kind == OptionKind::KnitGap
             ? "a wider gap joins distinct vertices of ordinary parts, a narrower one knits no more than it"
             : "a model's lengths stay within reach of the knit's tolerances";
}

}  // namespace

// A value longer than the buffer still counts as present: its first 1999
// characters are read (a failed query would read as missing and have the
// default written over the user's value).
std::string read_option_text(const char* name) {
  HKEY key = nullptr;
  // A missing key reads as empty text, which the readers treat as a missing value.
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kOptionsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
  DWORD size = 0;
  LONG result = RegQueryValueExA(key, name, nullptr, nullptr, nullptr, &size);
  // The first query only sizes the buffer. The extra zero byte ends the text even when the stored
  // data carries no terminator.
  std::vector<BYTE> buffer(static_cast<std::size_t>(size) + 1, 0);
  if (result == ERROR_SUCCESS) result = RegQueryValueExA(key, name, nullptr, nullptr, buffer.data(), &size);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS) return {};
  const char* text = reinterpret_cast<const char*>(buffer.data());
  // The text stops at the first NUL, within the queried size and the buffer limit.
  return std::string(text, strnlen(text, std::min<std::size_t>(size, kValueBuffer - 1)));
}

int read_option_int(const char* name, int default_value) {
  const std::string text = read_option_text(name);
  // The default is written only when there is no text. Text that is present but refused is left in
  // the registry, and the default is returned.
  if (text.empty()) {
    write_option(name, default_value);
    return default_value;
  }
  const std::optional<double> value = accepted_value(name, text);
  // The accepted value is truncated to an int, so a flag's "1.0" gives 1.
  return value ? static_cast<int>(*value) : default_value;
}

std::string read_option_double(const char* name, double default_value) {
  std::string text = read_option_text(name);
  if (text.empty()) {
    write_option(name, default_value);
    // A missing value yields the default's own text, so callers always get something that parses.
    text = vx_format("%.17g", default_value);
  }
  return text;
}

// Nothing is checked here: text that strtod cannot read gives 0.
double option_text_to_double(const std::string& text) { return std::strtod(text.substr(0, 99).c_str(), nullptr); }

double read_option_value(const char* name, double default_value) {
  const std::string text = read_option_double(name, default_value);
  return accepted_value(name, text).value_or(default_value);
}

OptionReading read_option_text_as(const char* name, const std::string& text) {
  const OptionRule* rule = rule_of(name);
  // A name without a rule gets a default-constructed reading.
  if (!rule) return {};
  const std::optional<double> value = parse_number(text);
  if (!value) return {OptionReading::kNoNumber, rule->default_value};
  return reading_of(*rule, *value);
}

OptionSettingWords describe_option_setting(const std::string& name, const std::string& value) {
  // The name matches without regard to case, and the reply uses the rule's own spelling of it.
  const OptionRule* rule = rule_named(name);
  if (!rule) {
    std::string names;
    for (const OptionRule& each : kRules) names += (names.empty() ? "" : ", ") + std::string(each.name);
    return {OptionReading::kNoOption, name, "the add-in has no option " + name + "; its options are " + names};
  }
  const OptionReading reading = read_option_text_as(rule->name, value);
  OptionSettingWords said{reading.verdict, rule->name, {}};
  const std::string used = shortest_text(*rule, reading.value);
  switch (reading.verdict) {
    case OptionReading::kTaken:
      said.words = used + " used as set";
      break;
    case OptionReading::kBounded:
      // kBounded is only reached after the text parsed, so parse_number has a value here. A held
      // value below the parsed one means the upper bound was applied. For example, a scale of 1e9
      // reads as "largest".
      said.words = used + " used, the " + (reading.value < *parse_number(value) ? "largest" : "smallest") + " " +
                   rule->name + " the add-in takes (" + why_bounded(*rule) + "; it takes " + allowed_values(*rule) +
                   ")";
      break;
    case OptionReading::kNoNumber:
      said.words = std::string(rule->name) + " takes " + allowed_values(*rule) + ", not \"" + value + "\"";
      break;
    case OptionReading::kOutOfRange:
    case OptionReading::kNoOption:
      // For a refused value the user's own text is quoted, since reading.value would only be the
      // default.
      said.words = std::string(rule->name) + " cannot be " + value + ": it takes " + allowed_values(*rule);
      break;
  }
  return said;
}

double bounded_knit_gap_width(double value) {
  // Values of 0 or less are returned unchanged; allowed_values describes them as no knit gap.
  return value <= 0.0 ? value : std::clamp(value, kSmallestKnitGapWidth, kLargestKnitGapWidth);
}

double bounded_scale_factor(double value) {
  return value <= 0.0 ? value : std::clamp(value, kSmallestScaleFactor, kLargestScaleFactor);
}

std::vector<std::string> refused_option_lines() {
  std::vector<std::string> lines;
  for (const OptionRule& rule : kRules) {
    const std::string text = read_option_text(rule.name);
    const OptionReading reading = read_option_text_as(rule.name, text);
    // Missing values and values taken as set give no line; each remaining value gives one line
    // with its quoted prefix.
    if (text.empty() || reading.verdict == OptionReading::kTaken) continue;
    const std::string shown = text.substr(0, kShownCharacters);
    const char* why = reading.verdict == OptionReading::kNoNumber  ? "is no number"
                      : reading.verdict == OptionReading::kBounded ? "is beyond the option's bounds"
                                                                   : "is out of range";
    lines.push_back(vx_format("Option %s: \"%s\" %s, %s used instead", rule.name, shown.c_str(), why,
                              number_text(rule, reading.value).c_str()));
  }
  return lines;
}

void report_refused_options() {
  for (const std::string& line : refused_option_lines()) write_reader_log_line(line.c_str());
}

void register_option_defaults() {
  const std::pair<const char*, int> owned[] = {
      {kConvertAnalyticalSurfaces, 0}, {kConvertPlanarSurfaces, 0}, {kUseOLEDMSew, 0},
      {kUseOLEDMReorientate, 1},       {kUseOLEDM2SW, 1},           {kUseDirectBREP, 0}};
  // Only missing values are written, so a user's setting, even a refused one, is never replaced.
  for (const auto& [name, value] : owned)
    if (read_option_text(name).empty()) write_option(name, value);
}

void write_option(const char* name, int value) { write_option_text(name, vx_format("%i", value)); }
void write_option(const char* name, double value) { write_option_text(name, vx_format("%.17g", value)); }

void write_option_text(const char* name, const std::string& text) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kOptionsKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return;
  // The length counts the terminating NUL, which is stored with REG_SZ data. RegCreateKeyExA makes
  // the options key when it does not exist yet.
  RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                 static_cast<DWORD>(text.size() + 1));
  RegCloseKey(key);
}

}  // namespace ov
