#pragma once

namespace veldo::shell {

// Where the program goes next. Screens hand this back to the dispatcher at the top instead of
// calling the next screen themselves, so however long the user navigates the stack stays flat.
enum class Screen {
  kQuit,
  kMainMenu,
  kBreedsMenu,
  kGroupList,  // arg: the group's state, 3 to 9
  kHealthMenu,
  kDocumentsMenu,
  kNutritionMenu,
  kUnderstandingMenu,
  kFactsMenu,
  kAdvisor,
  kShowResults,
  kCloseResults,
  kMenuLoop,  // run the shell's input loop for the current state
};

struct Next {
  Screen screen = Screen::kMainMenu;
  int arg = 0;
};

// Thrown from deep inside a screen (ESC during a key-or-click wait) to abandon it and continue
// at the dispatcher with the given screen.
struct Jump {
  Next next;
};

}  // namespace veldo::shell
