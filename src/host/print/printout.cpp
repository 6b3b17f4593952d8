// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/print/printout.h"

#include <algorithm>

#include "pc/cp437.h"

namespace veldo::host {

namespace {

// Turns the bytes sent to a printer into lines of characters with a bold flag for each, and those
// lines into text. ReadPrintout moves a row and column over a growing list of lines and hands each
// printable byte to Strike. Strike and TrimTrailingBlanks resize text and bold together, because
// PrintoutAsText indexes both with one counter.
constexpr std::uint8_t kCr = 13;
constexpr std::uint8_t kLf = 10;
constexpr std::uint8_t kEsc = 27;

void Strike(PrintedLine& line, int column, std::uint8_t character, bool bold) {
  const auto at = static_cast<std::size_t>(column);
  // LF keeps the column, so a line's first character may land at index 5, with five blanks filled
  // in before it.
  if (line.text.size() <= at) {
    line.text.resize(at + 1, ' ');
    line.bold.resize(at + 1, false);
  }
  const char c = static_cast<char>(character);
  if (character == ' ') return;
  // 'A', CR, 'A' ends here with a bold A; a different character replaces the old one and its bold
  // flag.
  if (line.text[at] == c) {
    line.bold[at] = true;
    return;
  }
  line.text[at] = c;
  line.bold[at] = bold;
}

void TrimTrailingBlanks(PrintedLine& line) {
  std::size_t end = line.text.find_last_not_of(' ');
  end = end == std::string::npos ? 0 : end + 1;
  line.text.resize(end);
  line.bold.resize(end);
}

}  // namespace

std::vector<PrintedLine> ReadPrintout(std::span<const std::uint8_t> bytes, int columns) {
  columns = std::max(columns, 1);
  std::vector<PrintedLine> lines(1);
  std::size_t row = 0;
  int column = 0;
  bool bold = false;
  auto next_line = [&] {
    ++row;
    if (lines.size() <= row) lines.resize(row + 1);
  };
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const std::uint8_t b = bytes[i];
    if (b == kCr) {
      column = 0;
    } else if (b == kLf) {
      next_line();
    } else if (b == kEsc) {
      // With other bytes only the ESC is skipped: ESC 'E' still prints an E.
      if (i + 1 < bytes.size() && (bytes[i + 1] == 'G' || bytes[i + 1] == 'H')) {
        bold = bytes[i + 1] == 'G';
        ++i;
      }
    } else if (b >= 32 && b != 127) {
      // Wrapping waits for the next character, so exactly 80 characters followed by CR and LF
      // leave no extra blank line.
      if (column >= columns) {
        next_line();
        column = 0;
      }
      Strike(lines[row], column, b, bold);
      ++column;
    }
  }
  for (PrintedLine& line : lines) TrimTrailingBlanks(line);
  while (!lines.empty() && lines.back().text.empty()) lines.pop_back();
  return lines;
}

std::string PrintoutAsText(const std::vector<PrintedLine>& lines) {
  std::string out;
  for (const PrintedLine& line : lines) {
    for (std::size_t i = 0; i < line.text.size(); ++i) {
      const std::string_view glyph = pc::Cp437ToUtf8(static_cast<std::uint8_t>(line.text[i]));
      out += glyph;
      if (line.bold[i] && line.text[i] != ' ') {
        out += '\b';
        out += glyph;
      }
    }
    out += '\n';
  }
  return out;
}

std::string Cp437TextToUtf8(std::string_view text) {
  std::string out;
  for (const char c : text) out += pc::Cp437ToUtf8(static_cast<std::uint8_t>(c));
  return out;
}

int WidestLine(const std::vector<PrintedLine>& lines) {
  std::size_t widest = 0;
  for (const PrintedLine& line : lines) widest = std::max(widest, line.text.size());
  return static_cast<int>(widest);
}

}  // namespace veldo::host
