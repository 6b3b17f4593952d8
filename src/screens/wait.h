// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pc/key.h"
#include "screens/context.h"

namespace veldo::screens {

// What ESC does at a key-or-click wait.
enum class EscapeAtWait {
  kToMainMenu,  // abandons the screen for the main menu (throws Jump)
  kReturnKey,   // is handed back like any other key
};

// Waits for a key or a press of either mouse button; hands back the key (none for a click).
pc::Key WaitKeyOrClick(Context& context, EscapeAtWait escape = EscapeAtWait::kToMainMenu);

}  // namespace veldo::screens
