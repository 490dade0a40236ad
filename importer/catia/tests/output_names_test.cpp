// Output and log names from a model's stored name, and where config.qfg is looked up.
#include "catia/output_names.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "catia/conversion_steps.h"
#include "catia/progress.h"

namespace ov::catia {
namespace {

struct NameCase {
  const char* stored;
  const char* output_base;
  const char* log_base;
};

TEST(OutputNames, FromTheStoredName) {
  const NameCase cases[] = {
      {"ENGINE BLOCK.MODEL", "ENGINE_BLOCK", "ENGINE_BLOCK"},
      {"/U/CAT/PART-2.MODEL", "_U_CAT_PART_2", "_U_CAT_PART_2"},  // '/' does not start the log name
      {"\\PROJ\\PART-2.A", "_PROJ_PART_2", "PART_2"},
      {"ABC.D.E", "ABC_D", "ABC_D"},                           // cut at the last dot
      {"NO DOT\\HERE", "NO_DOT_HERE", "NO_DOT_HERE"},          // no dot: no log cut either
      {"A\\B.C\\D", "A_B", "B"},                               // the '\' before the last dot counts
      {"", "", ""},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.stored);
    const OutputNames names = make_output_names(c.stored);
    EXPECT_EQ(names.output_base, c.output_base);
    EXPECT_EQ(names.log_base, c.log_base);
    std::snprintf(input_name, sizeof input_name, "%s", c.stored);
    derive_output_names();
    EXPECT_STREQ(output_base_name, c.output_base);
    EXPECT_STREQ(log_base_name, c.log_base);
  }
}

struct PathCase {
  const char* module;
  const char* config;
};

TEST(ConfigPath, TheModuleDirectoryJoinedWithConfigQfg) {
  const std::string long_folder(300, 'd');
  const PathCase cases[] = {
      {"C:\\Program Files\\Brenvik\\Brenvik.dll", "C:\\Program Files\\Brenvik\\config.qfg"},
      {"/opt/orvane/bin/Brenvik.so", "/opt/orvane/bin/config.qfg"},
      {"Brenvik.so", "config.qfg"},
      {"/Brenvik.so", "config.qfg"},  // a '/' only at the start is no directory
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.module);
    EXPECT_EQ(join_path(module_directory(c.module), "config.qfg"), c.config);
  }
  EXPECT_EQ(join_path("C:\\", "config.qfg"), "C:\\config.qfg");
  // No fixed buffer: a module deep in long folders keeps its whole directory.
  const std::string deep = "/" + long_folder + "/" + long_folder + "/Brenvik.so";
  EXPECT_EQ(join_path(module_directory(deep), "config.qfg"), "/" + long_folder + "/" + long_folder + "/config.qfg");
}

}  // namespace
}  // namespace ov::catia
