// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/setup.h"

#include <string>
#include <string_view>
#include <vector>

#include "services/field_reader.h"
#include "services/file_services.h"

namespace veldo::app {
namespace {

// An item as a message shows it: in double quotes, every byte that is not printable ASCII
// written as \xNN (so the file cannot steer the terminal the message goes to), and cut after
// 40 bytes.
std::string Quoted(std::string_view item) {
  constexpr std::size_t kShown = 40;
  std::string out = "\"";
  for (std::size_t i = 0; i < item.size() && i < kShown; ++i) {
    const auto b = static_cast<unsigned char>(item[i]);
    if (b < 0x20 || b >= 0x7F) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else if (b == '\\' || b == '"') {
      out += '\\';
      out += static_cast<char>(b);
    } else {
      out += static_cast<char>(b);
    }
  }
  if (item.size() > kShown) out += "...";
  return out + "\"";
}

}  // namespace

pc::Result<SetupRecord> ReadSetup(pc::Disk& disk) {
  // Far more than three items ever need.
  constexpr std::size_t kLongest = 65536;
  services::FileServices files(disk);
  const pc::Result<std::vector<std::uint8_t>> read = files.ReadFile("SETUP.DAT", kLongest);
  if (!read) return pc::Fail("SETUP.DAT: " + read.Error());
  const std::vector<std::uint8_t>& bytes = *read;

  services::FieldReader reader(bytes);
  const auto reserved = reader.Next();
  const auto directory = reader.Next();
  const auto profile = reader.Next();
  if (!reserved || !directory || !profile) {
    return pc::Fail(
        "SETUP.DAT: expected three items (a number, the picture directory, the display "
        "profile)");
  }
  const auto reserved_value = services::ParseInteger16(*reserved);
  if (!reserved_value) {
    return pc::Fail("SETUP.DAT: item 1 is not a number: " + Quoted(*reserved));
  }
  const auto profile_value = services::ParseInteger16(*profile);
  if (!profile_value) {
    return pc::Fail("SETUP.DAT: item 3 (display profile) is not a number: " + Quoted(*profile));
  }
  if (!ValidProfile(*profile_value)) {
    return pc::Fail("SETUP.DAT: display profile " + std::to_string(*profile_value) +
                    " is not one of -1 (monochrome), 0 (colour text), 1 (EGA), 2 (VGA)");
  }
  return SetupRecord{*reserved_value, *directory, *profile_value};
}

std::optional<int> ParseProfile(std::string_view text) {
  // A profile is written as a plain number: one digit, after a minus for the monochrome one.
  static_assert(kFirstProfile >= -9 && kLastProfile <= 9);
  const bool minus = text.starts_with('-');
  if (minus) text.remove_prefix(1);
  if (text.size() != 1 || text[0] < '0' || text[0] > '9') return std::nullopt;
  const int profile = minus ? '0' - text[0] : text[0] - '0';
  if ((minus && profile == 0) || profile < kFirstProfile || profile > kLastProfile) {
    return std::nullopt;
  }
  return profile;
}

}  // namespace veldo::app
