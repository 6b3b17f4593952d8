#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/machine.h"
#include "services/file_services.h"
#include "services/framed_box.h"
#include "services/graphics.h"
#include "services/mouse.h"
#include "services/text_video.h"
#include "shell/navigation.h"

namespace veldo::shell {

// The settings of SETUP.DAT.
struct SetupRecord {
  int reserved = 0;
  std::string picture_directory;
  int display_profile = 0;
};

// The screen output conventions, the menu catalogue and its rendering, and the menu input loop:
// the shared state every screen of the program reads and writes.
class Shell {
 public:
  struct Rect {
    int a = 0, b = 0, c = 0, d = 0;
  };
  struct Point {
    int x = 0, y = 0;
  };
  // How the input loop ended: an item was selected, or the screen is left.
  struct LoopExit {
    bool selected = false;
    Next next;
  };

  explicit Shell(pc::Machine& machine);

  // Devices and services.
  pc::Machine& machine;
  services::TextVideo video;
  services::Mouse mouse;
  services::Graphics graphics;
  services::FileServices files;

  // Profile and mouse, settled at start-up.
  int profile = 0;
  bool mouse_present = false;
  int screen_rows = 25;
  std::string picture_directory;
  bool GraphicsProfile() const { return profile > 0; }
  bool Mono() const { return profile == -1; }

  // The print position and colours read by PrintAt.
  struct Cursor {
    std::string text;
    int column = 1;
    int row = 1;
    int foreground = 7;
    int background = 0;
    int pixel_mode = 0;
  } cursor;
  void PrintAt();
  // Sets the print position and colours and prints.
  void Print(std::string_view text, int row, int column, int foreground, int background);
  void PrintPixel(std::string_view text, int x, int y, int foreground, int background);

  // Footer line, key hints and waits.
  std::string footer_text;
  int hint_suffix = 0;
  void ShowFooter();
  void ShowFooter(std::string_view text) {
    footer_text = text;
    ShowFooter();
  }
  void ShowKeyHint();
  // Waits for a key or a click; ESC abandons the screen for the main menu.
  void WaitKeyOrClick();
  void DrawTextBorder();
  // A framed text box by its interior, in one colour pair, with an optional shadow kind.
  void Box(int top, int left, int bottom, int right, int style, int foreground, int background,
           int shadow = 0, std::string_view border_char = {});
  // The bracketed button of the text profiles at its first cell: in colour white on black, in
  // monochrome the caption with a blank on each side in black on grey between the brackets.
  void DrawTextButton(std::string_view caption, int row, int column);
  void DrawLogoHeader();
  void RestoreOverlay();
  // Makes the pointer visible (as many shows as the driver's counter needs) or hides it once.
  void ShowPointer();
  void HidePointer();

  // Menu state.
  int menu_state = 0;
  std::vector<std::string> menu_items;
  void RecreateMenuItems(int capacity = 50) { menu_items.assign(capacity + 1, std::string()); }
  void ReleaseMenuItems() { menu_items.assign(51, std::string()); }
  std::string& Item(int i);
  int highlight_index = 0;
  int first_item = 1;
  int last_item = 0;
  int page_number = 1;
  int selected_item = 0;
  bool pointer_highlight = false;
  Rect menu_rect;
  Point button_anchor;
  bool parasites_intro = false;
  // A breed page opened from the advisor's results steps through the matching breeds only.
  bool from_results = false;
  // Set by the advisor for its results list.
  int result_item_count = 0;
  int result_page_count = 1;

  // Overlay save areas.
  services::TextScreenBuffer text_save{};
  services::RegionBuffer overlay_regions[2];
  Rect overlay_rects[2];

  void DrawTitle();
  void DrawMenu();
  void DrawItems();
  void DrawItemNormal();
  void DrawItemHighlighted();
  void HighlightByPointer(int band);
  // Runs the menu input loop of the current state until a selection or a key leaves it.
  LoopExit InputLoop();

  // The colour pair of a profile: colour screens, and the monochrome alternative.
  int Pick(int colour, int mono) const { return Mono() ? mono : colour; }
  int PickPage(int colour, int mono) const { return profile < 0 ? mono : colour; }

 private:
  void DrawItem(int index, int foreground, int background);
  int ItemCount() const;
  int ItemColumn() const;
  std::string ItemText(int index);
  bool IsHeading(int index) const { return menu_state == 20 && (index == 1 || index == 7); }
  int BandOf(const services::Mouse::Point& pixel, const services::Mouse::Cell& cell) const;
  std::optional<LoopExit> ButtonPress(const services::Mouse::Point& pixel,
                                      const services::Mouse::Cell& cell);
};

// Title text and title column of a state; empty text when the state has no title.
struct TitleInfo {
  std::string_view text;
  int column = 0;
  int panel_left = 220;
  int panel_right = 420;
};
TitleInfo TitleOf(int state);

// The main menu's ten items.
extern const std::array<std::string_view, 10> kMainMenuItems;

}  // namespace veldo::shell
