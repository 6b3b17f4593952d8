#include "catalogue/breed_names.h"

#include "content/text_file_loader.h"

namespace veldo::catalogue {

namespace {

constexpr int kGroupFirst[] = {1, 6, 17, 25, 30, 35, 41};
constexpr int kGroupLast[] = {5, 16, 24, 29, 34, 40, 49};

constexpr std::string_view kBreedsMenu[] = {
    "  HERDING DOGS      ", "  WORKING DOGS      ", "  HOUNDS            ", "  SPORTING DOGS     ",
    "  NON-SPORTING DOGS ", "  TERRIERS          ", "  TOY DOGS          ", "  MIXED BREEDS      ",
};

}  // namespace

void BreedNames::LoadBreedNames() {
  shell_.RecreateMenuItems(50);
  int count = 0;
  content::TextFileLoader::Load(shell_.files, "BRNAMES.DAT", shell_.menu_items, count);
  for (int n = 1; n <= 48; ++n) names_[n] = shell_.Item(n);
  names_[49] = "BICHON FRISE";
  shell_.ReleaseMenuItems();
}

std::string_view BreedNames::BreedName(int breed) const {
  if (breed < 1 || breed > 49) return {};
  return names_[breed];
}

int BreedNames::FirstBreed(int state) {
  return state >= 3 && state <= 9 ? kGroupFirst[state - 3] : 0;
}
int BreedNames::LastBreed(int state) {
  return state >= 3 && state <= 9 ? kGroupLast[state - 3] : -1;
}

std::string BreedNames::GroupItemText(std::string_view name) {
  std::string text = " " + std::string(name);
  if (name.size() < 20) text.append(20 - name.size(), ' ');
  return text;
}

void BreedNames::ShowBreedsMenu() {
  shell_.from_results = false;
  shell_.page_number = 1;
  shell_.RecreateMenuItems(50);
  for (int i = 1; i <= 8; ++i) shell_.Item(i) = kBreedsMenu[i - 1];
  shell_.menu_state = 2;
  shell_.DrawTitle();
  shell_.DrawMenu();
}

void BreedNames::ShowGroupList(int state) {
  shell_.menu_state = state;
  shell_.RecreateMenuItems(49);
  const int first = FirstBreed(state);
  for (int n = first; n <= LastBreed(state); ++n) {
    shell_.Item(n - first + 1) = GroupItemText(BreedName(n));
  }
  shell_.DrawTitle();
  shell_.DrawMenu();
}

}  // namespace veldo::catalogue
