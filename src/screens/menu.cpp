// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/menu.h"

#include <algorithm>
#include <stdexcept>

#include "pc/colours.h"
#include "pc/glyphs.h"
#include "pc/keys.h"

namespace veldo::screens {

using namespace pc::colour;

std::string& Menu::Item(int i) {
  if (i < 0) throw std::out_of_range("a menu item index below 0");
  if (static_cast<std::size_t>(i) >= items_.size()) items_.resize(static_cast<std::size_t>(i) + 1);
  return items_[static_cast<std::size_t>(i)];
}

void Menu::FillFixedItems(ScreenId id) {
  const auto fixed = RecordOf(id).items;
  for (std::size_t i = 0; i < fixed.size(); ++i) Item(static_cast<int>(i) + 1) = fixed[i].text;
}

void Menu::Open(ScreenId id) {
  RecreateItems(50);
  FillFixedItems(id);
  Show(id);
}

void Menu::Show(ScreenId id) {
  pages_ = nullptr;
  context_.screen = id;
  chrome_.DrawTitle(TitlePlace::kOverMenu);
  DrawMenu();
}

void Menu::ShowPaged(ScreenId id, PageState& pages) {
  context_.screen = id;
  pages_ = &pages;
  chrome_.DrawTitle(TitlePlace::kOverMenu);
  DrawMenu();
}

const MenuLayout* Menu::Layout() const {
  const auto& menu = RecordOf(context_.screen).menu;
  return menu ? &*menu : nullptr;
}

const Paging* Menu::PagingOf() const {
  const MenuLayout* layout = Layout();
  return layout && layout->paging && pages_ ? &*layout->paging : nullptr;
}

bool Menu::MorePages() const {
  return PagingOf() && pages_->page < pages_->pages;
}

int Menu::ItemCount() const {
  if (PagingOf()) return pages_->items;
  const MenuLayout* layout = Layout();
  return layout ? layout->item_count : 0;
}

int Menu::ItemColumn() const {
  const MenuLayout* layout = Layout();
  return layout ? layout->item_column : 1;
}

int Menu::ItemRow(int index) const {
  // Every page starts at the first row of the box.
  return index - first_item_ + 10;
}

bool Menu::IsHeading(int index) const {
  const MenuLayout* layout = Layout();
  return layout && layout->IsHeading(index);
}

int Menu::Step(int from, int direction) const {
  for (int i = from + direction; i >= first_item_ && i <= last_item_; i += direction) {
    if (!IsHeading(i)) return i;
  }
  return from;
}

std::string Menu::ItemText(int index) {
  const std::string& item = Item(index);
  const MenuLayout* layout = Layout();
  if (layout && layout->padded_items && !item.empty()) return " " + item + " ";
  return item;
}

void Menu::ShowKeyHint(std::string_view keys_ending) {
  Context& c = context_;
  if (!c.mouse_present) {
    // Every hint fits the 70 columns the footer blanks, so none leaves characters behind.
    chrome_.footer_text = std::string{pc::glyph::kArrowUp, pc::glyph::kArrowDown} +
                          " -> Highlight   ENTER -> Select   Q -> Quit";
    chrome_.footer_text += keys_ending;
    chrome_.ShowFooter();
    return;
  }
  chrome_.ShowFooter("LEFT -> Highlight   RIGHT -> Select   Q -> Quit");
  if (c.GraphicsProfile()) {
    c.mouse.LimitPointerPixel(panel_rect_.x1, panel_rect_.y1, panel_rect_.x2, panel_rect_.y2);
  } else {
    c.mouse.LimitPointerCell(box_rect_.top, box_rect_.left, box_rect_.bottom, box_rect_.right);
  }
  const MenuLayout* layout = Layout();
  if (!layout || layout->pointer_with_hint) c.ShowPointer();
}

void Menu::DrawMenu() {
  Context& c = context_;
  const MenuLayout* layout = Layout();
  if (!layout) return;
  const Paging* paging = PagingOf();
  if (c.GraphicsProfile()) {
    const auto& p = layout->panel;
    const int bottom = c.mouse_present ? p.bottom : p.bottom_keys;
    panel_rect_ = {p.left, 115, p.right, bottom};
    if (p.left == 0) return;
    c.graphics.Panel3D(p.left, p.right, 115, bottom, kYellow, kRed, kBlack, p.shadow, c.profile);
  } else {
    const auto& b = layout->box;
    const int bottom = c.mouse_present ? b.bottom : b.bottom_keys;
    box_rect_ = {10, b.left, bottom, b.right};
    chrome_.Box(10, b.left, bottom, b.right, 2, c.Pick(kYellow, kWhite), c.Pick(kRed, kBlack), -3);
  }

  const bool more_pages = MorePages();
  const MenuButton& button = layout->button;
  if (c.mouse_present && !button.caption.empty()) {
    std::string_view caption = button.caption;
    int caption_column = button.caption_column, text_column = button.text_column;
    if (paging && !more_pages) {
      caption = paging->last_caption;
      caption_column = paging->last_caption_column;
      text_column = paging->last_text_column;
    }
    if (c.GraphicsProfile()) {
      button_anchor_ = button.anchor;
      c.graphics.DrawButtonOutline(button.anchor.x, button.anchor.y, kYellow, kBlack);
      if (button.caption_pixel.x != 0) {
        c.PrintPixel(caption, button.caption_pixel.x, button.caption_pixel.y, kWhite, kBlack);
      } else {
        c.Print(caption, button.caption_row, caption_column, kWhite, kBlack);
      }
    } else {
      button_anchor_ = {text_column, button.text_row};
      chrome_.DrawTextButton(caption, button.text_row, text_column);
    }
  }
  bool hint_shown = false;
  if (!c.mouse_present && paging) {
    const std::string mark =
        more_pages ? std::string(paging->more_mark) : std::string(paging->more_mark.size(), ' ');
    c.Print(mark, paging->mark_row, paging->mark_column, c.Pick(kYellow, kWhite),
            c.Pick(kRed, kBlack));
    ShowKeyHint(more_pages ? paging->more_hint : paging->last_hint);
    hint_shown = true;
  }
  if (layout->items_by_screen) return;
  DrawItems();
  // Screens with buttons on the footer row write their own footer.
  if (!hint_shown && layout->footer_buttons.empty()) ShowKeyHint();
  if (c.mouse_present) {
    // No item is highlighted now, so a right press must not select until a left press has
    // highlighted one on this page (the index past the last item names no item).
    highlight_index_ = last_item_ + 1;
    pointer_highlight_ = false;
    return;
  }
  highlight_index_ = IsHeading(first_item_) ? Step(first_item_, 1) : first_item_;
  DrawItemHighlighted();
}

void Menu::DrawItems() {
  Context& c = context_;
  const int count = ItemCount();
  first_item_ = 1;
  last_item_ = count;
  if (const Paging* paging = PagingOf(); paging && pages_->pages > 1) {
    first_item_ = paging->per_page * (pages_->page - 1) + 1;
    last_item_ = std::min(paging->per_page * pages_->page, count);
  }
  const int column = ItemColumn();
  for (int i = first_item_; i <= last_item_; ++i) {
    const int fg = IsHeading(i) ? c.Pick(kYellow, kWhite) : kWhite;
    c.Print(ItemText(i), ItemRow(i), column, fg, c.Pick(kRed, kBlack));
  }
}

void Menu::DrawItem(int index, int foreground, int background) {
  context_.HidePointer();
  context_.Print(ItemText(index), ItemRow(index), ItemColumn(), foreground, background);
  context_.ShowPointer();
}

void Menu::DrawItemNormal() {
  // With a mouse nothing is highlighted until the user acts and the index stands past the page:
  // there is no item to draw back, and on a page of a paged list the entry past it is the next
  // page's first item, which must not appear on the button row.
  if (highlight_index_ < first_item_ || highlight_index_ > last_item_) return;
  DrawItem(highlight_index_, kWhite, context_.Pick(kRed, kBlack));
}

void Menu::DrawItemHighlighted() {
  if (context_.GraphicsProfile()) {
    DrawItem(highlight_index_, kGrey, kBlack);
  } else {
    DrawItem(highlight_index_, kBlack, kGrey);
  }
}

void Menu::MoveHighlight(int item) {
  if (item == highlight_index_) return;
  DrawItemNormal();
  highlight_index_ = item;
  DrawItemHighlighted();
}

void Menu::HighlightByPointer(int band) {
  if (band > last_item_ - first_item_ + 1) return;
  context_.HidePointer();
  DrawItems();
  highlight_index_ = first_item_ + band - 1;
  DrawItemHighlighted();
  context_.ShowPointer();
  pointer_highlight_ = true;
}

int Menu::BandOf(const TurnInput& input) const {
  if (context_.GraphicsProfile()) {
    if (input.pixel.y < 126 || input.pixel.y > 293) return 0;
    return (input.pixel.y - 126) / 14 + 1;
  }
  if (input.cell.row < 10 || input.cell.row > 21) return 0;
  return input.cell.row - 9;
}

void Menu::TurnPage() {
  ++pages_->page;
  DrawMenu();
}

std::optional<Menu::Exit> Menu::ButtonPress(const TurnInput& input) {
  const MenuLayout* layout = Layout();
  if (layout && !layout->footer_buttons.empty()) {
    const auto hit = chrome_.FooterButtonAt(layout->footer_buttons, input.pixel, input.cell);
    if (!hit.on_row) return std::nullopt;
    if (!hit.button) return Exit{.next = Next::Resume(context_.screen)};  // the row, no button
    context_.HidePointer();
    return Exit{.next = hit.button->target};
  }
  if (!layout || layout->button.caption.empty()) return std::nullopt;
  const MenuButton& button = layout->button;
  bool hit;
  if (context_.GraphicsProfile()) {
    const pc::PixelRect area = services::Graphics::ButtonArea(button_anchor_);
    hit = button.hits == ButtonHits::kBox ? area.Contains(input.pixel)
                                          : area.y1 <= input.pixel.y && input.pixel.y <= area.y2;
  } else {
    hit = input.cell.row == button_anchor_.y;
  }
  if (!hit) return std::nullopt;
  context_.HidePointer();
  if (MorePages()) {
    TurnPage();
    return Exit{.next = Next::Resume(context_.screen)};
  }
  return Exit{.next = button.target};
}

Menu::Exit Menu::Select(int item) {
  selected_item_ = item;
  // The selection is taken: a right press afterwards needs a new highlight.
  pointer_highlight_ = false;
  return {.selected = true, .item = item};
}

Menu::Exit Menu::InputLoop() {
  Context& c = context_;
  const MenuLayout* layout = Layout();
  const Paging* paging = PagingOf();
  for (;;) {
    const TurnInput input = c.ReadTurn();
    if (input.Clicked()) {
      if (auto exit = ButtonPress(input)) {
        if (exit->next == Next::Resume(c.screen)) continue;  // a page turned
        return *exit;
      }
      if (input.presses.left != 0) {
        const int band = BandOf(input);
        if (band == 0) continue;
        if (!IsHeading(first_item_ + band - 1)) HighlightByPointer(band);
      }
      if (pointer_highlight_ && input.presses.right != 0) return Select(highlight_index_);
    }
    const pc::Key& key = input.key;
    if (key.None()) continue;
    if (key.EndsIn(pc::scan::kDown) && highlight_index_ < last_item_) {
      DrawItemNormal();
      highlight_index_ = Step(highlight_index_, 1);
      DrawItemHighlighted();
    } else if (key.EndsIn(pc::scan::kUp) && highlight_index_ > first_item_) {
      DrawItemNormal();
      highlight_index_ = Step(highlight_index_, -1);
      DrawItemHighlighted();
    }
    if (key.Is(pc::key::kEnter) && highlight_index_ >= first_item_ &&
        highlight_index_ <= last_item_) {
      return Select(highlight_index_);
    }
    if (layout && layout->digit_keys > 0) {
      if (const int digit = key.Digit(1, layout->digit_keys); digit != 0) return Select(digit);
    }
    if (key.IsLetter('Q')) return {.next = Next::Quit()};
    if (paging && key.IsLetter(paging->more_key) && MorePages()) TurnPage();
    if (key.Is(pc::key::kEscape)) {
      // A screen drawn over another hides the pointer before that one comes back.
      if (RecordOf(c.screen).backdrop == Backdrop::kOverPreviousScreen) c.HidePointer();
      if (const auto& escape = RecordOf(c.screen).escape) return {.next = *escape};
    }
  }
}

}  // namespace veldo::screens
