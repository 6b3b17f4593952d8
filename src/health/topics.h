// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>
#include <string_view>

#include "pc/geometry.h"
#include "screens/screen_id.h"

namespace veldo::health {

// What the health topic lists hold: their items, the file each list's pages come from, the line
// range each item owns in it, and where each item page opens in every profile.

// The items of a topic list (body check, medical procedures, fatal diseases, parasites); empty
// for any other screen.
std::span<const std::string_view> TopicItems(screens::ScreenId id);
// Whether an item of a topic list is a group heading, not a topic (the parasites list has two).
bool IsHeading(screens::ScreenId id, int item);

// The data file of a topic list and how many of its lines are kept.
std::string_view MedFile(screens::ScreenId id);
int MedLinesKept(screens::ScreenId id);

// The lines of the file an item owns, counted from 1; none (first 0) for a heading.
struct LineRange {
  int first = 0, last = 0;
};
LineRange RangeOf(screens::ScreenId id, int item);
// How many rows an item page has for its lines.
int LinesShown(screens::ScreenId id);
// Which line of the item's range is its sub-heading (1 is the first line); 0 when none.
int SubHeadingLine(screens::ScreenId id, int item);

// An item page in the graphics profiles: the raised panel, where its lines start (text cells),
// the OK button's anchor and where its label is printed (pixels).
struct PanelGeometry {
  int x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  int y2_keys = 0;  // the bottom without a mouse (no OK button to make room for)
  int column = 0, first_row = 0;
  pc::PixelPoint ok, ok_label;
};
// An item page in the text profiles: the interior of its framed box, where its lines start and
// the first cell of the OK button.
struct BoxGeometry {
  int top = 0, bottom = 0, left = 0, right = 0;
  int column = 0, first_row = 0;
  int ok_row = 0, ok_column = 0;
};
// Null for an item that opens no page (a heading, a number past the list).
const PanelGeometry* PanelOf(screens::ScreenId id, int item);
const BoxGeometry* BoxOf(screens::ScreenId id, int item);

// How many characters of a line fit inside the item's page: its box in the text profiles, its
// panel in the graphics profiles.
int LineWidth(screens::ScreenId id, int item, bool graphics);

}  // namespace veldo::health
