// SPDX-License-Identifier: GPL-3.0-or-later
#include "breeds/breed_names.h"

#include <vector>

#include "services/text_file_loader.h"

namespace veldo::breeds {

namespace {

// Both tables are indexed by group - 1 and together cover breeds 1 to 49 without a gap: group 2 is
// breeds 6 to 16.
constexpr int kGroupFirst[] = {1, 6, 17, 25, 30, 35, 41};
constexpr int kGroupLast[] = {5, 16, 24, 29, 34, 40, 49};

}  // namespace

void BreedNames::Load(services::FileServices& files) {
  std::vector<std::uint8_t> image;
  (void)services::ReadItemFile(files, "BRNAMES.DAT", image);
  Read(image);
}

void BreedNames::Read(const std::vector<std::uint8_t>& image) {
  std::vector<std::string> lines(51);
  int count = 0;
  services::TextFileLoader::Split(image, lines, count);
  // Line n belongs to breed n, so slot 0 of both arrays goes unused.
  for (int n = 1; n <= 48; ++n) names_[n] = lines[n];
  names_[49] = kLastBreedName;
}

std::string_view BreedNames::Name(int breed) const {
  if (breed < 1 || breed > 49) return {};
  return names_[breed];
}

int BreedNames::FirstOfGroup(int group) {
  // Outside 1 to 7 the results 0 here and -1 below make GroupSize come to 0: -1 - 0 + 1.
  return group >= 1 && group <= kGroups ? kGroupFirst[group - 1] : 0;
}
int BreedNames::LastOfGroup(int group) {
  return group >= 1 && group <= kGroups ? kGroupLast[group - 1] : -1;
}

}  // namespace veldo::breeds
