/*
 * Keeps the outcome of each model and file of one import in a list, and turns the list into a
 * status for the host and a summary line per outcome. clear_import_outcomes empties it and
 * add_import_outcome appends to it, so import_status and the lines speak only for what was added
 * since the last clear. An outcome with model 0 stands for the file as a whole and carries only
 * its note.
 */
#include "catia/import_outcome.h"

#include "catia/conversion_steps.h"

namespace ov::catia {
namespace {

std::vector<ModelOutcome> outcomes;

// File outcomes (model 0) are never converted, and neither is a finished model that wrote no
// document.
bool converted(const ModelOutcome& outcome) {
  return outcome.model > 0 && outcome.result == kConversionDone && outcome.documents > 0;
}

bool whole(const ModelOutcome& outcome) { return converted(outcome) && outcome.left_out == 0; }

const char* failure_of(int result) {
  switch (result) {
    case kConversionCancelled: return "aborted by the user";
    case kConversionNoMemory: return "out of memory";
    case kConversionCannotOpen: return "file or reports could not be opened";
    case kConversionLoadFailed: return "load failed";
    case kConversionWriteFailed: return "writing failed";
    case kConversionEndedUnexpectedly: return "ended on an unexpected condition";
    default: return "failed";
  }
}

// For example, counted(1, "error", "errors") gives "1 error" and counted(0, ...) gives "0 errors".
std::string counted(int count, const char* one, const char* several) {
  return std::to_string(count) + " " + (count == 1 ? one : several);
}

}  // namespace

const std::vector<ModelOutcome>& import_outcomes() { return outcomes; }

void clear_import_outcomes() { outcomes.clear(); }

void add_import_outcome(ModelOutcome outcome) { outcomes.push_back(std::move(outcome)); }

// Any model's Abort outranks whatever the other models made.
int import_status() {
  for (const ModelOutcome& outcome : outcomes)
    if (outcome.model > 0 && outcome.result == kConversionCancelled) return kImportAborted;
  int documents = 0;
  // A file outcome also makes whole() false, so a skipped model's note turns a status with
  // documents into kImportModelFailed.
  bool all_converted = !outcomes.empty();
  for (const ModelOutcome& outcome : outcomes) {
    documents += outcome.documents;
    all_converted = all_converted && whole(outcome);
  }
  if (documents == 0) return kImportNothingMade;
  return all_converted ? kImportComplete : kImportModelFailed;
}

std::string outcome_line(const ModelOutcome& outcome) {
  if (outcome.model == 0) return "file \"" + outcome.name + "\": " + outcome.file_note;
  std::string state;
  // The order matters: a model with documents but something left out is caught by converted()
  // before the result checks.
  if (whole(outcome))
    state = "converted";
  else if (converted(outcome))
    state = "converted in part";
  else if (outcome.result == kConversionDone)
    state = "converted, nothing to write";
  else if (outcome.result == kConversionCancelled)
    state = outcome.cause.empty() ? failure_of(outcome.result) : outcome.cause;
  else
    state = std::string("not converted (") + failure_of(outcome.result) +
            (outcome.cause.empty() ? "" : ": " + outcome.cause) + ")";
  std::string documents = counted(outcome.documents, "document", "documents") + " written";
  // Only a cancelled model's documents are marked partial.
  if (outcome.result == kConversionCancelled && outcome.documents > 0)
    documents += " (partial: the model is incomplete)";
  std::string entities = counted(outcome.entities, "entity", "entities") + " processed";
  if (outcome.wire > 0)
    entities +=
        " (" + counted(outcome.wire, "wire entity", "wire entities") + " not carried: only faces and solids are)";
  if (outcome.left_out > 0) entities += ", " + std::to_string(outcome.left_out) + " left out (could not be converted)";
  return "model \"" + outcome.name + "\" (" + std::to_string(outcome.model) + "): " + state + ", " + documents + ", " +
         entities + ", " + counted(outcome.errors, "error", "errors");
}

}  // namespace ov::catia
