// SPDX-License-Identifier: GPL-3.0-or-later
// VELDO in a real terminal (tmux) and in a real window (Xvfb), as a user runs it.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/files.h"
#include "support/harness.h"
#include "support/shell.h"

namespace veldo::testing {
namespace {

bool WaitFor(const std::function<bool()>& done, int millis = 8000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(millis);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

// What tmux is to start and how large its window is.
struct TmuxStart {
  TmuxStart(std::string a = "", std::string e = "", int w = 100, int h = 30)
      : args(std::move(a)), environment(std::move(e)), width(w), height(h) {}
  std::string args;         // after the program's name
  std::string environment;  // assignments before it, as "VELDO_MOUSE=1"
  int width;
  int height;
};

// One tmux server of its own, with VELDO started in its window (100 x 30 unless told).
class Tmux {
 public:
  explicit Tmux(const ScratchDir& dir, const TmuxStart& start = {}) : dir_(dir) {
    socket_ = "veldo-test-" + std::to_string(getpid()) + "-" + std::to_string(counter_++);
    // The status as the shell sees it, or the signal that ended the program (a shell shows both
    // as 128 + n; perl tells them apart). The locale is a UTF-8 one, whatever the tests run in,
    // as the screens are compared in UTF-8.
    dir.Write("run.sh",
              "cd '" + dir.Path() + "' || exit 1\nunset LC_ALL LC_CTYPE\nexport LANG=C.UTF-8\n" +
                  start.environment +
                  " perl -e 'system(@ARGV); my $s = $?; open(my $f, \">\", \"exit.tmp\"); "
                  "print $f (($s & 127) ? \"signal \" . ($s & 127) : $s >> 8, \"\\n\"); "
                  "close $f; rename(\"exit.tmp\", \"exit\")' '" +
                  VELDO_BINARY + "' " + start.args + "\nsleep 60\n");
    Shell("tmux -L " + socket_ + " -f /dev/null new-session -d -x " + std::to_string(start.width) +
          " -y " + std::to_string(start.height) + " 'sh " + dir.Path() + "/run.sh'");
  }
  // A tmux format of the pane, as "#{alternate_on}".
  std::string Format(const std::string& format) {
    std::string v = Shell("tmux -L " + socket_ + " display -p '" + format + "'");
    v.erase(v.find_last_not_of("\n") + 1);
    return v;
  }
  void Resize(int width, int height) {
    Shell("tmux -L " + socket_ + " resize-window -x " + std::to_string(width) + " -y " +
          std::to_string(height));
  }
  bool Shows(const std::string& text, int millis = 8000) {
    return WaitFor([&] { return Screen().find(text) != std::string::npos; }, millis);
  }
  ~Tmux() { Shell("tmux -L " + socket_ + " kill-server 2>/dev/null"); }
  std::string Screen() { return Shell("tmux -L " + socket_ + " capture-pane -p"); }
  void Keys(const std::string& keys) { Shell("tmux -L " + socket_ + " send-keys " + keys); }
  void Literal(const std::string& text) {
    Shell("tmux -L " + socket_ + " send-keys -l '" + text + "'");
  }
  std::string Exit() { return ReadFile(dir_.Path() + "/exit"); }
  std::string VeldoPid() {
    std::string pid = Shell("tmux -L " + socket_ +
                            " list-panes -F '#{pane_pid}' | xargs -I{} pgrep -P {} perl | "
                            "xargs -I{} pgrep -P {} veldo");
    pid.erase(pid.find_last_not_of("\n") + 1);
    return pid;
  }

 private:
  const ScratchDir& dir_;
  std::string socket_;
  static inline int counter_ = 0;
};

TEST(RealTerminal, StartsShowsTheMenuAndLeavesACleanShellOnQ) {
  if (!Have("tmux")) GTEST_SKIP() << "tmux is not installed";
  ScratchDir dir;
  dir.CopyShippedData();
  Tmux tmux(dir, {"--mouse"});
  ASSERT_TRUE(WaitFor([&] {
    return tmux.Screen().find("Press Any Key or CLICK") != std::string::npos;
  })) << tmux.Screen();
  const std::string start = tmux.Screen();
  EXPECT_NE(start.find("V E L D O"), std::string::npos);
  EXPECT_NE(start.find("FACT. THERE ARE 10-18 MILLION"), std::string::npos);
  EXPECT_NE(start.find("\u2588\u2580\u2580\u2580"), std::string::npos);  // the block border

  tmux.Keys("Escape");
  ASSERT_TRUE(WaitFor([&] { return tmux.Screen().find("10 COMMANDMENTS") != std::string::npos; }));
  // A left press on the nutrition item and a right press open the nutrition menu (the screen
  // stands centred in the 100 x 30 window: 10 columns and 2 rows in).
  tmux.Literal("\x1b[<0;45;18M\x1b[<0;45;18m\x1b[<2;45;18M\x1b[<2;45;18m");
  ASSERT_TRUE(WaitFor([&] { return tmux.Screen().find("BASIC RULES") != std::string::npos; }))
      << tmux.Screen();
  tmux.Keys("q");
  ASSERT_TRUE(WaitFor([&] { return !tmux.Exit().empty(); }));
  EXPECT_EQ(tmux.Exit(), "0\n");
  // Back in the shell: the alternate screen is gone with everything VELDO drew.
  EXPECT_EQ(tmux.Screen().find("VELDO"), std::string::npos) << tmux.Screen();
}

TEST(RealTerminal, APrintoutsPdfIsInTheDocumentsFolderAndTheFooterSaysWhere) {
  if (!Have("tmux")) GTEST_SKIP() << "tmux is not installed";
  ScratchDir dir;
  dir.CopyShippedData();
  std::filesystem::create_directories(dir.Path() + "/home/Documents");
  // No printer: the print system, where there is one, is looked for where there is none.
  Tmux tmux(dir, {"", "HOME='" + dir.Path() + "/home' XDG_CONFIG_HOME= CUPS_SERVER='" + dir.Path() +
                          "/no-cups.sock'"});
  // To the health record of REX, made new: the keys of each step, then what the screen shows.
  const std::pair<const char*, const char*> steps[] = {
      {"", "Press Any Key or CLICK"},
      {"Space", "ENTER -> Select"},
      {"Down Down Down Down Down Enter", "HEALTH RECORD"},
      {"Down Down Enter r e x Enter Y", "F2 -> Print Form"},
  };
  for (const auto& [keys, shown] : steps) {
    if (*keys != '\0') tmux.Keys(keys);
    ASSERT_TRUE(tmux.Shows(shown)) << keys << "\n" << tmux.Screen();
  }
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/home/Documents/VELDO"));
  tmux.Keys("F2");
  // "no printer (lp not found)" or "no default printer is set up", the path cut to fit.
  ASSERT_TRUE(tmux.Shows("/VELDO/REX-HEA.pdf: no ")) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("The printout is in "), std::string::npos) << tmux.Screen();
  EXPECT_TRUE(std::filesystem::exists(dir.Path() + "/home/Documents/VELDO/REX-HEA.pdf"));
  tmux.Keys("Escape");
  tmux.Keys("q");
  ASSERT_TRUE(WaitFor([&] { return !tmux.Exit().empty(); })) << tmux.Screen();
}

TEST(RealTerminal, KeyboardUsersAnswerTheAdvisorWithoutAMouse) {
  if (!Have("tmux")) GTEST_SKIP() << "tmux is not installed";
  ScratchDir dir;
  dir.CopyShippedData();
  Tmux tmux(dir);
  ASSERT_TRUE(tmux.Shows("Press Any Key or CLICK")) << tmux.Screen();
  tmux.Keys("Space");
  ASSERT_TRUE(tmux.Shows("\u2191\u2193 -> Highlight   ENTER -> Select")) << tmux.Screen();
  tmux.Keys("Down Enter");
  ASSERT_TRUE(tmux.Shows("ask yourself these six questions")) << tmux.Screen();
  tmux.Keys("Space");
  ASSERT_TRUE(tmux.Shows("END-> Display Choices")) << tmux.Screen();
  tmux.Keys("Down Enter End");
  ASSERT_TRUE(tmux.Shows("THE FOLLOWING BREEDS MATCH YOUR REQUIREMENTS")) << tmux.Screen();
  tmux.Keys("q");
  ASSERT_TRUE(WaitFor([&] { return !tmux.Exit().empty(); }));
  EXPECT_EQ(tmux.Exit(), "0\n");
}

// Whether the terminal's mouse is used: only when the person asks for it.
struct MouseChoice {
  const char* name;
  const char* args;
  const char* environment;
  bool mouse;
};

class RealTerminalMouse : public ::testing::TestWithParam<MouseChoice> {};

TEST_P(RealTerminalMouse, OnlyWhenAskedForAndTheFooterSaysWhichKeysWork) {
  if (!Have("tmux")) GTEST_SKIP() << "tmux is not installed";
  const MouseChoice& choice = GetParam();
  ScratchDir dir;
  dir.CopyShippedData();
  Tmux tmux(dir, {choice.args, choice.environment});
  ASSERT_TRUE(tmux.Shows("Press Any Key or CLICK")) << tmux.Screen();
  tmux.Keys("Space");
  const std::string footer =
      choice.mouse ? "LEFT -> Highlight   RIGHT -> Select" : "\u2191\u2193 -> Highlight";
  ASSERT_TRUE(tmux.Shows(footer)) << tmux.Screen();
  EXPECT_EQ(tmux.Format("#{mouse_any_flag}#{mouse_sgr_flag}"), choice.mouse ? "11" : "00");
  tmux.Keys("q");
  ASSERT_TRUE(WaitFor([&] { return !tmux.Exit().empty(); }));
  EXPECT_EQ(tmux.Exit(), "0\n");
}

INSTANTIATE_TEST_SUITE_P(
    Choices, RealTerminalMouse,
    ::testing::Values(MouseChoice{"Default", "", "", false},
                      MouseChoice{"Option", "--mouse", "", true},
                      MouseChoice{"Environment", "", "VELDO_MOUSE=1", true},
                      MouseChoice{"OptionOff", "--no-mouse", "VELDO_MOUSE=1", false},
                      MouseChoice{"OptionOn", "--mouse", "VELDO_MOUSE=0", true}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Every signal whose default action ends the process: the terminal is back as it was (main
// screen, cursor shown, no mouse reporting), and the program ends by that same signal, so that
// a shell loop around it stops too. A fault also says, in one line, that it was not the
// person's doing.
struct EndingSignal {
  const char* name;
  int number;  // 0: SIGRTMIN, which is not a constant
  bool fault;
};

class RealTerminalSignal : public ::testing::TestWithParam<EndingSignal> {};

TEST_P(RealTerminalSignal, RestoresTheTerminalAndEndsByTheSignal) {
  if (!Have("tmux")) GTEST_SKIP() << "tmux is not installed";
  const EndingSignal& sig = GetParam();
  ScratchDir dir;
  dir.CopyShippedData();
  Tmux tmux(dir, {"--mouse"});
  ASSERT_TRUE(tmux.Shows("Press Any Key or CLICK")) << tmux.Screen();
  ASSERT_EQ(tmux.Format("#{alternate_on}#{cursor_flag}#{mouse_any_flag}"), "101");
  const std::string pid = tmux.VeldoPid();
  ASSERT_FALSE(pid.empty());
  const int number = sig.number != 0 ? sig.number : SIGRTMIN;
  ASSERT_EQ(kill(std::stoi(pid), number), 0);
  ASSERT_TRUE(WaitFor([&] { return !tmux.Exit().empty(); }));
  EXPECT_EQ(tmux.Exit(), "signal " + std::to_string(number) + "\n");
  EXPECT_EQ(tmux.Format("#{alternate_on}#{cursor_flag}#{mouse_any_flag}"), "010");
  const std::string screen = tmux.Screen();
  EXPECT_EQ(screen.find("VELDO"), std::string::npos) << screen;
  const std::string line =
      "veldo: internal error (signal " + std::to_string(number) + "), please report it";
  EXPECT_EQ(screen.find(line) != std::string::npos, sig.fault) << screen;
}

INSTANTIATE_TEST_SUITE_P(
    Signals, RealTerminalSignal,
    ::testing::Values(EndingSignal{"INT", SIGINT, false}, EndingSignal{"TERM", SIGTERM, false},
                      EndingSignal{"HUP", SIGHUP, false}, EndingSignal{"QUIT", SIGQUIT, false},
                      EndingSignal{"USR1", SIGUSR1, false}, EndingSignal{"USR2", SIGUSR2, false},
                      EndingSignal{"ALRM", SIGALRM, false}, EndingSignal{"PIPE", SIGPIPE, false},
                      EndingSignal{"VTALRM", SIGVTALRM, false},
                      EndingSignal{"PROF", SIGPROF, false}, EndingSignal{"XCPU", SIGXCPU, false},
                      EndingSignal{"XFSZ", SIGXFSZ, false}, EndingSignal{"RTMIN", 0, false},
                      EndingSignal{"SEGV", SIGSEGV, true}, EndingSignal{"ABRT", SIGABRT, true},
                      EndingSignal{"BUS", SIGBUS, true}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A signal that ends the program while a form holds unsaved typing saves nothing behind the
// user's back: the file stays as it was, and no other file is left beside it.
TEST(RealTerminal, EndingBySignalWithAChangedFormKeepsTheOldFile) {
  if (!Have("tmux")) GTEST_SKIP() << "tmux is not installed";
  for (int number : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(number);
    ScratchDir dir;
    dir.CopyShippedData();
    const std::string old = "\"REX\"\r\n\"Meat\"\r\n";
    dir.Write("REX.GRD", old);
    Tmux tmux(dir);
    // Each step: what is typed (keys by name, or literal text) once the screen shows its text.
    struct Step {
      const char* shows;
      const char* keys;
      bool literal;
    };
    for (const Step& step : {Step{"Press Any Key", "Enter", false},
                             Step{"10 COMMANDMENTS", "Down Down Down Down Down Enter", false},
                             Step{"GUARDIAN", "Enter", false}, Step{"dog's name", "rex", true},
                             Step{"rex", "Enter", false}, Step{"(Y/N)", "Y", true},
                             Step{"Meat", "Fish", true}, Step{"Fish", "", true}}) {
      ASSERT_TRUE(tmux.Shows(step.shows)) << step.shows << "\n" << tmux.Screen();
      step.literal ? tmux.Literal(step.keys) : tmux.Keys(step.keys);
    }
    const std::string pid = tmux.VeldoPid();
    ASSERT_FALSE(pid.empty());
    ASSERT_EQ(kill(std::stoi(pid), number), 0);
    ASSERT_TRUE(WaitFor([&] { return !tmux.Exit().empty(); }));
    EXPECT_EQ(tmux.Exit(), "signal " + std::to_string(number) + "\n");
    EXPECT_EQ(ReadFile(dir.Path() + "/REX.GRD"), old);
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name.rfind("REX", 0) != 0 || name == "REX.GRD") << name;
    }
  }
}

TEST(RealTerminal, CtrlCEndsTheProgramAsTheSignal) {
  if (!Have("tmux")) GTEST_SKIP() << "tmux is not installed";
  ScratchDir dir;
  dir.CopyShippedData();
  Tmux tmux(dir);
  ASSERT_TRUE(tmux.Shows("Press Any Key or CLICK")) << tmux.Screen();
  tmux.Keys("C-c");
  ASSERT_TRUE(WaitFor([&] { return !tmux.Exit().empty(); }));
  EXPECT_EQ(tmux.Exit(), "signal 2\n");
}

// A long paste fills the 15-key type-ahead and the rest is dropped: a Q typed after it is
// acted on at once, not after thousands of keys (which took a minute).
TEST(RealTerminal, ALongPasteDoesNotKeepTheProgramBusy) {
  if (!Have("tmux")) GTEST_SKIP() << "tmux is not installed";
  ScratchDir dir;
  dir.CopyShippedData();
  Tmux tmux(dir);
  ASSERT_TRUE(tmux.Shows("Press Any Key or CLICK")) << tmux.Screen();
  tmux.Keys("Space");
  ASSERT_TRUE(tmux.Shows("10 COMMANDMENTS")) << tmux.Screen();
  tmux.Literal(std::string(3000, 'z'));
  // A key typed in the same burst as the paste finds the type-ahead full, as on the PC; one
  // typed a moment later is taken at once.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  tmux.Keys("q");
  EXPECT_TRUE(WaitFor([&] { return !tmux.Exit().empty(); }, 3000)) << "still busy";
}

// An arrow key whose bytes arrive apart (ESC, then "[B" later) is still Down within the
// delay the person sets in ESCDELAY (the default of 100 ms is in the decoder's tests; here
// the delay is long, so that a busy machine cannot split the key).
TEST(RealTerminal, AnArrowKeyInTwoPiecesIsOneKey) {
  if (!Have("tmux")) GTEST_SKIP() << "tmux is not installed";
  ScratchDir dir;
  dir.CopyShippedData();
  Tmux tmux(dir, {"", "ESCDELAY=1500"});
  ASSERT_TRUE(tmux.Shows("Press Any Key or CLICK")) << tmux.Screen();
  tmux.Keys("Space");
  ASSERT_TRUE(tmux.Shows("10 COMMANDMENTS")) << tmux.Screen();
  tmux.Literal("\x1b");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  tmux.Literal("[B");
  tmux.Keys("Enter");
  EXPECT_TRUE(tmux.Shows("ask yourself these six questions")) << tmux.Screen();
}

// While the window is too small the notice covers the screen: keys and clicks typed then are
// not acted on unseen, but Ctrl+C still ends the program.
TEST(RealTerminal, KeysWaitForAWindowLargeEnough) {
  if (!Have("tmux")) GTEST_SKIP() << "tmux is not installed";
  ScratchDir dir;
  dir.CopyShippedData();
  Tmux tmux(dir, {"--mouse", "", 60, 20});
  ASSERT_TRUE(tmux.Shows("Please enlarge it")) << tmux.Screen();
  tmux.Keys("Space");
  tmux.Literal("\x1b[<0;10;10M\x1b[<0;10;10m");
  tmux.Keys("q");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  tmux.Resize(100, 30);
  ASSERT_TRUE(tmux.Shows("Press Any Key or CLICK")) << tmux.Screen();
  EXPECT_TRUE(tmux.Exit().empty());
  tmux.Resize(60, 20);
  ASSERT_TRUE(tmux.Shows("Please enlarge it")) << tmux.Screen();
  tmux.Keys("C-c");
  ASSERT_TRUE(WaitFor([&] { return !tmux.Exit().empty(); }));
  EXPECT_EQ(tmux.Exit(), "signal 2\n");
}

// With the mouse on, a click on the logo or the border of a menu selects nothing.
TEST(RealTerminal, AClickOutsideTheMenuSelectsNothing) {
  if (!Have("tmux")) GTEST_SKIP() << "tmux is not installed";
  ScratchDir dir;
  dir.CopyShippedData();
  Tmux tmux(dir, {"--mouse"});
  ASSERT_TRUE(tmux.Shows("Press Any Key or CLICK")) << tmux.Screen();
  tmux.Keys("Space");
  ASSERT_TRUE(tmux.Shows("10 COMMANDMENTS")) << tmux.Screen();
  // Left on the logo, right on the bottom border, then both in the black surround: before, the
  // pointer was pulled onto the edge items and a right press selected one.
  tmux.Literal("\x1b[<0;45;5M\x1b[<0;45;5m\x1b[<2;12;27M\x1b[<2;12;27m");
  tmux.Literal("\x1b[<0;3;18M\x1b[<0;3;18m\x1b[<2;3;18M\x1b[<2;3;18m");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(tmux.Shows("10 COMMANDMENTS")) << tmux.Screen();
  tmux.Keys("q");
  ASSERT_TRUE(WaitFor([&] { return !tmux.Exit().empty(); }));
  EXPECT_EQ(tmux.Exit(), "0\n");
}

// A larger window shows the 80 x 25 screen in its middle, the surround left blank.
TEST(RealTerminal, ALargerWindowShowsTheScreenCentred) {
  if (!Have("tmux")) GTEST_SKIP() << "tmux is not installed";
  ScratchDir dir;
  dir.CopyShippedData();
  Tmux tmux(dir, {"", "", 120, 35});
  ASSERT_TRUE(tmux.Shows("Press Any Key or CLICK")) << tmux.Screen();
  std::istringstream lines(tmux.Screen());
  std::vector<std::string> rows;
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  ASSERT_GE(rows.size(), 30u);
  for (int r = 0; r < 5; ++r) EXPECT_EQ(rows[r].find_first_not_of(' '), std::string::npos) << r;
  EXPECT_EQ(rows[5].find("\u2588\u2580\u2580"), 20u) << rows[5];  // the border's corner
  EXPECT_EQ(rows[29].find("\u2588\u2584\u2584"), 20u) << rows[29];
  EXPECT_EQ(rows[30].find_first_not_of(' '), std::string::npos);
  // Growing the window moves the screen with it.
  tmux.Resize(100, 30);
  EXPECT_TRUE(WaitFor([&] {
    std::istringstream again(tmux.Screen());
    std::string line;
    for (int r = 0; r <= 2 && std::getline(again, line); ++r) {
    }
    return line.find("\u2588\u2580\u2580") == 10;
  })) << tmux.Screen();
}

// The lines tmux shows, from the top.
std::vector<std::string> Lines(const std::string& screen) {
  std::istringstream in(screen);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A terminal of 80 x 24, the size most terminals open at, shows rows 1 to 24: all but the
// bottom border. Every kind of screen is reached and used from the keyboard there.
TEST(RealTerminal, EightyByTwentyFourShowsAllButTheBottomBorder) {
  if (!Have("tmux")) GTEST_SKIP() << "tmux is not installed";
  ScratchDir dir;
  dir.CopyShippedData();
  Tmux tmux(dir, {"", "", 80, 24});
  ASSERT_TRUE(tmux.Shows("Press Any Key or CLICK")) << tmux.Screen();
  const std::vector<std::string> lines = Lines(tmux.Screen());
  ASSERT_EQ(lines.size(), 24u);
  EXPECT_EQ(lines[0].find("\u2588\u2580\u2580\u2580"), 0u) << lines[0];
  EXPECT_NE(lines[23].find("Press Any Key or CLICK"), std::string::npos) << lines[23];
  EXPECT_EQ(tmux.Screen().find("\u2584"), std::string::npos) << "row 25 is left out";
  // The advisor's questions and results, a breed page and its command bar on row 24, the body
  // check, and a form that takes a name and typing.
  const std::vector<std::pair<std::string, std::string>> steps = {
      {"Space", "\u2191\u2193 -> Highlight   ENTER -> Select"},
      {"Down Enter", "ask yourself these six questions"},
      {"Space", "END-> Display Choices"},
      {"End", "THE FOLLOWING BREEDS MATCH YOUR REQUIREMENTS"},
      {"Enter", "ext "},
      {"m Down Down Down Down Enter Enter", "EXAMINE YOUR PET"},
      {"Escape", "STERILIZATION"},
      {"Escape", "10 COMMANDMENTS"},
      {"Down Down Down Down Down Enter Enter", "GUARDIAN DATA"},
      {"r e x Enter y", "F1 -> Save Data"},
      {"W a l t e r", "Walter"},
      {"F1", "REX.GRD saved"},
      {"Escape", "BIRTH CERTIFICATE"},
      {"Escape", "10 COMMANDMENTS"},
  };
  for (const auto& [keys, shown] : steps) {
    SCOPED_TRACE(keys);
    tmux.Keys(keys);
    ASSERT_TRUE(tmux.Shows(shown)) << tmux.Screen();
  }
  EXPECT_NE(Lines(tmux.Screen()).back().find("-> Highlight"), std::string::npos) << "row 24";
  tmux.Keys("q");
  ASSERT_TRUE(WaitFor([&] { return !tmux.Exit().empty(); })) << tmux.Screen();
  EXPECT_EQ(tmux.Exit(), "0\n");
}

// At 80 x 24 a click lands on the row it is made on, as in a larger window; a window with fewer
// rows or columns gets the notice, and growing it back shows the screen again.
TEST(RealTerminal, EightyByTwentyFourTakesClicksAndSmallerGetsTheNotice) {
  if (!Have("tmux")) GTEST_SKIP() << "tmux is not installed";
  ScratchDir dir;
  dir.CopyShippedData();
  Tmux tmux(dir, {"--mouse", "", 80, 24});
  ASSERT_TRUE(tmux.Shows("Press Any Key or CLICK")) << tmux.Screen();
  tmux.Keys("Space");
  ASSERT_TRUE(tmux.Shows("10 COMMANDMENTS")) << tmux.Screen();
  tmux.Literal("\x1b[<0;35;16M\x1b[<0;35;16m\x1b[<2;35;16M\x1b[<2;35;16m");
  ASSERT_TRUE(tmux.Shows("BASIC RULES")) << tmux.Screen();
  for (const auto& [width, height] : {std::pair{80, 23}, std::pair{79, 24}}) {
    tmux.Resize(width, height);
    ASSERT_TRUE(tmux.Shows("at least 80 x 24")) << tmux.Screen();
    tmux.Resize(80, 24);
    ASSERT_TRUE(tmux.Shows("BASIC RULES")) << tmux.Screen();
  }
  tmux.Keys("q");
  ASSERT_TRUE(WaitFor([&] { return !tmux.Exit().empty(); }));
  EXPECT_EQ(tmux.Exit(), "0\n");
}

TEST(RealTerminal, BadSetupIsOneSafeLineAndStatusTwo) {
  struct Case {
    const char* what;
    std::function<void(const ScratchDir&)> make;
    std::string message;
  };
  const Case cases[] = {
      {"not a number", [](const ScratchDir& d) { d.Write("SETUP.DAT", "0,\"C:\",seven\r\n"); },
       "veldo: cannot start: SETUP.DAT: item 3 (display profile) is not a number: \"seven\""},
      {"title sequence",
       [](const ScratchDir& d) { d.Write("SETUP.DAT", "0,\"C:\",\x1b]0;owned\x07\x1b[2J\r\n"); },
       "veldo: cannot start: SETUP.DAT: item 3 (display profile) is not a number: "
       "\"\\x1b]0;owned\\x07\\x1b[2J\""},
      {"named pipe", [](const ScratchDir& d) { mkfifo((d.Path() + "/SETUP.DAT").c_str(), 0644); },
       "veldo: cannot start: SETUP.DAT: cannot be opened: is not a regular file"},
      {"directory",
       [](const ScratchDir& d) { std::filesystem::create_directory(d.Path() + "/SETUP.DAT"); },
       "veldo: cannot start: SETUP.DAT: cannot be opened: is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    c.make(dir);
    const std::string out = Shell("cd '" + dir.Path() + "' && timeout 5 '" + VELDO_BINARY +
                                  "' </dev/null 2>&1; echo \"status=$?\"");
    EXPECT_EQ(out, c.message + " (in the current directory)\nstatus=2\n");
  }
}

TEST(RealTerminal, ANamedPipeInPlaceOfADataFileGivesAnEmptyPage) {
  if (!Have("tmux")) GTEST_SKIP() << "tmux is not installed";
  ScratchDir dir;
  dir.CopyShippedData();
  std::filesystem::remove(dir.Path() + "/FAC37.DAT");
  ASSERT_EQ(mkfifo((dir.Path() + "/FAC37.DAT").c_str(), 0644), 0);
  Tmux tmux(dir);
  ASSERT_TRUE(tmux.Shows("Press Any Key or CLICK")) << tmux.Screen();
  tmux.Keys("Space");
  ASSERT_TRUE(tmux.Shows("10 COMMANDMENTS")) << tmux.Screen();
  tmux.Keys("Down Down Down Down Down Down Down Down Enter");
  ASSERT_TRUE(tmux.Shows("EVOLUTION")) << tmux.Screen();
  tmux.Keys("Enter");
  ASSERT_TRUE(tmux.Shows("EVOLUTION OF THE DOG")) << tmux.Screen();
  EXPECT_EQ(tmux.Screen().find("WOLF ANCESTRY"), std::string::npos);
  tmux.Keys("Escape");
  ASSERT_TRUE(tmux.Shows("\u2191\u2193 -> Highlight")) << tmux.Screen();
  tmux.Keys("q");
  ASSERT_TRUE(WaitFor([&] { return !tmux.Exit().empty(); }));
  EXPECT_EQ(tmux.Exit(), "0\n");
}

// Reads a PNG into 0x00RRGGBB pixels.
bool ReadPng(const std::string& path, int& w, int& h, std::vector<std::uint32_t>& px) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
  w = static_cast<int>(image.width);
  h = static_cast<int>(image.height);
  px.resize(static_cast<std::size_t>(w) * h);
  for (std::size_t i = 0; i < px.size(); ++i) {
    px[i] = (rgb[i * 3] << 16) | (rgb[i * 3 + 1] << 8) | rgb[i * 3 + 2];
  }
  return true;
}

// VELDO in a window of its own (profile 2) under the display the tests were given.
class Window {
 public:
  // arguments: after the program; environment: assignments put before it.
  explicit Window(const ScratchDir& dir, const std::string& arguments = "",
                  const std::string& environment = "")
      : dir_(dir) {
    dir.Write("SETUP.DAT", "0,\"C:\",2\r\n");
    const std::string veldo = "cd '" + dir.Path() + "' && exec env " + environment + " '" +
                              VELDO_BINARY + "' " + arguments + " 2>'" + dir.Path() + "/stderr'";
    pid_ = fork();
    if (pid_ == 0) {
      // As started from a terminal: the stop signals take their default action.
      for (const int s : {SIGINT, SIGHUP, SIGTERM}) std::signal(s, SIG_DFL);
      execl("/bin/sh", "sh", "-c", veldo.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  void Signal(int signo) const { kill(pid_, signo); }
  // Types keys into the window, one by one (xdotool key names).
  void Keys(const std::vector<std::string>& keys) const {
    for (const std::string& key : keys) {
      Shell("xdotool key --window " + Id() + " " + key);
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
  }
  ~Window() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGTERM);
      Wait();
    }
  }
  // The window as it is now: SDL may replace its first window while it sets up the renderer.
  std::string Id() const {
    std::string id = Shell("xdotool search --all --onlyvisible --pid " + std::to_string(pid_) +
                           " --name VELDO 2>/dev/null | tail -1");
    id.erase(id.find_last_not_of("\n") + 1);
    return id;
  }
  // The exit status, or -1 when the program did not end by itself within the time.
  int Wait(int millis = 5000) {
    int status = 0;
    const bool done = WaitFor(
        [&] {
          if (ended_) return true;
          if (waitpid(pid_, &status, WNOHANG) == pid_) {
            ended_ = true;
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
          }
          return ended_;
        },
        millis);
    return done ? status_ : -1;
  }
  std::string Errors() const { return ReadFile(dir_.Path() + "/stderr"); }
  // Whether the window shows the runner's picture of the opening screen, filling the largest
  // 4:3 rectangle of the window, centred (the window may take a moment to show it).
  bool ShowsTheRunnersPicture(std::string& detail) {
    const std::string reference = dir_.Path() + "/reference.png";
    Shell("'" + std::string(VELDO_RUN_BINARY) + "' --dir '" + dir_.Path() + "' shot:'" + reference +
          "'");
    int rw = 0, rh = 0;
    std::vector<std::uint32_t> ref;
    if (!ReadPng(reference, rw, rh, ref) || rw != 640 || rh != 350) return false;
    const std::string shot = dir_.Path() + "/window.png";
    int compared = 0, differ = 0;
    const bool same = WaitFor([&] {
      const std::string window = Id();
      if (window.empty()) return false;
      Shell("xwd -silent -id " + window + " 2>/dev/null | convert xwd:- '" + shot +
            "' 2>/dev/null");
      int ww = 0, wh = 0;
      std::vector<std::uint32_t> win;
      if (!ReadPng(shot, ww, wh, win)) return false;
      int dw = ww, dh = ww * 3 / 4;
      if (dh > wh) {
        dh = wh;
        dw = wh * 4 / 3;
      }
      const int ox = (ww - dw) / 2, oy = (wh - dh) / 2;
      compared = differ = 0;
      for (int y = 2; y < rh; y += 7) {
        for (int x = 3; x < rw; x += 11) {
          const int wx = ox + (2 * x + 1) * dw / (2 * rw), wy = oy + (2 * y + 1) * dh / (2 * rh);
          ++compared;
          if (win[static_cast<std::size_t>(wy) * ww + wx] !=
              ref[static_cast<std::size_t>(y) * rw + x]) {
            ++differ;
          }
        }
      }
      return differ * 100 < compared * 2;
    });
    detail = std::to_string(differ) + " of " + std::to_string(compared) + " samples differ";
    return same;
  }

 private:
  const ScratchDir& dir_;
  pid_t pid_ = -1;
  bool ended_ = false;
  int status_ = -1;
};

bool HaveWindowTools() {
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && display[0] != '\0' && Have("xwd") && Have("convert") &&
         Have("xdotool");
}

TEST(RealWindow, VgaStartupMatchesTheRunnersPicture) {
  if (!HaveWindowTools()) GTEST_SKIP() << "needs DISPLAY, xwd, convert and xdotool";
  ScratchDir dir;
  dir.CopyShippedData();
  Window window(dir);
  ASSERT_TRUE(WaitFor([&] { return !window.Id().empty(); })) << window.Errors();
  std::string detail;
  EXPECT_TRUE(window.ShowsTheRunnersPicture(detail)) << detail;
}

// Without a window manager full screen cannot take effect: the window stays as it was and
// keeps the whole picture, rather than showing the top left of a display-sized one.
TEST(RealWindow, AltEnterWithoutAWindowManagerKeepsTheWholePicture) {
  if (!HaveWindowTools()) GTEST_SKIP() << "needs DISPLAY, xwd, convert and xdotool";
  if (Shell("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null").find("window id") !=
      std::string::npos) {
    GTEST_SKIP() << "a window manager runs on this display";
  }
  ScratchDir dir;
  dir.CopyShippedData();
  Window window(dir);
  ASSERT_TRUE(WaitFor([&] { return !window.Id().empty(); })) << window.Errors();
  std::string detail;
  ASSERT_TRUE(window.ShowsTheRunnersPicture(detail)) << detail;
  Shell("xdotool key --window " + window.Id() + " alt+Return");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(window.ShowsTheRunnersPicture(detail)) << detail;
  EXPECT_EQ(window.Wait(200), -1) << "still running";
}

TEST(RealWindow, AWindowDestroyedFromOutsideEndsCleanly) {
  if (!HaveWindowTools()) GTEST_SKIP() << "needs DISPLAY, xwd, convert and xdotool";
  ScratchDir dir;
  dir.CopyShippedData();
  Window window(dir);
  ASSERT_TRUE(WaitFor([&] { return !window.Id().empty(); })) << window.Errors();
  std::string detail;
  ASSERT_TRUE(window.ShowsTheRunnersPicture(detail)) << detail;  // the window it keeps
  std::string id;
  ASSERT_TRUE(WaitFor([&] { return !(id = window.Id()).empty(); }));
  Shell("xdotool windowclose " + id);
  EXPECT_EQ(window.Wait(), 0);
  EXPECT_EQ(window.Errors(), "");
}

// A stop signal closes the window and ends the program by that signal, as in the terminal.
TEST(RealWindow, StopSignalsCloseTheWindowAndEndByTheSignal) {
  if (!HaveWindowTools()) GTEST_SKIP() << "needs DISPLAY, xwd, convert and xdotool";
  for (const int signo : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signo));
    ScratchDir dir;
    dir.CopyShippedData();
    Window window(dir);
    ASSERT_TRUE(WaitFor([&] { return !window.Id().empty(); })) << window.Errors();
    window.Signal(signo);
    EXPECT_EQ(window.Wait(), 128 + signo);
    EXPECT_EQ(window.Id(), "") << "the window is closed";
    EXPECT_EQ(window.Errors(), "");
  }
}

// The window tells the window manager its smallest size and its icon, and grows back to that
// size when shrunk below it where no window manager does so.
TEST(RealWindow, KeepsItsMinimumSizeAndShowsTheLogoAsItsIcon) {
  if (!HaveWindowTools() || !Have("xprop") || !Have("xwininfo")) {
    GTEST_SKIP() << "needs DISPLAY, xwd, convert, xdotool, xprop and xwininfo";
  }
  ScratchDir dir;
  dir.CopyShippedData();
  Window window(dir);
  std::string id;
  ASSERT_TRUE(WaitFor([&] { return !(id = window.Id()).empty(); })) << window.Errors();
  std::string hints;
  EXPECT_TRUE(WaitFor([&] {
    hints = Shell("xprop -id " + id + " WM_NORMAL_HINTS _NET_WM_ICON 2>&1 | head -4");
    return hints.find("minimum size: 640 by 480") != std::string::npos;
  })) << hints;
  EXPECT_NE(hints.find("Icon (64 x 64)"), std::string::npos) << hints;
  Shell("xdotool windowsize " + id + " 300 700");
  std::string size;
  EXPECT_TRUE(WaitFor([&] {
    size = Shell("xwininfo -id " + window.Id() + " | grep -E 'Width|Height'");
    return size.find("Width: 640") != std::string::npos &&
           size.find("Height: 700") != std::string::npos;
  })) << size;
}

// F4's prompt beeps: the tone goes to the sound device (here SDL's file driver), which is
// closed again once it has played.
TEST(RealWindow, TheDeletePromptBeepsThroughTheSoundDevice) {
  if (!HaveWindowTools()) GTEST_SKIP() << "needs DISPLAY, xwd, convert and xdotool";
  ScratchDir dir;
  dir.CopyShippedData();
  const std::string sound = dir.Path() + "/sound.raw";
  Window window(dir, "--no-mouse", "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + sound + "'");
  ASSERT_TRUE(WaitFor([&] { return !window.Id().empty(); })) << window.Errors();
  window.Keys({"Return", "Down", "Down", "Down", "Down", "Down", "Return", "Return", "r", "e", "x",
               "Return", "shift+y"});
  EXPECT_FALSE(std::filesystem::exists(sound)) << "no sound before the prompt";
  // On a busy machine the form may not be up yet when F4 first arrives: F4 again until the
  // tone is heard (an F4 that finds the prompt open answers it with no, which changes nothing).
  bool heard = false;
  for (int attempt = 0; attempt < 5 && !heard; ++attempt) {
    window.Keys({"F4"});
    heard = WaitFor(
        [&] {
          return std::filesystem::exists(sound) && std::filesystem::file_size(sound) >= 2 * 3000;
        },
        3000);
  }
  EXPECT_TRUE(heard);
  window.Keys({"Escape", "q"});
  window.Signal(SIGTERM);
  EXPECT_EQ(window.Wait(), 128 + SIGTERM);
}

// Closing the window while a form holds unsaved typing saves nothing; the same keys with F1
// do save, so the keys do reach the form (without the mouse, whose menus take no arrow keys).
TEST(RealWindow, ClosingTheWindowWithAChangedFormKeepsTheOldFile) {
  if (!HaveWindowTools()) GTEST_SKIP() << "needs DISPLAY, xwd, convert and xdotool";
  ScratchDir dir;
  dir.CopyShippedData();
  const std::string old = "\"REX\"\r\n\"Meat\"\r\n";
  dir.Write("REX.GRD", old);
  auto fill_in = [&](Window& window, const std::string& food) {
    std::string detail;
    EXPECT_TRUE(window.ShowsTheRunnersPicture(detail)) << detail;
    const std::string id = window.Id();
    for (const std::string& keys :
         std::vector<std::string>{"key Return", "key Down Down Down Down Down Return", "key Return",
                                  "type rex", "key Return", "type Y", "type " + food}) {
      Shell("xdotool " + keys.substr(0, keys.find(' ')) + " --window " + id + " --delay 50 " +
            keys.substr(keys.find(' ') + 1));
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    return id;
  };
  {
    Window window(dir, "--no-mouse");
    ASSERT_TRUE(WaitFor([&] { return !window.Id().empty(); })) << window.Errors();
    const std::string id = fill_in(window, "Fish");
    Shell("xdotool key --window " + id + " F1");
    ASSERT_TRUE(WaitFor([&] {
      return ReadFile(dir.Path() + "/REX.GRD").find("Fish") != std::string::npos;
    })) << "the keys did not reach the form";
    Shell("xdotool windowclose " + id);
    EXPECT_EQ(window.Wait(), 0);
  }
  const std::string saved = ReadFile(dir.Path() + "/REX.GRD");
  ASSERT_NE(saved, old);
  Window window(dir, "--no-mouse");
  ASSERT_TRUE(WaitFor([&] { return !window.Id().empty(); })) << window.Errors();
  const std::string id = fill_in(window, "Cake");
  Shell("xdotool windowclose " + id);
  EXPECT_EQ(window.Wait(), 0);
  EXPECT_EQ(ReadFile(dir.Path() + "/REX.GRD"), saved);
  EXPECT_EQ(window.Errors(), "");
}

// A display that cannot be reached is one line and status 2, not a program running unseen
// on an off-screen or console driver.
TEST(RealWindow, AnUnreachableDisplayIsOneLineAndStatusTwo) {
  struct Case {
    const char* environment;
    std::string message;
  };
  const Case cases[] = {
      {"DISPLAY=:1999", "no graphical display can be reached (DISPLAY=:1999)"},
      {"WAYLAND_DISPLAY=veldo-none", "no graphical display can be reached (WAYLAND_DISPLAY="},
      {"DISPLAY=", "no graphical display: DISPLAY and WAYLAND_DISPLAY are not set"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.environment);
    ScratchDir dir;
    dir.CopyShippedData();
    dir.Write("SETUP.DAT", "0,\"C:\",1\r\n");
    const std::string out =
        Shell("cd '" + dir.Path() + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
              "XDG_RUNTIME_DIR='" + dir.Path() + "' " + c.environment + " timeout 5 '" +
              VELDO_BINARY + "' 2>&1; echo \"status=$?\"");
    EXPECT_NE(out.find("veldo: cannot open a window: " + c.message), std::string::npos) << out;
    EXPECT_NE(out.find("\nstatus=2\n"), std::string::npos) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << out;
  }
}

}  // namespace
}  // namespace veldo::testing
