// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/setup.h"
#include "pc/result.h"

namespace veldo::app {

// What the set-up step found out about where it runs.
struct DisplayFacts {
  bool terminal = false;           // standard input and output are a terminal
  bool dumb_terminal = false;      // one that cannot place text ($TERM unset, "dumb", unknown)
  int columns = 0, rows = 0;       // the terminal's size, when known
  int colours = 0;                 // colours the terminal declares
  bool graphical_display = false;  // a window can be opened
  bool window_installed = true;    // the window module is installed (its own package)
};

// One display profile as the set-up step offers it.
struct ProfileChoice {
  int profile = 0;
  std::string name;    // "colour text, in this terminal"
  std::string reason;  // why it does not work here; empty when it does
};

// The four profiles in the order offered, each with why it would not work here.
std::vector<ProfileChoice> ProfileChoices(const DisplayFacts& facts);

// The profile suggested when nothing is chosen yet: colour text in a colour terminal of the
// size, else a graphics window where there is a display, else monochrome text.
int SuggestedProfile(const DisplayFacts& facts);

// SETUP.DAT's text for a record: the three items separated by commas, with CR LF.
std::string FormatSetup(const SetupRecord& setup);

// Writes SETUP.DAT into the directory under a temporary name and renames it into place, so the
// file is whole or not there; a failure leaves any earlier SETUP.DAT untouched.
pc::Result<> WriteSetup(const std::string& directory, const SetupRecord& setup);

// Asks on one screen which display to use: the profiles that work here with a number each, those
// that do not with the reason, the current choice (when there is one), then one line of answer.
// ENTER keeps the current choice (or takes the suggested one); Q, or the end of input, leaves
// without a choice. A wrong answer is told and asked again.
std::optional<int> AskProfile(std::istream& in, std::ostream& out, const DisplayFacts& facts,
                              const std::string& directory, std::optional<int> current);

}  // namespace veldo::app

namespace veldo::app {

// The set-up command. Without a profile it asks (AskProfile) and needs a terminal; with one it
// writes without asking. `base` gives the first two items to keep (those of the current
// SETUP.DAT, else the shipped one), `current` the profile chosen now, if any. Messages go to
// out; returns the exit status: 0 written or nothing to do, 1 left without a choice, 2 an error.
int RunSetupCommand(const std::string& directory, const SetupRecord& base,
                    std::optional<int> current, std::optional<int> profile,
                    const DisplayFacts& facts, std::istream& in, std::ostream& out);

}  // namespace veldo::app
