// SPDX-License-Identifier: GPL-3.0-or-later
// What a printout's bytes put on paper: lines of characters, some of them double-struck.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace veldo::host {

// One printed line: text[i] is the code page 437 character in column i + 1 (blank where nothing
// was printed), bold[i] whether it was double-struck. Trailing blanks are dropped.
struct PrintedLine {
  std::string text;
  std::vector<bool> bold;

  bool operator==(const PrintedLine&) const = default;
};

// The columns of the printer's line: a character that would print past them starts the next
// line, as a printer does when its line buffer is full.
inline constexpr int kPrinterColumns = 80;

// Reads the bytes as the printer does: CR returns to column 1, LF advances the paper one line,
// ESC "G" switches double-strike on and ESC "H" off. Every other byte from 32 up prints one
// character and moves one column on; any other control byte (and an ESC not followed by "G" or
// "H") prints nothing. Printing over a column that already holds a character keeps the later
// character; a blank prints nothing over it, and the same character struck twice is bold.
// Blank lines after the last printed character are dropped.
std::vector<PrintedLine> ReadPrintout(std::span<const std::uint8_t> bytes,
                                      int columns = kPrinterColumns);

// The lines as a text job for a print spooler: UTF-8, one "\n" after each line, and each bold
// character struck twice with a backspace between (the overstrike that text print filters turn
// into bold type).
std::string PrintoutAsText(const std::vector<PrintedLine>& lines);

// The code page 437 text in UTF-8.
std::string Cp437TextToUtf8(std::string_view text);

// The width in columns of the longest line.
int WidestLine(const std::vector<PrintedLine>& lines);

}  // namespace veldo::host
