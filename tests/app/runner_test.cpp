// SPDX-License-Identifier: GPL-3.0-or-later
// The runner's command line.
#include <gtest/gtest.h>

#include <string>

#include "support/shell.h"

namespace veldo::app {
namespace {

// Runs the runner on the shipped data; standard error and the status come back.
std::string RunRunner(const std::string& args) {
  const std::string command = std::string("'") + VELDO_RUN_BINARY + "' --dir '" + VELDO_DATA_DIR +
                              "' " + args + " 2>&1 >/dev/null; echo \"status=$?\"";
  return testing::Shell(command);
}

TEST(Runner, MouseStepsWithoutAMouseAreRefusedBeforeTheRun) {
  struct Case {
    const char* args;
    std::string first_line;  // of standard error, or the status alone
  };
  const Case cases[] = {
      {"SPACE click:left:8,8", "veldo-run: step 'click:left:8,8' needs --mouse"},
      {"SPACE cell:right:3,3", "veldo-run: step 'cell:right:3,3' needs --mouse"},
      {"down:left:1,1 up:left", "veldo-run: step 'down:left:1,1' needs --mouse"},
      {"up:right", "veldo-run: step 'up:right' needs --mouse"},
      {"move:10,10 ENTER", "veldo-run: step 'move:10,10' needs --mouse"},
      {"--mouse SPACE cell:left:12,35", "status=0"},
      {"SPACE cell:left:12,35 --mouse", "status=0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const std::string out = RunRunner(c.args);
    EXPECT_EQ(out.substr(0, out.find('\n')), c.first_line) << out;
    if (c.first_line != "status=0") {
      EXPECT_NE(out.find("status=2\n"), std::string::npos) << out;
    }
  }
}

}  // namespace
}  // namespace veldo::app
