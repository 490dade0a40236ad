// The reports merged into the model's log, and the debugging dumps.
#include <cstdio>

#include "catia/model_walker.h"
#include "toolkit/file_utils.h"
#include "toolkit/vx_format.h"

namespace ov::catia {
namespace {

// Lines longer than 99 characters are read in several pieces, each written out as it comes, so the
// copied text is unchanged.
constexpr int kLineChunk = 100;  // 99 characters and the terminator per read

// The whole report from its start; the report is left at its end.
void append_report(std::FILE* log, std::FILE* report) {
  if (report == nullptr) return;
  // Pending writes to the report are flushed so the rewind and the reads see all of its text.
  std::fflush(report);
  std::rewind(report);
  char chunk[kLineChunk];
  while (std::fgets(chunk, sizeof chunk, report) != nullptr) std::fputs(chunk, log);
  // Puts the position back at the end, so writes that follow go after the text already copied.
  std::fseek(report, 0, SEEK_END);
}

// Owns one dump file opened for appending; a null name, or a failed open, leaves no file, and
// get() then returns null. On destruction a " \n" is written and the file closed; copying is
// deleted so the file is closed only once.
class DumpFile {
 public:
  explicit DumpFile(const char* name) : file_(name != nullptr ? open_file_checked(name, "a+") : nullptr) {}
  ~DumpFile() {
    if (file_ != nullptr) {
      vx_fprintf(file_, " \n");
      std::fclose(file_);
    }
  }
  DumpFile(const DumpFile&) = delete;
  DumpFile& operator=(const DumpFile&) = delete;
  std::FILE* get() const { return file_; }

 private:
  std::FILE* file_;
};

}  // namespace

// Copies the reader's report, then the writer's, into the log and flushes it; with no log nothing
// is read and the reports keep their positions.
void merge_reports(std::FILE* log, std::FILE* reader_report, std::FILE* writer_report) {
  if (log == nullptr) return;
  append_report(log, reader_report);
  append_report(log, writer_report);
  std::fflush(log);
}

// A rational dump writes a header and then one line of x, y, z and h per point, four doubles each.
void dump_points(const char* file_name, const double* points, int count, int rational) {
  const DumpFile dump(file_name);
  std::FILE* file = dump.get();
  // The DumpFile is made first, so the file is opened and gets its closing " \n" even when there
  // is nothing to dump.
  if (file == nullptr || points == nullptr || count <= 0) return;
  if (rational) {
    vx_fprintf(file, "     x           y           z           h\n");
    for (int i = 0; i < count; ++i) {
      // The offset is worked out in long so that 4 * i does not overflow int for large counts.
      const double* p = points + 4 * static_cast<long>(i);
      vx_fprintf(file, "%k  %k  %k  %k\n", p[0], p[1], p[2], p[3]);
    }
    return;
  }
  vx_fprintf(file, "     x            y           z\n");
  const long values = 3 * static_cast<long>(count);
  for (long i = 0; i < values; ++i) {
    vx_fprintf(file, "%k ", points[i]);
    if (i % 2 == 1) vx_fprintf(file, "\n");
  }
}

// Writes the optional title, a header, then one line per point, skipping null point entries; a
// polyline with no point array gets only the header.
void dump_polyline(const char* file_name, const polyline* entity, const char* title) {
  const DumpFile dump(file_name);
  std::FILE* file = dump.get();
  if (file == nullptr || entity == nullptr) return;
  if (title != nullptr) vx_fprintf(file, "%s \n", title);
  vx_fprintf(file, "     x            y           z\n");
  if (entity->points == nullptr) return;
  for (int i = 0; i < entity->point_count; ++i) {
    const cartesian_point* p = entity->points[i];
    if (p != nullptr) vx_fprintf(file, "%k  %k  %k\n", p->x, p->y, p->z);
  }
}

}  // namespace ov::catia
