// The steps of one conversion; the top function lists them, each step is a
// function of its own, and the clean-up of step 10 is bound to the scope of
// the conversion so that no end of it - cancel, failure or an exception out
// of the writer - leaves a file open, a dialog shown or the pool in use.
#include "catia/conversion_steps.h"

#include <cstdio>

#include "catia/error_codes.h"
#include "catia/import_reports.h"
#include "catia/inventory.h"
#include "catia/model_header.h"
#include "catia/model_list.h"
#include "catia/model_load.h"
#include "catia/model_walker.h"
#include "catia/output_names.h"
#include "catia/progress.h"
#include "conversion_files.h"
#include "platform/library.h"
#include "platform/ui.h"
#include "toolkit/addin_options.h"
#include "toolkit/conf_record.h"
#include "toolkit/config_file.h"
#include "toolkit/fatal_report.h"
#include "toolkit/int_stack.h"
#include "toolkit/messages.h"
#include "toolkit/pool.h"
#include "toolkit/report_files.h"
#include "toolkit/vx_format.h"

namespace ov::catia {
namespace {

constexpr const char* kConfigFile = "config.qfg";
constexpr const char* kTruncatedFileText = "File Invalid, may be incomplete. Test it using endpeek.exe";

std::string chosen_module_path;
std::string config_path;
model_header* header = nullptr;
ConversionTally tally;
const char* current_step = "";  // the label announced last

void announce(const char* label) {
  current_step = label;
  progress_announce(label);
}

// Before step 1: the pool, the integer stack, the inventory and a fresh
// conf_record. False (and nothing kept) when an allocation fails.
bool prepare_conversion() {
  st_init();
  stack_init();
  inventory* inv = new_inventory();
  conf_record* record = new_conf_record();
  if (!inv || !record) {
    free_inventory();
    st_free(record);
    stack_free();
    st_free_all();
    return false;
  }
  set_current_conf(record);
  return true;
}

void configure_model() {
  conf_defaults();
  conf_record* c = current_conf();
  c->paramc_to_bspline = 1;
  c->params_to_bspline = 1;
  c->choix_model = 1;
  apply_addin_options();
  report_refused_options();
  c->explose_group = 1;
  if (!config_path.empty()) {
    if (std::FILE* file = std::fopen(config_path.c_str(), "r")) {
      set_config_file(file);
      read_config();
      read_layer_per_solid();
      set_config_file(nullptr);
      std::fclose(file);
    }
  }
  announce("2> CONFIGURATION");
}

double unit_of(const model_header& h) {
  switch (h.unit_flag[0]) {
    case '1':
      return 0.0254;
    case '2':
      return 0.001;
    default:
      return 1.0;
  }
}

// Step 4; false when the model cannot be read.
bool load_model(const std::string& path, int model_number) {
  int count = 0, error = 0;
  gimnum_scan(path.c_str(), &count, &error);
  if (error != 0 || model_number < 1 || count < model_number) return false;
  current_model_number = model_number;
  // The model list names the model before its load is tried, so a model that
  // cannot be loaded still logs under the name the user chose it by.
  char name[80] = {};
  gimnam_lookup(&model_number, 0, name, &error);
  if (error != 0) {
    vx_fprintf(message_stream(), "\n> ERROR #%d in gimnam \n", error);
    return false;
  }
  tally.model_name = name;
  log_under(make_output_names(name).log_base);
  gimrea_load(&model_number, path.c_str(), 0, 0, 0, &error);
  if (error != 0) {
    if (error == kDirectorySectionMissing) {
      MessageBoxA(nullptr, kTruncatedFileText, "Error 8002", MB_ICONERROR);
      ++tally.error_boxes;
    }
    if (error == kFileChanged)
      vx_fprintf(message_stream(), "\n> ERROR #%d in gimrea : %s\n", error, kFileChangedText);
    else
      vx_fprintf(message_stream(), "\n> ERROR #%d in gimrea \n", error);
    return false;
  }
  std::snprintf(input_name, sizeof input_name, "%s", name);
  vx_fprintf(message_stream(), "\n> Model : %s (%d)\n", name, model_number);
  header = new_model_header();
  if (!header || read_model_header(header) != 0) return false;
  unit_factor = unit_of(*header) * read_option_value(kScaleFactor, kDefaultScaleFactor);
  return true;
}

void read_catia_reports() {
  link_ditto_details();
  write_entity_list();
  write_dependency_report();
}

void end_of_writing() {
  const inventory* inv = current_inventory();
  const int processed = static_cast<int>(inv->count) - inv->counters[0][0];
  vx_fprintf(message_stream(), "\n\n> Processed entities    : %d\n", processed);
  tally.processed_entities = processed;
  const conf_record* c = current_conf();
  if (c->par_410 == 0 && c->par_404 == 0 && c->div_2d == 0) {
    vx_fprintf(message_stream(), "\n> Output file     : %s \n", output_base_name);
    write_log_line("");
  }
}

// The log says where the user stopped the conversion and what it had
// processed by then, in the words of the messages' own count.
void report_abort() {
  const std::string line = vx_format("> Conversion aborted by the user during %s : %d entities processed", current_step,
                                     tally.processed_entities);
  write_log_line(("\n" + line).c_str());
  vx_fprintf(message_stream(), "\n\n%s\n", line.c_str());
}

// Steps 1 to 9; the caller's guard runs step 10.
int run_steps(const std::string& path, int model_number, CModelWriter& writer) {
  if (!open_conversion_files(path)) return kConversionCannotOpen;
  announce("1> OUVERTURE FICHIERS");
  configure_model();
  if (cancel_flag) return kConversionCancelled;
  announce("4> INIT_LECTURE");
  if (!load_model(path, model_number)) return kConversionLoadFailed;
  if (cancel_flag) return kConversionCancelled;
  announce("5> INVENTAIRE");
  if (build_inventory() == 1) return kConversionCancelled;
  announce("6> POST_LECTURE");
  read_catia_reports();
  announce("7> INIT_ECRITURE");
  derive_output_names();
  log_under(log_base_name);
  if (cancel_flag) return kConversionCancelled;
  announce("8> TRAITEMENT FICHIER");
  clear_writer_left_out();
  const int walked = write_model(&writer);
  const WalkTally walk = last_walk_tally();
  tally.wire_entities = walk.wire;
  tally.hidden_entities = walk.hidden;
  tally.left_out_entities = walk.left_out + writer_left_out();
  if (walked != 0 && cancel_flag) tally.processed_entities = walk.processed;
  if (walked != 0) return kConversionWriteFailed;
  announce("9> POST_ECRITURE");
  end_of_writing();
  announce("10> FIN_TRAITEMENT");
  return kConversionDone;
}

// Runs step 10 when the conversion's scope ends, however it ends.
class FinishOnExit {
 public:
  FinishOnExit() = default;
  ~FinishOnExit() { finish_conversion(); }
  FinishOnExit(const FinishOnExit&) = delete;
  FinishOnExit& operator=(const FinishOnExit&) = delete;
};

void free_reader_state() {
  free_model();
  free_inventory();
  free_conf_record();
  stack_free();
  free_model_header(header);
  header = nullptr;
  st_free_all();
}

}  // namespace

int convert_model(const char* path, int, HWND owner, int model_number, CModelWriter* writer) {
  config_path = join_path(module_directory(module_path()), kConfigFile);
  cancel_flag = 0;
  reset_first_error_code();
  tally = {};
  parent_window = owner;
  if (!prepare_conversion()) return kConversionNoMemory;
  const std::string catia_path = path ? path : "";
  begin_conversion_files(catia_path);
  FinishOnExit finish;
  if (!writer) return kConversionWriteFailed;
  current_step = "";
  int result = kConversionLoadFailed;
  const LettingGoOfReadData letting_go;
  try {
    result = run_steps(catia_path, model_number, *writer);
  } catch (const ModelFileChanged& changed) {
    // The model's data let go of behind the conversion was needed again and
    // the file no longer holds it: the conversion stops where it was, as a
    // load that failed, rather than go on with data that is not the model's.
    const std::string line = vx_format("> ERROR #%d in gimrea : %s", kFileChanged, changed.what());
    write_log_line(("\n" + line).c_str());
    vx_fprintf(message_stream(), "\n%s\n", line.c_str());
    return kConversionLoadFailed;
  }
  if (cancel_flag && (result == kConversionCancelled || result == kConversionWriteFailed)) report_abort();
  return result;
}

void finish_conversion() {
  close_progress_dialog();
  close_reports();
  free_reader_state();
}

ConversionTally last_conversion_tally() {
  ConversionTally counted = tally;
  counted.error_boxes += fatal_report_count();
  return counted;
}

void set_module_path(std::string path) { chosen_module_path = std::move(path); }

std::string module_path() {
  if (!chosen_module_path.empty()) return chosen_module_path;
  return ModulePathOf(reinterpret_cast<const void*>(&convert_model));
}

std::string module_directory(std::string_view path) {
  const std::size_t slash = path.size() > 1 ? path.find_last_of('/') : std::string_view::npos;
  if (slash != std::string_view::npos && slash > 0) return std::string(path.substr(0, slash));
  const std::size_t backslash = path.find_last_of('\\');
  if (backslash == std::string_view::npos) return {};
  return std::string(path.substr(0, backslash));
}

std::string join_path(std::string_view directory, std::string_view name) {
  if (directory.empty()) return std::string(name);
  const char last = directory.back();
  if (directory.size() > 1 && (last == '\\' || last == '/')) return std::string(directory) + std::string(name);
  // A directory written with '/' (a module path of this host) goes on with '/'.
  const bool forward = directory.find('/') != std::string_view::npos && directory.find('\\') == std::string_view::npos;
  return std::string(directory) + (forward ? '/' : '\\') + std::string(name);
}

const std::string& config_file_name() { return config_path; }

}  // namespace ov::catia
