// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "advisor/advisor.h"
#include "app/setup.h"
#include "breeds/breed_names.h"
#include "breeds/breed_table.h"
#include "breeds/matches.h"
#include "catalogue/breed_page.h"
#include "catalogue/breeds_menu.h"
#include "content/fixed_pages.h"
#include "content/names_list.h"
#include "content/pages.h"
#include "documents/documents.h"
#include "health/health.h"
#include "pc/machine.h"
#include "screens/kit.h"
#include "screens/navigation.h"

namespace veldo::app {

// The whole program: the screen kit, the breed data and one object per subsystem, all owned
// here, so several programs can run side by side in one process. The dispatcher is the one
// place that knows every screen.
class Program {
 public:
  explicit Program(pc::Machine& machine);

  // Runs start-up and then the navigation until the user quits or the machine is switched off.
  // Returns the exit status (0 after Q).
  int Run(const SetupRecord& setup);

  screens::Kit kit;
  breeds::BreedNames names;
  breeds::BreedTable table;
  breeds::Matches matches;
  content::Pages pages;
  catalogue::BreedsMenu breeds_menu;
  catalogue::BreedPage breed_page;
  advisor::Advisor advisor;
  content::FixedPages fixed_pages;
  content::NamesList names_list;
  health::Health health;
  documents::Documents documents;

  // Told the keys of the key strip (app/screen_keys.h) each time the person is shown another
  // screen: the browser page dims the keys a screen does not read.
  std::function<void(const std::string& keys)> on_keys;

  // How many screens the dispatcher has entered (for tests of long walks).
  std::uint64_t Navigations() const { return navigations_; }

 private:
  screens::Next Startup(const SetupRecord& setup);
  screens::Next Enter(const screens::Next& next);
  screens::Next ShowMainMenu();
  screens::Next ShowMenu(screens::ScreenId id);
  screens::Next MenuLoop();
  // What a selection in the current menu leads to; nothing when it stays in the menu.
  std::optional<screens::Next> Dispatch(int item);
  void ShowPage(screens::ScreenId id);
  void ShowKeys(const std::string& keys) const;

  std::uint64_t navigations_ = 0;
};

}  // namespace veldo::app
