#pragma once
// A SolidWorks writer over the recording host stand-in, with its options in a
// private registry and its toolkit records in the pool (freed whole after each
// test).
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "host/cad_host.h"
#include "sldworks/sldworks_writer.h"
#include "testing/temp_registry.h"

namespace ov::sldworks_test {

class SldWorksTest : public ::testing::Test {
 protected:
  SldWorksTest();
  ~SldWorksTest() override;

  // A writer that writes faces straight into the host body (UseOLEDM2SW 0)
  // unless the option was set otherwise before.
  std::unique_ptr<CSldWorksWriter> MakeWriter();

  // One part as the walker writes it: BeginPart, BeginComponent, and unless
  // the detail was written before, a document with one empty body saved under
  // name; then EndComponent. Answers already-written.
  bool WritePart(CSldWorksWriter& writer, int index, transformation_operator_3d* placement, const std::string& name,
                 bool only_part = false);

  // What the writer's report received, line by line.
  std::vector<std::string> ReportLines();

  std::vector<std::string> Journal(std::string_view slot) const { return cad_.session().journal.LinesOf(slot); }
  std::shared_ptr<host::Document> Saved(const std::string& name) const { return cad_.session().FindSaved(name); }
  HostApplication* host() const { return cad_.Application(); }

  ov::testing::TempRegistry registry_;
  host::CadHost cad_;
  host::HostSession* session_;

 private:
  std::FILE* report_ = nullptr;
};

// A placement operator with these axes and origin (in model units).
transformation_operator_3d* MakePlacement(const std::array<double, 3>& x, const std::array<double, 3>& y,
                                          const std::array<double, 3>& z, const std::array<double, 3>& origin);

}  // namespace ov::sldworks_test
