/*
 * Draws the menus in both the graphics and the text profiles and turns keys and mouse presses into
 * a selected item or a next screen. Everything hangs on menu_state: one table gives the title,
 * another the panel, item count and button, and the drawing and input code add special cases for
 * single states. DrawMenu leaves behind the menu rectangle, the button anchor, the item range and
 * the highlighted index, and InputLoop works from those fields, so a menu has to be drawn before
 * its input is read. Print routes text through the shared cursor to pixels, graphics cells or text
 * cells, depending on the profile.
 */
#include "shell/shell.h"

#include <algorithm>

namespace veldo::shell {

// Each entry is padded to 24 characters, the interior width of the state 1 text box (columns 29 to
// 52), so an item printed in the highlight colours fills its whole row.
const std::array<std::string_view, 10> kMainMenuItems = {
    " 10 COMMANDMENTS        ", " SELECTING A DOG        ", " BREEDS                 ",
    " NAMES                  ", " HEALTH                 ", " DOCUMENTS              ",
    " NUTRITION              ", " UNDERSTANDING YOUR DOG ", " INTERESTING FACTS      ",
    " RESOURCE INFO          ",
};

// The column is where the first letter goes on an 80-column row, chosen to centre the text: BREEDS
// has 6 letters and starts at 38, so it covers 38 to 43. Titles too wide for the default graphics
// panel of 220 to 420 bring their own panel edges. A changed title needs its column, and perhaps
// its edges, worked out again.
TitleInfo TitleOf(int state) {
  switch (state) {
    case 2:
      return {"BREEDS", 38};
    case 3:
      return {"HERDING DOGS", 35};
    case 4:
      return {"WORKING DOGS", 35};
    case 5:
      return {"HOUNDS", 38};
    case 6:
      return {"SPORTING DOGS", 35};
    case 7:
      return {"NON-SPORTING DOGS", 33};
    case 8:
      return {"TERRIERS", 35};
    case 9:
      return {"TOY DOGS", 37};
    case 10:
      return {"SELECTING A DOG", 33};
    case 11:
      return {"THE FOLLOWING BREEDS MATCH YOUR REQUIREMENTS", 19, 100, 540};
    case 12:
      return {"MIXED BREEDS", 35};
    case 13:
      return {"DOG NAMES OF THE 90'S", 31, 150, 490};
    case 14:
      return {"HEALTH CARE", 35};
    case 15:
      return {"6-POINT BODY CHECK", 32};
    case 16:
      return {"PAY CLOSE ATTENTION TO ANY SIGNS OF ILL HEALTH", 18, 90, 550};
    case 17:
      return {"BASIC MEDICAL PROCEDURES YOU SHOULD KNOW", 21, 100, 540};
    case 18:
      return {"MANDATORY VACCINATION AND IMMUNIZATION SCHEDULE", 17, 90, 550};
    case 19:
      return {"FATAL DISEASES-PREVENTABLE BY EARLY VACCINATION", 17, 90, 550};
    case 20:
      return {"PARASITES", 36};
    case 21:
      return {"STERILIZATION", 34};
    case 22:
      return {"DOCUMENTS", 36};
    case 23:
      return {"GUARDIAN DATA", 34};
    case 24:
      return {"BIRTH CERTIFICATE", 33};
    case 25:
      return {"HEALTH RECORD", 34};
    case 26:
      return {"NUTRITION", 36};
    case 27:
      return {"FEEDING", 37};
    case 28:
      return {"BASIC RULES", 35};
    case 29:
      return {"DO's AND DON'T's", 32};
    case 30:
      return {"TYPES OF DOG FOOD", 32};
    case 31:
      return {"UNDERSTANDING YOUR DOG", 30, 210, 430};
    case 32:
      return {"PACK BEHAVIOR", 34};
    case 33:
      return {"YOUR DOG'S SENSES", 32};
    case 34:
      return {"BODY LANGUAGE", 34};
    case 35:
      return {"VOCAL LANGUAGE", 34};
    case 36:
      return {"INTERESTING FACTS", 32};
    case 37:
      return {"EVOLUTION OF THE DOG", 31, 210, 430};
    case 38:
      return {"WHAT DOGS DO FOR OUR HEALTH", 28, 150, 490};
    case 39:
      return {"FAMOUS DOGS IN HISTORY", 30};
    case 40:
      return {"HOLLYWOOD DOGS", 34};
    case 41:
      return {"DOG TRIVIA", 36};
    case 42:
      return {"RESOURCE INFORMATION", 31};
    default:
      return {};
  }
}

namespace {

// The geometry of a menu: graphics panel, text box, and the mouse button.
struct Geometry {
  // The mouse and keys variants of the bottom edge exist because a menu with a mouse may need
  // extra height for its button. State 2, for example, ends at pixel 280 with a mouse and at 252
  // without.
  int panel_left, panel_right, bottom_mouse, bottom_keys, shadow;  // graphics; left 0: none
  int box_left, box_right, box_bottom_mouse, box_bottom_keys;      // text
  int item_column;
  int item_count;
  std::string_view caption;                                 // empty: no button
  int anchor_x, anchor_y;                                   // graphics button
  int caption_row, caption_column, caption_px, caption_py;  // caption cell or pixel
  int text_row, text_column;                                // text button
};

// clang-format off
std::optional<Geometry> GeometryOf(int state) {
  // The initialisers are positional, so their order has to follow the fields of Geometry. A state
  // without an entry gives nullopt, and DrawMenu then returns without drawing or changing any menu
  // field.
  switch (state) {
    case 1: return Geometry{200, 440, 280, 280, 18, 29, 52, 19, 19, 29, 10, {}, 0, 0, 0, 0, 0, 0, 0, 0};
    case 2: return Geometry{223, 416, 280, 252, 18, 30, 51, 20, 17, 31, 8, "MAIN", 288, 258, 19, 39, 0, 0, 19, 37};
    case 3: case 4: case 5: case 6: case 7: case 8: case 9: {
      // Indexed by state - 3, so state 3 has 5 items and state 9 reads the seventh entry, 9. The
      // table must keep one entry for each case label above it.
      static constexpr int kCounts[] = {5, 11, 8, 5, 5, 6, 9};
      return Geometry{223, 416, 305, 290, 18, 30, 51, 21, 21, 31, kCounts[state - 3], "BREEDS", 288, 289, 0, 0, 295, 283, 21, 36};
    }
    // The item count is 0 here because the results list varies in length; ItemCount returns
    // result_item_count for this state instead.
    case 11: return Geometry{223, 416, 305, 290, 18, 30, 51, 21, 21, 31, 0, "MORE", 288, 286, 21, 39, 0, 0, 20, 37};
    case 13: return Geometry{223, 416, 305, 305, 18, 30, 51, 21, 21, 37, 12, "MAIN", 504, 258, 19, 66, 0, 0, 19, 66};
    case 14: return Geometry{200, 440, 280, 252, 18, 27, 54, 20, 17, 28, 7, "MAIN", 288, 258, 19, 39, 0, 0, 19, 37};
    // A left edge of 0 makes DrawMenu stop early in graphics profiles: no panel, items or key hint
    // are drawn there. The text profiles still get the framed box.
    case 15: return Geometry{0, 0, 0, 0, 0, 30, 51, 15, 15, 32, 6, {}, 0, 0, 0, 0, 0, 0, 0, 0};
    case 17: return Geometry{170, 470, 250, 250, 18, 22, 58, 17, 17, 23, 8, {}, 0, 0, 0, 0, 0, 0, 0, 0};
    case 19: return Geometry{223, 416, 234, 234, 18, 30, 51, 16, 16, 32, 7, {}, 0, 0, 0, 0, 0, 0, 0, 0};
    case 20: return Geometry{223, 416, 305, 305, 18, 30, 51, 21, 21, 35, 12, {}, 0, 0, 0, 0, 0, 0, 0, 0};
    case 22: return Geometry{223, 416, 210, 210, 8, 30, 51, 14, 14, 31, 3, "MAIN", 288, 188, 14, 39, 0, 0, 14, 37};
    case 26: return Geometry{223, 416, 224, 224, 12, 30, 51, 15, 15, 31, 4, "MAIN", 288, 202, 15, 39, 0, 0, 15, 37};
    case 31: return Geometry{223, 416, 224, 224, 12, 30, 51, 15, 15, 33, 4, "MAIN", 288, 202, 15, 39, 0, 0, 15, 37};
    case 36: return Geometry{170, 470, 238, 238, 18, 26, 54, 15, 15, 26, 5, "MAIN", 288, 216, 16, 39, 0, 0, 15, 37};
    default: return std::nullopt;
  }
}

// clang-format on

bool IsHealthList(int state) {
  // These lists share three rules: their items are padded with a blank on both sides, they have no
  // button, and with a mouse the footer blanks only 20 columns.
  return state == 15 || state == 17 || state == 19 || state == 20;
}

}  // namespace

Shell::Shell(pc::Machine& m) : machine(m), video(m), mouse(m), graphics(m), files(m) {
  // Gives menu_items its 51 empty entries, so indexes 1 to 50 can be used before any screen fills
  // them.
  ReleaseMenuItems();
}

// Never fails on a bad index: a negative one is treated as 0, and one past the end grows the list,
// so Item(60) on 51 entries leaves 61. Growing can move the strings, so a reference from an
// earlier call must not be kept across a call with a larger index.
std::string& Shell::Item(int i) {
  if (i < 0) i = 0;
  if (static_cast<std::size_t>(i) >= menu_items.size()) menu_items.resize(i + 1);
  return menu_items[i];
}

void Shell::PrintAt() {
  // Empty text draws nothing at all, so erasing something on screen takes a string of spaces.
  if (cursor.text.empty()) return;
  if (GraphicsProfile()) {
    // In pixel mode the cursor's column holds x and its row holds y. The text profiles ignore the
    // mode and read both as cells.
    if (cursor.pixel_mode == 1) {
      graphics.DrawTextAtPixel(cursor.text, cursor.column, cursor.row, cursor.foreground,
                               cursor.background);
    } else {
      graphics.DrawTextAtCell(cursor.text, cursor.row, cursor.column, cursor.foreground,
                              cursor.background);
    }
    return;
  }
  video.WriteString(cursor.text, cursor.row, cursor.column,
                    services::MakeAttribute(cursor.foreground, cursor.background));
}

// Leaves the cursor set to these values afterwards. It does not touch pixel_mode, so row and
// column count as cells only while that mode is 0.
void Shell::Print(std::string_view text, int row, int column, int foreground, int background) {
  cursor.text = text;
  cursor.row = row;
  cursor.column = column;
  cursor.foreground = foreground;
  cursor.background = background;
  PrintAt();
}

void Shell::PrintPixel(std::string_view text, int x, int y, int foreground, int background) {
  cursor.pixel_mode = 1;
  Print(text, y, x, foreground, background);
  // Without this reset, later Print calls in a graphics profile would take their rows and columns
  // for pixels.
  cursor.pixel_mode = 0;
}

void Shell::ShowFooter() {
  // Blanking comes before the text so that a shorter footer leaves nothing of a longer one. The
  // full width covers columns 4 to 73; the narrow one covers only 4 to 23 and leaves the rest of
  // the row as it was.
  const int width = mouse_present && IsHealthList(menu_state) ? 20 : 70;
  const int fg = Pick(7, 0), bg = Pick(1, 7);
  Print(std::string(width, ' '), 24, 4, fg, bg);
  Print(footer_text, 24, 4, fg, bg);
}

void Shell::ShowKeyHint() {
  if (!mouse_present) {
    // Characters 24 and 25 are the up and down arrows of the PC character set.
    footer_text = std::string{static_cast<char>(24), static_cast<char>(25)} +
                  " -> Highlight   ENTER -> Select   Q -> Quit";
    // On the last page of the advisor's results End has no meaning; the way back does. Every
    // hint fits the 70 columns the footer blanks, so none leaves characters behind.
    if (hint_suffix == 1) {
      footer_text += menu_state == 11 ? "   ESC-> Change Answers" : "   END-> Display Choices";
    }
    if (hint_suffix == 2) footer_text += "   M-> More Choices";
    ShowFooter();
    return;
  }
  footer_text = "LEFT -> Highlight   RIGHT -> Select   Q -> Quit";
  ShowFooter();
  // menu_rect holds left, right, top, bottom in a, b, c, d. The pixel call takes left, top, right,
  // bottom, while the cell call takes top, left, bottom, right, hence the two different orders.
  // The rectangle must already be in the units of the current profile, as DrawMenu stores it.
  if (GraphicsProfile()) {
    mouse.LimitPointerPixel(menu_rect.a, menu_rect.c, menu_rect.b, menu_rect.d);
  } else {
    mouse.LimitPointerCell(menu_rect.c, menu_rect.a, menu_rect.d, menu_rect.b);
  }
  if (menu_state != 22) ShowPointer();
}

void Shell::ShowPointer() {
  if (!mouse_present) return;
  // The screens hide the pointer more often than they show it; a show here means "make it
  // visible", so it takes as many driver shows as the counter needs.
  while (!machine.Mouse().Visible()) mouse.ShowPointer();
}

// Each call lowers the driver's counter once more, so hides pile up. After two hides a single
// driver show would leave the pointer invisible, which is why ShowPointer repeats.
void Shell::HidePointer() {
  if (mouse_present) mouse.HidePointer();
}

// Polls the keyboard and then the mouse in every round. A click is tested first, so it ends the
// wait normally even if ESC was read in the same round.
void Shell::WaitKeyOrClick() {
  for (;;) {
    const std::string key = machine.ReadKey();
    bool clicked = false;
    if (mouse_present) {
      const auto presses = mouse.ReadPresses();
      clicked = presses.left != 0 || presses.right != 0;
    }
    if (clicked) break;
    // Throwing leaves the calling screen at once, so callers have no result to check, but anything
    // they do after the wait is skipped, and so is the release of the items below.
    if (key == "\x1b") throw Jump{{Screen::kMainMenu}};
    if (!key.empty()) break;
  }
  // Outside states 30 and 32 to 41 the item texts are blank once the wait ends, so a caller that
  // still needs them must fill them again.
  if (menu_state != 30 && !(menu_state >= 32 && menu_state <= 41)) ReleaseMenuItems();
}

void Shell::DrawTextBorder() {
  const int attribute = services::MakeAttribute(profile == 0 ? 11 : 7, profile == 0 ? 1 : 0);
  video.WriteString(std::string(80, static_cast<char>(223)), 1, 1, attribute);
  video.WriteString(std::string(80, static_cast<char>(220)), 25, 1, attribute);
  const std::string block(1, static_cast<char>(219));
  // The full-block sides are drawn after the half-block top and bottom rows, so they overwrite the
  // four corner cells.
  for (int row = 1; row <= 25; ++row) {
    video.WriteString(block, row, 1, attribute);
    video.WriteString(block, row, 80, attribute);
  }
}

void Shell::DrawLogoHeader() {
  if (GraphicsProfile()) {
    // Both strings are 27 characters long, so the right-hand stars line up in column 54. The
    // letters inside are drawn by pixel, 38 apart, from x 238 for the first to 390 for the fifth.
    const std::string stars = "* * * * * * * * * * * * * *";
    const std::string sides = "*" + std::string(25, ' ') + "*";
    Print(stars, 2, 28, 14, 1);
    Print(sides, 3, 28, 14, 1);
    Print(sides, 4, 28, 14, 1);
    Print(stars, 5, 28, 14, 1);
    static constexpr char kLetters[] = {'V', 'E', 'L', 'D', 'O'};
    for (int i = 1; i <= 5; ++i) graphics.DrawLogoLetter(38 * i + 200, 55, kLetters[i - 1]);
    return;
  }
  // The interior runs from column 32 to 48, and the 9-character name printed from column 36 ends
  // at 44, which leaves four blanks on either side.
  Box(3, 32, 3, 48, 6, Pick(14, 15), Pick(1, 0), 0, "*");
  Print("V E L D O", 3, 36, Pick(14, 15), Pick(1, 0));
}

void Shell::Box(int top, int left, int bottom, int right, int style, int foreground, int background,
                int shadow, std::string_view border_char) {
  services::BoxRequest box;
  box.top = top;
  box.left = left;
  box.bottom = bottom;
  box.right = right;
  box.style = style;
  box.border_char = border_char;
  box.foreground = foreground;
  box.background = background;
  box.shadow = shadow;
  services::FramedBox(video, mouse, machine, box);
}

void Shell::DrawTextButton(std::string_view caption, int row, int column) {
  if (Mono()) {
    // The monochrome form is two cells wider. MAIN at column 37 puts the brackets at 37 and 44
    // with the padded caption in 38 to 43; in colour the whole button ends at 42.
    Print("<", row, column, 15, 0);
    Print(" " + std::string(caption) + " ", row, column + 1, 0, 7);
    Print(">", row, column + static_cast<int>(caption.size()) + 3, 15, 0);
  } else {
    Print("<" + std::string(caption) + ">", row, column, 15, 0);
  }
}

void Shell::RestoreOverlay() {
  if (GraphicsProfile()) {
    for (int i = 0; i < 2; ++i) {
      const Rect& r = overlay_rects[i];
      // A region is emptied once it has been put back, so a second call in a graphics profile
      // restores nothing. The text save below is kept and can be restored repeatedly.
      if (!overlay_regions[i].empty())
        graphics.RestoreRegion(overlay_regions[i], r.a, r.b, r.c, r.d);
      overlay_regions[i].clear();
      overlay_regions[i].shrink_to_fit();
    }
    return;
  }
  video.RestoreScreen(text_save);
}

void Shell::DrawTitle() {
  // The pointer stays hidden when this returns; it comes back with a later ShowPointer, such as
  // the one in ShowKeyHint or DrawItem.
  HidePointer();
  const TitleInfo title = TitleOf(menu_state);
  if (GraphicsProfile()) {
    graphics.SetScreenMode(pc::ScreenMode::kEga640x350);
    graphics.SetPalette(0, 0);
    graphics.SetPalette(8, 8);
    if (menu_state == 1 || menu_state == 22) graphics.FillBox(0, 0, 640, 350, 11);
    if (menu_state != 11) {
      graphics.FillBox(15, 10, 625, 340, 1);
      DrawLogoHeader();
    }
    if (!title.text.empty()) {
      graphics.Panel3D(title.panel_left, title.panel_right, 78, 103, 14, 4, 0, 4, profile);
      Print(title.text, 7, title.column, 15, 4);
    }
    return;
  }
  // State 11 neither clears the screen nor redraws the border and logo in the text profiles, so
  // its list is laid over the screen that is already there.
  if (menu_state != 11) {
    graphics.SetTextBackground(Pick(1, 0));
    graphics.ClearScreen();
    DrawTextBorder();
    DrawLogoHeader();
  }
  if (menu_state != 1 && menu_state != 15 && !title.text.empty()) {
    const int row = menu_state == 20 && !parasites_intro ? 8 : 6;
    // The text starts one column early because of the added leading blank, which keeps the first
    // letter in the title's own column.
    Print(" " + std::string(title.text) + " ", row, title.column - 1, 15, 0);
  }
}

int Shell::ItemCount() const {
  if (menu_state == 11) return result_item_count;
  const auto g = GeometryOf(menu_state);
  return g ? g->item_count : 0;
}

int Shell::ItemColumn() const {
  const auto g = GeometryOf(menu_state);
  return g ? g->item_column : 1;
}

std::string Shell::ItemText(int index) {
  const std::string& item = Item(index);
  // An empty item stays empty, so PrintAt skips it; padding it would paint two stray blanks.
  if (IsHealthList(menu_state) && !item.empty()) return " " + item + " ";
  return item;
}

// Draws the panel or box, the button, the items and the hint, in that order, and resets the
// highlight. It is called again for every results page, with page_number already advanced.
void Shell::DrawMenu() {
  const auto g = GeometryOf(menu_state);
  if (!g) return;
  const bool with_panel = GraphicsProfile() ? g->panel_left != 0 : true;
  if (GraphicsProfile()) {
    const int bottom = mouse_present ? g->bottom_mouse : g->bottom_keys;
    menu_rect = {g->panel_left, g->panel_right, 115, bottom};
    if (!with_panel) return;
    graphics.Panel3D(g->panel_left, g->panel_right, 115, bottom, 14, 4, 0, g->shadow, profile);
  } else {
    const int bottom = mouse_present ? g->box_bottom_mouse : g->box_bottom_keys;
    menu_rect = {g->box_left, g->box_right, 10, bottom};
    Box(10, g->box_left, bottom, g->box_right, 2, Pick(14, 15), Pick(4, 0), -3);
  }

  const bool more_pages = menu_state == 11 && page_number < result_page_count;
  if (mouse_present && !g->caption.empty()) {
    std::string_view caption = g->caption;
    int caption_column = g->caption_column, text_column = g->text_column;
    // On the last page, or the only one, the button closes the results instead of turning the
    // page. CANCEL is two letters longer than MORE, so it starts one column further left.
    if (menu_state == 11 && !more_pages) {
      caption = "CANCEL";
      caption_column = 38;
      text_column = 36;
    }
    if (GraphicsProfile()) {
      // ButtonPress compares presses with this anchor: pixels in graphics profiles, column and row
      // in the text ones. Moving a button therefore moves its hit area too.
      button_anchor = {g->anchor_x, g->anchor_y};
      graphics.DrawButtonOutline(g->anchor_x, g->anchor_y, 14, 0);
      if (g->caption_px != 0) {
        PrintPixel(caption, g->caption_px, g->caption_py, 15, 0);
      } else {
        Print(caption, g->caption_row, caption_column, 15, 0);
      }
    } else {
      button_anchor = {text_column, g->text_row};
      DrawTextButton(caption, g->text_row, text_column);
    }
  }
  if (!mouse_present && menu_state == 11) {
    if (more_pages) {
      Print("* MORE *", 20, 37, Pick(14, 15), Pick(4, 0));
      hint_suffix = 2;
    } else {
      // Wipes the MORE mark with the same 8 columns of blanks.
      Print(std::string(8, ' '), 20, 37, Pick(14, 15), Pick(4, 0));
      hint_suffix = 1;
    }
    // The hint is printed here while the suffix is set. The nonzero suffix then keeps the general
    // call further down from printing it again, and is cleared after that.
    ShowKeyHint();
  }
  // State 13 gets only its panel and button here; the item range, the highlight and the hint are
  // left as they were.
  if (menu_state == 13) return;
  DrawItems();
  if (hint_suffix == 0 && menu_state != 17 && menu_state != 19 && menu_state != 20) ShowKeyHint();
  hint_suffix = 0;
  if (mouse_present) {
    // No item is highlighted now, so a right press must not select until a left press has
    // highlighted one on this page (the index past the last item names no item).
    highlight_index = last_item + 1;
    pointer_highlight = false;
    return;
  }
  // The first item of the page: 1 on page 1, 11 on page 2, 21 on page 3. State 20 starts at 2
  // because its item 1 is a heading.
  highlight_index = page_number <= 1 ? 1 : 10 * page_number - 9;
  if (menu_state == 20) highlight_index = 2;
  DrawItemHighlighted();
}

void Shell::DrawItems() {
  const int count = ItemCount();
  // Other states without items keep the previous range. An empty results list goes on and gets the
  // range 1 to 0, which contains no index.
  if (count == 0 && menu_state != 11) return;
  first_item = 1;
  last_item = count;
  if (menu_state == 11 && result_page_count > 1) {
    // With 24 results, page 3 covers items 21 to 24.
    first_item = 10 * page_number - 9;
    last_item = std::min(10 * page_number, count);
  }
  const int column = ItemColumn();
  for (int i = first_item; i <= last_item; ++i) {
    // Every page begins on row 10: item 1 gives 1 + 9, and item 11 on page 2 gives 11 - 20 + 19.
    // DrawItem repeats this formula, and the two must agree or a highlight would land on another
    // row.
    const int row = menu_state == 11 && page_number >= 2 ? i - 10 * page_number + 19 : i + 9;
    const int fg = IsHeading(i) ? Pick(14, 15) : 15;
    Print(ItemText(i), row, column, fg, Pick(4, 0));
  }
}

void Shell::DrawItem(int index, int foreground, int background) {
  // The pointer is taken off before the text changes beneath it and shown again afterwards.
  HidePointer();
  const int row = menu_state == 11 && page_number >= 2 ? index - 10 * page_number + 19 : index + 9;
  Print(ItemText(index), row, ItemColumn(), foreground, background);
  ShowPointer();
}

void Shell::DrawItemNormal() {
  // With a mouse nothing is highlighted until the user acts and the index stands past the page:
  // there is no item to draw back, and on a results page the entry past it is the next page's
  // first name, which must not appear on the button row.
  if (highlight_index < first_item || highlight_index > last_item) return;
  DrawItem(highlight_index, 15, Pick(4, 0));
}

void Shell::DrawItemHighlighted() {
  if (GraphicsProfile()) {
    DrawItem(highlight_index, 7, 0);
  } else {
    DrawItem(highlight_index, 0, 7);
  }
}

void Shell::HighlightByPointer(int band) {
  // The band counts menu rows from 1. On a page holding items 21 to 24, band 2 highlights item 22,
  // while band 5 is past the end and leaves the old highlight standing.
  if (band > last_item - first_item + 1) return;
  HidePointer();
  // Repainting the whole page removes the earlier highlight, wherever it was.
  DrawItems();
  highlight_index = first_item + band - 1;
  DrawItemHighlighted();
  ShowPointer();
  // From now on a right press selects; InputLoop ignores right presses until this is set.
  pointer_highlight = true;
}

int Shell::BandOf(const services::Mouse::Point& pixel, const services::Mouse::Cell& cell) const {
  if (GraphicsProfile()) {
    // Menu rows are 14 pixels high and row 10 starts at y 126, so y 150 gives 24 / 14 + 1 = 2, the
    // same band as text row 11. Twelve bands fit, and 0 means outside them.
    if (pixel.y < 126 || pixel.y > 293) return 0;
    return (pixel.y - 126) / 14 + 1;
  }
  if (cell.row < 10 || cell.row > 21) return 0;
  return cell.row - 9;
}

// There are three outcomes. Nullopt means the button was not hit and the press may still concern
// an item; an exit to kMenuLoop means the press is used up and the loop goes on; any other screen
// leaves the menu.
std::optional<Shell::LoopExit> Shell::ButtonPress(const services::Mouse::Point& pixel,
                                                  const services::Mouse::Cell& cell) {
  bool vertical_only = false;
  if (menu_state < 17) {
    vertical_only = false;
  } else if (menu_state == 17 || menu_state == 19 || menu_state == 20 || menu_state == 22 ||
             menu_state == 26 || menu_state == 31 || menu_state == 36) {
    // In these states only the height of a graphics press is compared, so a press beside the
    // button counts as well. The text profiles compare just the row in every state.
    vertical_only = true;
  } else {
    return LoopExit{false, {Screen::kMenuLoop}};  // the press is ignored
  }
  bool hit;
  if (GraphicsProfile()) {
    // Both bounds are exclusive: with an anchor at 288, 258 the button answers to y 250 to 266 and
    // x 289 to 349.
    hit = button_anchor.y - 9 < pixel.y && pixel.y < button_anchor.y + 9;
    if (!vertical_only) hit = hit && button_anchor.x < pixel.x && pixel.x < button_anchor.x + 62;
  } else {
    hit = cell.row == button_anchor.y;
  }
  if (!hit) return std::nullopt;
  const auto g = GeometryOf(menu_state);
  // A menu without a button leaves button_anchor as an earlier menu set it, so a press could match
  // that old place. This test keeps such a press from leaving the menu.
  if (IsHealthList(menu_state) || !g || g->caption.empty()) return std::nullopt;
  HidePointer();
  switch (menu_state) {
    case 11:
      if (page_number >= result_page_count) return LoopExit{false, {Screen::kCloseResults}};
      ++page_number;
      DrawMenu();
      return LoopExit{false, {Screen::kMenuLoop}};
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
      return LoopExit{false, {Screen::kBreedsMenu}};
    default:
      return LoopExit{false, {Screen::kMainMenu}};
  }
}

// Returns either a selection, with the item in selected_item, or the next screen. Each round reads
// one key and then the mouse presses, and the mouse is handled first.
Shell::LoopExit Shell::InputLoop() {
  for (;;) {
    const std::string key = machine.ReadKey();
    if (mouse_present) {
      const auto presses = mouse.ReadPresses();
      if (presses.left != 0 || presses.right != 0) {
        const auto pixel = mouse.PointerPixel();
        const auto cell = mouse.PointerCell();
        if (menu_state != 1) {
          if (auto exit = ButtonPress(pixel, cell)) {
            // Going straight to the next round also drops any key read in this one.
            if (exit->next.screen == Screen::kMenuLoop) continue;  // ignored, or a page turned
            return *exit;
          }
        }
        if (presses.left != 0) {
          const int band = BandOf(pixel, cell);
          if (band == 0) continue;
          // Bands 1 and 7 of state 20 are headings, and band 12 of the results is text row 21,
          // below the ten names. A left press there changes no highlight.
          const bool dead =
              (menu_state == 20 && (band == 1 || band == 7)) || (menu_state == 11 && band == 12);
          if (!dead) HighlightByPointer(band);
        }
        // A right press does not look at the pointer's row: it takes the item highlighted before,
        // or just now if both buttons were pressed in one round.
        if (pointer_highlight && presses.right != 0) {
          selected_item = menu_state == 11 ? highlight_index - first_item + 1 : highlight_index;
          return {true, {}};
        }
      }
    }
    if (key.empty()) continue;
    // Arrow keys are recognised by their scan code in the last byte: 80 is down and 72 is up.
    const auto last = static_cast<unsigned char>(key.back());
    if (last == 80 && highlight_index < last_item) {
      DrawItemNormal();
      // Item 7 of state 20 is a heading, so down goes from 6 to 8 and up from 8 to 6. Up at item 2
      // stays there, since item 1 is a heading too.
      highlight_index = menu_state == 20 && highlight_index == 6 ? 8 : highlight_index + 1;
      DrawItemHighlighted();
    } else if (last == 72 && highlight_index > first_item) {
      DrawItemNormal();
      if (menu_state == 20 && highlight_index == 8) {
        highlight_index = 6;
      } else if (!(menu_state == 20 && highlight_index == 2)) {
        --highlight_index;
      }
      DrawItemHighlighted();
    }
    // The range test keeps ENTER from selecting while the index still stands past the page.
    if (key == "\r" && highlight_index >= first_item && highlight_index <= last_item) {
      selected_item = highlight_index;
      return {true, {}};
    }
    // State 15 also takes its item number directly in the text profiles: the key 4 selects item 4
    // without moving the highlight.
    if (menu_state == 15 && !GraphicsProfile() && key.size() == 1 && key[0] >= '1' &&
        key[0] <= '6') {
      selected_item = key[0] - '0';
      return {true, {}};
    }
    if (key == "Q" || key == "q") return {false, {Screen::kQuit}};
    if ((key == "M" || key == "m") && menu_state == 11 && page_number < result_page_count) {
      ++page_number;
      // Redrawing moves the highlight to the new page's first item, or past its last one when a
      // mouse is present.
      DrawMenu();
    }
    if (key == "\x1b") {
      if (menu_state == 11) HidePointer();
      switch (menu_state) {
        case 2:
        case 14:
        case 22:
        case 26:
        case 31:
        case 36:
          return {false, {Screen::kMainMenu}};
        case 15:
        case 17:
        case 19:
        case 20:
          return {false, {Screen::kHealthMenu}};
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
        case 9:
          return {false, {Screen::kBreedsMenu}};
        case 11:
          return {false, {Screen::kCloseResults}};
        // ESC has no effect in the remaining states, the main menu among them; the loop just reads
        // on.
        default:
          break;
      }
    }
  }
}

}  // namespace veldo::shell
