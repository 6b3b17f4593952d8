#pragma once

#include <optional>

#include "advisor/advisor.h"
#include "catalogue/breed_names.h"
#include "content/pages.h"
#include "pc/machine.h"
#include "shell/navigation.h"
#include "shell/shell.h"

namespace veldo::shell {

// The whole program: one object per subsystem, all owned here, so several programs can run
// side by side in one process.
class Program {
 public:
  explicit Program(pc::Machine& machine);

  // Runs start-up and then the navigation until the user quits or the machine is switched off.
  // Returns the exit status (0 after Q).
  int Run(const SetupRecord& setup);

  Shell shell;
  content::Pages pages;
  catalogue::BreedNames names;
  advisor::Advisor advisor;

  // How many screens the dispatcher has entered (for tests of long walks).
  std::uint64_t Navigations() const { return navigations_; }

 private:
  Next Startup(const SetupRecord& setup);
  Next Enter(const Next& next);
  Next ShowMainMenu();
  Next ShowMenu(int state);
  Next MenuLoop();
  std::optional<Next> Dispatch();
  Next ShowPage(int state);

  std::uint64_t navigations_ = 0;
};

}  // namespace veldo::shell
