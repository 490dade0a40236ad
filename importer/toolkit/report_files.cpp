/*
 * Holds two optional report streams, one for the reader and one for the writer, as file-scope
 * pointers set by their setters. A log line goes to one of them followed by a newline and a flush,
 * and nothing is written while that stream is unset.
 */
#include "toolkit/report_files.h"

#include "toolkit/vx_format.h"

namespace ov {
namespace {

std::FILE* reader_file = nullptr;
std::FILE* writer_file = nullptr;

void WriteLine(std::FILE* report, const char* text) {
  if (!report) return;
  vx_fprintf(report, "%s\n", text);
  std::fflush(report);
}

}  // namespace

void set_reader_report(std::FILE* report) { reader_file = report; }
std::FILE* reader_report() { return reader_file; }
void set_writer_report(std::FILE* report) { writer_file = report; }
std::FILE* writer_report() { return writer_file; }

void write_reader_log_line(const char* text) { WriteLine(reader_file, text); }
void write_log_line(const char* text) { WriteLine(writer_file, text); }

}  // namespace ov
