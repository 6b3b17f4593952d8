// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the terminal's input decoder as a terminal sends them: keys, escape
// sequences, mouse reports, pasted text, sequences cut in two. The first byte chooses where the
// input is cut into reads and whether a read comes after the escape delay. The decoder must give
// the same events however the bytes are cut as long as no delay runs out, decide everything once
// the delay has passed, and hand the PC only valid keys and positions inside the driver's limits.

#include <cstdint>
#include <string_view>
#include <vector>

#include "host/terminal/input_decoder.h"
#include "pc/keyboard.h"
#include "pc/mouse_driver.h"

namespace {

using veldo::host::InputDecoder;
using veldo::host::InputEvent;

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// Decodes bytes in reads of the given length (0: all at once), at one moment, then flushes.
std::vector<InputEvent> Decode(std::string_view bytes, std::size_t read,
                               InputDecoder::Clock::time_point at) {
  InputDecoder decoder;
  std::vector<InputEvent> events;
  if (read == 0) read = bytes.size() + 1;
  for (std::size_t i = 0; i < bytes.size(); i += read)
    decoder.Feed(bytes.substr(i, read), at, events);
  Check(decoder.TimeUntilFlush(at) <= decoder.EscapeDelay());
  decoder.Flush(at + decoder.EscapeDelay(), events);
  Check(!decoder.Pending());
  return events;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t control = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const InputDecoder::Clock::time_point start{};

  const std::vector<InputEvent> whole = Decode(bytes, 0, start);
  const std::vector<InputEvent> cut = Decode(bytes, 1 + control % 7, start);
  Check(whole == cut);

  // Reads with the delay running out between some of them: what the decoder makes of them is
  // another matter, but it must stay sound.
  InputDecoder decoder;
  std::vector<InputEvent> events;
  auto now = start;
  std::size_t i = 0;
  for (std::size_t n = 0; i < bytes.size(); ++n) {
    const std::size_t read = 1 + (control >> 4) % 5 + n % 3;
    decoder.Feed(bytes.substr(i, read), now, events);
    i += read;
    if (((control >> n % 8) & 1) != 0) now += decoder.EscapeDelay();
  }
  decoder.Flush(now + decoder.EscapeDelay(), events);
  Check(!decoder.Pending());

  veldo::pc::Keyboard keys;
  veldo::pc::MouseDriver mouse;
  mouse.Install(2);
  mouse.SetHorizontalLimits(8, 623);
  mouse.SetVerticalLimits(8, 183);
  for (const std::vector<InputEvent>* list :
       {&whole, static_cast<const std::vector<InputEvent>*>(&events)}) {
    for (const InputEvent& e : *list) {
      if (e.type == InputEvent::Type::kChar) Check(e.code != 0);
      if (e.type == InputEvent::Type::kExtended) Check(e.code != 0);
      veldo::host::DeliverInput(e, keys, &mouse, control % 3, control % 5);
      Check(mouse.WithinLimits(mouse.X(), mouse.Y()));
      Check(mouse.PendingPresses(0) >= 0 && mouse.PendingPresses(1) >= 0);
    }
  }
  while (!keys.Empty()) {
    const std::string key = keys.Take();
    Check(key.size() == 1 ? key[0] != 0 : key.size() == 2 && key[0] == 0);
  }
  return 0;
}
