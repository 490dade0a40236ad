#pragma once
// What one import came to, model by model, for whoever started it: the host
// prints a line per model and makes its exit status of the whole.
//
//   model "ENGINE BLOCK" (2): converted, 1 document written, 48 entities processed, 0 errors
//   model "PLATE" (1): converted, 1 document written, 9 entities processed (4 wire entities not carried), 0 errors
//   model "PANEL" (1): converted in part, 1 document written, 3 entities processed, 1 left out (not convertible), 0 errors
//   model "BRACKET" (1): not converted (load failed), 0 documents written, 0 entities processed, 1 error
//   model "BIG" (1): aborted by the user, 12 documents written (partial), 4130 entities processed, 0 errors
//   file "parts.model": refused (File invalid.#-1), nothing converted
#include <string>
#include <vector>

namespace ov::catia {

struct ModelOutcome {
  std::string name;  // the model list's entry, or the file's base name when the list has none
  int model = 0;     // 1-based; 0 for what concerns the whole file
  int result = 0;    // convert_model's
  int documents = 0;
  int entities = 0;  // processed: walked and converted, hidden ones not counted
  int wire = 0;      // of those, wire entities the road carries into no document
  int left_out = 0;  // entities that could not be converted, the rest written
  int errors = 0;    // error messages shown to the user
  std::string file_note;  // for the whole file: what became of it
  std::string cause;      // why the model failed or stopped, when more is known than its result says
};

// The result of a conversion an exception ended (convert_model answers none).
inline constexpr int kConversionEndedUnexpectedly = -100;

// The import's status as a whole.
inline constexpr int kImportComplete = 0;     // every chosen model made documents
inline constexpr int kImportModelFailed = 1;  // something was made, but a model failed, left some out or made nothing
inline constexpr int kImportNothingMade = 2;  // no document at all (refused file, no model chosen, ...)
// The user aborted a model's conversion (Abort, or Ctrl-C at a terminal):
// the documents written before it are partial, and no later model was
// converted. Whatever else the import came to.
inline constexpr int kImportAborted = 3;

// The outcomes of the last import (add-in road), in the order of conversion.
const std::vector<ModelOutcome>& import_outcomes();
void clear_import_outcomes();
void add_import_outcome(ModelOutcome outcome);
int import_status();

// The summary line of one outcome, without its line end.
std::string outcome_line(const ModelOutcome& outcome);

}  // namespace ov::catia
