#pragma once
// The files of one conversion: the CATIA file held open from step 1 to 10,
// the two reports, the messages' file "STDERR.QFG", and what step 10 does
// with them. Only files this conversion made are merged or deleted: a user's
// "fpar", "fdir" or earlier reports in the current directory stay.
#include <string>

namespace ov::catia {

// Notes the state of the current directory before anything is written, and
// names the log after the CATIA file until the model's name is known.
void begin_conversion_files(const std::string& catia_path);
// Step 1: false when the CATIA file or a report cannot be opened.
bool open_conversion_files(const std::string& catia_path);
// The log's name from now on: base + ".log".
void log_under(const std::string& base);
// Closes what step 1 opened and gives the messages back to the stream they
// went to before; merges the reports into "%s.log" and deletes them.
// Nothing when no conversion is open.
void close_reports();

}  // namespace ov::catia
