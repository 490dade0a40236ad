#include "catia/import_entry.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "catia/catia_input.h"
#include "catia/conversion_steps.h"
#include "catia/import_outcome.h"
#include "catia/import_reports.h"
#include "catia/model_header.h"
#include "catia/model_list.h"
#include "catia/model_load.h"
#include "catia/output_names.h"
#include "catia/progress.h"
#include "platform/guid.h"
#include "platform/library.h"
#include "platform/process.h"
#include "platform/shell.h"
#include "platform/stop_signals.h"
#include "platform/ui.h"
#include "toolkit/addin_options.h"
#include "toolkit/conf_record.h"
#include "toolkit/messages.h"
#include "toolkit/pool.h"
#include "toolkit/vx_format.h"

namespace ov::catia {
namespace {

WriterFactory writer_factory;
int refusing_scan_error = 0;  // what the last refused scan answered
// Each model's place in the chooser's list (from 1), by model number: the
// number a user picks it by, and the one its summary line shows.
std::vector<int> chooser_places;

void note_chooser_places(int count) {
  chooser_places.assign(static_cast<std::size_t>(count) + 1, 0);
  const std::vector<int> order = models_in_chooser_order(count);
  for (std::size_t k = 0; k < order.size(); ++k)
    chooser_places[static_cast<std::size_t>(order[k])] = static_cast<int>(k) + 1;
}

int chooser_place(int model) {
  const auto at = static_cast<std::size_t>(model);
  return model > 0 && at < chooser_places.size() ? chooser_places[at] : model;
}

constexpr const char* kSupportTitle = "Orvane Product Support Information";

void show_support_box() {
  const std::string text =
      std::string("Unhandled condition from Catia To SolidWorks. ") + "\nAsk for support at " + kSupportContact;
  MessageBoxA(nullptr, text.c_str(), kSupportTitle, MB_ICONINFORMATION);
}

// The record open_models makes: only CHOIX_MODEL is read before the
// conversions, which make their own.
bool prepare_choice_record() {
  st_init();
  conf_record* record = new_conf_record();
  if (!record) return false;
  set_current_conf(record);
  conf_defaults();
  record->choix_model = 1;
  apply_addin_options();
  return true;
}

void release_choice_state() {
  free_conf_record();
  st_free_all();
}

std::unique_ptr<CModelWriter> make_writer() {
  if (!writer_factory) throw std::logic_error("no model writer for the import");
  auto writer = writer_factory();
  if (!writer) throw std::runtime_error("the model writer could not be made");
  return writer;
}

std::string file_base_name(const std::string& path) {
  const std::size_t separator = path.find_last_of("/\\");
  return separator == std::string::npos ? path : path.substr(separator + 1);
}


// Each outcome is also said on standard output, as the model ends, so a
// person or a log sees what every model came to.
void add_outcome(ModelOutcome outcome) {
  std::printf("%s\n", outcome_line(outcome).c_str());
  std::fflush(stdout);
  add_import_outcome(std::move(outcome));
}

void add_conversion_outcome(const std::string& path, int model, int result, int documents) {
  const ConversionTally tally = last_conversion_tally();
  ModelOutcome outcome;
  outcome.name = tally.model_name.empty() ? file_base_name(path) : tally.model_name;
  outcome.model = chooser_place(model);
  outcome.result = result;
  outcome.documents = documents;
  outcome.entities = tally.processed_entities - tally.hidden_entities;
  outcome.wire = tally.wire_entities;
  outcome.left_out = tally.left_out_entities;
  outcome.errors = tally.error_boxes;
  // Stopped by a signal the host noted (a script's kill), not by the user's Abort.
  if (const int stopped = StopSignalsNoted::Noted(); result == kConversionCancelled && stopped != 0)
    outcome.cause = stopped == StopSignalsNoted::kInterrupted ? "interrupted (SIGINT)" : "terminated (SIGTERM)";
  // A model the reader could not load from a file cut short: the file's
  // size against what its blocks need says more than the reader's code.
  if (result == kConversionLoadFailed)
    if (const auto cut = catia_input_cut(path)) {
      const std::string tools =
          std::filesystem::path(ModulePathOf(reinterpret_cast<const void*>(&import_models))).parent_path().string();
      outcome.cause = "the file " + catia_cut_words(*cut, path, tools);
    }
  add_outcome(std::move(outcome));
}

// What became of the file as a whole, when no model says it.
void add_file_outcome(const std::string& path, std::string note, int errors) {
  ModelOutcome outcome;
  outcome.name = file_base_name(path);
  outcome.errors = errors;
  outcome.file_note = std::move(note);
  add_outcome(std::move(outcome));
}

}  // namespace

int chooser_place_of(int model) { return chooser_place(model); }

void close_models() {
  free_model();
  chooser_places.clear();
  release_choice_state();
  // The output names taken keep the models of one import apart; they end with it.
  reset_output_names();
}

void set_writer_factory(WriterFactory factory) { writer_factory = std::move(factory); }

// While it lives, the reader's messages outside a conversion (the scan's,
// the chooser's) are appended to the file's kept messages, unless OV_VERBOSE
// asks for them on the terminal: the program that imports says the outcome.
class ChoiceMessages {
 public:
  explicit ChoiceMessages(const std::string& path) {
    if (!GetEnv("OV_VERBOSE").empty()) return;
    kept_ = std::fopen(kept_report_name(path, "STDERR.QFG").c_str(), "a");
    if (!kept_) return;
    previous_ = message_stream();
    set_message_stream(kept_);
  }
  ~ChoiceMessages() {
    if (!kept_) return;
    set_message_stream(previous_ == stderr ? nullptr : previous_);
    std::fclose(kept_);
  }
  ChoiceMessages(const ChoiceMessages&) = delete;
  ChoiceMessages& operator=(const ChoiceMessages&) = delete;

  // The scan says that it cannot open a file on standard output: for the
  // scan's while, standard output goes into the kept messages too.
  void Scan(const char* path, int* count, int* error) {
    if (!kept_) return gimnum_scan(path, count, error);
    std::fflush(stdout);
    std::fflush(kept_);
    const int saved = ::dup(STDOUT_FILENO);
    const bool moved = saved >= 0 && ::dup2(::fileno(kept_), STDOUT_FILENO) >= 0;
    gimnum_scan(path, count, error);
    std::fflush(stdout);
    if (moved) ::dup2(saved, STDOUT_FILENO);
    if (saved >= 0) ::close(saved);
  }

 private:
  std::FILE* kept_ = nullptr;
  std::FILE* previous_ = nullptr;
};

int open_models(const char* path, int, std::vector<int>* chosen) {
  chosen->clear();
  reset_output_names();
  ChoiceMessages messages(path ? path : "");
  if (!prepare_choice_record()) return 0;
  int count = 0, error = 0;
  messages.Scan(path ? path : "", &count, &error);
  if (error != 0) {
    refusing_scan_error = error;
    close_models();
    const std::string text = vx_format("File invalid.#%d", error);
    MessageBoxA(parent_window, text.c_str(), "Fatal...", MB_ICONERROR);
    return -1;
  }
  note_chooser_places(count);
  chosen->assign(static_cast<std::size_t>(count), 0);
  if (count > 1 && current_conf()->choix_model != 0) {
    const int picked = choose_models(path, chosen->data(), count);
    chosen->resize(static_cast<std::size_t>(picked > 0 ? picked : 0));
    release_choice_state();
    return static_cast<int>(chosen->size());
  }
  for (int i = 0; i < count; ++i) (*chosen)[static_cast<std::size_t>(i)] = i + 1;
  return count;
}

ModelHeaderEcho::ModelHeaderEcho() { set_model_header_echo(!GetEnv("OV_VERBOSE").empty()); }
ModelHeaderEcho::~ModelHeaderEcho() { set_model_header_echo(true); }

int import_models(const std::string& path) {
  const ModelHeaderEcho echo;
  cancel_flag = 0;
  clear_import_outcomes();
  start_file_reports(path);
  try {
    std::vector<int> chosen;
    const int count = open_models(path.c_str(), 0, &chosen);
    if (count == -1) {
      // The reader's code as it gives it, after what the file is in plain words.
      std::string problem = catia_input_problem(classify_catia_input(path));
      if (problem.empty()) problem = "cannot be read as a CATIA file";
      add_file_outcome(path,
                       "refused, the file " + problem +
                           vx_format(" (File invalid.#%d), nothing converted", refusing_scan_error),
                       1);
      return 0;
    }
    if (count == 0) add_file_outcome(path, "no model chosen, nothing converted", 0);
    for (int i = 0; i < count; ++i) {
      const int model = chosen[static_cast<std::size_t>(i)];
      const auto writer = make_writer();
      if (cancel_flag) {
        add_file_outcome(path, vx_format("model %d not converted (aborted by the user)", chooser_place(model)), 0);
        continue;
      }
      int result = kConversionEndedUnexpectedly;
      try {
        result = convert_model(path.c_str(), 0, nullptr, model, writer.get());
      } catch (...) {
        // What the writer saved before the end stays saved: the model's line
        // and the import's status say so.
        keep_model_reports(path);
        add_conversion_outcome(path, model, result, writer->documents_saved());
        throw;
      }
      // The conversion counts an Abort during the writing as a failed write;
      // the user who pressed it hears that they stopped it.
      if (result == kConversionWriteFailed && cancel_flag) result = kConversionCancelled;
      keep_model_reports(path);
      add_conversion_outcome(path, model, result, writer->documents_saved());
    }
    // A choice no conversion took over goes with the import.
    close_models();
    return 1;
  } catch (...) {
    // The import's boundary: whatever a writer or its host raised ends the
    // import here, after the conversion cleaned up behind itself.
    close_models();
    show_support_box();
    add_file_outcome(path, "the import ended on an unexpected condition", 1);
    return 0;
  }
}

std::string import_path_text(const void* path) {
  if (!path) return {};
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT)
    return Utf16ToUtf8(static_cast<const WCHAR*>(path));
  return static_cast<const char*>(path);
}

}  // namespace ov::catia
