// VELDO in a real terminal (tmux) and in a real window (Xvfb), as a user runs it.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "support/harness.h"

namespace veldo::testing {
namespace {

std::string Shell(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  pclose(pipe);
  return out;
}

bool Have(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

bool WaitFor(const std::function<bool()>& done, int millis = 8000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(millis);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return s;
}

// One tmux server of its own, with VELDO started in a 100 x 30 window.
class Tmux {
 public:
  explicit Tmux(const ScratchDir& dir) : dir_(dir) {
    socket_ = "veldo-test-" + std::to_string(getpid()) + "-" + std::to_string(counter_++);
    const std::string inner = "cd '" + dir.Path() + "' && '" + VELDO_BINARY + "'; echo \\$? > '" +
                              dir.Path() + "/exit'; sleep 60";
    Shell("tmux -L " + socket_ + " -f /dev/null new-session -d -x 100 -y 30 \"" + inner + "\"");
  }
  ~Tmux() { Shell("tmux -L " + socket_ + " kill-server 2>/dev/null"); }
  std::string Screen() { return Shell("tmux -L " + socket_ + " capture-pane -p"); }
  void Keys(const std::string& keys) { Shell("tmux -L " + socket_ + " send-keys " + keys); }
  void Literal(const std::string& text) {
    Shell("tmux -L " + socket_ + " send-keys -l '" + text + "'");
  }
  std::string Exit() { return ReadFile(dir_.Path() + "/exit"); }
  std::string VeldoPid() {
    return Shell("tmux -L " + socket_ +
                 " list-panes -F '#{pane_pid}' | xargs -I{} pgrep -P {} veldo");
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
  Tmux tmux(dir);
  ASSERT_TRUE(WaitFor([&] {
    return tmux.Screen().find("Press Any Key or CLICK") != std::string::npos;
  })) << tmux.Screen();
  const std::string start = tmux.Screen();
  EXPECT_NE(start.find("V E L D O"), std::string::npos);
  EXPECT_NE(start.find("FACT. THERE ARE 10-18 MILLION"), std::string::npos);
  EXPECT_NE(start.find("\u2588\u2580\u2580\u2580"), std::string::npos);  // the block border

  tmux.Keys("Escape");
  ASSERT_TRUE(WaitFor([&] { return tmux.Screen().find("10 COMMANDMENTS") != std::string::npos; }));
  // A left press on the nutrition item and a right press open the nutrition menu.
  tmux.Literal("\x1b[<0;35;16M\x1b[<0;35;16m\x1b[<2;35;16M\x1b[<2;35;16m");
  ASSERT_TRUE(WaitFor([&] { return tmux.Screen().find("BASIC RULES") != std::string::npos; }))
      << tmux.Screen();
  tmux.Keys("q");
  ASSERT_TRUE(WaitFor([&] { return !tmux.Exit().empty(); }));
  EXPECT_EQ(tmux.Exit(), "0\n");
  // Back in the shell: the alternate screen is gone with everything VELDO drew.
  EXPECT_EQ(tmux.Screen().find("VELDO"), std::string::npos) << tmux.Screen();
}

TEST(RealTerminal, TerminationSignalRestoresTheTerminal) {
  if (!Have("tmux")) GTEST_SKIP() << "tmux is not installed";
  ScratchDir dir;
  dir.CopyShippedData();
  Tmux tmux(dir);
  ASSERT_TRUE(
      WaitFor([&] { return tmux.Screen().find("Press Any Key or CLICK") != std::string::npos; }));
  const std::string pid = tmux.VeldoPid();
  ASSERT_FALSE(pid.empty());
  Shell("kill -TERM " + pid);
  ASSERT_TRUE(WaitFor([&] { return !tmux.Exit().empty(); }));
  EXPECT_EQ(tmux.Exit(), "143\n");
  EXPECT_EQ(tmux.Screen().find("VELDO"), std::string::npos);
}

TEST(RealTerminal, BadSetupIsOneLineAndStatusTwo) {
  ScratchDir dir;
  dir.Write("SETUP.DAT", "0,\"C:\",seven\r\n");
  const std::string out = Shell("cd '" + dir.Path() + "' && '" + VELDO_BINARY +
                                "' </dev/null 2>&1; echo \"status=$?\"");
  EXPECT_NE(out.find("SETUP.DAT"), std::string::npos) << out;
  EXPECT_NE(out.find("status=2"), std::string::npos) << out;
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << out;  // the message, the status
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

TEST(RealWindow, VgaStartupMatchesTheRunnersPicture) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || !Have("xwd") || !Have("convert") || !Have("xdotool")) {
    GTEST_SKIP() << "needs DISPLAY, xwd, convert and xdotool";
  }
  ScratchDir dir;
  dir.CopyShippedData();
  dir.Write("SETUP.DAT", "0,\"C:\",2\r\n");
  const std::string veldo = "cd '" + dir.Path() + "' && exec '" + VELDO_BINARY + "'";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    execl("/bin/sh", "sh", "-c", veldo.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // The window as it is now: SDL may replace its first window while it sets up the renderer.
  auto find_window = [&] {
    std::string id = Shell("xdotool search --onlyvisible --pid " + std::to_string(child) +
                           " --name VELDO 2>/dev/null | tail -1");
    id.erase(id.find_last_not_of("\n") + 1);
    return id;
  };
  ASSERT_TRUE(WaitFor([&] { return !find_window().empty(); }));
  const std::string reference = dir.Path() + "/reference.png";
  Shell("'" + std::string(VELDO_RUN_BINARY) + "' --dir '" + dir.Path() + "' shot:'" + reference +
        "'");
  int rw = 0, rh = 0;
  std::vector<std::uint32_t> ref;
  ASSERT_TRUE(ReadPng(reference, rw, rh, ref));
  ASSERT_EQ(rw, 640);
  ASSERT_EQ(rh, 350);

  // Compares the window with the runner's picture at a grid of samples; the picture fills the
  // largest 4:3 rectangle of the window, centred. The window may take a moment to show it.
  const std::string shot = dir.Path() + "/window.png";
  int compared = 0, differ = 0;
  const bool same = WaitFor([&] {
    const std::string window = find_window();
    if (window.empty()) return false;
    Shell("xwd -silent -id " + window + " 2>/dev/null | convert xwd:- '" + shot + "' 2>/dev/null");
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
  kill(child, SIGTERM);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(same) << differ << " of " << compared << " samples differ";
}

}  // namespace
}  // namespace veldo::testing
