// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "screens/chrome.h"
#include "screens/context.h"
#include "screens/screen_id.h"

namespace veldo::content {

// The reading pages: the opening fact screen and the pages whose text comes from data files.
// Every data file is written for its page: line n lands on a fixed row and column in a colour
// chosen by n, and page breaks fall before fixed line numbers.
class Pages {
 public:
  Pages(screens::Context& context, screens::Chrome& chrome) : context_(context), chrome_(chrome) {}

  void ShowOpeningFact();
  void ShowFactPage(screens::ScreenId page);
  void ShowBehaviourPage(screens::ScreenId page);
  void ShowDosAndDonts();
  void ShowFeedingPage(screens::ScreenId page);
  // Draws both screens of the food page; the caller's wait comes after.
  void ShowFoodTypes();
  // Both screens of the commandments; ESC at a wait leaves at once.
  void ShowTenCommandments();

  // The in-page prompt, the wait, and the blanking of the text area for the second screen.
  void PageBreak(screens::ScreenId page);
  // Waits for a key or a click and hands back the key (empty for a click).
  pc::Key PageWait();

 private:
  enum class Role { kBody, kBodyDim, kLabel, kHeading, kPrompt };
  void WriteLine(std::string_view text, int row, int column, Role role);
  void WriteLine(std::string_view text, int row, int column, int fg, int bg, int mono_fg,
                 int mono_bg);
  std::vector<std::string> LoadLines(std::string_view name, int capacity);
  void DrawCommandmentsFrame();

  screens::Context& context_;
  screens::Chrome& chrome_;
};

}  // namespace veldo::content
