/*
 * Turns an error class into a message text and a numeric code, writes the text to the message
 * stream, and shows it in a box unless the first recorded error was a user cancel. The first code
 * recorded stays until reset_first_error_code, which also zeroes the count of reports shown in a
 * box.
 */
#include "toolkit/fatal_report.h"

#include <cstdlib>
#include <string>

#include "fatal_box.h"
#include "toolkit/messages.h"
#include "toolkit/vx_format.h"

namespace ov {
namespace {

constexpr int kCancelCode = -9;

// Zero means that no error has been recorded since the last reset.
int first_code = 0;
int report_count = 0;

struct ReportText {
  std::string text;
  int code;
};

// Classes 1 to 3 and 99 have fixed texts; any other is taken as an entity number, so class -42
// gives a text naming entity #42 with code -14.
ReportText TextOf(int error_class) {
  switch (error_class) {
    case 1: return {" ERREUR Memoire lors des allocations.\n\a\a", -1};
    case 2: return {"  Erreur de Pile .\n\a\a", -2};
    case 3: return {"  lors des ouvertures de fichiers.\n\a\a", -3};
    case 99: return {" Cancel by user", kCancelCode};
    default:
      // The magnitude is taken in 64 bits: the most negative class has no
      // positive int.
      return {vx_format("> lors du chargement de l'entite #%s.\n\a\a", std::to_string(std::llabs(error_class))), -14};
  }
}

}  // namespace

int fatal_report(int error_class) {
  const ReportText report = TextOf(error_class);
  // Only the first report of a run sets the code; later ones leave it.
  if (first_code == 0) first_code = report.code;
  vx_fprintf(message_stream(), ">%s\n", report.text);
  // Once a cancel is the first code, later reports go only to the stream, with no box and no
  // count.
  if (first_code != kCancelCode) {
    show_fatal_box(report.text.c_str());
    ++report_count;
  }
  // Always -1, whatever the class.
  return -1;
}

int first_error_code() { return first_code; }

int fatal_report_count() { return report_count; }

void reset_first_error_code() {
  first_code = 0;
  report_count = 0;
}

}  // namespace ov
