// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "breeds/breed_names.h"
#include "breeds/matches.h"
#include "screens/menu.h"

namespace veldo::catalogue {

// The breeds menu and its seven group lists of breed names.
class BreedsMenu {
 public:
  BreedsMenu(screens::Menu& menu, const breeds::BreedNames& names, breeds::Matches& matches)
      : menu_(menu), names_(names), matches_(matches) {}

  // Fill the items and draw title and menu; the menu loop runs afterwards.
  void ShowBreedsMenu();
  void ShowGroupList(screens::ScreenId group);

  // The group (1 to 7) of a group list's screen.
  static int GroupOf(screens::ScreenId id) {
    return screens::Number(id) - screens::Number(screens::ScreenId::kHerdingDogs) + 1;
  }
  static bool IsGroupList(screens::ScreenId id) {
    const int group = GroupOf(id);
    return group >= 1 && group <= breeds::BreedNames::kGroups;
  }
  // One blank, the name, and blanks up to 20 characters for the name part.
  static std::string GroupItemText(std::string_view name);

 private:
  screens::Menu& menu_;
  const breeds::BreedNames& names_;
  breeds::Matches& matches_;
};

}  // namespace veldo::catalogue
