#pragma once
// The output names of the model being converted, made from its stored name
// when the conversion starts writing: the base of every document name, and
// its last '\'-separated element, which also names the model's log file.
namespace ov::catia {

inline constexpr int kOutputBaseNameSize = 512;

extern char output_base_name[kOutputBaseNameSize];
// Null until the names are made.
extern char* log_base_name;

}  // namespace ov::catia
