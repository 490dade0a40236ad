#pragma once
// The front of one CATIA import: the export the host calls with the path of
// the file the user opened, the choice of the models to convert, and a
// conversion per chosen model, each through a writer of its own.
//
// The writer comes from the factory the add-in (or a test) installs; an
// import without one, and any exception out of it, ends with the support box
// "Orvane Product Support Information" and the result 0.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/wintypes.h"
#include "writer/model_writer.h"

namespace ov::catia {

using WriterFactory = std::function<std::unique_ptr<CModelWriter>()>;
void set_writer_factory(WriterFactory factory);

// The contact the support box names.
inline constexpr const char* kSupportContact = "support@orvane.com";

// Scans the file and lets the user choose among its models when it holds
// several; chosen receives the model numbers in the order to convert them.
// Answers their count (0 when none was chosen or a name cannot be read), or
// -1 after the box "File invalid.#%d" when the file is refused.
int open_models(const char* path, int reserved, std::vector<int>* chosen);

// While it lives, the models' header lines are echoed on standard output
// only when OV_VERBOSE is set: on either road they are for the model's log.
class ModelHeaderEcho {
 public:
  ModelHeaderEcho();
  ~ModelHeaderEcho();
  ModelHeaderEcho(const ModelHeaderEcho&) = delete;
  ModelHeaderEcho& operator=(const ModelHeaderEcho&) = delete;
};

// A model's place in the chooser's list of the file open_models scanned
// last (from 1): the number the user picked it by. The model's number when
// the list does not hold it.
int chooser_place_of(int model);

// What open_models leaves for the conversions (the scanned file, the model
// list, its record in the pool) when none of them is run to take it over.
void close_models();

// CatiaFelsmarkOpen after the path became text: 1 when the models were
// prepared (whatever each conversion gave), 0 when the file was refused or an
// exception ended the import.
int import_models(const std::string& path);

// The text of the export's argument: UTF-16 on Windows NT, else narrow.
std::string import_path_text(const void* path);

}  // namespace ov::catia

// The module's exports (import_exports.cpp, built into Brenvik.so):
//   int CatiaFelsmarkOpen(const void* path)   import_models of the path's text
//   int Configuration_32()                    does nothing, answers 0
//   int CatiaFelsmarkOpenOutcome()            import_status() of the last import (0 to 3)
