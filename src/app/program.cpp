// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program.h"

#include "app/screen_keys.h"
#include "pc/colours.h"
#include "screens/wait.h"

namespace veldo::app {

using screens::Next;
using screens::ScreenId;

Program::Program(pc::Machine& machine)
    : kit(machine),
      pages(kit.context, kit.chrome),
      breeds_menu(kit.menu, names, matches),
      breed_page(kit.context, kit.chrome, names, matches),
      advisor(kit, table, names, matches),
      fixed_pages(kit.context, kit.chrome),
      names_list(kit.context, kit.chrome, kit.menu),
      health(kit),
      documents(kit) {}

int Program::Run(const SetupRecord& setup) {
  try {
    Next next;
    try {
      ShowKeys(KeysOnScreen(ScreenId::kNone));
      next = Startup(setup);
    } catch (const screens::Jump& jump) {
      next = jump.next;
    }
    while (next.how != Next::How::kQuit) {
      ++navigations_;
      ShowKeys(KeysOnScreen(next.screen));
      try {
        next = Enter(next);
      } catch (const screens::Jump& jump) {
        next = jump.next;
      }
    }
  } catch (const pc::PowerOff& off) {
    return off.status;
  }
  return 0;
}

Next Program::Startup(const SetupRecord& setup) {
  using namespace pc::colour;
  screens::Context& c = kit.context;
  c.picture_directory = setup.picture_directory;
  c.profile = setup.display_profile;
  c.screen = ScreenId::kNone;
  // The graphics mode is selected before the mouse reset so that the driver sizes its virtual
  // screen for it (640 x 350 rather than the 640 x 200 of text mode).
  if (c.GraphicsProfile()) c.graphics.SetScreenMode(pc::ScreenMode::kEga640x350);
  c.mouse_present = c.mouse.ResetMouse() > 0;
  if (c.GraphicsProfile()) {
    c.graphics.FillBox(0, 0, 640, 350, kLightCyan);
    c.graphics.FillBox(15, 10, 625, 340, kBlue);
  } else {
    c.graphics.SetScreenMode(pc::ScreenMode::kText80x25);
    if (c.profile == 0) {
      c.graphics.SetTextColours(kYellow, kBlue);
    } else {
      c.graphics.SetTextColours(kGrey, kBlack);
    }
    c.graphics.ClearScreen();
    kit.chrome.DrawTextBorder();
    c.video.SetBlinkMode(0);
  }
  kit.chrome.DrawLogoHeader();
  pages.ShowOpeningFact();
  kit.chrome.ShowFooter("Loading Files...");
  names.Load(c.files);
  table.Build();
  kit.chrome.ShowFooter("Press Any Key or CLICK to Continue");
  screens::WaitKeyOrClick(c);
  return Next::Enter(ScreenId::kMainMenu);
}

Next Program::Enter(const Next& next) {
  if (next.how == Next::How::kQuit) return next;
  if (next.how == Next::How::kResume) {
    // The question screen is still under the results list; every other screen resumed is a
    // menu on display.
    if (next.screen == ScreenId::kAdvisor) return advisor.CloseResults();
    return MenuLoop();
  }
  const ScreenId id = next.screen;
  if (catalogue::BreedsMenu::IsGroupList(id)) {
    breeds_menu.ShowGroupList(id);
    return MenuLoop();
  }
  if (const auto& after = screens::RecordOf(id).after) {
    ShowPage(id);
    return *after;
  }
  switch (id) {
    case ScreenId::kMainMenu:
      return ShowMainMenu();
    case ScreenId::kBreedsMenu:
      breeds_menu.ShowBreedsMenu();
      return MenuLoop();
    case ScreenId::kDocumentsMenu:
      documents.ShowDocumentsMenu();
      return MenuLoop();
    case ScreenId::kGuardianData:
    case ScreenId::kBirthCertificate:
    case ScreenId::kHealthRecord:
      return documents.ShowFormIntro(id);
    case ScreenId::kHealthMenu:
    case ScreenId::kNutritionMenu:
    case ScreenId::kUnderstandingMenu:
    case ScreenId::kFactsMenu:
      return ShowMenu(id);
    case ScreenId::kAdvisor:
      return advisor.RunAdvisor();
    case ScreenId::kResults:
      return advisor.ShowResults();
    case ScreenId::kDogNames:
      return names_list.Run();
    case ScreenId::kResourceInfo:
      return fixed_pages.ShowResourceInfo();
    case ScreenId::kMixedBreeds:
      return fixed_pages.ShowMixedBreeds();
    case ScreenId::kHealthWatch:
      return fixed_pages.ShowHealthWatch();
    case ScreenId::kVaccinationChart:
      return fixed_pages.ShowVaccinationChart();
    case ScreenId::kSterilization:
      return fixed_pages.ShowSterilization();
    case ScreenId::kParasites:
      fixed_pages.ShowParasitesIntro();
      return health.RunTopic(id);
    case ScreenId::kBodyCheck:
    case ScreenId::kMedicalProcedures:
    case ScreenId::kFatalDiseases:
      return health.RunTopic(id);
    default:
      return Next::Enter(ScreenId::kMainMenu);
  }
}

Next Program::ShowMainMenu() {
  screens::Context& c = kit.context;
  if (!c.GraphicsProfile()) {
    services::TextVideo::FillCells(
        kit.overlay.TextSave(),
        services::MakeAttribute(c.Pick(pc::colour::kYellow, pc::colour::kGrey),
                                c.Pick(pc::colour::kBlue, pc::colour::kBlack)));
  }
  kit.menu.Open(ScreenId::kMainMenu);
  return MenuLoop();
}

Next Program::ShowMenu(ScreenId id) {
  kit.menu.Open(id);
  return MenuLoop();
}

Next Program::MenuLoop() {
  for (;;) {
    const screens::Menu::Exit exit = kit.menu.InputLoop();
    if (!exit.selected) return exit.next;
    if (auto next = Dispatch(exit.item)) return *next;
  }
}

std::optional<Next> Program::Dispatch(int item) {
  const ScreenId screen = kit.context.screen;
  const screens::ScreenRecord& record = screens::RecordOf(screen);
  if (screen == ScreenId::kResults) {
    // "NO MATCH" names no breed: selecting it goes back to the questions to change them.
    if (matches.count == 0) return Next::Resume(ScreenId::kAdvisor);
    if (item < 1 || item > matches.count) return std::nullopt;
    matches.from_results = true;
    ShowKeys(KeysOnBreedPage());
    return breed_page.ShowBreedPage(matches.list[static_cast<std::size_t>(item)]);
  }
  if (catalogue::BreedsMenu::IsGroupList(screen)) {
    const int group = catalogue::BreedsMenu::GroupOf(screen);
    const int breed = breeds::BreedNames::FirstOfGroup(group) + item - 1;
    if (item < 1 || breed > breeds::BreedNames::LastOfGroup(group)) return std::nullopt;
    ShowKeys(KeysOnBreedPage());
    return breed_page.ShowBreedPage(breed);
  }
  if (item < 1 || item > static_cast<int>(record.items.size())) return std::nullopt;
  const Next& next = record.items[static_cast<std::size_t>(item - 1)].next;
  if (next.screen != ScreenId::kNone) return next;
  // The one item with no screen of its own: the main menu's ten commandments.
  pages.ShowTenCommandments();
  return Next::Enter(ScreenId::kMainMenu);
}

void Program::ShowKeys(const std::string& keys) const {
  if (on_keys) on_keys(keys);
}

void Program::ShowPage(ScreenId id) {
  screens::Context& c = kit.context;
  c.screen = id;
  kit.chrome.DrawTitle();
  if (id >= ScreenId::kEvolution) {
    pages.ShowFactPage(id);
  } else if (id >= ScreenId::kPackBehaviour) {
    pages.ShowBehaviourPage(id);
  } else if (id == ScreenId::kDosAndDonts) {
    pages.ShowDosAndDonts();
  } else if (id == ScreenId::kFoodTypes) {
    pages.ShowFoodTypes();
  } else {
    pages.ShowFeedingPage(id);
  }
  kit.chrome.ShowFooter("Press Any Key or CLICK");
  screens::WaitKeyOrClick(c);
  if (id >= ScreenId::kUnderstandingMenu) c.ShowPointer();
}

}  // namespace veldo::app
