// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/wait.h"

#include "pc/keys.h"
#include "screens/navigation.h"

namespace veldo::screens {
namespace {

// A press counts only inside the driver's limits, and a wait may follow a menu that confined
// the pointer to its box; a click anywhere ends a wait, so the limits cover the whole screen
// while it lasts and are put back afterwards.
class WholeScreenLimits {
 public:
  explicit WholeScreenLimits(Context& context)
      : driver_(context.machine.Mouse()),
        min_x_(driver_.MinX()),
        max_x_(driver_.MaxX()),
        min_y_(driver_.MinY()),
        max_y_(driver_.MaxY()),
        active_(context.mouse_present) {
    if (!active_) return;
    driver_.SetHorizontalLimits(0, 639);
    const pc::Machine& m = context.machine;
    driver_.SetVerticalLimits(0, m.GraphicsMode() ? m.Display().Height() - 1 : 8 * 25 - 1);
  }
  ~WholeScreenLimits() {
    if (!active_) return;
    driver_.SetHorizontalLimits(min_x_, max_x_);
    driver_.SetVerticalLimits(min_y_, max_y_);
  }
  WholeScreenLimits(const WholeScreenLimits&) = delete;
  WholeScreenLimits& operator=(const WholeScreenLimits&) = delete;

 private:
  pc::MouseDriver& driver_;
  int min_x_, max_x_, min_y_, max_y_;
  bool active_;
};

}  // namespace

pc::Key WaitKeyOrClick(Context& context, EscapeAtWait escape) {
  const WholeScreenLimits limits(context);
  for (;;) {
    TurnInput input = context.ReadTurn();
    if (input.Clicked()) return input.key;
    if (input.key.None()) continue;
    if (escape == EscapeAtWait::kToMainMenu && input.key.Is(pc::key::kEscape)) {
      throw Jump{Next::Enter(ScreenId::kMainMenu)};
    }
    return input.key;
  }
}

}  // namespace veldo::screens
