// SPDX-License-Identifier: GPL-3.0-or-later
// The pacing every host with a real screen shares: presents at most once a display refresh, the
// retrace clock's time kept in total though the program waits in tiny steps, and (idle_wait.h)
// when a quiet poll may wait for input.
//
// Nothing here reads a clock: each host passes its own time in nanoseconds (SteadyNanoseconds
// for the real ones), so the same rules run against a real clock, the browser's and a test's.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <utility>

#include "host/core/idle_wait.h"
#include "pc/machine.h"

namespace veldo::host {

// The steady clock of the machine the program runs on, in nanoseconds.
inline std::int64_t SteadyNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

class Pacing {
 public:
  // Presents are spaced at least this far apart, so a program that draws in many small steps
  // costs one picture per display refresh, not one per step.
  static constexpr std::int64_t kPresentIntervalNs = 16'000'000;
  // Retrace waits shorter than this add up rather than go to a sleep or a timer.
  static constexpr std::int64_t kMinimumWaitNs = 1'000'000;
  // How far the retrace clock may run behind after an overlong sleep or present; the following
  // waits are shortened to catch up, but never by more than one frame.
  static constexpr std::int64_t kMaxRetraceCreditNs = kPresentIntervalNs;
  // How long a quiet poll waits for input while the program paces an animation with retraces
  // or leaves input untaken (IdleWait's bounded wait): its pacing, not input, decides when it
  // goes on. Also the longest single sleep of a retrace wait in the window.
  static constexpr int kBoundedWaitMs = 10;

  // Whether a changed screen may be presented at `now`, and that it was.
  bool PresentDue(std::int64_t now) const { return now - last_present_ >= kPresentIntervalNs; }
  void Presented(std::int64_t now) { last_present_ = now; }
  // How long from `now` until a present falls due; zero when it is.
  std::int64_t UntilPresent(std::int64_t now) const {
    return std::max<std::int64_t>(0, last_present_ + kPresentIntervalNs - now);
  }

  // The program waits for count retraces, asked at `start`: adds their time to what is owed and
  // returns how long to wait now, from `now` (zero: not yet worth a wait). Once waited, the host
  // reports the time the whole call took with RetracesWaited.
  std::int64_t RetraceWait(std::uint32_t count, std::int64_t start, std::int64_t now) {
    paced_ = true;
    retrace_debt_ += static_cast<std::int64_t>(count) * pc::Machine::kScanLineNs;
    if (retrace_debt_ < kMinimumWaitNs) return 0;
    waiting_ = true;
    return std::max<std::int64_t>(0, start + retrace_debt_ - now);
  }
  void RetracesWaited(std::int64_t elapsed) {
    if (!std::exchange(waiting_, false)) return;
    retrace_debt_ = std::max(retrace_debt_ - elapsed, -kMaxRetraceCreditNs);
  }
  // Whether the program paced itself with retraces since the last call: it is animating.
  bool TakePaced() { return std::exchange(paced_, false); }

  // What a poll does once it has taken the input there was (had_events), `took` being what
  // IdleWait::ProgramTook said at its start and `dirty` whether the screen shown is out of
  // date: kPresentNow when a present is due; IdleWait::kNone when it goes straight back; else
  // how many milliseconds it may wait for input (-1: as long as it takes), a present still due
  // bounding the wait.
  static constexpr int kPresentNow = -2;
  int AfterInput(pc::Machine& machine, bool took, bool had_events, bool dirty, std::int64_t now) {
    const bool paced = TakePaced();
    if (dirty && PresentDue(now)) return kPresentNow;
    const int wait =
        had_events ? IdleWait::kNone : idle_.Wait(machine, took, paced, kBoundedWaitMs);
    if (wait == IdleWait::kNone || !dirty) return wait;
    const std::int64_t due_ms = (UntilPresent(now) + 999'999) / 1'000'000;
    const int bound = wait < 0 ? static_cast<int>(kPresentIntervalNs / 1'000'000) : wait;
    return static_cast<int>(std::clamp<std::int64_t>(due_ms, 1, bound));
  }

  IdleWait& Idle() { return idle_; }

 private:
  std::int64_t last_present_ = INT64_MIN / 2;
  std::int64_t retrace_debt_ = 0;
  bool waiting_ = false;
  bool paced_ = false;
  IdleWait idle_;
};

}  // namespace veldo::host
