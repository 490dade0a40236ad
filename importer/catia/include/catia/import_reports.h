#pragma once
// The reports an import keeps per CATIA file, in the current directory. Each
// conversion rewrites "STDERR.QFG" (its messages) and "dependance.rap" (its
// entities' dependencies); one session that opens several files, or a file
// of several models, would keep the last model's alone. So every model's two
// reports are also appended to "BASE.STDERR.QFG" and "BASE.dependance.rap",
// BASE being the file's name without its extension, which start afresh with
// each import of the file. Only this library and the standard library: both
// the add-in and the file server's client read them.
#include <string>

namespace ov::catia {

// A line in the messages of a conversion that left an entity out (it could
// not be converted; the rest of the model was written).
inline constexpr const char* kLeftOutMark = "could not be converted: left out";
// A line in the messages of a conversion that made a face with nothing to
// draw (its loops enclose no area on its surface): the drawing leaves it out.
inline constexpr const char* kNotDrawnMark = "it cannot be drawn: left out of the drawing";

// Entities the model writer leaves out after the walker handed them on (a
// curve or surface above the kernel's degree), each named in the messages
// with kLeftOutMark: counted for the conversion's outcome beside the
// walker's own. Cleared as a model's writing begins.
void note_writer_left_out();
int writer_left_out();
void clear_writer_left_out();
// The faces, by their CATIA number, that the model writer named with
// kNotDrawnMark (and counted left out): a host that refuses a loop of such
// a face leaves out a face already counted. Cleared with the count.
void note_undrawn_face(int number);
bool undrawn_face(int number);

// "BASE.<report>" for the CATIA file at path; a BASE too long for a file
// name with the suffix is cut and tagged with a hash of the whole name.
std::string kept_report_name(const std::string& catia_path, const char* report);
// Before the file's first conversion: its kept reports are removed.
void start_file_reports(const std::string& catia_path);
// After each conversion: its two reports are appended to the file's.
void keep_model_reports(const std::string& catia_path);
// How many entities the last import of the file left out, or made but with
// nothing to draw, from its kept messages.
int left_out_count(const std::string& catia_path);
// Whether a model of the last import of the file stopped because the file
// changed while it was read, from its kept messages.
bool changed_while_read(const std::string& catia_path);

}  // namespace ov::catia
