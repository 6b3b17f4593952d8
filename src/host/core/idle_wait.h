// SPDX-License-Identifier: GPL-3.0-or-later
// When a host's poll that found nothing to do may wait for input, and for how long.
//
// A program polls in loops that read a key and then the mouse (each read polls first), and it
// acts on what it read only after both. So a poll may wait only when the program has had a
// whole pass with nothing new: the last poll delivered nothing, and the program took nothing
// since. Input the program leaves queued for a whole pass (a loop that reads only the mouse
// while keys wait) bounds the wait instead, so that it neither spins nor stalls.
#pragma once

#include <cstddef>

#include "pc/machine.h"

namespace veldo::host {

class IdleWait {
 public:
  // No wait, the bounded wait, or as long as it takes (-1).
  static constexpr int kNone = 0;

  // At the start of a poll, before it takes input: whether the program took any since the
  // last poll ended (it may act on it before it polls again).
  bool ProgramTook(pc::Machine& machine) const {
    return machine.Keys().Size() < keys_left_ || Presses(machine) < presses_left_;
  }
  // How long a poll that found nothing new may wait: kNone after a delivery or a take,
  // bounded_ms while input waits untaken or the program paces an animation, else -1.
  int Wait(pc::Machine& machine, bool took, bool paced, int bounded_ms) const {
    if (took || delivered_) return kNone;
    if (paced || !machine.Keys().Empty() || Presses(machine) > 0) return bounded_ms;
    return -1;
  }
  // At the end of a poll: whether it delivered anything, and what it left queued.
  void Ended(pc::Machine& machine, bool delivered) {
    delivered_ = delivered;
    keys_left_ = machine.Keys().Size();
    presses_left_ = Presses(machine);
  }

 private:
  static int Presses(pc::Machine& machine) {
    return machine.Mouse().PendingPresses(0) + machine.Mouse().PendingPresses(1);
  }

  bool delivered_ = false;
  std::size_t keys_left_ = 0;
  int presses_left_ = 0;
};

}  // namespace veldo::host
