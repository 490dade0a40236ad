/*
 * Gives each conversion test a new configuration record with its defaults and a temporary reader
 * report, and can load one written model named CONVERSION from a temporary file. SetUp installs
 * the record and the report before any load. TearDown detaches the report before closing it, then
 * frees the model, the configuration record and the pool. Report reads back everything written to
 * the report since SetUp.
 */
#pragma once
// A written model loaded for the conversion tests, with a configuration and a
// reader report of its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "catia/model_list.h"
#include "catia/model_load.h"
#include "catia_test_support.h"
#include "catia_testing/conversion_builders.h"
#include "catia_testing/entity_builders.h"
#include "catia_testing/container_writer.h"
#include "toolkit/conf_record.h"
#include "toolkit/pool.h"
#include "toolkit/report_files.h"

namespace ov::catia {

class ConversionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    set_current_conf(new_conf_record());
    conf_defaults();
    // std::tmpfile can return null, which is why TearDown closes the report only when it is set.
    report_ = std::tmpfile();
    set_reader_report(report_);
  }
  void TearDown() override {
    set_reader_report(nullptr);
    if (report_) std::fclose(report_);
    free_model();
    free_conf_record();
    st_free_all();
  }
  void Load(catia_testing::ModelWriter& w) {
    const std::string path = dir_.Write("conversion.model", catia_testing::WriteContainer({w.Entry("CONVERSION")}));
    int count = 0, error = 0, model = 1;
    // The file is scanned before model 1 is loaded from it; a nonzero return or a nonzero error
    // fails the test at once.
    gimnum_scan(path.c_str(), &count, &error);
    ASSERT_EQ(gimrea_load(&model, path.c_str(), 0, 0, 0, &error), 0);
    ASSERT_EQ(error, 0);
  }
  std::string Report() const {
    std::string text;
    // Rewinding first makes Report return the whole report from its start, however far the writes
    // have moved the position.
    std::rewind(report_);
    for (int c = std::fgetc(report_); c != EOF; c = std::fgetc(report_)) text += static_cast<char>(c);
    return text;
  }
  catia_test::TempDir dir_;
  std::FILE* report_ = nullptr;
};

}  // namespace ov::catia
