// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/terminal/terminal_probe.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "host/terminal/terminal_description.h"

namespace veldo::host {

TerminalFacts ProbeTerminal() {
  TerminalFacts facts;
  facts.present = ::isatty(STDIN_FILENO) != 0 && ::isatty(STDOUT_FILENO) != 0;
  if (!facts.present) return facts;
  winsize ws{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0) {
    facts.columns = ws.ws_col;
    facts.rows = ws.ws_row;
  }
  const char* term = std::getenv("TERM");
  const std::string name = term != nullptr ? term : "";
  const TerminalDescription description = LoadTerminalDescription(name);
  facts.dumb = !CanPlaceCursor(name, description);
  facts.colours = description.colours;
  return facts;
}

}  // namespace veldo::host
