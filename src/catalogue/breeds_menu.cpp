// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/breeds_menu.h"

namespace veldo::catalogue {

std::string BreedsMenu::GroupItemText(std::string_view name) {
  std::string text = " ";
  text += name;
  if (name.size() < 20) text.append(20 - name.size(), ' ');
  return text;
}

void BreedsMenu::ShowBreedsMenu() {
  matches_.from_results = false;
  menu_.Open(screens::ScreenId::kBreedsMenu);
}

void BreedsMenu::ShowGroupList(screens::ScreenId group) {
  menu_.RecreateItems(49);
  const int g = GroupOf(group);
  const int first = breeds::BreedNames::FirstOfGroup(g);
  for (int n = first; n <= breeds::BreedNames::LastOfGroup(g); ++n) {
    menu_.Item(n - first + 1) = GroupItemText(names_.Name(n));
  }
  menu_.Show(group);
}

}  // namespace veldo::catalogue
