// Stand-in for the walker's two entry points until the walker is merged.
#include <cstdio>

#include "catia/output_names.h"
#include "catia/progress.h"
#include "writer/model_writer.h"

namespace ov::catia {

// Calls Init, BeginAssembly, EndAssembly and BeginPart in that order, with a progress step after
// each assembly call; a nonzero progress_step returns 1 at once, so the later writer calls are
// never made.
int write_model(CModelWriter* w) {
  CModelWriter& writer = *w;
  writer.Init(true, false);
  progress_open("Traitement & Ecriture des solides");
  writer.BeginAssembly(output_base_name, log_base_name, -1);
  if (progress_step(1, 1)) return 1;
  progress_open("Treatement of another entities ");
  writer.EndAssembly(nullptr, 1);
  if (progress_step(1, 1)) return 1;
  writer.BeginPart();
  return 0;
}

// Copies the reader report, then the writer report, into the log, skipping a null one.
void merge_reports(std::FILE* log, std::FILE* reader_report, std::FILE* writer_report) {
  char line[100];
  for (std::FILE* report : {reader_report, writer_report}) {
    if (!report) continue;
    while (std::fgets(line, sizeof line, report)) std::fputs(line, log);
  }
  std::fflush(log);
}

}  // namespace ov::catia
