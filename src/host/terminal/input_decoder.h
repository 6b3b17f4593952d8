// SPDX-License-Identifier: GPL-3.0-or-later
// Turns the bytes a terminal sends into DOS keys and mouse reports.
//
// Nothing here touches a terminal: the host feeds the bytes it read together with the time they
// arrived, so the decoder can be driven byte by byte from a test.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/dos_keys.h"
#include "pc/keyboard.h"
#include "pc/keys.h"
#include "pc/mouse_driver.h"

namespace veldo::host {

// One xterm mouse report, in the terminal's 1-based cells.
struct MouseReport {
  enum class Action { kPress, kRelease, kMotion };
  Action action = Action::kMotion;
  int button = 3;  // 0 left, 1 middle, 2 right, 3 none (motion without a button)
  bool wheel = false;
  int column = 1;
  int row = 1;
  bool operator==(const MouseReport&) const = default;
};

struct InputEvent {
  enum class Type { kChar, kExtended, kMouse };
  Type type = Type::kChar;
  std::uint8_t code = 0;  // the character (kChar) or the scan code (kExtended)
  MouseReport mouse;
  bool operator==(const InputEvent&) const = default;

  static InputEvent Char(std::uint8_t c) { return {Type::kChar, c, {}}; }
  static InputEvent Extended(std::uint8_t scan) { return {Type::kExtended, scan, {}}; }
  static InputEvent Mouse(const MouseReport& m) { return {Type::kMouse, 0, m}; }
};

// The DOS scan codes, by the names the key tables use.
namespace scan = pc::scan;

// The event of a DOS key from the DOS key table.
InputEvent EventFor(const DosKey& key);

// A sequence a terminal sends for a key of the DOS key table.
struct TerminalKeySequence {
  std::string sequence;
  LogicalKey key;
  KeyModifiers modifiers;
};
// The sequences the decoder knows without a terminal description, for every key and modifier
// combination of the DOS key table (ESC, Enter, Backspace and Tab also come as single bytes).
std::vector<TerminalKeySequence> TerminalKeySequences();

class InputDecoder {
 public:
  using Clock = std::chrono::steady_clock;
  // How long a lone ESC (or an unfinished sequence) waits for the rest before it is decided,
  // unless the terminal's user sets ESCDELAY: long enough for a key that arrives in two pieces
  // over a slow link.
  static constexpr std::chrono::milliseconds kDefaultEscapeDelay{100};
  void SetEscapeDelay(std::chrono::milliseconds delay) { escape_delay_ = delay; }
  std::chrono::milliseconds EscapeDelay() const { return escape_delay_; }

  // Knows the usual xterm, VT100 and rxvt sequences from the start (TerminalKeySequences).
  InputDecoder();

  // Adds or replaces the meaning of an escape sequence (the terminal description's keys).
  // Sequences that do not start with ESC are ignored: single control bytes keep their fixed
  // meaning (a description that calls DEL "delete" would otherwise break Backspace).
  void AddKey(std::string_view sequence, InputEvent event);

  // Decodes the bytes that arrived at `now`, appending complete events to `out`. An unfinished
  // sequence at the end stays pending until more bytes come or the delay runs out.
  void Feed(std::string_view bytes, Clock::time_point now, std::vector<InputEvent>& out);

  // Decides what is still pending once the delay since its arrival has passed: a lone ESC
  // becomes the ESC key, anything else unfinished is dropped.
  void Flush(Clock::time_point now, std::vector<InputEvent>& out);

  bool Pending() const { return !pending_.empty(); }
  // Time left before Flush would decide the pending bytes (zero when due, or nothing pending).
  std::chrono::milliseconds TimeUntilFlush(Clock::time_point now) const;

 private:
  struct Key {
    std::string sequence;
    InputEvent event;
  };
  // What the bytes at the start of a view are.
  struct Token {
    // kDropLong: the start of a control sequence too long to be one; the rest of it is dropped
    // too, as it arrives.
    enum class Kind { kEvent, kDrop, kIncomplete, kDropLong };
    Kind kind = Kind::kDrop;
    std::size_t length = 0;
    InputEvent event;
  };

  void Process(Clock::time_point now, bool timed_out, std::vector<InputEvent>& out);
  Token Next(std::string_view bytes) const;
  Token NextEscape(std::string_view bytes) const;
  static Token NextUtf8(std::string_view bytes);

  std::vector<Key> keys_;
  std::chrono::milliseconds escape_delay_ = kDefaultEscapeDelay;
  std::string pending_;
  Clock::time_point pending_since_{};
  // Where the rest of an overlong control sequence is being dropped: in its parameter bytes,
  // in its intermediate bytes, or not at all.
  enum class Skip { kNone, kParameters, kIntermediates };
  Skip skip_ = Skip::kNone;
  Clock::time_point skip_since_{};
};

// The ESC delay a terminal's user asks for in ESCDELAY (milliseconds, as curses programs read
// it); the default when it is unset or not a number from 0 to 10000.
std::chrono::milliseconds EscapeDelayFromEnvironment(const char* value);

// Hands a decoded event to the emulated PC: keys into the BIOS buffer, mouse reports into the
// driver (8 virtual units per cell; left is driver button 0, right is button 1). `mouse` may be
// null when no driver is installed; mouse reports are then ignored. The screen's top left cell
// stands at origin_row, origin_column (0-based) of the terminal.
void DeliverInput(const InputEvent& event, pc::Keyboard& keys, pc::MouseDriver* mouse,
                  int origin_row = 0, int origin_column = 0);

}  // namespace veldo::host
