// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/headless/headless_host.h"

#include <charconv>
#include <cstdio>
#include <map>

#include "host/core/dos_keys.h"
#include "host/picture/frame.h"
#include "host/picture/png_writer.h"
#include "pc/cp437.h"
#include "pc/keys.h"

namespace veldo::host {

namespace {

bool ParseInt(std::string_view s, long& value) {
  if (s.empty()) return false;
  const char* begin = s.data();
  if (*begin == '+') ++begin;
  const auto [ptr, ec] = std::from_chars(begin, s.data() + s.size(), value);
  return ec == std::errc() && ptr == s.data() + s.size();
}

bool ParsePair(std::string_view s, long& a, long& b) {
  const auto comma = s.find(',');
  if (comma == std::string_view::npos) return false;
  return ParseInt(s.substr(0, comma), a) && ParseInt(s.substr(comma + 1), b);
}

std::string Extended(int scan) {
  return pc::ExtendedKey(static_cast<std::uint8_t>(scan));
}

}  // namespace

pc::Result<> ParseStep(const std::string& word, std::vector<Step>& steps) {
  static const std::map<std::string, std::string> kNamed = [] {
    // The keys of the DOS key table by their names, and the space bar.
    std::map<std::string, std::string> m = {{"SPACE", " "}};
    for (const DosKeyEntry& e : DosKeyTable()) m[std::string(e.name)] = e.dos.Text();
    return m;
  }();
  Step step;
  step.text = word;
  if (auto it = kNamed.find(word); it != kNamed.end()) {
    step.key = it->second;
    steps.push_back(step);
    return {};
  }
  const auto colon = word.find(':');
  const std::string verb = word.substr(0, colon);
  const std::string arg = colon == std::string::npos ? std::string() : word.substr(colon + 1);
  long a = 0, b = 0;
  if (verb == "type" && colon != std::string::npos) {
    for (char c : arg) {
      Step s = step;
      s.key = std::string(1, c);
      steps.push_back(s);
    }
    return {};
  }
  if ((verb == "key" || verb == "ext") && ParseInt(arg, a) && a >= 0 && a <= 255) {
    step.key = verb == "key" ? std::string(1, static_cast<char>(a)) : Extended(static_cast<int>(a));
    steps.push_back(step);
    return {};
  }
  if (verb == "move" && ParsePair(arg, a, b)) {
    step.kind = Step::Kind::kMove;
    step.x = static_cast<int>(a);
    step.y = static_cast<int>(b);
    steps.push_back(step);
    return {};
  }
  if (verb == "click" || verb == "down" || verb == "up" || verb == "cell") {
    const auto second = arg.find(':');
    const std::string which = arg.substr(0, second);
    if (which != "left" && which != "right") {
      return pc::Fail("unknown button in step '" + word + "' (left or right)");
    }
    step.button = which == "left" ? 0 : 1;
    if (verb == "up") {
      step.kind = Step::Kind::kUp;
      steps.push_back(step);
      return {};
    }
    if (second == std::string::npos || !ParsePair(arg.substr(second + 1), a, b)) {
      return pc::Fail("step '" + word + "' needs a position, as in " + verb + ":" + which + ":X,Y");
    }
    step.kind = verb == "down" ? Step::Kind::kDown : Step::Kind::kClick;
    step.x = static_cast<int>(a);
    step.y = static_cast<int>(b);
    if (verb == "cell") {  // a click on text cell ROW,COL
      step.x = static_cast<int>((b - 1) * 8);
      step.y = static_cast<int>((a - 1) * 8);
    }
    steps.push_back(step);
    return {};
  }
  if (verb == "idle" && ParseInt(arg, a) && a >= 0) {
    step.kind = Step::Kind::kIdle;
    step.count = a;
    steps.push_back(step);
    return {};
  }
  if (word == "screen") {
    step.kind = Step::Kind::kScreen;
    steps.push_back(step);
    return {};
  }
  if (word == "dump" || word == "attrs") {
    step.kind = word == "dump" ? Step::Kind::kDump : Step::Kind::kAttrs;
    steps.push_back(step);
    return {};
  }
  if (verb == "shot" && !arg.empty()) {
    step.kind = Step::Kind::kShot;
    step.file = arg;
    steps.push_back(step);
    return {};
  }
  if (verb == "pixel" && ParsePair(arg, a, b)) {
    step.kind = Step::Kind::kPixel;
    step.x = static_cast<int>(a);
    step.y = static_cast<int>(b);
    steps.push_back(step);
    return {};
  }
  return pc::Fail("unknown step '" + word + "'");
}

HeadlessHost::HeadlessHost(std::vector<Step> steps, std::ostream& out, long max_polls)
    : steps_(std::move(steps)), out_(out), max_polls_(max_polls) {}

std::string HeadlessHost::DumpText(const pc::Machine& machine) {
  std::string text;
  const pc::TextMemory& mem = machine.ActiveText();
  for (int row = 0; row < 25; ++row) {
    for (int col = 0; col < 80; ++col) text += pc::Cp437ToUtf8(mem.Read((row * 80 + col) * 2));
    text += '\n';
  }
  return text;
}

std::string HeadlessHost::DumpAttributes(const pc::Machine& machine) {
  std::string text;
  const pc::TextMemory& mem = machine.ActiveText();
  char hex[3];
  for (int row = 0; row < 25; ++row) {
    for (int col = 0; col < 80; ++col) {
      std::snprintf(hex, sizeof hex, "%02X", mem.Read((row * 80 + col) * 2 + 1));
      text += hex;
    }
    text += '\n';
  }
  return text;
}

bool HeadlessHost::Taken(pc::Machine& machine) const {
  switch (current_.kind) {
    case Step::Kind::kKey:
      return machine.Keys().Empty();
    case Step::Kind::kClick:
    case Step::Kind::kDown:
      return machine.Mouse().PendingPresses(current_.button) == 0;
    case Step::Kind::kIdle:
      return polls_on_step_ >= current_.count;
    default:
      return true;
  }
}

void HeadlessHost::Output(pc::Machine& machine, const Step& step) {
  switch (step.kind) {
    case Step::Kind::kDump:
      if (machine.GraphicsMode()) {
        out_ << "(the screen is in a graphics mode: use shot:FILE or pixel:X,Y)\n";
      } else {
        out_ << DumpText(machine);
      }
      break;
    case Step::Kind::kAttrs:
      out_ << DumpAttributes(machine);
      break;
    case Step::Kind::kShot: {
      Frame frame;
      RenderFrame(machine, frame, true);
      if (auto written = WritePng(step.file, frame.width, frame.height, frame.pixels); !written) {
        out_ << "shot: " << written.Error() << "\n";
      }
      break;
    }
    case Step::Kind::kPixel:
      out_ << machine.Display().Pixel(step.x, step.y) << "\n";
      break;
    case Step::Kind::kScreen:
      out_ << "screen " << (screen_probe_ ? screen_probe_() : 0) << "\n";
      break;
    default:
      break;
  }
  out_.flush();
}

void HeadlessHost::Apply(pc::Machine& machine, const Step& step) {
  pc::MouseDriver& mouse = machine.Mouse();
  switch (step.kind) {
    case Step::Kind::kKey:
      machine.Keys().Push(step.key);
      break;
    case Step::Kind::kMove:
      mouse.HostMove(step.x, step.y);
      break;
    case Step::Kind::kClick:
      mouse.HostPressAt(step.button, step.x, step.y);
      mouse.HostRelease(step.button);
      break;
    case Step::Kind::kDown:
      mouse.HostPressAt(step.button, step.x, step.y);
      break;
    case Step::Kind::kUp:
      mouse.HostRelease(step.button);
      break;
    default:
      break;
  }
}

void HeadlessHost::Poll(pc::Machine& machine) {
  ++polls_;
  // A script sees each beep as a line of its own.
  if (const int beeps = machine.PcSpeaker().TakeBeeps(); beeps > 0) {
    for (int i = 0; i < beeps; ++i) out_ << "beep\n";
    out_.flush();
  }
  if (pending_) {
    ++polls_on_step_;
    if (!Taken(machine)) {
      if (current_.kind != Step::Kind::kIdle && polls_on_step_ > max_polls_) {
        throw StepTimeout{current_.text};
      }
      return;
    }
    // Taken: the next step waits for one more poll, so that the program has finished with
    // what this one gave it (a key and a press read in the same pass stay separate).
    pending_ = false;
    return;
  }
  while (next_ < steps_.size() || Refill()) {
    const Step& step = steps_[next_++];
    last_was_output_ = step.IsOutput();
    if (step.IsOutput()) {
      Output(machine, step);
      continue;
    }
    Apply(machine, step);
    if (step.kind == Step::Kind::kMove || step.kind == Step::Kind::kUp) continue;
    current_ = step;
    pending_ = true;
    polls_on_step_ = 0;
    return;
  }
  if (!stop_when_done_) return;
  FinalDump(machine);
  throw pc::PowerOff{0};
}

bool HeadlessHost::Refill() {
  if (!source_) return false;
  steps_.clear();
  next_ = 0;
  return source_(steps_) && !steps_.empty();
}

void HeadlessHost::FinalDump(pc::Machine& machine) {
  if (final_done_) return;
  final_done_ = true;
  if (last_was_output_) return;
  Step dump;
  dump.kind = Step::Kind::kDump;
  Output(machine, dump);
}

void HeadlessHost::WaitRetraces(pc::Machine& machine, std::uint32_t count) {
  (void)machine;
  (void)count;  // no real screen: retraces cost no time
}

}  // namespace veldo::host
