// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/chrome.h"

#include "pc/colours.h"
#include "pc/glyphs.h"
#include "screens/screen_table.h"
#include "services/framed_box.h"

namespace veldo::screens {

using namespace pc::colour;

void Chrome::ShowFooter() {
  Context& c = context_;
  // With a mouse, buttons on the footer row keep their part of it.
  const auto& menu = RecordOf(c.screen).menu;
  const bool buttons = menu && !menu->footer_buttons.empty();
  const int width = c.mouse_present && buttons ? 20 : 70;
  const int fg = c.Pick(kGrey, kBlack), bg = c.Pick(kBlue, kGrey);
  c.Print(std::string(width, ' '), 24, 4, fg, bg);
  c.Print(footer_text, 24, 4, fg, bg);
}

void Chrome::DrawTextBorder() {
  Context& c = context_;
  const int attribute =
      services::MakeAttribute(c.profile == 0 ? kLightCyan : kGrey, c.profile == 0 ? kBlue : kBlack);
  c.video.WriteString(std::string(80, pc::glyph::kUpperHalfBlock), 1, 1, attribute);
  c.video.WriteString(std::string(80, pc::glyph::kLowerHalfBlock), 25, 1, attribute);
  const std::string block(1, pc::glyph::kFullBlock);
  for (int row = 1; row <= 25; ++row) {
    c.video.WriteString(block, row, 1, attribute);
    c.video.WriteString(block, row, 80, attribute);
  }
}

void Chrome::DrawLogoHeader() {
  Context& c = context_;
  if (c.GraphicsProfile()) {
    const std::string stars = "* * * * * * * * * * * * * *";
    const std::string sides = "*" + std::string(25, ' ') + "*";
    c.Print(stars, 2, 28, kYellow, kBlue);
    c.Print(sides, 3, 28, kYellow, kBlue);
    c.Print(sides, 4, 28, kYellow, kBlue);
    c.Print(stars, 5, 28, kYellow, kBlue);
    static constexpr char kLetters[] = {'V', 'E', 'L', 'D', 'O'};
    for (int i = 1; i <= 5; ++i) c.graphics.DrawLogoLetter(38 * i + 200, 55, kLetters[i - 1]);
    return;
  }
  Box(3, 32, 3, 48, 6, c.Pick(kYellow, kWhite), c.Pick(kBlue, kBlack), 0, "*");
  c.Print("V E L D O", 3, 36, c.Pick(kYellow, kWhite), c.Pick(kBlue, kBlack));
}

void Chrome::DrawTitle(TitlePlace place) {
  Context& c = context_;
  c.HidePointer();
  const ScreenRecord& record = RecordOf(c.screen);
  const ScreenTitle& title = record.title;
  const bool over_previous = record.backdrop == Backdrop::kOverPreviousScreen;
  if (c.GraphicsProfile()) {
    c.graphics.SetScreenMode(pc::ScreenMode::kEga640x350);
    c.graphics.SetPalette(0, 0);
    c.graphics.SetPalette(8, 8);
    if (record.backdrop == Backdrop::kFieldOnLightCyan) {
      c.graphics.FillBox(0, 0, 640, 350, kLightCyan);
    }
    if (!over_previous) {
      c.graphics.FillBox(15, 10, 625, 340, kBlue);
      DrawLogoHeader();
    }
    if (!title.text.empty()) {
      c.graphics.Panel3D(title.panel_left, title.panel_right, 78, 103, kYellow, kRed, kBlack, 4,
                         c.profile);
      c.Print(title.text, 7, title.column, kWhite, kRed);
    }
    return;
  }
  if (!over_previous) {
    c.graphics.SetTextBackground(c.Pick(kBlue, kBlack));
    c.graphics.ClearScreen();
    DrawTextBorder();
    DrawLogoHeader();
  }
  const int row = place == TitlePlace::kOverMenu && title.menu_text_row != 0 ? title.menu_text_row
                                                                             : title.text_row;
  if (row != 0 && !title.text.empty()) {
    c.Print(" " + std::string(title.text) + " ", row, title.column - 1, kWhite, kBlack);
  }
}

void Chrome::Box(int top, int left, int bottom, int right, int style, int foreground,
                 int background, int shadow, std::string_view border_char) {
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
  services::FramedBox(context_.video, context_.mouse, context_.machine, box);
}

void Chrome::DrawTextButton(std::string_view caption, int row, int column) {
  Context& c = context_;
  if (c.Mono()) {
    c.Print("<", row, column, kWhite, kBlack);
    c.Print(" " + std::string(caption) + " ", row, column + 1, kBlack, kGrey);
    c.Print(">", row, column + static_cast<int>(caption.size()) + 3, kWhite, kBlack);
  } else {
    c.Print("<" + std::string(caption) + ">", row, column, kWhite, kBlack);
  }
}

void Chrome::DrawFooterButtons(std::span<const FooterButton> buttons, int fill, int caption) {
  Context& c = context_;
  for (const FooterButton& button : buttons) {
    if (c.GraphicsProfile()) {
      c.graphics.DrawButtonOutline(button.x, kFooterButtonY, kYellow, fill);
      c.PrintPixel(button.caption, button.caption_x, kFooterCaptionY, caption, fill);
    } else {
      DrawTextButton(button.text_caption, kFooterRow, button.column);
    }
  }
}

FooterHit Chrome::FooterButtonAt(std::span<const FooterButton> buttons, pc::PixelPoint pixel,
                                 pc::CellPoint cell) const {
  FooterHit hit;
  for (const FooterButton& button : buttons) {
    if (context_.GraphicsProfile()) {
      const pc::PixelRect area = services::Graphics::ButtonArea({button.x, kFooterButtonY});
      hit.on_row = area.y1 <= pixel.y && pixel.y <= area.y2;
      if (area.Contains(pixel)) hit.button = &button;
    } else {
      hit.on_row = cell.row == kFooterRow;
      if (TextButtonArea(button.text_caption, kFooterRow, button.column).Contains(cell)) {
        hit.button = &button;
      }
    }
    if (hit.button) break;
  }
  return hit;
}

}  // namespace veldo::screens
