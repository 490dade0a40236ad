#pragma once
// The conversion of one model of a CATIA file through a model writer, in the
// steps its reports name:
//
//   preparation                 config path, pool, inventory, conf_record
//   1> OUVERTURE FICHIERS       CATIA file, "lect.rap", "ecrit.rap", messages
//                               to "STDERR.QFG"
//   2> CONFIGURATION            defaults, registry options, "config.qfg"
//   4> INIT_LECTURE             scan, load, stored name, header, unit_factor
//   5> INVENTAIRE               the inventory (the progress dialog appears)
//   6> POST_LECTURE             DITTO details, entity list, "dependance.rap"
//   7> INIT_ECRITURE            output names
//   8> TRAITEMENT FICHIER       write_model into the writer
//   9> POST_ECRITURE            counts and output name to the messages
//   10> FIN_TRAITEMENT          finish_conversion
//
// Every end after the preparation - success, failure, cancel, or an exception
// leaving the writer - goes through finish_conversion: the dialog closes, the
// files this conversion opened close, the messages go back to the stream they
// went to before, the reports are merged into "%s.log" and deleted, and the
// pool is emptied. Report files are made in the current directory;
// "config.qfg" is looked up in the directory of the add-in module.
#include <string>
#include <string_view>

#include "platform/wintypes.h"
#include "writer/model_writer.h"

namespace ov::catia {

// Results of convert_model.
inline constexpr int kConversionDone = 0;
inline constexpr int kConversionCancelled = 1;
inline constexpr int kConversionNoMemory = -1;   // inventory or conf_record
inline constexpr int kConversionCannotOpen = -2;  // CATIA file or a report
inline constexpr int kConversionLoadFailed = -5;  // step 4
inline constexpr int kConversionWriteFailed = -6;  // step 8, cancel included

// Step 4 sets unit_factor (writer/model_writer.h): metres per CATIA length
// unit of the model times the option ScaleFactor.

// Converts model `model_number` (1-based) of the file at path (any length)
// into writer. reserved is not read; owner owns the message boxes and dialogs
// (null for none). Exceptions from the writer pass through after the clean-up.
int convert_model(const char* path, int reserved, HWND owner, int model_number, CModelWriter* writer);

// Step 10; does only what is left to do, so it may run more than once.
void finish_conversion();

// What the last conversion came to, for the import's summary of each model.
struct ConversionTally {
  std::string model_name;      // the model list's entry; empty when it could not be read
  int processed_entities = 0;  // as step 9 reports them; 0 when it was not reached
  int wire_entities = 0;       // of those, converted but carried into no document
  int hidden_entities = 0;     // of those, no-show entities skipped
  int left_out_entities = 0;   // entities that could not be converted, the walker's and the writer's
  int error_boxes = 0;         // error messages shown to the user
};
ConversionTally last_conversion_tally();

// The file whose directory holds "config.qfg": by default the module that
// holds this code (the add-in); a host or a test may name another.
void set_module_path(std::string path);
std::string module_path();
// The text before the last '/' when the path has one after its first
// character, else before the last '\'; empty when there is neither.
std::string module_directory(std::string_view path);
// "" + name, "dir\" + name, or "dir" + "\" + name.
std::string join_path(std::string_view directory, std::string_view name);
// The configuration file of the conversion in progress (or the last one).
const std::string& config_file_name();

}  // namespace ov::catia
