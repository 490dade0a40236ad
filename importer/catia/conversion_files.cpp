/*
 * Sets up and tears down the files of one conversion: the CATIA input, the reader and writer
 * reports, and a messages file that temporarily replaces the message stream.
 * begin_conversion_files notes which scratch files already exist and the log's base name, and
 * open_conversion_files opens the files. close_reports closes them, restores the stream, removes
 * scratch files this run made, merges the reports into the log and resets the state.
 */
#include "conversion_files.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "catia/model_walker.h"
#include "catia/output_names.h"
#include "platform/stop_signals.h"
#include "toolkit/file_utils.h"
#include "toolkit/messages.h"
#include "toolkit/report_files.h"

namespace ov::catia {

namespace {

constexpr const char* kReaderReport = "lect.rap";
constexpr const char* kWriterReport = "ecrit.rap";
constexpr const char* kMessagesFile = "STDERR.QFG";
constexpr const char* kScratchFiles[] = {"fpar", "fdir"};

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

struct ConversionFiles {
  bool open = false;
  File catia, reader_report, writer_report, messages;
  std::FILE* previous_messages = nullptr;
  bool reader_made = false, writer_made = false;
  bool scratch_existed[2] = {};
  std::string log_base;
  // The two reports go when a stop signal ends the process mid-conversion:
  // only a conversion that ends merges them into its log and removes them.
  std::unique_ptr<RemovedOnStop> reader_pending, writer_pending;
};
// This holds the state of one conversion at a time, and close_reports resets it.
ConversionFiles files;

bool exists(const char* name) {
  std::error_code error;
  return std::filesystem::exists(name, error);
}

void remove_file(const char* name) {
  std::error_code error;
  std::filesystem::remove(name, error);
}

std::unique_ptr<RemovedOnStop> pending(const char* name) {
  std::error_code error;
  // An absolute path keeps the removal independent of the working directory at the time of the
  // stop. The result is null when no absolute path can be formed.
  const std::filesystem::path path = std::filesystem::absolute(name, error);
  return !error ? std::make_unique<RemovedOnStop>(path.string()) : nullptr;
}

// A report opened for writing, noted to go on a stop before it is made: a
// stop signal between its making and its noting would leave it behind.
File open_report(const char* name, bool& made, std::unique_ptr<RemovedOnStop>& pending_removal) {
  pending_removal = pending(name);
  File report(open_file_checked(name, "w"));
  made = report != nullptr;
  // A report that did not open was never made, so nothing stays noted for removal.
  if (!made) pending_removal.reset();
  return report;
}

File open_read(const char* name, bool made) { return File(made ? open_file_checked(name, "r") : nullptr); }

// The reports into "%s.log", then they go.
void merge_into_log() {
  // There is nothing to merge when neither report was made.
  if (!files.reader_made && !files.writer_made) return;
  {
    File reader = open_read(kReaderReport, files.reader_made);
    File writer = open_read(kWriterReport, files.writer_made);
    const std::string log_name = files.log_base + ".log";
    File log(std::fopen(log_name.c_str(), "w"));
    if (log) merge_reports(log.get(), reader.get(), writer.get());
  }
  if (files.reader_made) remove_file(kReaderReport);
  if (files.writer_made) remove_file(kWriterReport);
}

}  // namespace

void begin_conversion_files(const std::string& catia_path) {
  // A conversion still open is closed first, and its reports are merged into its log.
  close_reports();
  files.open = true;
  for (int i = 0; i < 2; ++i) files.scratch_existed[i] = exists(kScratchFiles[i]);
  const std::size_t separator = catia_path.find_last_of("/\\");
  files.log_base = make_output_names(separator == std::string::npos ? catia_path : catia_path.substr(separator + 1))
                       .output_base;
}

bool open_conversion_files(const std::string& catia_path) {
  files.catia.reset(std::fopen(catia_path.c_str(), "rb"));
  if (!files.catia) return false;
  files.reader_report = open_report(kReaderReport, files.reader_made, files.reader_pending);
  files.writer_report = open_report(kWriterReport, files.writer_made, files.writer_pending);
  // After a false return, the files already opened are left for close_reports to close.
  if (!files.reader_report || !files.writer_report) return false;
  set_reader_report(files.reader_report.get());
  set_writer_report(files.writer_report.get());
  files.messages.reset(std::fopen(kMessagesFile, "w"));
  if (files.messages) {
    files.previous_messages = message_stream();
    set_message_stream(files.messages.get());
  }
  return true;
}

void log_under(const std::string& base) { files.log_base = base; }

void close_reports() {
  if (!files.open) return;
  files.catia.reset();
  set_writer_report(nullptr);
  files.writer_report.reset();
  set_reader_report(nullptr);
  files.reader_report.reset();
  if (files.messages) {
    // When the earlier stream was stderr, null is restored instead.
    set_message_stream(files.previous_messages == stderr ? nullptr : files.previous_messages);
    files.messages.reset();
  }
  // Scratch files of an earlier run or of the user's are not this conversion's.
  for (int i = 0; i < 2; ++i)
    if (!files.scratch_existed[i] && exists(kScratchFiles[i])) remove_file(kScratchFiles[i]);
  merge_into_log();
  // The reset comes last, because the merge still needs the made flags and the log base.
  files = ConversionFiles{};
}

}  // namespace ov::catia
