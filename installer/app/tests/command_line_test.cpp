/*
 * Table-driven checks of ParseSetupCommandLine and OptionsFor. Switches start with / or -, ignore
 * case and match by prefix. An upper-case /U starts no other switch. The first plain word is the
 * script and later plain words are recorded as unused. Unknown switches are collected and never
 * taken as the script. The environment variable OVSetupAuto can turn on auto mode. The fixture
 * clears that variable around every test so a value in the caller's environment cannot change the
 * results.
 */
#include <gtest/gtest.h>

#include "command_line.h"
#include "installer_start.h"
#include "platform/process.h"

namespace ov::setup {
namespace {

class CommandLine : public ::testing::Test {
 protected:
  // Cleared in both SetUp and TearDown, so neither the environment the tests start in nor a value
  // set by one test reaches another test.
  void SetUp() override { ov::UnsetEnv("OVSetupAuto"); }
  void TearDown() override { ov::UnsetEnv("OVSetupAuto"); }
};

TEST_F(CommandLine, Table) {
  struct Case {
    std::vector<std::string> args;
    bool uninstall, test, autoMode;
    std::string script;  // as the dialog gets it
    // Defaults to empty so that only rows with unknown switches need to list them.
    std::vector<std::string> unknown = {};
  } cases[] = {
      {{}, false, false, false, "setup.iov"},
      {{"/u", "C:\\Program Files\\Orvane\\setup.iov"}, true, false, false, "C:\\Program Files\\Orvane\\setup.iov"},
      {{"uninstall.iov"}, false, false, false, "uninstall.iov"},  // a plain word is never the flag
      {{"update.iov", "/u"}, true, false, false, "update.iov"},
      {{"/U"}, true, false, false, "setup.iov"},
      {{"/Uninstall", "a.iov"}, true, false, false, "a.iov"},
      {{"-UNINSTALL"}, true, false, false, "setup.iov"},
      {{"/Update"}, false, false, false, "setup.iov", {"/Update"}},  // an upper-case U starts no other word
      {{"/AUTO"}, false, false, true, "setup.iov"},
      {{"/TestRun"}, false, true, false, "setup.iov"},
      {{"-test"}, false, true, false, "setup.iov"},
      {{"/AUTOMATIC", "pkg.iov"}, false, false, true, "pkg.iov"},
      {{"Autorun.iov"}, false, false, true, "setup.iov"},  // a plain word starting with Auto is that switch
      {{"a.iov", "b.iov"}, false, false, false, "a.iov"},  // b.iov is refused, see below
      {{"/Other", "a.iov"}, false, false, false, "a.iov", {"/Other"}},  // an unknown flag is not the script
      {{"--help"}, false, false, false, "setup.iov", {"--help"}},
      {{"/?"}, false, false, false, "setup.iov", {"/?"}},
      {{"-h", "/x"}, false, false, false, "setup.iov", {"-h", "/x"}},
      {{"/tmp/media/setup.iov"}, false, false, false, "/tmp/media/setup.iov"},  // a host path is no flag
  };
  // The script is compared through OptionsFor, because that is where an empty command line
  // receives the default setup.iov.
  for (const auto& c : cases) {
    const auto line = ParseSetupCommandLine(c.args);
    // The first argument names the row in a failure message, and "(none)" marks the row with no
    // arguments.
    const std::string trace = c.args.empty() ? "(none)" : c.args.front();
    EXPECT_EQ(line.uninstall, c.uninstall) << trace;
    EXPECT_EQ(line.testMode, c.test) << trace;
    EXPECT_EQ(line.autoMode, c.autoMode) << trace;
    EXPECT_EQ(OptionsFor(line).scriptPath, c.script) << trace;
    EXPECT_EQ(line.unknownSwitches, c.unknown) << trace;
  }
}

TEST_F(CommandLine, APlainParameterAfterTheScriptIsNotUsed) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> unused;
  } cases[] = {
      {{"a.iov", "b.iov"}, {"b.iov"}},
      {{"setup.iov", "update"}, {"update"}},
      {{"/u", "a.iov", "uninstall"}, {"uninstall"}},
      {{"a.iov"}, {}},
  };
  for (const auto& c : cases) {
    // Every row has at least one argument, so front() is valid here.
    EXPECT_EQ(ParseSetupCommandLine(c.args).unusedParameters, c.unused) << c.args.front();
  }
}

TEST_F(CommandLine, OVSetupAutoNeedsTwoCharacters) {
  struct Case {
    const char* value;
    bool autoMode;
  } cases[] = {{"1", false}, {"", false}, {"yes", true}, {"True", true}};
  for (const auto& c : cases) {
    ov::SetEnv("OVSetupAuto", c.value);
    EXPECT_EQ(ParseSetupCommandLine({"setup.iov"}).autoMode, c.autoMode) << c.value;
    // Checked with and without a script argument, so the variable alone decides auto mode.
    EXPECT_EQ(ParseSetupCommandLine({}).autoMode, c.autoMode) << c.value << ", no parameter";
  }
}

}  // namespace
}  // namespace ov::setup
