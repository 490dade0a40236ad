// Number conversions of the configuration file.
#include "config_values.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace ov::config {

// Saturates rather than wraps: 3000000000 gives INT_MAX and -3000000000 gives INT_MIN.
int clamp_int(long long value) {
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// strtoll already saturates at the long long limits, so even a 30-digit value ends as INT_MAX
// here; text without a number gives 0.
int to_int(const std::string& text) { return clamp_int(std::strtoll(text.c_str(), nullptr, 10)); }

double to_double(const std::string& text) {
  const double value = std::strtod(text.c_str(), nullptr);
  // Overflowing text such as "1e999" (HUGE_VAL), "inf" and "nan" all come out as 0.0.
  return std::isfinite(value) ? value : 0.0;
}

float to_float(const std::string& text) {
  const double value = to_double(text);
  // Clamping in double before the cast keeps 1e300 at FLT_MAX; casting an out-of-range double to
  // float would be undefined.
  return static_cast<float>(std::clamp(value, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}

std::string keep_digits(const std::string& text, bool dot) {
  std::string kept;
  for (const char c : text)
    if ((c >= '0' && c <= '9') || (dot && c == '.')) kept.push_back(c);
  return kept;
}

std::vector<std::string> split_fields(const std::string& line, std::size_t at_least) {
  std::vector<std::string> fields(1);
  for (const char c : line) {
    if (c == '\n' || c == '\r') break;
    if (c == ',')
      fields.emplace_back();
    else
      fields.back().push_back(c);
  }
  if (fields.size() < at_least) fields.resize(at_least);
  return fields;
}

std::vector<long> leading_numbers(const std::string& line, std::size_t count) {
  std::vector<long> numbers(count, 0);
  const char* at = line.c_str();
  for (std::size_t i = 0; i < count; ++i) {
    while (*at && !((*at >= '0' && *at <= '9') || *at == '-')) ++at;
    if (!*at) break;
    char* end = nullptr;
    numbers[i] = std::strtol(at, &end, 10);
    // A '-' with no digits after it leaves end at at, so the scan steps one character on instead
    // of stalling; that slot keeps strtol's 0.
    at = end == at ? at + 1 : end;
  }
  return numbers;
}

}  // namespace ov::config
