// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace veldo::pc {

class Machine;

// Thrown out of a poll when the machine is switched off: the user closed the window, the input
// ended or a signal asked the program to stop. It unwinds the program to its top.
struct PowerOff {
  int status = 0;
};

// What shows the emulated PC on a real device and feeds it real input.
class Host {
 public:
  virtual ~Host() = default;
  // Called whenever the program polls for input: take pending input into the keyboard queue and
  // the mouse driver, and present the screen if it changed. When the program has had a whole
  // pass with nothing new, a host blocks until input, a resize or a signal arrives (or, while
  // the program paces an animation or leaves input untaken, for a bounded time), so that an
  // idle program costs no CPU.
  virtual void Poll(Machine& machine) = 0;
  // Called when the program waits for n display retraces (one count is one scan line,
  // Machine::kScanLineNs).
  virtual void WaitRetraces(Machine& machine, std::uint32_t count) = 0;
};

}  // namespace veldo::pc
