// SPDX-License-Identifier: GPL-3.0-or-later
#include "health/health.h"

#include <algorithm>

#include "health/topics.h"
#include "pc/colours.h"
#include "pc/glyphs.h"
#include "pc/key.h"
#include "screens/screen_table.h"
#include "services/pcx.h"
#include "services/text_file_loader.h"

namespace veldo::health {

using namespace pc::colour;
using screens::Next;
using screens::ScreenId;

namespace {

constexpr std::string_view kListHintKeys =
    " -> Highlight   ENTER -> Select    ESC -> Return to Health Menu";
constexpr std::string_view kOkCaption = "  OK  ";
constexpr std::string_view kBodyCheckFooter =
    "Press 1-6 to Select Item     ESC -> Return to Health Menu";

// The body check's labels: text cell of each label, where its pointer line starts and the
// line's drawing macro. Items 1 to 3 sit left of the picture, 4 to 6 right of it.
struct LabelPlace {
  int column, row;
  const char* pointer;
};
constexpr LabelPlace kLabels[] = {
    {0, 0, ""},        {20, 13, "R18F37"},        {17, 16, "R65"},
    {19, 19, "R5E36"}, {50, 22, "L25H8F8L55H17"}, {50, 16, "L40G15"},
    {41, 13, "G40"},
};

}  // namespace

bool Health::BodyCheckGraphics() const {
  return kit_.context.GraphicsProfile() && kit_.context.screen == ScreenId::kBodyCheck;
}

Next Health::RunTopic(ScreenId id) {
  screens::Context& c = kit_.context;
  screens::Menu& menu = kit_.menu;
  c.screen = id;
  labels_ = {};
  menu.RecreateItems(50);
  const auto items = TopicItems(id);
  for (std::size_t i = 0; i < items.size(); ++i) menu.Item(static_cast<int>(i) + 1) = items[i];

  if (c.GraphicsProfile() && id == ScreenId::kBodyCheck) {
    DrawBodyCheck();
    return BodyCheckLoop();
  }
  EnterList();
  for (;;) {
    const screens::Menu::Exit exit = menu.InputLoop();
    if (!exit.selected) return exit.next;
    if (auto next = ShowHealthItem(exit.item)) return *next;
  }
}

void Health::EnterList() {
  screens::Context& c = kit_.context;
  kit_.menu.Show(c.screen);
  if (c.screen == ScreenId::kBodyCheck) {
    // The intro lines take the title's place in the text profiles.
    c.Print("EXAMINE YOUR PET", 6, 33, c.Pick(kYellow, kWhite), c.Pick(kBlue, kBlack));
    c.Print("Detect early signs of health problems using the 6-point maintenance check.", 7, 4,
            c.Pick(kYellow, kWhite), c.Pick(kBlue, kBlack));
  }
  if (!c.mouse_present) {
    ListFooter();
    return;
  }
  HealthButtons();
  if (c.GraphicsProfile()) {
    c.mouse.LimitPointerPixel(0, 0, 639, 349);
  } else {
    c.mouse.LimitPointerCell(1, 1, 25, 80);
    c.mouse.SetPointerCell(15, 40);
  }
  c.ShowPointer();
}

void Health::ListFooter() {
  if (kit_.context.screen == ScreenId::kBodyCheck) {
    kit_.chrome.ShowFooter(kBodyCheckFooter);
    return;
  }
  kit_.chrome.ShowFooter(std::string{pc::glyph::kArrowUp, pc::glyph::kArrowDown} +
                         std::string(kListHintKeys));
}

void Health::HealthButtons() {
  screens::Context& c = kit_.context;
  const bool body = c.screen == ScreenId::kBodyCheck;
  kit_.chrome.ShowFooter(body ? "Click on Item"
                              : "LEFT -> Highlight   RIGHT -> Select   Q -> Quit");
  // Over the body check's picture the buttons are filled dark grey with grey captions.
  kit_.chrome.DrawFooterButtons(FooterButtons(), body ? kDarkGrey : kBlack, body ? kGrey : kWhite);
}

std::span<const screens::FooterButton> Health::FooterButtons() const {
  const auto& menu = screens::RecordOf(kit_.context.screen).menu;
  return menu ? menu->footer_buttons : std::span<const screens::FooterButton>{};
}

void Health::LoadMedSection(int item, ScreenId state) {
  std::vector<std::string> all(static_cast<std::size_t>(MedLinesKept(state)) + 1);
  int count = 0;
  services::TextFileLoader::Load(kit_.context.files, MedFile(state), all, count);
  page_lines.assign(51, std::string());
  const LineRange range = RangeOf(state, item);
  if (range.first == 0) return;
  const int kept = MedLinesKept(state);
  for (int n = range.first; n <= range.last && n <= kept; ++n) {
    page_lines[static_cast<std::size_t>(n - range.first + 1)] = all[static_cast<std::size_t>(n)];
  }
}

void Health::WritePageLines(int item, int column, int first_row) {
  screens::Context& c = kit_.context;
  const ScreenId state = c.screen;
  const int width = LineWidth(state, item, c.GraphicsProfile());
  const int sub = SubHeadingLine(state, item);
  for (int e = 1; e <= LinesShown(state); ++e) {
    // A line longer than the page is cut at its edge rather than drawn over the frame.
    const std::string text = page_lines[static_cast<std::size_t>(e)].substr(
        0, static_cast<std::size_t>(std::max(width, 0)));
    if (e == sub) {
      c.Print(text, first_row - 1 + e, column, c.Pick(kRed, kBlack), c.Pick(kYellow, kGrey));
    } else {
      c.Print(text, first_row - 1 + e, column, c.Pick(kWhite, kGrey), c.Pick(kCyan, kBlack));
    }
  }
}

std::optional<Next> Health::ShowHealthItem(int item) {
  screens::Context& c = kit_.context;
  screens::Menu& menu = kit_.menu;
  const ScreenId state = c.screen;
  const PanelGeometry* panel = PanelOf(state, item);
  const BoxGeometry* box = BoxOf(state, item);
  if (!panel || !box) return std::nullopt;
  const bool graphics = c.GraphicsProfile();
  const bool body = BodyCheckGraphics();

  c.HidePointer();
  if (body) DrawLabel(item, kCyan);
  int y2 = c.mouse_present ? panel->y2 : panel->y2_keys;
  // The hint blanked while the page is open, in cells of the footer row.
  const int hint_cells = body ? 20 : 50;
  if (graphics) {
    // The page with its shadow, and the stretch of the footer row whose hint the page blanks:
    // a menu's shadow can reach into that row, and closing must put it back too.
    const pc::PixelRect page{panel->x1, panel->y1, panel->x2 + 14, y2 + 14};
    const pc::PixelRect hint{24, 322, 24 + 8 * hint_cells - 1, 335};
    kit_.overlay.Save(std::array<pc::PixelRect, 2>{page, hint});
  } else {
    // The screen is saved as it stands, highlight and all, so closing puts back exactly this.
    kit_.overlay.Save(pc::PixelRect{});
    kit_.chrome.Box(box->top, box->left, box->bottom, box->right, 2, c.Pick(kYellow, kWhite),
                    c.Pick(kCyan, kBlack), -3);
  }
  LoadMedSection(item, state);
  if (graphics) {
    c.graphics.Panel3D(panel->x1, panel->x2, panel->y1, y2, kYellow, kCyan, kDarkGrey, 5,
                       c.profile);
    WritePageLines(item, panel->column, panel->first_row);
  } else {
    WritePageLines(item, box->column, box->first_row);
  }

  if (c.mouse_present) {
    if (graphics) {
      const int fill = body ? kDarkGrey : kBlack;
      c.graphics.DrawButtonOutline(panel->ok.x, panel->ok.y, kYellow, fill);
      c.PrintPixel("OK", panel->ok_label.x, panel->ok_label.y, body ? kYellow : kWhite, fill);
    } else {
      kit_.chrome.DrawTextButton(kOkCaption, box->ok_row, box->ok_column);
    }
    // The list's hint makes no sense while the page is open.
    c.Print(std::string(static_cast<std::size_t>(hint_cells), ' '), 24, 4, kGrey,
            c.Pick(kBlue, kGrey));
    c.ShowPointer();
  } else {
    kit_.chrome.ShowFooter("ESC -> Clear");
  }

  for (;;) {
    const screens::TurnInput input = c.ReadTurn();
    if (input.Clicked()) {
      const bool ok = graphics
                          ? services::Graphics::ButtonArea(panel->ok).Contains(input.pixel)
                          : screens::Chrome::TextButtonArea(kOkCaption, box->ok_row, box->ok_column)
                                .Contains(input.cell);
      if (ok) break;
      if (const auto hit = kit_.chrome.FooterButtonAt(FooterButtons(), input.pixel, input.cell);
          hit.button) {
        c.HidePointer();
        return hit.button->target;
      }
    }
    if (input.key.Is(pc::key::kEscape)) break;
  }

  // Closing: the list comes back exactly as it was under the page.
  if (graphics && !c.mouse_present) ListFooter();
  c.HidePointer();
  kit_.overlay.Restore();
  if (body) DrawLabel(item, kRed);
  if (c.mouse_present) {
    if (graphics) HealthButtons();
    if (!graphics) {
      c.mouse.LimitPointerCell(1, 1, 25, 80);
      c.mouse.SetPointerCell(15, 40);
    }
    c.ShowPointer();
  } else if (!body) {
    // The highlight goes back on the item just shown (a digit can open another one).
    menu.MoveHighlight(item);
  }
  return std::nullopt;
}

// --- The body check over its picture (graphics profiles) --------------------------------------

void Health::DrawLabel(int item, int background) {
  screens::Context& c = kit_.context;
  Label& label = labels_[static_cast<std::size_t>(item)];
  const LabelPlace& place = kLabels[item];
  const std::string_view text =
      TopicItems(ScreenId::kBodyCheck)[static_cast<std::size_t>(item - 1)];
  label.column = place.column;
  label.row = place.row;
  label.box_x = place.column * 8 - 13;
  label.box_y = place.row * 14 - 16;
  label.box_width = static_cast<int>(text.size()) * 8;
  const int x2 = label.box_x + label.box_width + 9, y2 = label.box_y + 16;
  c.graphics.FillBox(label.box_x, label.box_y, x2, y2, background);
  c.graphics.DrawBox(label.box_x, label.box_y, x2, y2, kWhite);
  c.Print(text, place.row, place.column, kWhite, background);
}

void Health::DrawPointer(int item) {
  const Label& label = labels_[static_cast<std::size_t>(item)];
  // Labels left of the picture point from just right of their box, the others from just left.
  const int x = item <= 3 ? label.box_x + label.box_width + 10 : label.box_x - 1;
  kit_.context.graphics.SetPoint(x, label.box_y + 8, kWhite);
  kit_.context.graphics.DrawMacro(kLabels[item].pointer);
}

void Health::DrawBodyCheck() {
  screens::Context& c = kit_.context;
  kit_.chrome.DrawTitle();
  c.Print("EXAMINE YOUR PET", 9, 33, kYellow, kBlue);
  c.Print("Detect early signs of health problems using the 6-point maintenance check.", 10, 4,
          kYellow, kBlue);
  // The picture's colours: what is drawn in 0 shows yellow, what is drawn in 8 black. The next
  // screen's title puts both back.
  c.graphics.SetPalette(0, kYellow);
  c.graphics.SetPalette(8, kBlack);
  // The picture. Without its file the area stays blank; the labels and pointers are drawn all
  // the same.
  (void)services::ShowPcx(c.machine, "6P.PCX", kPictureX, kPictureY);
  for (int item = 1; item <= 6; ++item) {
    DrawLabel(item, kRed);
    DrawPointer(item);
  }
  if (!c.mouse_present) {
    ListFooter();
    return;
  }
  HealthButtons();
  c.mouse.LimitPointerPixel(0, 0, 639, 349);
  c.ShowPointer();
}

Next Health::BodyCheckLoop() {
  screens::Context& c = kit_.context;
  for (;;) {
    const pc::Key key{c.machine.ReadKey()};
    if (key.Is(pc::key::kEscape)) {
      c.HidePointer();
      return Next::Enter(ScreenId::kHealthMenu);
    }
    int item = key.Digit(1, screens::RecordOf(ScreenId::kBodyCheck).menu->digit_keys);
    // The mouse is read only when no digit chose an item.
    if (item == 0 && c.mouse_present) {
      const auto presses = c.mouse.ReadPresses();
      if (presses.left != 0 || presses.right != 0) {
        const pc::PixelPoint p = c.mouse.PointerPixel();
        if (const auto hit = kit_.chrome.FooterButtonAt(FooterButtons(), p, {}); hit.button) {
          c.HidePointer();
          return hit.button->target;
        }
        // Strictly inside a label's box: its outline does not count.
        for (int i = 1; i <= 6 && item == 0; ++i) {
          const Label& l = labels_[static_cast<std::size_t>(i)];
          const pc::PixelRect inside{l.box_x + 1, l.box_y + 1, l.box_x + l.box_width + 8,
                                     l.box_y + 15};
          if (inside.Contains(p)) item = i;
        }
      }
    }
    if (item == 0) continue;
    if (auto next = ShowHealthItem(item)) return *next;
  }
}

}  // namespace veldo::health
