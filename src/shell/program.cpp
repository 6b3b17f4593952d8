#include "shell/program.h"

#include <array>

namespace veldo::shell {

namespace {

constexpr std::array<std::string_view, 7> kHealthMenu = {
    " 6-POINT BODY CHECK       ", " HEALTH WATCH             ", " BASIC MEDICAL PROCEDURES ",
    " VACCINATION CHART        ", " FATAL DISEASES           ", " PARASITES                ",
    " STERILIZATION            ",
};
constexpr std::array<std::string_view, 3> kDocumentsMenu = {
    " GUARDIAN DATA ", " BIRTH CERTIFICATE ", " HEALTH RECORDS "};
constexpr std::array<std::string_view, 4> kNutritionMenu = {
    " FEEDING           ", " BASIC RULES       ", " DO's AND DON'T's  ", " TYPES OF DOG FOOD "};
constexpr std::array<std::string_view, 4> kUnderstandingMenu = {
    " PACK BEHAVIOR     ", " A DOGS SENSES     ", " BODY LANGUAGE     ", " VOCAL LANGUAGE    "};
constexpr std::array<std::string_view, 5> kFactsMenu = {
    " EVOLUTION OF THE DOG        ", " WHAT DOGS DO FOR OUR HEALTH ",
    " FAMOUS DOGS IN HISTORY      ", " HOLLYWOOD DOGS              ",
    " DOG TRIVIA                  "};

}  // namespace

Program::Program(pc::Machine& machine)
    : shell(machine), pages(shell), names(shell), advisor(shell, names) {}

int Program::Run(const SetupRecord& setup) {
  try {
    Next next;
    try {
      next = Startup(setup);
    } catch (const Jump& jump) {
      next = jump.next;
    }
    while (next.screen != Screen::kQuit) {
      ++navigations_;
      try {
        next = Enter(next);
      } catch (const Jump& jump) {
        next = jump.next;
      }
    }
  } catch (const pc::PowerOff& off) {
    return off.status;
  }
  return 0;
}

Next Program::Startup(const SetupRecord& setup) {
  Shell& s = shell;
  s.picture_directory = setup.picture_directory;
  s.profile = setup.display_profile;
  s.menu_state = 0;
  // The graphics mode is selected before the mouse reset so that the driver sizes its virtual
  // screen for it (640 x 350 rather than the 640 x 200 of text mode).
  if (s.GraphicsProfile()) s.graphics.SetScreenMode(pc::ScreenMode::kEga640x350);
  s.mouse_present = s.mouse.ResetMouse() > 0;
  if (s.GraphicsProfile()) {
    s.screen_rows = s.profile == 2 ? 30 : 25;
    s.graphics.FillBox(0, 0, 640, 350, 11);
    s.graphics.FillBox(15, 10, 625, 340, 1);
  } else {
    s.graphics.SetScreenMode(pc::ScreenMode::kText80x25);
    s.screen_rows = 25;
    if (s.profile == 0) {
      s.graphics.SetTextColours(14, 1);
    } else {
      s.graphics.SetTextColours(7, 0);
    }
    s.graphics.ClearScreen();
    s.DrawTextBorder();
    s.video.SetBlinkMode(0);
  }
  s.DrawLogoHeader();
  pages.ShowOpeningFact();
  s.ShowFooter("Loading Files...");
  names.LoadBreedNames();
  s.page_number = 1;
  advisor.table.Build();
  s.ShowFooter("Press Any Key or CLICK to Continue");
  s.WaitKeyOrClick();
  return {Screen::kMainMenu};
}

Next Program::Enter(const Next& next) {
  switch (next.screen) {
    case Screen::kQuit:
      return next;
    case Screen::kMainMenu:
      return ShowMainMenu();
    case Screen::kBreedsMenu:
      names.ShowBreedsMenu();
      return MenuLoop();
    case Screen::kGroupList:
      names.ShowGroupList(next.arg);
      return MenuLoop();
    case Screen::kHealthMenu:
      return ShowMenu(14);
    case Screen::kDocumentsMenu:
      return ShowMenu(22);
    case Screen::kNutritionMenu:
      return ShowMenu(26);
    case Screen::kUnderstandingMenu:
      return ShowMenu(31);
    case Screen::kFactsMenu:
      return ShowMenu(36);
    case Screen::kAdvisor:
      return advisor.RunAdvisor();
    case Screen::kShowResults:
      return advisor.ShowResults();
    case Screen::kCloseResults:
      return advisor.CloseResults();
    case Screen::kMenuLoop:
      return MenuLoop();
  }
  return {Screen::kMainMenu};
}

Next Program::ShowMainMenu() {
  Shell& s = shell;
  s.page_number = 1;
  s.RecreateMenuItems(50);
  if (!s.GraphicsProfile()) {
    services::TextVideo::FillCells(s.text_save,
                                   services::MakeAttribute(s.Pick(14, 7), s.Pick(1, 0)));
  }
  for (int i = 1; i <= 10; ++i) s.Item(i) = kMainMenuItems[i - 1];
  s.menu_state = 1;
  s.DrawTitle();
  s.DrawMenu();
  return MenuLoop();
}

Next Program::ShowMenu(int state) {
  Shell& s = shell;
  s.RecreateMenuItems(50);
  auto fill = [&](const auto& items) {
    for (std::size_t i = 0; i < items.size(); ++i) s.Item(static_cast<int>(i) + 1) = items[i];
  };
  switch (state) {
    case 14:
      fill(kHealthMenu);
      break;
    case 22:
      fill(kDocumentsMenu);
      break;
    case 26:
      fill(kNutritionMenu);
      break;
    case 31:
      fill(kUnderstandingMenu);
      break;
    default:
      fill(kFactsMenu);
      break;
  }
  s.menu_state = state;
  s.DrawTitle();
  s.DrawMenu();
  if (state == 22) s.ShowPointer();
  return MenuLoop();
}

Next Program::MenuLoop() {
  for (;;) {
    const Shell::LoopExit exit = shell.InputLoop();
    if (!exit.selected) return exit.next;
    if (auto next = Dispatch()) return *next;
  }
}

std::optional<Next> Program::Dispatch() {
  Shell& s = shell;
  s.pointer_highlight = false;
  const int item = s.selected_item;
  switch (s.menu_state) {
    case 1:
      switch (item) {
        case 1:
          pages.ShowTenCommandments();
          return Next{Screen::kMainMenu};
        case 2:
          return Next{Screen::kAdvisor};
        case 3:
          return Next{Screen::kBreedsMenu};
        case 5:
          return Next{Screen::kHealthMenu};
        case 6:
          return Next{Screen::kDocumentsMenu};
        case 7:
          return Next{Screen::kNutritionMenu};
        case 8:
          return Next{Screen::kUnderstandingMenu};
        case 9:
          return Next{Screen::kFactsMenu};
        default:
          return std::nullopt;  // names list and resource page are not part of this build
      }
    case 2:
      if (item >= 1 && item <= 7) return Next{Screen::kGroupList, item + 2};
      return std::nullopt;
    case 11:
      // "NO MATCH" names no breed: selecting it goes back to the questions to change them.
      if (advisor.matches.count == 0) return Next{Screen::kCloseResults};
      return std::nullopt;
    case 26:
    case 31:
    case 36: {
      // The pages of these menus carry the menu's state plus the item number, and go back to
      // the menu afterwards.
      const int menu = s.menu_state;
      if (item < 1 || item > (menu == 36 ? 5 : 4)) return std::nullopt;
      ShowPage(menu + item);
      if (menu == 26) return Next{Screen::kNutritionMenu};
      return Next{menu == 31 ? Screen::kUnderstandingMenu : Screen::kFactsMenu};
    }
    default:
      return std::nullopt;
  }
}

Next Program::ShowPage(int state) {
  Shell& s = shell;
  s.menu_state = state;
  s.DrawTitle();
  if (state >= 37) {
    pages.ShowFactPage(state);
  } else if (state >= 32) {
    pages.ShowBehaviourPage(state);
  } else if (state == 29) {
    pages.ShowDosAndDonts();
  } else if (state == 30) {
    pages.ShowFoodTypes();
  } else {
    pages.ShowFeedingPage(state);
  }
  s.ShowFooter("Press Any Key or CLICK");
  s.WaitKeyOrClick();
  if (state >= 31) s.ShowPointer();
  return {Screen::kMenuLoop};
}

}  // namespace veldo::shell
