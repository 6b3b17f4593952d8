// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "screens/screen_id.h"

namespace veldo::app {

// The keys of a touch screen's key strip that a screen reads, by the browser's names for them
// ("Escape", "Enter", "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight", "Tab", "F1" to "F5",
// and "Y", "N", "Q", capitals, as the question before a delete takes only a capital Y) and
// "typing" where the screen takes typed text, separated by spaces. The page dims the others.
// kNone is the opening screen, where any key goes on.
std::string KeysOnScreen(screens::ScreenId id);
// The keys of the breed page, which a list of breeds opens.
std::string KeysOnBreedPage();

}  // namespace veldo::app
