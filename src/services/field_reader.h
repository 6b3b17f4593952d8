// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace veldo::services {

// How a kind of file writes its items. The data files (SETUP.DAT, the breed records, TEN.DAT)
// keep an item on one line and may spread their items over lines at will; the document files
// hold one record a line, written in quotes with nothing escaped.
struct ItemDialect {
  // A quoted item runs to the next double quote, past line ends. Text after its closing quote
  // means the quote was part of the text: the rest of that line is passed over, commas
  // included, so the items after it keep their places. Otherwise a quoted item ends at the line
  // end too, and what follows its closing quote is passed over up to the separator.
  bool quoted_crosses_line_ends = false;
  // Line ends before an item are passed over with the blanks (an empty line holds nothing);
  // otherwise a line end where an item should start ends an empty item.
  bool skip_line_ends_before_item = true;
  // Tabs count as blanks around an unquoted item (otherwise only spaces do).
  bool tabs_are_blanks = true;
};

inline constexpr ItemDialect kDataFileItems{};
inline constexpr ItemDialect kDocumentRecords{.quoted_crosses_line_ends = true,
                                              .skip_line_ends_before_item = false,
                                              .tabs_are_blanks = false};

// Reads the items of a sequential text file as the program writes them: items are separated by
// a comma or a line end (CR LF, or a CR or LF alone); an item may be enclosed in double quotes,
// which are not part of it (a quoted item may hold commas); blanks around an unquoted item are
// dropped. A line that ends with a comma holds an empty item after it. Byte 26 ends the data.
class FieldReader {
 public:
  explicit FieldReader(std::span<const std::uint8_t> bytes, ItemDialect dialect = kDataFileItems)
      : bytes_(bytes), dialect_(dialect) {}
  // The next item, or nothing at the end of the data.
  std::optional<std::string> Next();
  // Whether Next would give nothing.
  bool AtEnd() const;

 private:
  bool End() const { return pos_ >= bytes_.size() || bytes_[pos_] == 26; }
  bool Blank(std::uint8_t c) const { return c == ' ' || (dialect_.tabs_are_blanks && c == '\t'); }
  static bool LineEnd(std::uint8_t c) { return c == '\r' || c == '\n'; }

  std::span<const std::uint8_t> bytes_;
  ItemDialect dialect_;
  std::size_t pos_ = 0;
  // The last item ended at a comma, so a line end now ends an empty item.
  bool after_comma_ = false;
};

// A signed decimal number (optional sign, digits, surrounding spaces allowed) that fits 16 bits.
std::optional<std::int16_t> ParseInteger16(const std::string& text);

}  // namespace veldo::services
