#pragma once
// The two report files of a conversion: the reader's ("lect.rap") and the
// writer's ("ecrit.rap"). The driver opens and closes them and hands them here;
// while one is not set, its line writer does nothing.
#include <cstdio>

namespace ov {

void set_reader_report(std::FILE* report);
std::FILE* reader_report();
void set_writer_report(std::FILE* report);
std::FILE* writer_report();

// text and a line feed, in one write, then a flush: a report read while the
// conversion runs (or after it fails) is complete up to its last line.
void write_reader_log_line(const char* text);
void write_log_line(const char* text);

}  // namespace ov
