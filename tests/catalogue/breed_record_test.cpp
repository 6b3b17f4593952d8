// SPDX-License-Identifier: GPL-3.0-or-later
// The breed page's reading of a record file: nine records of two items, wherever the line ends
// fall, so that every value stays beside its own label.

#include <gtest/gtest.h>

#include <string>

#include "catalogue/breed_page.h"

namespace veldo::catalogue {
namespace {

TEST(BreedRecord, EveryValueKeepsItsLabelWhereverTheLinesEnd) {
  // Record 1 ends its line after the comma (an empty second line), record 2 stands on two
  // lines, record 3 is one unquoted line; the rest are the usual two quoted strings.
  std::string file =
      "\"Large: 56-69 cm\",\r\n"
      "\"Long\"\r\n\"silky\"\r\n"
      "  Black, tan\r\n";
  for (int r = 4; r <= 9; ++r) {
    file += "\"R" + std::to_string(r) + "\",\"S" + std::to_string(r) + "\"\r\n";
  }
  const BreedRecord record = BreedPage::ParseBreedRecord(
      {reinterpret_cast<const std::uint8_t*>(file.data()), file.size()});
  EXPECT_EQ(record[0], (std::pair<std::string, std::string>{"Large: 56-69 cm", ""}));
  EXPECT_EQ(record[1], (std::pair<std::string, std::string>{"Long", "silky"}));
  EXPECT_EQ(record[2], (std::pair<std::string, std::string>{"Black", "tan"}));
  for (int r = 4; r <= 9; ++r) {
    EXPECT_EQ(
        record[static_cast<std::size_t>(r - 1)],
        (std::pair<std::string, std::string>{"R" + std::to_string(r), "S" + std::to_string(r)}))
        << "record " << r;
  }
}

}  // namespace
}  // namespace veldo::catalogue
