// SPDX-License-Identifier: GPL-3.0-or-later
#include "pc/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veldo::pc {
namespace {

TEST(Utf8, DecodesTheFirstCharacterOrSaysWhyNot) {
  using Kind = Utf8Char::Kind;
  struct Case {
    std::string bytes;
    Utf8Char want;
  };
  const std::vector<Case> cases = {
      {"a", {Kind::kCodePoint, U'a', 1}},
      {std::string(1, '\0'), {Kind::kCodePoint, 0, 1}},
      {"\xC3\xA9x", {Kind::kCodePoint, 0xE9, 2}},
      {"\xE2\x82\xAC", {Kind::kCodePoint, 0x20AC, 3}},
      {"\xF0\x9F\x90\x95", {Kind::kCodePoint, 0x1F415, 4}},
      {"\xF4\x8F\xBF\xBF", {Kind::kCodePoint, 0x10FFFF, 4}},
      {"\xEF\xBF\xBF", {Kind::kCodePoint, 0xFFFF, 3}},
      // Cut short: the rest may still come.
      {"\xC3", {Kind::kIncomplete, 0, 0}},
      {"\xE2\x82", {Kind::kIncomplete, 0, 0}},
      {"\xF0\x9F\x90", {Kind::kIncomplete, 0, 0}},
      // Bytes that start no character.
      {"\x80", {Kind::kInvalid, 0, 1}},
      {"\xBF\x80", {Kind::kInvalid, 0, 1}},
      {"\xC0\x80", {Kind::kInvalid, 0, 1}},  // overlong NUL
      {"\xC1\xBF", {Kind::kInvalid, 0, 1}},
      {"\xF5\x80\x80\x80", {Kind::kInvalid, 0, 1}},
      {"\xFF", {Kind::kInvalid, 0, 1}},
      // Overlong forms, surrogates and values past the last code point, refused whole.
      {"\xE0\x80\xAF", {Kind::kInvalid, 0, 3}},
      {"\xF0\x8F\xBF\xBF", {Kind::kInvalid, 0, 4}},
      {"\xED\xA0\x80", {Kind::kInvalid, 0, 3}},
      {"\xED\xBF\xBF", {Kind::kInvalid, 0, 3}},
      {"\xF4\x90\x80\x80", {Kind::kInvalid, 0, 4}},
      // Broken off by a byte that cannot continue it: that byte starts the next character.
      {"\xC3"
       "a",
       {Kind::kInvalid, 0, 1}},
      {"\xE2\x82"
       "a",
       {Kind::kInvalid, 0, 2}},
      {"\xF0\x9F\x90\x1B", {Kind::kInvalid, 0, 3}},
  };
  for (const Case& c : cases) {
    const Utf8Char got = DecodeUtf8(c.bytes);
    EXPECT_EQ(got.kind, c.want.kind) << ::testing::PrintToString(c.bytes);
    EXPECT_EQ(got.code_point, c.want.code_point) << ::testing::PrintToString(c.bytes);
    EXPECT_EQ(got.length, c.want.length) << ::testing::PrintToString(c.bytes);
  }
}

TEST(Utf8, EveryCodePointRoundTrips) {
  for (char32_t u = 0; u <= 0x10FFFF; ++u) {
    if (u >= 0xD800 && u <= 0xDFFF) continue;
    std::string s;
    if (u < 0x80) {
      s = {static_cast<char>(u)};
    } else if (u < 0x800) {
      s = {static_cast<char>(0xC0 | (u >> 6)), static_cast<char>(0x80 | (u & 0x3F))};
    } else if (u < 0x10000) {
      s = {static_cast<char>(0xE0 | (u >> 12)), static_cast<char>(0x80 | ((u >> 6) & 0x3F)),
           static_cast<char>(0x80 | (u & 0x3F))};
    } else {
      s = {static_cast<char>(0xF0 | (u >> 18)), static_cast<char>(0x80 | ((u >> 12) & 0x3F)),
           static_cast<char>(0x80 | ((u >> 6) & 0x3F)), static_cast<char>(0x80 | (u & 0x3F))};
    }
    const Utf8Char got = DecodeUtf8(s);
    ASSERT_EQ(got.kind, Utf8Char::Kind::kCodePoint) << std::hex << +u;
    ASSERT_EQ(got.code_point, u);
    ASSERT_EQ(got.length, s.size());
  }
}

}  // namespace
}  // namespace veldo::pc
