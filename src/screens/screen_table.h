// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <optional>
#include <span>
#include <string_view>

#include "pc/geometry.h"
#include "screens/navigation.h"
#include "screens/screen_id.h"

namespace veldo::screens {

// What is drawn behind a screen when its title is drawn.
enum class Backdrop {
  kField,               // the blue field inside the frame, with the logo header
  kFieldOnLightCyan,    // the same, the margin around it painted light cyan first (graphics)
  kOverPreviousScreen,  // nothing: the screen is drawn over the one under it
};

// The title of a screen: its text, the text column, in the graphics profiles the raised panel
// behind it, and in the text profiles its row.
struct ScreenTitle {
  std::string_view text = {};  // empty: the screen has no title
  int column = 0;
  int panel_left = 220;
  int panel_right = 420;
  int text_row = 6;       // text profiles; 0: the title is not drawn there
  int menu_text_row = 0;  // text profiles, over the screen's menu when it differs (0: same)
};

// How a press is tested against a menu's button: inside its outline, or anywhere on its rows.
enum class ButtonHits { kBox, kRows };

// The button under a menu (MAIN, BREEDS, MORE), drawn only with a mouse.
struct MenuButton {
  std::string_view caption = {};  // empty: the menu has no button
  pc::PixelPoint anchor = {};     // graphics: where the outline starts
  int caption_row = 0;            // graphics: the caption's text cell ...
  int caption_column = 0;
  pc::PixelPoint caption_pixel = {};  // ... or its pixel position when x is not 0
  int text_row = 0;                   // text profiles: the bracketed button's first cell
  int text_column = 0;
  ButtonHits hits = ButtonHits::kBox;
  Next target = {};  // where a press on it goes
};

// A button on the footer row in place of a button under the menu (HEALTH and MAIN on the
// health screens).
struct FooterButton {
  std::string_view caption = {};       // graphics, at a pixel position
  std::string_view text_caption = {};  // text profiles, between the brackets
  int x = 0;                           // graphics: the outline's anchor on the row
  int caption_x = 0;
  int column = 0;  // text profiles: the bracketed button's first cell on the row
  Next target = {};
};
// The footer row of those buttons: the outlines' anchors and the captions in graphics, the row
// of cells in text.
inline constexpr int kFooterButtonY = 325;
inline constexpr int kFooterCaptionY = 319;
inline constexpr int kFooterRow = 24;

// A list shown a page at a time (the advisor's results): how many items a page holds, and what
// the menu shows and takes while more pages follow and on the last one. The screen that fills
// the list keeps which page is shown.
struct Paging {
  int per_page = 10;
  char more_key = 'M';              // turns the page from the keyboard, either case
  std::string_view more_mark = {};  // keyboard: written under the items while more pages follow
  int mark_row = 0, mark_column = 0;
  std::string_view more_hint = {};  // keyboard: the footer hint's ending while more pages follow
  std::string_view last_hint = {};  // ... and on the last page
  // With a mouse the button turns the page while more follow; on the last page it shows this
  // caption and leads where the button's target says.
  std::string_view last_caption = {};
  int last_caption_column = 0, last_text_column = 0;
};

// Where a menu is drawn: the raised panel of the graphics profiles (none when left is 0), the
// framed box of the text profiles, each with its bottom with a mouse (deeper for the button)
// and with the keys alone.
struct MenuLayout {
  struct Panel {
    int left = 0, right = 0, bottom = 0, bottom_keys = 0, shadow = 0;
  } panel = {};
  struct Box {
    int left = 0, right = 0, bottom = 0, bottom_keys = 0;
  } box = {};
  int item_column = 1;
  int item_count = 0;  // 0: the screen says how many items it filled
  MenuButton button = {};
  // Buttons on the footer row in place of a button under the menu: a press on that row goes
  // where the button it hits leads, or nowhere. The screen writes its own footer, and with a
  // mouse a footer text leaves the buttons' part of the row alone.
  std::span<const FooterButton> footer_buttons = {};
  // Items that are headings: drawn in the heading colour, never highlighted or selected.
  std::span<const int> headings = {};
  // Plain digits 1 to this number select their item (0: none do).
  int digit_keys = 0;
  // Items drawn with a blank on each side.
  bool padded_items = false;
  // With a mouse the pointer shows once the key hint is written (false: the screen shows it).
  bool pointer_with_hint = true;
  // The items are drawn by the screen itself (a scrolled list in the menu's frame).
  bool items_by_screen = false;
  std::optional<Paging> paging = {};

  bool IsHeading(int item) const {
    return std::find(headings.begin(), headings.end(), item) != headings.end();
  }
};

// An item of a fixed menu: its text and where selecting it goes. An item whose target names no
// screen (kNone) has its way worked out by the dispatcher.
struct MenuItem {
  std::string_view text = {};
  Next next = Next::Enter(ScreenId::kNone);
};

// Everything the renderer, the input loop and the dispatcher need to know of a screen.
struct ScreenRecord {
  ScreenId id = ScreenId::kNone;
  ScreenTitle title = {};
  Backdrop backdrop = Backdrop::kField;
  std::span<const MenuItem> items = {};  // fixed items (empty: filled by the screen)
  std::optional<MenuLayout> menu = {};   // for screens drawn as a menu
  std::optional<Next> escape = {};       // where ESC in the menu loop goes
  std::optional<Next> after = {};        // a reading page: where it goes once read
};

// The record of a screen; screens without one (kNone) have an empty record.
const ScreenRecord& RecordOf(ScreenId id);

}  // namespace veldo::screens
