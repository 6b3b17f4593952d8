// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "pc/geometry.h"
#include "screens/context.h"
#include "screens/screen_table.h"

namespace veldo::screens {

// Where a title is drawn from: the screen's own page, or over its menu (in the text profiles a
// screen's record may place the two on different rows).
enum class TitlePlace { kPage, kOverMenu };

// A press on the footer row of buttons: whether it was on their row, and the button it hit.
struct FooterHit {
  bool on_row = false;
  const FooterButton* button = nullptr;
};

// The parts every screen shares around its content: background, border, logo header, title,
// footer line, boxes and text buttons.
class Chrome {
 public:
  explicit Chrome(Context& context) : context_(context) {}

  // The footer line at row 24 from column 4.
  std::string footer_text;
  void ShowFooter();
  void ShowFooter(std::string_view text) {
    footer_text = text;
    ShowFooter();
  }

  // The text-profile border: half blocks along the top and bottom rows, full blocks down the
  // sides.
  void DrawTextBorder();
  void DrawLogoHeader();
  // Clears the screen and draws the current screen's background, logo header and title.
  void DrawTitle(TitlePlace place = TitlePlace::kPage);

  // A framed text box by its interior, in one colour pair, with an optional shadow kind.
  void Box(int top, int left, int bottom, int right, int style, int foreground, int background,
           int shadow = 0, std::string_view border_char = {});
  // The bracketed button of the text profiles at its first cell: in colour white on black, in
  // monochrome the caption with a blank on each side in black on grey between the brackets.
  void DrawTextButton(std::string_view caption, int row, int column);
  // Where a press counts on that button: strictly between its brackets, whatever the profile.
  static constexpr pc::CellRect TextButtonArea(std::string_view caption, int row, int column) {
    return {row, column + 1, row, column + static_cast<int>(caption.size()) + 1};
  }

  // The buttons on the footer row: outlines filled in one colour with captions in another in
  // the graphics profiles, bracketed buttons in text.
  void DrawFooterButtons(std::span<const FooterButton> buttons, int fill, int caption);
  FooterHit FooterButtonAt(std::span<const FooterButton> buttons, pc::PixelPoint pixel,
                           pc::CellPoint cell) const;

 private:
  Context& context_;
};

}  // namespace veldo::screens
