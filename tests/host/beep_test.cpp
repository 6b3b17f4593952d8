// SPDX-License-Identifier: GPL-3.0-or-later
// The speaker as each host without a window sounds it: a line "beep" in the runner's output, a
// bell among the terminal's bytes. (The window's tone: window_host_test.cpp, real_hosts_test.cpp.)
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "support/harness.h"
#include "support/shell.h"

namespace veldo::testing {
namespace {

// The keys from the opening screen to the guardian data form of a new dog REX.
const std::vector<std::string> kToForm = {"ENTER", "DOWN",  "DOWN",     "DOWN",  "DOWN",  "DOWN",
                                          "ENTER", "ENTER", "type:rex", "ENTER", "type:Y"};

TEST(Beep, TheRunnerWritesALinePerBeepOfTheDeletePrompt) {
  struct Case {
    std::vector<std::string> steps;
    long beeps;
  };
  const std::vector<Case> cases = {
      {{}, 0},
      {{"F4", "ESC"}, 1},
      {{"F4", "ESC", "F4", "type:n"}, 2},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    dir.CopyShippedData();
    std::string command = std::string("'") + VELDO_RUN_BINARY + "' --dir '" + dir.Path() + "'";
    for (const std::string& step : Join({kToForm, c.steps})) command += " '" + step + "'";
    const std::string out = Shell(command);
    long lines = 0;
    for (std::size_t at = 0; (at = out.find("beep\n", at)) != std::string::npos; at += 5) {
      if (at == 0 || out[at - 1] == '\n') ++lines;
    }
    EXPECT_EQ(lines, c.beeps) << c.steps.size() << " steps after the form opens";
  }
}

// The program in a pseudo-terminal: the delete prompt sends one BEL, nothing else does.
TEST(Beep, TheTerminalRingsItsBellOnceForTheDeletePrompt) {
  ScratchDir dir;
  dir.CopyShippedData();
  dir.Write("SETUP.DAT", "0,\"C:\",0\r\n");
  int master = -1;
  winsize size{30, 100, 0, 0};
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (chdir(dir.Path().c_str()) != 0) _exit(126);
    setenv("TERM", "xterm-256color", 1);
    execl(VELDO_BINARY, VELDO_BINARY, "--printer", "none", static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string out;
  // Reads the program's output for a while, or until `until` has come after what was read
  // before, or to its end.
  auto read_on = [&](int millis, const std::string& until = {}) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(millis);
    const std::size_t from = out.size();
    while (std::chrono::steady_clock::now() < end) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      char buffer[4096];
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) return;
      out.append(buffer, static_cast<std::size_t>(n));
      if (!until.empty() && out.find(until, from) != std::string::npos) return;
    }
  };
  // Each key is typed once the program's answer to the one before has begun (however long a
  // loaded machine keeps it) and a moment more of it has been read.
  auto type = [&](const std::string& bytes, const std::string& until) {
    ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    read_on(20000, until);
  };
  read_on(20000, "Continue");  // the opening screen
  read_on(150);
  const struct {
    const char* keys;
    const char* answer;
  } steps[] = {
      {"\r", "Quit"},     {"\x1b[B", "\x1b"}, {"\x1b[B", "\x1b"}, {"\x1b[B", "\x1b"},
      {"\x1b[B", "\x1b"}, {"\x1b[B", "\x1b"}, {"\r", "\x1b"},     {"\r", "\x1b"},
      {"rex\r", "\x1b"},  {"Y", "\x1b"},
  };
  for (const auto& step : steps) {
    type(step.keys, step.answer);
    read_on(150);
  }
  const auto bells = [&] { return std::count(out.begin(), out.end(), '\a'); };
  const auto before = bells();
  type("\x1bOS", "ARE YOU SURE");  // F4
  read_on(300);
  const auto after = bells();
  type("n", "\x1b");
  kill(child, SIGTERM);
  read_on(5000);
  waitpid(child, nullptr, 0);
  close(master);
  EXPECT_NE(out.find("ARE YOU SURE"), std::string::npos) << "the prompt was reached";
  EXPECT_EQ(before, 0);
  EXPECT_EQ(after, 1);
}

}  // namespace
}  // namespace veldo::testing
