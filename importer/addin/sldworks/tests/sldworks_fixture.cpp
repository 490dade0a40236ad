/*
 * Runs each test on a host that writes no files, sends the writer's report to a temporary file,
 * and afterwards resets the unit factor and frees the pool. WritePart drives one component in the
 * order BeginPart, BeginComponent, then for a new detail a part document with one empty body, then
 * EndComponent. ReportLines reads the report back without disturbing later writes.
 */
#include "sldworks_fixture.h"

#include <cstdio>

#include "toolkit/addin_options.h"
#include "toolkit/curve_records.h"
#include "toolkit/pool.h"
#include "toolkit/report_files.h"

namespace ov::sldworks_test {

namespace {

host::HostOptions InMemory() {
  host::HostOptions options;
  options.writeFiles = false;
  return options;
}

}  // namespace

SldWorksTest::SldWorksTest() : cad_(InMemory()), session_(&cad_.session()) {
  report_ = std::tmpfile();
  set_writer_report(report_);
}

SldWorksTest::~SldWorksTest() {
  // Detach the report before closing it, so the writer keeps no pointer to a closed stream.
  set_writer_report(nullptr);
  if (report_) std::fclose(report_);
  // Restore unit scale and empty the pool so the next test starts fresh.
  unit_factor = 1.0;
  st_free_all();
}

std::unique_ptr<CSldWorksWriter> SldWorksTest::MakeWriter() {
  // Only an option with no text is set to 0, so a value written earlier in the test wins.
  if (read_option_text(kUseOLEDM2SW).empty()) write_option(kUseOLEDM2SW, 0);
  return std::make_unique<CSldWorksWriter>(host());
}

bool SldWorksTest::WritePart(CSldWorksWriter& writer, int index, transformation_operator_3d* placement,
                             const std::string& name, bool only_part) {
  writer.BeginPart();
  bool written = false;
  writer.BeginComponent(index, placement, &written);
  if (!written) {
    writer.NewPartDocument();
    writer.BeginBody();
    writer.EndBody();
    writer.SavePart(name.c_str(), only_part);
  }
  writer.EndComponent();
  return written;
}

std::vector<std::string> SldWorksTest::ReportLines() {
  std::vector<std::string> lines;
  if (!report_) return lines;
  std::fflush(report_);
  std::rewind(report_);
  std::string line;
  // Text after the last newline is not returned.
  for (int c = std::fgetc(report_); c != EOF; c = std::fgetc(report_)) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += static_cast<char>(c);
    }
  }
  // Back to the end, so later writer output appends instead of overwriting.
  std::fseek(report_, 0, SEEK_END);
  return lines;
}

namespace {

direction* MakeDirection(const std::array<double, 3>& d) {
  direction* result = new_direction();
  result->x = d[0];
  result->y = d[1];
  result->z = d[2];
  return result;
}

}  // namespace

transformation_operator_3d* MakePlacement(const std::array<double, 3>& x, const std::array<double, 3>& y,
                                          const std::array<double, 3>& z, const std::array<double, 3>& origin) {
  // Axes are stored as given, without normalising.
  transformation_operator_3d* op = new_transformation_operator_3d();
  op->axis1 = MakeDirection(x);
  op->axis2 = MakeDirection(y);
  op->axis3 = MakeDirection(z);
  op->local_origin = new_cartesian_point();
  op->local_origin->x = origin[0];
  op->local_origin->y = origin[1];
  op->local_origin->z = origin[2];
  return op;
}

}  // namespace ov::sldworks_test
