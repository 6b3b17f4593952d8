// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/field_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace veldo::services {
namespace {

std::vector<std::string> Items(const std::string& text) {
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  FieldReader reader(bytes);
  std::vector<std::string> items;
  while (auto item = reader.Next()) {
    items.push_back(*item);
    if (items.size() > text.size() + 1) break;  // every item consumes input
  }
  EXPECT_TRUE(reader.AtEnd()) << text;
  return items;
}

TEST(FieldReader, Items) {
  using V = std::vector<std::string>;
  struct Case {
    std::string text;
    V items;
  };
  const Case cases[] = {
      {"0,\"C:\",0\r\n", {"0", "C:", "0"}},
      {"  a ,\tb\t, c", {"a", "b", "c"}},
      {"\"x,y\",\" padded \"", {"x,y", " padded "}},
      {"\"abc\"junk,d", {"abc", "d"}},
      {"1\r\n2\n3\r4", {"1", "2", "3", "4"}},
      {"1,,3", {"1", "", "3"}},
      // A line that ends with a comma holds an empty item before its line end.
      {"\"Large: 56-69 cm\",\r\n\"next\"", {"Large: 56-69 cm", "", "next"}},
      {"a, \t\nb,\r\n\r\nc", {"a", "", "b", "", "c"}},
      {"\"unterminated", {"unterminated"}},
      {"\"two\r\nlines\"", {"two", "lines\""}},
      {"1\r\n\x1a\r\nrest", {"1"}},
      {"", {}},
      {"\r\n \r\n", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Items(c.text), c.items) << c.text;
}

TEST(ParseInteger16, Cases) {
  struct Case {
    std::string text;
    std::optional<std::int16_t> value;
  };
  const Case cases[] = {
      {"0", 0},      {"-1", -1},       {"+7", 7},
      {" 12 ", 12},  {"32767", 32767}, {"-32768", -32768},
      {"32768", {}}, {"-32769", {}},   {"99999999999999999999", {}},
      {"", {}},      {"-", {}},        {"1x", {}},
      {"1 2", {}},   {"x", {}},        {"--1", {}},
      {"007", 7},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseInteger16(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace veldo::services
