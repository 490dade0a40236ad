#pragma once
// What one import came to, model by model, for whoever started it: the host
// prints a line per model and makes its exit status of the whole.
//
//   model "ENGINE BLOCK" (2): converted, 1 document written, 48 entities converted, 0 errors
//   model "BRACKET" (1): not converted (load failed), 0 documents written, 0 entities converted, 1 error
//   file "parts.model": refused (File invalid.#-1), nothing converted
#include <string>
#include <vector>

namespace ov::catia {

struct ModelOutcome {
  std::string name;  // the model list's entry, or the file's base name when the list has none
  int model = 0;     // 1-based; 0 for what concerns the whole file
  int result = 0;    // convert_model's
  int documents = 0;
  int entities = 0;
  int errors = 0;  // error messages shown to the user
  std::string file_note;  // for the whole file: what became of it
};

// The import's status as a whole.
inline constexpr int kImportComplete = 0;     // every chosen model made documents
inline constexpr int kImportModelFailed = 1;  // something was made, but a model failed or made nothing
inline constexpr int kImportNothingMade = 2;  // no document at all (refused file, no model chosen, ...)

// The outcomes of the last import (add-in road), in the order of conversion.
const std::vector<ModelOutcome>& import_outcomes();
void clear_import_outcomes();
void add_import_outcome(ModelOutcome outcome);
int import_status();

// The summary line of one outcome, without its line end.
std::string outcome_line(const ModelOutcome& outcome);

}  // namespace ov::catia
