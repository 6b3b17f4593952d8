// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/terminal/input_decoder.h"

#include <algorithm>
#include <array>

#include "pc/cp437.h"
#include "pc/utf8.h"

namespace veldo::host {
namespace {

constexpr char kEsc = '\x1b';
// Longer than any key or mouse report; an unfinished sequence this long is noise.
constexpr std::size_t kMaxSequence = 64;

InputEvent Chr(char c) {
  return InputEvent::Char(static_cast<std::uint8_t>(c));
}

// What xterm and its relatives send for a key in either cursor-key mode, the VT100 application
// keypad's SS3 forms, rxvt's and the Linux console's function keys. A CSI key ends in a letter
// ("\x1b[A") or in a number and a tilde ("\x1b[5~"); held with modifiers, xterm adds them as a
// second number ("\x1b[1;5D", "\x1b[5;5~").
struct PlainSequences {
  LogicalKey key;
  std::array<const char*, 4> sequences;  // unused ones are null
};
using K = LogicalKey;
constexpr PlainSequences kPlainSequences[] = {
    {K::kUp, {"\x1b[A", "\x1bOA"}},
    {K::kDown, {"\x1b[B", "\x1bOB"}},
    {K::kRight, {"\x1b[C", "\x1bOC"}},
    {K::kLeft, {"\x1b[D", "\x1bOD"}},
    {K::kHome, {"\x1b[H", "\x1bOH", "\x1b[1~", "\x1b[7~"}},
    {K::kEnd, {"\x1b[F", "\x1bOF", "\x1b[4~", "\x1b[8~"}},
    {K::kInsert, {"\x1b[2~"}},
    {K::kDelete, {"\x1b[3~"}},
    {K::kPageUp, {"\x1b[5~"}},
    {K::kPageDown, {"\x1b[6~"}},
    {K::kF1, {"\x1bOP", "\x1b[11~", "\x1b[[A"}},
    {K::kF2, {"\x1bOQ", "\x1b[12~", "\x1b[[B"}},
    {K::kF3, {"\x1bOR", "\x1b[13~", "\x1b[[C"}},
    {K::kF4, {"\x1bOS", "\x1b[14~", "\x1b[[D"}},
    {K::kF5, {"\x1b[15~", "\x1b[[E"}},
    {K::kF6, {"\x1b[17~"}},
    {K::kF7, {"\x1b[18~"}},
    {K::kF8, {"\x1b[19~"}},
    {K::kF9, {"\x1b[20~"}},
    {K::kF10, {"\x1b[21~"}},
    // The keypad's Enter in application mode.
    {K::kEnter, {"\x1bOM"}},
};

// Sequences of modified keys that follow no rule: Shift+Tab, rxvt's Ctrl keys.
struct ModifiedSequence {
  LogicalKey key;
  KeyModifiers modifiers;
  const char* sequence;
};
constexpr ModifiedSequence kModifiedSequences[] = {
    {K::kTab, {true, false, false}, "\x1b[Z"},   {K::kLeft, {false, true, false}, "\x1bOd"},
    {K::kRight, {false, true, false}, "\x1bOc"}, {K::kHome, {false, true, false}, "\x1b[7^"},
    {K::kEnd, {false, true, false}, "\x1b[8^"},
};

// xterm's modified form of a plain CSI or SS3 sequence; empty when it has none.
std::string WithModifiers(std::string_view plain, KeyModifiers m) {
  const int code = 1 + (m.shift ? 1 : 0) + (m.alt ? 2 : 0) + (m.ctrl ? 4 : 0);
  const std::string parameter = ";" + std::to_string(code);
  if (plain.size() == 3) return "\x1b[1" + parameter + plain.back();  // CSI or SS3 and a letter
  if (plain.starts_with("\x1b[") && plain.back() == '~' && plain[2] != '[') {
    return std::string(plain.substr(0, plain.size() - 1)) + parameter + "~";
  }
  return {};
}

// The keypad in application mode: the characters on its keys.
constexpr std::pair<const char*, char> kKeypadCharacters[] = {
    {"\x1bOX", '='}, {"\x1bOj", '*'}, {"\x1bOk", '+'}, {"\x1bOl", ','}, {"\x1bOm", '-'},
    {"\x1bOn", '.'}, {"\x1bOo", '/'}, {"\x1bOp", '0'}, {"\x1bOq", '1'}, {"\x1bOr", '2'},
    {"\x1bOs", '3'}, {"\x1bOt", '4'}, {"\x1bOu", '5'}, {"\x1bOv", '6'}, {"\x1bOw", '7'},
    {"\x1bOx", '8'}, {"\x1bOy", '9'},
};

InputEvent PlainKey(LogicalKey key) {
  return EventFor(*DosKeyFor(key, {}));
}

// The three numbers of an SGR mouse report "<b;x;y"; false when the text is anything else.
bool ParseSgrParameters(std::string_view text, std::array<int, 3>& values) {
  if (text.empty() || text[0] != '<') return false;
  std::size_t i = 1;
  for (std::size_t n = 0; n < values.size(); ++n) {
    if (n > 0) {
      if (i >= text.size() || text[i] != ';') return false;
      ++i;
    }
    const std::size_t start = i;
    int value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      value = value * 10 + (text[i] - '0');
      if (value > 1000000) return false;
      ++i;
    }
    if (i == start) return false;
    values[n] = value;
  }
  return i == text.size();
}

MouseReport ReportFromButtonCode(int code, int column, int row, bool release) {
  MouseReport m;
  m.button = code & 3;
  m.wheel = code >= 64;
  m.column = column;
  m.row = row;
  if (release) {
    m.action = MouseReport::Action::kRelease;
  } else if ((code & 32) != 0) {
    m.action = MouseReport::Action::kMotion;
  } else {
    m.action = MouseReport::Action::kPress;
  }
  return m;
}

}  // namespace

InputEvent EventFor(const DosKey& key) {
  return key.extended ? InputEvent::Extended(key.code) : InputEvent::Char(key.code);
}

std::vector<TerminalKeySequence> TerminalKeySequences() {
  std::vector<TerminalKeySequence> out;
  for (const DosKeyEntry& entry : DosKeyTable()) {
    for (const PlainSequences& p : kPlainSequences) {
      if (p.key != entry.key) continue;
      for (const char* plain : p.sequences) {
        if (plain == nullptr) continue;
        const std::string sequence =
            entry.modifiers == KeyModifiers{} ? plain : WithModifiers(plain, entry.modifiers);
        if (!sequence.empty()) out.push_back({sequence, entry.key, entry.modifiers});
      }
    }
  }
  for (const ModifiedSequence& m : kModifiedSequences)
    out.push_back({m.sequence, m.key, m.modifiers});
  return out;
}

InputDecoder::InputDecoder() {
  for (const TerminalKeySequence& k : TerminalKeySequences()) {
    if (auto key = DosKeyFor(k.key, k.modifiers)) AddKey(k.sequence, EventFor(*key));
  }
  for (const auto& [sequence, c] : kKeypadCharacters) AddKey(sequence, Chr(c));
}

void InputDecoder::AddKey(std::string_view sequence, InputEvent event) {
  if (sequence.size() < 2 || sequence[0] != kEsc) return;
  for (Key& k : keys_) {
    if (k.sequence == sequence) {
      k.event = event;
      return;
    }
  }
  keys_.push_back({std::string(sequence), event});
}

void InputDecoder::Feed(std::string_view bytes, Clock::time_point now,
                        std::vector<InputEvent>& out) {
  // Bytes that waited past the delay belong to an earlier key, not to these.
  Flush(now, out);
  if (bytes.empty()) return;
  if (pending_.empty()) pending_since_ = now;
  pending_.append(bytes);
  Process(now, false, out);
}

void InputDecoder::Flush(Clock::time_point now, std::vector<InputEvent>& out) {
  if (pending_.empty() || now - pending_since_ < escape_delay_) return;
  Process(now, true, out);
}

std::chrono::milliseconds InputDecoder::TimeUntilFlush(Clock::time_point now) const {
  if (pending_.empty()) return std::chrono::milliseconds{0};
  const auto left = pending_since_ + escape_delay_ - now;
  if (left <= Clock::duration::zero()) return std::chrono::milliseconds{0};
  // Rounded up, so that a wait of this length is enough.
  return std::chrono::ceil<std::chrono::milliseconds>(left);
}

void InputDecoder::Process(Clock::time_point now, bool timed_out, std::vector<InputEvent>& out) {
  const std::string_view all(pending_);
  std::size_t pos = 0;
  // Bytes after a pause as long as the delay belong to a new key, not to a sequence cut off.
  if (skip_ != Skip::kNone && now - skip_since_ >= escape_delay_) skip_ = Skip::kNone;
  while (pos < all.size()) {
    if (skip_ != Skip::kNone) {
      const auto b = static_cast<unsigned char>(all[pos]);
      if (skip_ == Skip::kParameters && b >= 0x30 && b <= 0x3F) {
        ++pos;
        continue;
      }
      if (b >= 0x20 && b <= 0x2F) {
        skip_ = Skip::kIntermediates;
        ++pos;
        continue;
      }
      skip_ = Skip::kNone;
      if (b >= 0x40 && b <= 0x7E) ++pos;  // its final byte
      continue;
    }
    const std::string_view rest = all.substr(pos);
    const Token t = Next(rest);
    if (t.kind == Token::Kind::kIncomplete) {
      if (!timed_out) break;
      if (rest.size() == 1) out.push_back(PlainKey(LogicalKey::kEscape));
      pos = all.size();
      break;
    }
    if (t.kind == Token::Kind::kEvent) out.push_back(t.event);
    if (t.kind == Token::Kind::kDropLong) {
      const auto last = static_cast<unsigned char>(rest[t.length - 1]);
      skip_ = last <= 0x2F ? Skip::kIntermediates : Skip::kParameters;
      skip_since_ = now;
    }
    pos += t.length;
  }
  pending_.erase(0, pos);
  if (pos > 0 && !pending_.empty()) pending_since_ = now;
  if (skip_ != Skip::kNone) skip_since_ = now;
}

InputDecoder::Token InputDecoder::Next(std::string_view bytes) const {
  const auto b = static_cast<unsigned char>(bytes[0]);
  if (b == 0x1B) return NextEscape(bytes);
  if (b >= 0x80) return NextUtf8(bytes);
  Token t{Token::Kind::kEvent, 1, {}};
  if (b == '\r' || b == '\n') {
    t.event = PlainKey(LogicalKey::kEnter);
  } else if (b == 0x7F || b == 0x08) {
    t.event = PlainKey(LogicalKey::kBackspace);
  } else if (b == '\t') {
    t.event = PlainKey(LogicalKey::kTab);
  } else if (b >= 0x20) {
    t.event = InputEvent::Char(b);
  } else {
    t.kind = Token::Kind::kDrop;  // other control characters have no key here
  }
  return t;
}

InputDecoder::Token InputDecoder::NextEscape(std::string_view bytes) const {
  using Kind = Token::Kind;
  // Sequences the terminal description or the defaults name, longest first.
  const Key* best = nullptr;
  bool longer_possible = false;
  for (const Key& k : keys_) {
    if (bytes.starts_with(k.sequence)) {
      if (best == nullptr || k.sequence.size() > best->sequence.size()) best = &k;
    } else if (k.sequence.starts_with(bytes)) {
      longer_possible = true;
    }
  }
  if (best != nullptr) return {Kind::kEvent, best->sequence.size(), best->event};
  if (longer_possible || bytes.size() == 1) return {Kind::kIncomplete, 0, {}};

  if (bytes[1] == 'O') {  // SS3 and one final character
    if (bytes.size() < 3) return {Kind::kIncomplete, 0, {}};
    const auto f = static_cast<unsigned char>(bytes[2]);
    return {Kind::kDrop, f >= 0x20 && f <= 0x7E ? 3u : 2u, {}};
  }
  if (bytes[1] != '[') {
    // ESC before an ordinary character: the user pressed ESC and then that key.
    return {Kind::kEvent, 1, PlainKey(LogicalKey::kEscape)};
  }

  // CSI: parameter bytes, intermediate bytes, one final byte.
  if (bytes.size() < 3) return {Kind::kIncomplete, 0, {}};
  if (bytes[2] == '[') {  // the Linux console's function keys: ESC [ [ and one letter
    return bytes.size() < 4 ? Token{Kind::kIncomplete, 0, {}} : Token{Kind::kDrop, 4, {}};
  }
  if (bytes[2] == 'M') {  // an X10 mouse report: three raw bytes follow
    if (bytes.size() < 6) return {Kind::kIncomplete, 0, {}};
    const int code = static_cast<unsigned char>(bytes[3]) - 32;
    const int column = static_cast<unsigned char>(bytes[4]) - 32;
    const int row = static_cast<unsigned char>(bytes[5]) - 32;
    if (code < 0) return {Kind::kDrop, 6, {}};
    MouseReport m = ReportFromButtonCode(code, column, row, false);
    if ((code & 3) == 3 && (code & 32) == 0) m.action = MouseReport::Action::kRelease;
    return {Kind::kEvent, 6, InputEvent::Mouse(m)};
  }
  std::size_t i = 2;
  while (i < bytes.size() && bytes[i] >= 0x30 && bytes[i] <= 0x3F) ++i;
  while (i < bytes.size() && bytes[i] >= 0x20 && bytes[i] <= 0x2F) ++i;
  if (i >= kMaxSequence) {
    // Noise, however it was cut into reads: dropped whole, with its final byte.
    if (i == bytes.size()) return {Kind::kDropLong, i, {}};
    const auto next = static_cast<unsigned char>(bytes[i]);
    return {Kind::kDrop, next >= 0x40 && next <= 0x7E ? i + 1 : i, {}};
  }
  if (i == bytes.size()) return {Kind::kIncomplete, 0, {}};
  const char final_byte = bytes[i];
  if (final_byte < 0x40 || final_byte > 0x7E) {
    // Broken off by something that cannot be part of it: drop what came so far.
    return {Kind::kDrop, i, {}};
  }
  const std::size_t length = i + 1;
  if (final_byte == 'M' || final_byte == 'm') {
    std::array<int, 3> v{};
    if (ParseSgrParameters(bytes.substr(2, i - 2), v)) {
      return {Kind::kEvent, length,
              InputEvent::Mouse(ReportFromButtonCode(v[0], v[1], v[2], final_byte == 'm'))};
    }
  }
  return {Kind::kDrop, length, {}};
}

InputDecoder::Token InputDecoder::NextUtf8(std::string_view bytes) {
  using Kind = Token::Kind;
  const pc::Utf8Char c = pc::DecodeUtf8(bytes);
  if (c.kind == pc::Utf8Char::Kind::kIncomplete) return {Kind::kIncomplete, 0, {}};
  if (c.kind == pc::Utf8Char::Kind::kInvalid) return {Kind::kDrop, c.length, {}};
  const int code = pc::UnicodeToCp437(c.code_point);
  // Code page 437 shows symbols for the control codes (a note for 13, an arrow for 27), but a
  // typed symbol must not act as Enter or ESC.
  if (code < 0x20 || code == 0x7F) return {Kind::kDrop, c.length, {}};
  return {Kind::kEvent, c.length, InputEvent::Char(static_cast<std::uint8_t>(code))};
}

std::chrono::milliseconds EscapeDelayFromEnvironment(const char* value) {
  if (value == nullptr || *value == '\0') return InputDecoder::kDefaultEscapeDelay;
  long ms = 0;
  for (const char* p = value; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return InputDecoder::kDefaultEscapeDelay;
    ms = ms * 10 + (*p - '0');
    if (ms > 10000) return InputDecoder::kDefaultEscapeDelay;
  }
  return std::chrono::milliseconds{ms};
}

void DeliverInput(const InputEvent& event, pc::Keyboard& keys, pc::MouseDriver* mouse,
                  int origin_row, int origin_column) {
  switch (event.type) {
    case InputEvent::Type::kChar:
      keys.PushChar(event.code);
      return;
    case InputEvent::Type::kExtended:
      keys.PushExtended(event.code);
      return;
    case InputEvent::Type::kMouse:
      break;
  }
  if (mouse == nullptr) return;
  const MouseReport& m = event.mouse;
  if (m.column < 1 || m.row < 1) return;
  // A position in the surround lies outside the screen, so outside every limit.
  const int x = (m.column - 1 - origin_column) * 8, y = (m.row - 1 - origin_row) * 8;
  mouse->HostMoveWithin(x, y);
  if (m.wheel || m.action == MouseReport::Action::kMotion) return;
  const int button = m.button == 0 ? 0 : m.button == 2 ? 1 : -1;
  if (m.action == MouseReport::Action::kPress) {
    if (button >= 0) mouse->HostPressAt(button, x, y);
  } else if (button >= 0) {
    mouse->HostRelease(button);
  } else if (m.button == 3) {  // an X10 release does not say which button
    mouse->HostRelease(0);
    mouse->HostRelease(1);
  }
}

}  // namespace veldo::host
