#pragma once
// Number conversions of the configuration file: like atoi and atof (leading
// blanks skipped, conversion stops at the first character that does not fit,
// no number gives 0), but clamped to the field's range and never infinite or
// NaN, whatever the file holds.
#include <string>
#include <vector>

namespace ov::config {

int clamp_int(long long value);
int to_int(const std::string& text);
double to_double(const std::string& text);
// to_double held to the range of a float.
float to_float(const std::string& text);
// The text's digits (and '.' when dot is set), every other character dropped.
std::string keep_digits(const std::string& text, bool dot);
// The comma-separated fields of a line, its line end removed; at least
// `at_least` fields (missing ones empty).
std::vector<std::string> split_fields(const std::string& line, std::size_t at_least = 5);
// The first `count` integers of the line, read one after another past any
// separators ("%d,%d,%d=%d"); missing ones 0.
std::vector<long> leading_numbers(const std::string& line, std::size_t count);

}  // namespace ov::config
