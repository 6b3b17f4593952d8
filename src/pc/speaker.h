// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace veldo::pc {

// The PC's speaker as the program uses it: a short beep. The machine only counts the beeps the
// program sounded; the host plays those it has not played yet when it next polls (a bell in the
// terminal, a tone in the window or the browser, a line in a script's output).
class Speaker {
 public:
  void Beep() { ++pending_; }
  // The beeps sounded since the last call.
  int TakeBeeps() {
    const int n = pending_;
    pending_ = 0;
    return n;
  }

 private:
  int pending_ = 0;
};

}  // namespace veldo::pc
