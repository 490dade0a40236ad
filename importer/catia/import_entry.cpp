#include "catia/import_entry.h"

#include <stdexcept>
#include <string>

#include "catia/conversion_steps.h"
#include "catia/model_list.h"
#include "catia/model_load.h"
#include "catia/output_names.h"
#include "catia/progress.h"
#include "platform/guid.h"
#include "platform/shell.h"
#include "platform/ui.h"
#include "toolkit/addin_options.h"
#include "toolkit/conf_record.h"
#include "toolkit/pool.h"
#include "toolkit/vx_format.h"

namespace ov::catia {
namespace {

WriterFactory writer_factory;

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

}  // namespace

void close_models() {
  free_model();
  release_choice_state();
  // The output names taken keep the models of one import apart; they end with it.
  reset_output_names();
}

void set_writer_factory(WriterFactory factory) { writer_factory = std::move(factory); }

int open_models(const char* path, int, std::vector<int>* chosen) {
  chosen->clear();
  reset_output_names();
  if (!prepare_choice_record()) return 0;
  int count = 0, error = 0;
  gimnum_scan(path ? path : "", &count, &error);
  if (error != 0) {
    close_models();
    const std::string text = vx_format("File invalid.#%d", error);
    MessageBoxA(parent_window, text.c_str(), "Fatal...", MB_ICONERROR);
    return -1;
  }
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

int import_models(const std::string& path) {
  cancel_flag = 0;
  try {
    std::vector<int> chosen;
    const int count = open_models(path.c_str(), 0, &chosen);
    if (count == -1) return 0;
    for (int i = 0; i < count; ++i) {
      const auto writer = make_writer();
      if (!cancel_flag) convert_model(path.c_str(), 0, nullptr, chosen[static_cast<std::size_t>(i)], writer.get());
    }
    // A choice no conversion took over goes with the import.
    close_models();
    return 1;
  } catch (...) {
    // The import's boundary: whatever a writer or its host raised ends the
    // import here, after the conversion cleaned up behind itself.
    close_models();
    show_support_box();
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
