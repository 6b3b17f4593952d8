// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/field_reader.h"

#include <cctype>

namespace veldo::services {

// Cuts a run of bytes into text items, one per call, and turns such text into 16-bit integers.
// Next moves pos_ past an item and its separator, and leaves after_comma_ to tell the following
// call whether a line end there closes an empty item. AtEnd runs Next on a copy, so asking moves
// nothing in the reader itself.
bool FieldReader::AtEnd() const {
  FieldReader ahead = *this;
  return !ahead.Next();
}

std::optional<std::string> FieldReader::Next() {
  // Blanks before an item, and line ends where the dialect passes them over; a line end right
  // after a comma ends the empty item between them.
  for (;;) {
    while (!End() && Blank(bytes_[pos_])) ++pos_;
    if (End() || !LineEnd(bytes_[pos_]) || !dialect_.skip_line_ends_before_item || after_comma_) {
      break;
    }
    ++pos_;
  }
  after_comma_ = false;
  // Data that stops right after a comma holds no further item: "a," gives a and then nothing,
  // while "a," and a line end give a and an empty item.
  if (End()) return std::nullopt;
  std::string item;
  if (bytes_[pos_] == '"') {
    ++pos_;
    const bool crosses = dialect_.quoted_crosses_line_ends;
    while (!End() && bytes_[pos_] != '"' && (crosses || !LineEnd(bytes_[pos_]))) {
      item.push_back(static_cast<char>(bytes_[pos_++]));
    }
    if (!End() && bytes_[pos_] == '"') ++pos_;
    // Anything up to the separator after the closing quote is dropped.
    bool stray = false;
    while (!End() && !LineEnd(bytes_[pos_]) && (stray || bytes_[pos_] != ',')) {
      // With crosses set, "ab"c,d gives ab and drops c,d whole, because c turns the comma after it
      // into plain text.
      if (crosses && bytes_[pos_] != ' ') stray = true;
      ++pos_;
    }
  } else {
    while (!End() && bytes_[pos_] != ',' && !LineEnd(bytes_[pos_])) {
      item.push_back(static_cast<char>(bytes_[pos_++]));
    }
    while (!item.empty() && Blank(static_cast<std::uint8_t>(item.back()))) item.pop_back();
  }
  if (End()) return item;
  if (bytes_[pos_] == ',') {
    ++pos_;
    after_comma_ = true;
  } else if (bytes_[pos_] == '\r') {
    ++pos_;
    if (!End() && bytes_[pos_] == '\n') ++pos_;
  } else if (bytes_[pos_] == '\n') {
    ++pos_;
  }
  return item;
}

std::optional<std::int16_t> ParseInteger16(const std::string& text) {
  std::size_t p = 0;
  while (p < text.size() && text[p] == ' ') ++p;
  int sign = 1;
  if (p < text.size() && (text[p] == '+' || text[p] == '-')) {
    sign = text[p] == '-' ? -1 : 1;
    ++p;
  }
  if (p >= text.size() || !std::isdigit(static_cast<unsigned char>(text[p]))) return std::nullopt;
  long value = 0;
  while (p < text.size() && std::isdigit(static_cast<unsigned char>(text[p]))) {
    value = value * 10 + (text[p] - '0');
    // Testing at each digit keeps value from overflowing on long input. 32768 must pass here
    // because the sign comes later: -32768 is accepted, and 32768 fails the range test below.
    if (value > 32768) return std::nullopt;
    ++p;
  }
  while (p < text.size() && text[p] == ' ') ++p;
  if (p != text.size()) return std::nullopt;
  value *= sign;
  if (value < -32768 || value > 32767) return std::nullopt;
  return static_cast<std::int16_t>(value);
}

}  // namespace veldo::services
