// The inventory's reports: "dependance.rap" and the entity list of the
// reader report.
#include <cstdio>

#include "catia/inventory.h"
#include "catia/model_header.h"
#include "toolkit/report_files.h"
#include "toolkit/vx_format.h"

namespace ov::catia {
namespace {

// Names indexed by type number, 0 to 28. Numbers with no name are listed as their own digits.
constexpr const char* kTypeNames[29] = {"UNKNOWN",
                                        "POINT",
                                        "LINE",
                                        "CURVE",
                                        "PLANE",
                                        "SURFACE",
                                        "FACE",
                                        "VOLUME",
                                        "3-AXIS System",
                                        "9",
                                        "10",
                                        "11",
                                        "EDGE",
                                        "SKIN",
                                        "MONOPARAMETRIC CONSTRAINT",
                                        "BI-PARAMETRIC CONSTRAINT",
                                        "POLYHEDRAL SURFACE",
                                        "SOLID",
                                        "18",
                                        "19",
                                        "CIRCLE",
                                        "ELLIPSE_VEXA",
                                        "PARABOLA",
                                        "HYPERBOLA",
                                        "COMPOSITE CURVE",
                                        "NET",
                                        "26",
                                        "27",
                                        "SPACE DITTO"};

}  // namespace

// Any number outside 0 to 28 gives an empty name instead of a read past the table.
const char* catia_type_name(int index) { return index >= 0 && index < 29 ? kTypeNames[index] : ""; }

// Writes a fixed heading, then one line per item with its entity number, type and use count. A
// path that cannot be opened writes nothing and reports no error. With no inventory, only the
// heading is written.
void write_dependency_report(const std::string& path) {
  const inventory* inv = current_inventory();
  std::FILE* report = std::fopen(path.c_str(), "w");
  if (!report) return;
  vx_fprintf(report, "\nINDEX  TYPE  NB_P  NB_F  PERES\t\tFILS");
  for (unsigned i = 0; inv && i < inv->count; ++i)
    vx_fprintf(report, "\n%5d  %4d  %4d  ", inv->items[i].entity_number, inv->items[i].type, inv->items[i].use_count);
  std::fclose(report);
}

// After a heading carrying reader_version, lists each type whose counter in the first counter row
// is nonzero, with its count, name and number. Nothing is written unless there is both an
// inventory and an open reader report.
void write_entity_list() {
  const inventory* inv = current_inventory();
  std::FILE* report = reader_report();
  if (!inv || !report) return;
  vx_fprintf(report, "\nLIST OF ENTITIES IN CATIA FILE Version %s\n", reader_version());
  for (int index = 0; index < kTypeCounters; ++index)
    if (inv->counters[0][index] != 0)
      vx_fprintf(report, " %5d entitie(s) %25s ( Type CATIA = %2d ) \n", inv->counters[0][index],
                 catia_type_name(index), index);
  // The reader report is flushed but not closed, since this function did not open it.
  std::fflush(report);
}

}  // namespace ov::catia
