#pragma once
// The names of a conversion's output documents and of its log, made from the
// chosen model's stored name (the CATIA path plays no part):
//
//   output base   the name with every character that is neither a letter nor
//                 a digit replaced by '_', cut at its last '.';
//   log base      the same text after the name's last '\' (when the name has a
//                 '.' at all); '/' does not start it.
//
//   "ENGINE BLOCK.MODEL"   ENGINE_BLOCK    ENGINE_BLOCK
//   "/U/CAT/PART-2.MODEL"  _U_CAT_PART_2   _U_CAT_PART_2
//   "\PROJ\PART-2.A"       _PROJ_PART_2    PART_2
//   "ABC.D.E"              ABC_D           ABC_D
//
// The walker names parts "%s_%d.sldprt" after the output base; the end of a
// conversion writes the log "%s.log" after the log base.
#include <string>
#include <string_view>

namespace ov::catia {

struct OutputNames {
  std::string output_base;
  std::string log_base;
};

OutputNames make_output_names(std::string_view stored_name);

inline constexpr int kOutputBaseNameSize = 512;

// The names of the conversion in progress (or of the last one); the stored
// name has at most 79 characters, so neither buffer ever cuts.
extern char output_base_name[kOutputBaseNameSize];
// Null until the names are made.
extern char* log_base_name;

// Step 7 of a conversion: both names from input_name. Within one import, a
// model whose output base an earlier model of the import already took gets
// "_2", "_3" ... on both names, so neither its documents nor its log replace
// the earlier model's.
void derive_output_names();

// Forgets the names handed out: a new import begins.
void reset_output_names();

}  // namespace ov::catia
