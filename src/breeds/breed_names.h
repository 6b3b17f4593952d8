// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "services/file_services.h"

namespace veldo::breeds {

// The display names of breeds 1 to 49 and the seven groups of breed numbers.
class BreedNames {
 public:
  // The name of breed 49, which is not read from the file.
  static constexpr std::string_view kLastBreedName = "BICHON FRISE";
  // Lines 1 to 48 of BRNAMES.DAT; breed 49 is always kLastBreedName.
  void Load(services::FileServices& files);
  // The same from the bytes of a BRNAMES.DAT already read (a missing file gives no bytes).
  void Read(const std::vector<std::uint8_t>& image);
  std::string_view Name(int breed) const;

  // The groups in the order of the breeds menu, 1 herding to 7 toy dogs; each is a range of
  // breed numbers (an empty range, first > last, outside 1 to 7).
  static constexpr int kGroups = 7;
  static int FirstOfGroup(int group);
  static int LastOfGroup(int group);
  static int GroupSize(int group) { return LastOfGroup(group) - FirstOfGroup(group) + 1; }

 private:
  std::array<std::string, 50> names_;
};

}  // namespace veldo::breeds
