// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/print/printout.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace veldo::host {

// Feeds raw printer bytes to ReadPrintout and compares the resulting lines, text and bold columns
// alike, then checks their text form and width. The table gives an expected line as two strings,
// which Line turns into a PrintedLine. PrintTo shows a mismatch in the same form; it stands
// outside the unnamed namespace so that GoogleTest finds it by argument-dependent lookup.
void PrintTo(const PrintedLine& line, std::ostream* out) {
  std::string marks;
  for (const bool b : line.bold) marks += b ? 'B' : ' ';
  *out << "\"" << line.text << "\" bold \"" << marks << "\"";
}

namespace {

std::vector<std::uint8_t> PrinterBytes(std::string_view s) {
  return {s.begin(), s.end()};
}

// A line as text, with a second string marking its bold columns by "B".
struct Expected {
  std::string text;
  std::string bold;
};

PrintedLine Line(const Expected& e) {
  // One flag per byte of text, all plain at first, so a short or empty bold string leaves the
  // remaining columns plain.
  PrintedLine line{e.text, std::vector<bool>(e.text.size(), false)};
  for (std::size_t i = 0; i < e.bold.size() && i < e.text.size(); ++i)
    line.bold[i] = e.bold[i] == 'B';
  return line;
}

TEST(ReadPrintout, TurnsTheBytesIntoTheLinesOnPaper) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<Expected> lines;
  };
  const std::string x81(81, 'x');
  // LF and CR act apart: after AB and a lone LF the column is still 2, so CD lands behind two
  // blanks. Striking * over * makes it bold, while a blank struck over A leaves the A.
  const Case cases[] = {
      {"one line", "   HELLO", {{"   HELLO", ""}}},
      {"LF then CR ends a row", "AB\n\rCD\n\r", {{"AB", ""}, {"CD", ""}}},
      {"LF alone keeps the column", "AB\nCD", {{"AB", ""}, {"  CD", ""}}},
      {"CR alone prints over the same line", "AB\rX", {{"XB", ""}}},
      {"a blank prints nothing over a character", "AB\r  C", {{"ABC", ""}}},
      {"the same character struck twice is bold", "A*\r *", {{"A*", " B"}}},
      {"ESC G and ESC H with their CR print nothing and do not feed",
       "\x1bG\r  * T *\n\r\x1bH\rplain\n\r",
       {{"  * T *", "  B B B"}, {"plain", ""}}},
      {"LF CR LF LF CR LF feeds four lines",
       "A\n\r\n\n\r\nB",
       {{"A", ""}, {"", ""}, {"", ""}, {"", ""}, {"B", ""}}},
      {"LF CR CR LF feeds two lines", "A\n\r\r\nB", {{"A", ""}, {"", ""}, {"B", ""}}},
      {"paper fed before the first character stays", "\n\rA", {{"", ""}, {"A", ""}}},
      {"feeds after the last character are dropped", "A\n\r\n\r\r\n", {{"A", ""}}},
      {"a character past column 80 starts the next line",
       x81,
       {{std::string(80, 'x'), ""}, {"x", ""}}},
      {"other control bytes print nothing",
       std::string("A\tB\f\x00"
                   "C\x7f\x01\x08"
                   "D",
                   11),
       {{"ABCD", ""}}},
      {"an ESC with another letter is dropped, the letter prints", "\x1bXA\x1b", {{"XA", ""}}},
      {"code page 437 letters print as they are", "\x81\xdb", {{"\x81\xdb", ""}}},
      {"nothing sent gives no line", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<PrintedLine> want;
    for (const Expected& e : c.lines) want.push_back(Line(e));
    EXPECT_EQ(ReadPrintout(PrinterBytes(c.bytes)), want);
  }
}

TEST(ReadPrintout, TextJobStrikesBoldCharactersTwiceAndIsUtf8) {
  const auto lines = ReadPrintout(PrinterBytes("\x1bG\r* AB *\n\r\x1bH\r\x81 |\n\r\n\r"));
  // A bold character comes out as character, backspace, character; blanks are written once, and
  // the last empty feed adds no line.
  EXPECT_EQ(PrintoutAsText(lines), "*\b* A\bAB\bB *\b*\n\xc3\xbc |\n");
  // The first line is 14 bytes as text but 6 columns wide, since second strikes do not count.
  EXPECT_EQ(WidestLine(lines), 6);
}

}  // namespace
}  // namespace veldo::host
