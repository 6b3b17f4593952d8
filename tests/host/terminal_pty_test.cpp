// SPDX-License-Identifier: GPL-3.0-or-later
// VELDO in a pseudo-terminal of its own, its bytes read back through the model terminal: what
// it sends for each TERM and locale.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/harness.h"
#include "support/terminal_model.h"

namespace veldo::testing {
namespace {

// The program started in a pseudo-terminal of 80 x 25 with exactly this environment.
class PtyRun {
 public:
  PtyRun(const ScratchDir& dir, const std::vector<std::string>& environment) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    pid_ = forkpty(&fd_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      std::vector<std::string> env = {"PATH=/usr/bin:/bin", "HOME=" + dir.Path()};
      env.insert(env.end(), environment.begin(), environment.end());
      std::vector<char*> envp;
      for (std::string& e : env) envp.push_back(e.data());
      envp.push_back(nullptr);
      if (::chdir(dir.Path().c_str()) != 0) _exit(127);
      char name[] = "veldo";
      char* argv[] = {name, nullptr};
      ::execve(VELDO_BINARY, argv, envp.data());
      _exit(127);
    }
  }
  ~PtyRun() {
    if (pid_ > 0 && status_ < 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) ::close(fd_);
  }
  // Reads what the program writes until it has been quiet a while (or has ended); returns
  // what came.
  std::string Read(int quiet_ms = 300) {
    std::string got;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    while (std::chrono::steady_clock::now() < limit) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, quiet_ms) <= 0) break;
      char buffer[4096];
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) break;  // the program has ended and closed the terminal
      got.append(buffer, static_cast<std::size_t>(n));
    }
    output_ += got;
    return got;
  }
  void Send(const std::string& keys) {
    [[maybe_unused]] const ssize_t n = ::write(fd_, keys.data(), keys.size());
  }
  // The exit status, or 128 + the signal that ended it.
  int Wait() {
    Read(100);
    int status = 0;
    if (::waitpid(pid_, &status, 0) != pid_) return -1;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return status_;
  }
  const std::string& Output() const { return output_; }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  int status_ = -1;
  std::string output_;
};

using Picture = std::vector<TerminalModel::Shown>;

// The opening screen and the main menu as the terminal shows them, then Q; or, without
// `screens`, only what the program writes by itself and how it ends.
struct PtySession {
  std::vector<Picture> pictures;
  std::string output;
  int status = -1;
};

PtySession RunInPty(const std::vector<std::string>& environment, bool screens = true) {
  ScratchDir dir;
  dir.CopyShippedData();
  PtyRun run(dir, environment);
  TerminalModel model(80, 25, true, true);
  PtySession session;
  if (!screens) {
    session.status = run.Wait();
    session.output = run.Output();
    return session;
  }
  // Each screen is taken once its footer is up and the program has gone quiet: a pause in
  // its output alone may come before the screen is drawn (a slow build works a while on it).
  auto take = [&](const std::string& footer) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      model.Apply(run.Read());
      std::string last_row;
      for (int c = 0; c < 80; ++c) last_row += static_cast<char>(model.At(23, c).code);
      if (last_row.find(footer) != std::string::npos) break;
      if (std::chrono::steady_clock::now() > limit) break;
    }
    Picture picture;
    for (int r = 0; r < 25; ++r) {
      for (int c = 0; c < 80; ++c) picture.push_back(model.At(r, c));
    }
    session.pictures.push_back(picture);
  };
  take("CLICK to Continue");
  run.Send(" ");
  take("Q -> Quit");
  run.Send("q");
  session.status = run.Wait();
  session.output = run.Output();
  return session;
}

const std::vector<std::string> kUtf8 = {"TERM=xterm", "LANG=C.UTF-8"};

// Without UTF-8 the screen keeps its shape: each cell blank where it is blank in UTF-8 and not
// where it is not, in the same colours; the lines and boxes in the terminal's line-drawing set,
// the text as it was; and no byte above 127 anywhere.
TEST(TerminalPty, WithoutUtf8TheScreenKeepsItsShapeInAscii) {
  const PtySession utf8 = RunInPty(kUtf8);
  ASSERT_EQ(utf8.status, 0) << utf8.output;
  ASSERT_EQ(utf8.pictures.size(), 2u);
  int boxes = 0;
  for (const Picture& picture : utf8.pictures) {
    for (const TerminalModel::Shown& cell : picture) boxes += cell.code >= 179 && cell.code <= 218;
  }
  ASSERT_GT(boxes, 100) << "the screens have boxes to compare";
  for (const std::vector<std::string>& locale :
       {std::vector<std::string>{"LANG=C"},
        std::vector<std::string>{"LC_ALL=POSIX", "LANG=C.UTF-8"},
        std::vector<std::string>{"LANG=en_GB.ISO-8859-1"}}) {
    SCOPED_TRACE(locale[0]);
    std::vector<std::string> environment = {"TERM=xterm"};
    environment.insert(environment.end(), locale.begin(), locale.end());
    const PtySession ascii = RunInPty(environment);
    EXPECT_EQ(ascii.status, 0) << ascii.output;
    for (const char byte : ascii.output) {
      ASSERT_LT(static_cast<unsigned char>(byte), 128u) << "a byte above 127";
    }
    ASSERT_EQ(ascii.pictures.size(), utf8.pictures.size());
    int differ = 0;
    for (std::size_t p = 0; p < utf8.pictures.size(); ++p) {
      for (std::size_t i = 0; i < utf8.pictures[p].size(); ++i) {
        const TerminalModel::Shown& want = utf8.pictures[p][i];
        const TerminalModel::Shown& got = ascii.pictures[p][i];
        const bool blank = want.code == ' ';
        const bool box = want.code >= 179 && want.code <= 218;
        const bool text = want.code > ' ' && want.code < 127;
        if ((got.code == ' ') != blank || got.background != want.background ||
            (!blank && got.foreground != want.foreground) || got.line_drawing != box ||
            (text && got.code != want.code)) {
          if (++differ <= 3) {
            ADD_FAILURE() << "screen " << p << " cell " << i / 80 + 1 << "," << i % 80 + 1 << ": "
                          << got.code << (got.line_drawing ? " drawn" : "") << " where UTF-8 shows "
                          << want.code;
          }
        }
      }
    }
  }
}

// A terminal that cannot place the cursor ends at once with one line naming TERM and status 2;
// a terminal the database does not know is drawn as xterm is.
TEST(TerminalPty, WhatEachTerminalNameGets) {
  const PtySession xterm = RunInPty(kUtf8);
  ASSERT_EQ(xterm.status, 0);
  const PtySession unknown = RunInPty({"TERM=veldo-no-such-terminal", "LANG=C.UTF-8"});
  EXPECT_EQ(unknown.status, 0);
  ASSERT_EQ(unknown.pictures.size(), xterm.pictures.size());
  for (std::size_t p = 0; p < xterm.pictures.size(); ++p) {
    for (std::size_t i = 0; i < xterm.pictures[p].size(); ++i) {
      const TerminalModel::Shown &want = xterm.pictures[p][i], &got = unknown.pictures[p][i];
      // A blank shows only its background.
      ASSERT_TRUE(got.code == want.code && got.background == want.background &&
                  (want.code == ' ' || got.foreground == want.foreground))
          << "screen " << p << " cell " << i / 80 + 1 << "," << i % 80 + 1;
    }
  }

  std::vector<std::vector<std::string>> cannot = {{"TERM=dumb"}};
  ScratchDir terminfo;
  terminfo.Write("nocup.src",
                 "veldo-nocup|a terminal without cursor addressing,\n"
                 "\tam, cols#80, lines#25, bel=^G, cr=\\r, cud1=\\n, ind=\\n,\n");
  if (std::system(
          ("tic -o '" + terminfo.Path() + "' '" + terminfo.Path() + "/nocup.src' >/dev/null 2>&1")
              .c_str()) == 0) {
    cannot.push_back({"TERM=veldo-nocup", "TERMINFO=" + terminfo.Path()});
  }
  for (std::vector<std::string>& environment : cannot) {
    SCOPED_TRACE(environment[0]);
    environment.push_back("LANG=C.UTF-8");
    const PtySession session = RunInPty(environment, false);
    EXPECT_EQ(session.status, 2);
    const std::string term = environment[0].substr(5);
    EXPECT_EQ(session.output, "veldo: this terminal cannot place the cursor (TERM=" + term +
                                  "); VELDO needs a full-screen terminal, as xterm or the Linux "
                                  "console\r\n");
  }
}

}  // namespace
}  // namespace veldo::testing
