// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pc/geometry.h"
#include "screens/chrome.h"
#include "screens/context.h"
#include "screens/navigation.h"
#include "screens/screen_table.h"

namespace veldo::screens {

// Which page of a list shown a page at a time is on display, and how many items and pages the
// list has. The screen that fills the list keeps it; the menu reads and turns it.
struct PageState {
  int items = 0;
  int pages = 1;
  int page = 1;
};

// The menu model, its renderer and its input loop. A menu screen fills the items, sets the
// current screen and draws through here; the loop reads the screen's record for its geometry,
// its button, its headings and keys, and where ESC goes.
class Menu {
 public:
  // How the input loop ended: an item was selected (its number), or the screen is left.
  struct Exit {
    bool selected = false;
    int item = 0;
    Next next = {};
  };

  Menu(Context& context, Chrome& chrome) : context_(context), chrome_(chrome) { ReleaseItems(); }

  // The current menu's items (element 0 is never used) or the lines of a file-based page.
  void RecreateItems(int capacity = 50) { items_.assign(capacity + 1, std::string()); }
  void ReleaseItems() { items_.assign(51, std::string()); }
  // Item i, the list growing to hold it; a negative index names no item and throws.
  std::string& Item(int i);
  const std::vector<std::string>& Items() const { return items_; }
  // Fills the items from the screen's record of fixed items.
  void FillFixedItems(ScreenId id);

  // Sets the screen, fills its fixed items, draws title and menu.
  void Open(ScreenId id);
  // Sets the screen and draws title and menu with the items as they are.
  void Show(ScreenId id);
  // The same for a list shown a page at a time, from the page the state names.
  void ShowPaged(ScreenId id, PageState& pages);
  void DrawMenu();
  void DrawItems();
  // The footer's key hint of a menu, with an ending for the keyboard form; with a mouse the
  // pointer is confined to the menu.
  void ShowKeyHint(std::string_view keys_ending = {});
  // Runs the menu input loop of the current screen until a selection or a key leaves it.
  Exit InputLoop();
  // Puts the highlight on an item of the page, drawing the one it leaves back.
  void MoveHighlight(int item);

  int Highlight() const { return highlight_index_; }
  int SelectedItem() const { return selected_item_; }
  // Whether a left press highlighted an item that a right press would select.
  bool PointerHighlight() const { return pointer_highlight_; }

 private:
  const MenuLayout* Layout() const;
  const Paging* PagingOf() const;
  bool MorePages() const;
  void DrawItem(int index, int foreground, int background);
  void DrawItemNormal();
  void DrawItemHighlighted();
  void HighlightByPointer(int band);
  int ItemCount() const;
  int ItemColumn() const;
  int ItemRow(int index) const;
  std::string ItemText(int index);
  bool IsHeading(int index) const;
  // The next item from one in a direction that is no heading, within the page; the item
  // itself when there is none.
  int Step(int from, int direction) const;
  int BandOf(const TurnInput& input) const;
  std::optional<Exit> ButtonPress(const TurnInput& input);
  void TurnPage();
  Exit Select(int item);

  Context& context_;
  Chrome& chrome_;
  std::vector<std::string> items_;
  int highlight_index_ = 0;
  int first_item_ = 1;
  int last_item_ = 0;
  int selected_item_ = 0;
  bool pointer_highlight_ = false;
  // The page state of the list on display when it is shown a page at a time.
  PageState* pages_ = nullptr;
  // Where the pointer is confined with a mouse: the menu's panel or box.
  pc::PixelRect panel_rect_;
  pc::CellRect box_rect_;
  // Where the button was drawn: its outline in graphics, its cell in text.
  pc::PixelPoint button_anchor_;
};

}  // namespace veldo::screens
