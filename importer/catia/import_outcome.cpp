#include "catia/import_outcome.h"

#include "catia/conversion_steps.h"

namespace ov::catia {
namespace {

std::vector<ModelOutcome> outcomes;

bool converted(const ModelOutcome& outcome) {
  return outcome.model > 0 && outcome.result == kConversionDone && outcome.documents > 0;
}

const char* failure_of(int result) {
  switch (result) {
    case kConversionCancelled: return "cancelled";
    case kConversionNoMemory: return "out of memory";
    case kConversionCannotOpen: return "file or reports could not be opened";
    case kConversionLoadFailed: return "load failed";
    case kConversionWriteFailed: return "writing failed";
    default: return "failed";
  }
}

std::string counted(int count, const char* one, const char* several) {
  return std::to_string(count) + " " + (count == 1 ? one : several);
}

}  // namespace

const std::vector<ModelOutcome>& import_outcomes() { return outcomes; }

void clear_import_outcomes() { outcomes.clear(); }

void add_import_outcome(ModelOutcome outcome) { outcomes.push_back(std::move(outcome)); }

int import_status() {
  int documents = 0;
  bool all_converted = !outcomes.empty();
  for (const ModelOutcome& outcome : outcomes) {
    documents += outcome.documents;
    all_converted = all_converted && converted(outcome);
  }
  if (documents == 0) return kImportNothingMade;
  return all_converted ? kImportComplete : kImportModelFailed;
}

std::string outcome_line(const ModelOutcome& outcome) {
  if (outcome.model == 0) return "file \"" + outcome.name + "\": " + outcome.file_note;
  std::string state;
  if (converted(outcome))
    state = "converted";
  else if (outcome.result == kConversionDone)
    state = "converted, nothing to write";
  else
    state = std::string("not converted (") + failure_of(outcome.result) + ")";
  return "model \"" + outcome.name + "\" (" + std::to_string(outcome.model) + "): " + state + ", " +
         counted(outcome.documents, "document", "documents") + " written, " + counted(outcome.entities, "entity", "entities") +
         " converted, " + counted(outcome.errors, "error", "errors");
}

}  // namespace ov::catia
