// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/terminal/terminal_host.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>
#include <utility>
#include <vector>

#include "host/core/pacing.h"
#include "host/picture/frame.h"
#include "host/terminal/glyph_set.h"
#include "host/terminal/input_decoder.h"
#include "host/terminal/screen_encoder.h"
#include "host/terminal/terminal_description.h"

namespace veldo::host {
namespace {

constexpr int kInput = 0;
constexpr int kOutput = 1;
constexpr int kErrors = 2;

constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h";
constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";

// Signals that ask the program to stop: it unwinds, puts the terminal back, and then ends by
// the same signal, so that whatever started it (a shell loop) sees how it ended.
constexpr std::array<int, 4> kStopSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
// Faults in the program: the terminal is put back, one line says it was not the person's doing.
constexpr std::array<int, 5> kCrashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// The other signals whose default action ends the process: the terminal is put back first (the
// real-time signals are added from SIGRTMIN to SIGRTMAX).
constexpr std::array<int, 12> kEndingSignals = {SIGUSR1,   SIGUSR2, SIGALRM, SIGPIPE,
                                                SIGVTALRM, SIGPROF, SIGPOLL, SIGXCPU,
                                                SIGXFSZ,   SIGSYS,  SIGTRAP, SIGPWR};

// Signal handlers reach only static storage, so what they share with the host that owns the
// terminal lives here: the requests they leave for the next poll, the pipe that wakes a poll
// waiting for input, and what a crash needs to put the terminal back (the saved settings and
// the restore sequence, prepared in advance because a handler may not allocate).
struct SignalState {
  volatile std::sig_atomic_t stop_signal = 0;
  volatile std::sig_atomic_t suspend = 0;
  volatile std::sig_atomic_t resumed = 0;
  volatile std::sig_atomic_t resized = 0;
  volatile std::sig_atomic_t terminal_taken = 0;
  volatile std::sig_atomic_t wake_fd = -1;  // the write end of the self-pipe
  bool owned = false;                       // a host has started; not touched by the handlers
  struct termios saved {};
  std::array<char, 512> restore{};
  std::size_t restore_length = 0;
};
SignalState signal_state;

// write() until everything is out; gives up only when the terminal is gone.
bool WriteFully(const char* data, std::size_t size, std::uint64_t* counter) {
  while (size > 0) {
    const ssize_t n = ::write(kOutput, data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<std::size_t>(n);
      if (counter != nullptr) *counter += static_cast<std::uint64_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{kOutput, POLLOUT, 0};
      ::poll(&p, 1, 100);
      continue;
    }
    return false;
  }
  return true;
}

// The restore sequence and the saved settings, as a crash or the host puts them back.
void RestoreTerminalFromSignalState() {
  WriteFully(signal_state.restore.data(), signal_state.restore_length, nullptr);
  // TCSAFLUSH also discards mouse reports still queued, so the shell does not read them.
  ::tcsetattr(kInput, TCSAFLUSH, &signal_state.saved);
  signal_state.terminal_taken = 0;
}

// Wakes a poll that waits for input; the pipe is non-blocking, so a full pipe costs nothing.
void Wake() {
  const int fd = signal_state.wake_fd;
  if (fd < 0) return;
  const int saved_errno = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
  errno = saved_errno;
}

void OnStopSignal(int signo) {
  signal_state.stop_signal = signo;
  Wake();
}
void OnSuspend(int) {
  signal_state.suspend = 1;
  Wake();
}
void OnContinue(int) {
  signal_state.resumed = 1;
  Wake();
}
void OnResize(int) {
  signal_state.resized = 1;
  Wake();
}

// Puts the terminal back and ends the process by the signal's default action. The handler was
// installed to reset itself, so the raise takes the default action at once.
void RestoreAndRaise(int signo) {
  if (signal_state.terminal_taken != 0) RestoreTerminalFromSignalState();
  std::signal(signo, SIG_DFL);
  std::raise(signo);
}

void OnEndingSignal(int signo) {
  RestoreAndRaise(signo);
}

void OnCrash(int signo) {
  if (signal_state.terminal_taken != 0) RestoreTerminalFromSignalState();
  // "veldo: internal error (signal N), please report it", built without allocating.
  char line[80];
  std::size_t n = 0;
  auto put = [&](const char* text) {
    while (*text != '\0' && n < sizeof line) line[n++] = *text++;
  };
  put("veldo: internal error (signal ");
  char digits[12];
  int d = 0;
  for (int v = signo; d == 0 || v > 0; v /= 10) digits[d++] = static_cast<char>('0' + v % 10);
  while (d > 0 && n < sizeof line) line[n++] = digits[--d];
  put("), please report it\n");
  [[maybe_unused]] const ssize_t written = ::write(kErrors, line, n);
  RestoreAndRaise(signo);
}

void SleepNanoseconds(std::uint64_t ns) {
  timespec left{static_cast<std::time_t>(ns / 1000000000u), static_cast<long>(ns % 1000000000u)};
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
    if (signal_state.stop_signal != 0) return;
  }
}

}  // namespace

void CaptureScreen(const pc::Machine& machine, ScreenEncoder::Screen& screen) {
  const pc::TextMemory& text = machine.ActiveText();
  for (int i = 0; i < ScreenEncoder::kColumns * ScreenEncoder::kRows; ++i) {
    const CellColours c = DecodeAttribute(text.Read(i * 2 + 1), machine.Blink());
    ScreenEncoder::Cell& cell = screen.cells[static_cast<std::size_t>(i)];
    cell.code = text.Read(i * 2);
    cell.foreground = static_cast<std::uint8_t>(c.foreground);
    cell.background = static_cast<std::uint8_t>(c.background);
    cell.blinking = c.blinking;
  }
  const pc::MouseDriver& mouse = machine.Mouse();
  if (mouse.Visible()) {
    // The driver's text pointer: the cell under it in swapped colours, text memory untouched.
    const int row = mouse.Y() / 8, column = mouse.X() / 8;
    if (row >= 0 && row < ScreenEncoder::kRows && column >= 0 && column < ScreenEncoder::kColumns) {
      ScreenEncoder::Cell& cell =
          screen.cells[static_cast<std::size_t>(row * ScreenEncoder::kColumns + column)];
      std::swap(cell.foreground, cell.background);
    }
  }
  const pc::TextCursor& cursor = machine.Cursor();
  screen.cursor_visible = cursor.visible;
  screen.cursor_row = cursor.row;
  screen.cursor_column = cursor.column;
}

struct TerminalHost::State {
  // What the last frame was made from; the same key means the same picture.
  struct FrameKey {
    const pc::TextMemory* text = nullptr;
    std::uint64_t text_generation = 0;
    std::uint64_t mouse_generation = 0;
    bool pointer_visible = false;
    pc::TextCursor cursor;
    bool blink = false;
    bool operator==(const FrameKey& o) const {
      return text == o.text && text_generation == o.text_generation &&
             mouse_generation == o.mouse_generation && pointer_visible == o.pointer_visible &&
             cursor.row == o.cursor.row && cursor.column == o.cursor.column &&
             cursor.visible == o.cursor.visible && blink == o.blink;
    }
  };

  std::string term;  // $TERM
  TerminalDescription description;
  bool mouse_available = false;
  InputDecoder decoder;
  ScreenEncoder encoder;
  bool started = false;
  bool too_small = false;
  int origin_row = 0;  // where the screen's top left cell stands in the window, 0-based
  int origin_column = 0;
  bool repaint = true;
  FrameKey last_frame;
  ScreenEncoder::Screen screen;
  std::string output;
  std::vector<InputEvent> events;
  std::uint64_t bytes_written = 0;
  std::vector<std::pair<int, struct sigaction>> old_actions;  // what was there before
  int wake_read = -1;                                         // the read end of the self-pipe
  Pacing pacing;
  // What puts the terminal's character set back, and what makes its line-drawing set ready;
  // both empty when the screen is sent without it.
  std::string leave_line_drawing;
  std::string enable_line_drawing;

  State(std::string name, TerminalDescription d, bool mouse, ColourMode colours, GlyphSet glyphs)
      : term(std::move(name)),
        description(std::move(d)),
        mouse_available(mouse),
        encoder(colours, description.hide_cursor, description.show_cursor,
                description.erases_with_background, glyphs),
        leave_line_drawing(glyphs.LeaveLineDrawing()),
        enable_line_drawing(glyphs.EnterLineDrawing().empty() ? ""
                                                              : description.enable_line_drawing) {
    for (const auto& [sequence, event] : description.keys) decoder.AddKey(sequence, event);
    decoder.SetEscapeDelay(EscapeDelayFromEnvironment(std::getenv("ESCDELAY")));
  }

  void Write(std::string_view bytes) { WriteFully(bytes.data(), bytes.size(), &bytes_written); }

  void PrepareRestoreSequence() {
    std::string s = leave_line_drawing;
    if (mouse_available) s += kMouseOff;
    s += description.keypad_normal;
    s += description.show_cursor;
    s += "\x1b[0m";
    s += description.leave_alternate_screen;
    const std::size_t n = std::min(s.size(), signal_state.restore.size());
    std::memcpy(signal_state.restore.data(), s.data(), n);
    signal_state.restore_length = n;
  }

  void Install(int signo, void (*handler)(int), int flags, bool keep_ignored) {
    struct sigaction old {};
    ::sigaction(signo, nullptr, &old);
    // A signal the program was started to ignore (nohup, a background job) stays ignored.
    if (keep_ignored && old.sa_handler == SIG_IGN) return;
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = flags;  // no SA_RESTART: a signal must wake the idle wait
    ::sigaction(signo, &sa, &old);
    old_actions.emplace_back(signo, old);
  }

  void InstallHandlers() {
    old_actions.clear();
    for (int s : kStopSignals) Install(s, OnStopSignal, 0, s != SIGTERM);
    for (int s : kCrashSignals) Install(s, OnCrash, SA_RESETHAND | SA_NODEFER, false);
    for (int s : kEndingSignals) Install(s, OnEndingSignal, SA_RESETHAND | SA_NODEFER, true);
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) {
      Install(s, OnEndingSignal, SA_RESETHAND | SA_NODEFER, true);
    }
    Install(SIGTSTP, OnSuspend, 0, true);
    Install(SIGCONT, OnContinue, 0, false);
    Install(SIGWINCH, OnResize, 0, false);
  }

  void RemoveHandlers() {
    for (auto it = old_actions.rbegin(); it != old_actions.rend(); ++it) {
      ::sigaction(it->first, &it->second, nullptr);
    }
    old_actions.clear();
  }

  bool OpenWakePipe() {
    int fds[2];
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return false;
    wake_read = fds[0];
    signal_state.wake_fd = fds[1];
    return true;
  }

  void CloseWakePipe() {
    const int write_end = signal_state.wake_fd;
    signal_state.wake_fd = -1;
    if (write_end >= 0) ::close(write_end);
    if (wake_read >= 0) ::close(wake_read);
    wake_read = -1;
  }

  // Raw mode but for the signal keys, then the alternate screen and the modes the host uses.
  void TakeTerminal() {
    struct termios raw = signal_state.saved;
    raw.c_iflag &=
        ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(kInput, TCSANOW, &raw);
    signal_state.terminal_taken = 1;
    std::string s = description.enter_alternate_screen;
    // Frames start in the normal character set (the encoder keeps it so between them).
    s += enable_line_drawing;
    s += leave_line_drawing;
    s += description.keypad_transmit;
    s += description.hide_cursor;
    if (mouse_available) s += kMouseOn;
    Write(s);
    // The first paint clears the screen; the cursor is hidden already.
    encoder.Invalidate();
    encoder.CursorHidden();
    repaint = true;
  }

  void ReleaseTerminal() {
    if (signal_state.terminal_taken == 0) return;
    const std::string_view restore(signal_state.restore.data(), signal_state.restore_length);
    Write(restore);
    ::tcsetattr(kInput, TCSAFLUSH, &signal_state.saved);
    signal_state.terminal_taken = 0;
  }

  // Reads the window size; a window too small for the screen shows a notice instead. Any change
  // of size repaints in full, as terminals treat the old picture in different ways.
  void CheckSize() {
    int columns = ScreenEncoder::kColumns, rows = ScreenEncoder::kRows;
    winsize ws{};
    if (::ioctl(kOutput, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
      columns = ws.ws_col;
      rows = ws.ws_row;
    }
    too_small = columns < ScreenEncoder::kColumns || rows < ScreenEncoder::kFewestRows;
    // A larger window shows the screen centred, as the window host centres its picture. One
    // row short of the screen, it shows all but the bottom row, which holds only the border;
    // rows and columns then map to the screen's as in a window of its size.
    origin_row = too_small ? 0 : std::max(0, (rows - ScreenEncoder::kRows) / 2);
    origin_column = too_small ? 0 : (columns - ScreenEncoder::kColumns) / 2;
    encoder.SetOrigin(origin_row, origin_column, columns, std::min(rows, ScreenEncoder::kRows));
    encoder.Invalidate();
    repaint = true;
    if (too_small) {
      std::string notice = EncodeSizeNotice(columns, rows);
      notice += description.hide_cursor;
      Write(notice);
      encoder.CursorHidden();
    }
  }

  void HandleSignals() {
    if (const int s = signal_state.stop_signal; s != 0) throw pc::PowerOff{128 + s};
    if (signal_state.suspend != 0) {
      signal_state.suspend = 0;
      ReleaseTerminal();
      std::raise(SIGSTOP);
      // Running again: SIGCONT has arrived or will; take the terminal back either way.
      signal_state.resumed = 1;
    }
    if (signal_state.resumed != 0) {
      signal_state.resumed = 0;
      TakeTerminal();
      signal_state.resized = 1;
    }
    if (signal_state.resized != 0) {
      signal_state.resized = 0;
      CheckSize();
    }
  }

  // Reads what stdin has, waiting up to timeout_ms for it (-1: until input or a signal comes);
  // true when anything came or was decided.
  bool ReadInput(pc::Machine& machine, int timeout_ms) {
    std::array<pollfd, 2> p{pollfd{kInput, POLLIN, 0}, pollfd{wake_read, POLLIN, 0}};
    const int ready = ::poll(p.data(), p.size(), timeout_ms);
    const auto now = InputDecoder::Clock::now();
    events.clear();
    bool got = false;
    if (ready > 0 && (p[1].revents & POLLIN) != 0) {
      std::array<char, 64> drain;
      while (::read(wake_read, drain.data(), drain.size()) > 0) {
      }
    }
    if (ready > 0 && (p[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      std::array<char, 4096> buffer;
      const ssize_t n = ::read(kInput, buffer.data(), buffer.size());
      if (n == 0) throw pc::PowerOff{0};
      if (n < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
        throw pc::PowerOff{0};  // the terminal has gone away
      }
      if (n > 0) {
        decoder.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)), now, events);
        got = true;
      }
    }
    decoder.Flush(now, events);
    pc::MouseDriver* mouse =
        machine.Mouse().Installed() && mouse_available ? &machine.Mouse() : nullptr;
    for (const InputEvent& e : events) {
      // While the notice covers the window, keys and clicks would act on a screen nobody sees
      // (Ctrl+C is a signal and still ends the program).
      if (too_small) continue;
      DeliverInput(e, machine.Keys(), mouse, origin_row, origin_column);
    }
    return got || !events.empty();
  }

  void BuildScreen(const pc::Machine& machine) { CaptureScreen(machine, screen); }

  // Sends what changed on the screen; true when anything was written.
  bool Present(const pc::Machine& machine) {
    if (too_small) return false;
    const pc::TextMemory& text = machine.ActiveText();
    const FrameKey key{&text,
                       text.Generation(),
                       machine.Mouse().Generation(),
                       machine.Mouse().Visible(),
                       machine.Cursor(),
                       machine.Blink()};
    if (!repaint && key == last_frame) return false;
    repaint = false;
    last_frame = key;
    BuildScreen(machine);
    output.clear();
    encoder.Encode(screen, output);
    if (output.empty()) return false;
    Write(output);
    return true;
  }
};

namespace {

ColourMode ColourModeFromEnvironment() {
  const char* colorterm = std::getenv("COLORTERM");
  if (colorterm != nullptr &&
      (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0)) {
    return ColourMode::kTrueColour;
  }
  return ColourMode::kTheme16;
}

// UTF-8 where the locale's character set is; ASCII with the terminal's line drawing elsewhere.
GlyphSet GlyphsFor(const TerminalDescription& description) {
  if (LocaleIsUtf8([](const char* name) -> const char* { return std::getenv(name); })) {
    return GlyphSet();
  }
  return GlyphSet::Ascii(description.line_drawing, description.enter_line_drawing,
                         description.leave_line_drawing);
}

// TERM as a message may show it: anything but a printable ASCII character as '?'.
std::string Printable(std::string text) {
  for (char& c : text) {
    if (c < ' ' || c > '~') c = '?';
  }
  return text;
}

}  // namespace

TerminalHost::TerminalHost(bool mouse_wanted) {
  const char* term_variable = std::getenv("TERM");
  std::string term = term_variable != nullptr ? term_variable : "";
  TerminalDescription description = LoadTerminalDescription(term);
  const bool mouse = mouse_wanted && SupportsSgrMouse(term, description.declares_mouse);
  GlyphSet glyphs = GlyphsFor(description);
  state_ = std::make_unique<State>(std::move(term), std::move(description), mouse,
                                   ColourModeFromEnvironment(), std::move(glyphs));
}

TerminalHost::~TerminalHost() {
  Stop();
}

pc::Result<> TerminalHost::Start(pc::Machine& machine) {
  State& s = *state_;
  if (s.started) return {};
  auto fail = [](const char* message) -> pc::Result<> { return pc::Fail(message); };
  if (::isatty(kInput) == 0 || ::isatty(kOutput) == 0) {
    return fail("VELDO needs a terminal: standard input and output must not be redirected.");
  }
  if (!CanPlaceCursor(s.term, s.description)) {
    return pc::Fail("this terminal cannot place the cursor (TERM=" + Printable(s.term) +
                    "); VELDO needs a full-screen terminal, as xterm or the Linux console");
  }
  if (signal_state.owned) return fail("VELDO's terminal is already in use by another screen.");
  if (::tcgetattr(kInput, &signal_state.saved) != 0) {
    return fail("VELDO cannot read the terminal's settings.");
  }
  if (!s.OpenWakePipe()) return fail("VELDO cannot set up its input.");
  signal_state.owned = true;
  signal_state.stop_signal = 0;
  signal_state.suspend = 0;
  signal_state.resumed = 0;
  signal_state.resized = 0;
  s.PrepareRestoreSequence();
  s.InstallHandlers();
  s.TakeTerminal();
  s.started = true;
  if (s.mouse_available) machine.Mouse().Install(2);
  s.CheckSize();
  return {};
}

void TerminalHost::Stop() {
  State& s = *state_;
  if (!s.started) return;
  s.ReleaseTerminal();
  s.RemoveHandlers();
  s.CloseWakePipe();
  s.started = false;
  signal_state.owned = false;
}

void TerminalHost::EndByStopSignal() {
  const int signo = signal_state.stop_signal;
  if (signo == 0 || state_->started) return;
  signal_state.stop_signal = 0;
  std::signal(signo, SIG_DFL);
  std::raise(signo);
}

bool TerminalHost::MouseAvailable() const {
  return state_->mouse_available;
}

void TerminalHost::Poll(pc::Machine& machine) {
  State& s = *state_;
  if (!s.started) return;
  s.HandleSignals();
  IdleWait& idle = s.pacing.Idle();
  const bool took = idle.ProgramTook(machine);
  bool busy = s.ReadInput(machine, 0);
  busy = s.Present(machine) || busy;
  // Nothing can change the screen now but input, a resize or a signal: wait for one of them.
  // A pending ESC is decided when its delay runs out. (The screen is sent as it changes.)
  int wait = s.pacing.AfterInput(machine, took, busy, false, SteadyNanoseconds());
  if (wait != IdleWait::kNone && s.decoder.Pending()) {
    const auto left = s.decoder.TimeUntilFlush(InputDecoder::Clock::now()).count();
    const int due = static_cast<int>(std::clamp<long long>(left, 0, 60000));
    wait = wait < 0 ? due : std::min(wait, due);
  }
  if (wait != IdleWait::kNone) {
    busy = s.ReadInput(machine, wait);
    s.HandleSignals();
    s.Present(machine);  // the pointer may have moved
  }
  idle.Ended(machine, busy);
}

void TerminalHost::WaitRetraces(pc::Machine& machine, std::uint32_t count) {
  State& s = *state_;
  const std::int64_t start = SteadyNanoseconds();
  if (s.started) {
    s.HandleSignals();
    s.Present(machine);
  }
  const std::int64_t wait = s.pacing.RetraceWait(count, start, SteadyNanoseconds());
  SleepNanoseconds(static_cast<std::uint64_t>(wait));
  s.pacing.RetracesWaited(SteadyNanoseconds() - start);
  if (s.started) s.HandleSignals();
}

std::uint64_t TerminalHost::BytesWritten() const {
  return state_->bytes_written;
}

}  // namespace veldo::host
