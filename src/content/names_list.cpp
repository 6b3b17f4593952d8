// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/names_list.h"

#include <algorithm>
#include <array>

#include "pc/colours.h"
#include "pc/glyphs.h"
#include "pc/key.h"
#include "screens/screen_table.h"
#include "screens/wait.h"
#include "services/text_file_loader.h"

namespace veldo::content {

using namespace pc::colour;
using screens::Next;
using screens::ScreenId;

namespace {

const std::array<std::string, NamesList::kIntroLines + 1> kIntro = {
    "",
    "The first thing a new puppy needs is a name. To help you choose one,",
    "VELDO lists dog names of the 1990s, from the everyday to the unusual.",
    "",
    "",
    "The names are listed in alphabetical order. Press the up/down arrow keys",
    "to scroll through the list. If you have a mouse, press the LEFT button",
    "to scroll down or the RIGHT button to scroll up. Press ESC or click MAIN",
    "to return to the main menu. ",
};

}  // namespace

const std::string& NamesList::IntroLine(int n) {
  return kIntro[static_cast<std::size_t>(std::clamp(n, 0, kIntroLines))];
}

Next NamesList::Run() {
  Introduction();
  SetUp();
  Redraw();
  screens::Context& c = context_;
  for (;;) {
    const pc::Key key{c.machine.ReadKey()};
    if (!key.None()) {
      if (key.EndsIn(pc::scan::kDown)) {
        if (Scroll(true)) Redraw();
      } else if (key.EndsIn(pc::scan::kUp)) {
        if (Scroll(false)) Redraw();
      }
      if (key.Is(pc::key::kEscape)) {
        if (c.mouse_present) {
          c.mouse.SetPointerPixel(1, 1);
          c.mouse.SetPointerCell(1, 1);
        }
        names.clear();
        names.shrink_to_fit();
        return Next::Enter(ScreenId::kMainMenu);
      }
    }
    if (!c.mouse_present) continue;
    const auto presses = c.mouse.ReadPresses();
    if ((presses.left != 0 || presses.right != 0) && OnMainButton()) {
      names.clear();
      return Next::Enter(ScreenId::kMainMenu);
    }
    if (HeldButtons()) {
      names.clear();
      return Next::Enter(ScreenId::kMainMenu);
    }
  }
}

void NamesList::Introduction() {
  screens::Context& c = context_;
  c.screen = ScreenId::kDogNames;
  chrome_.DrawTitle();
  for (int n = 1; n <= kIntroLines; ++n) {
    c.Print(kIntro[static_cast<std::size_t>(n)], n + 9, 4, c.Pick(kWhite, kGrey),
            c.Pick(kBlue, kBlack));
  }
  chrome_.ShowFooter("Press Any Key or CLICK to Continue");
  screens::WaitKeyOrClick(c);
}

void NamesList::SetUp() {
  screens::Context& c = context_;
  names.assign(kCapacity + 1, std::string());
  int lines = 0;
  services::TextFileLoader::Load(c.files, "NAMES.DAT", names, lines);
  count = std::clamp(lines, 0, kCapacity);
  if (c.GraphicsProfile()) {
    c.graphics.FillBox(15, 110, 625, 340, kBlue);
  } else {
    chrome_.DrawTitle();
  }
  menu_.DrawMenu();
  if (c.mouse_present) {
    chrome_.ShowFooter("LEFT -> Scroll Down    RIGHT -> Scroll Up");
  } else {
    chrome_.ShowFooter(std::string(1, pc::glyph::kArrowDown) + " -> Scroll Down     " +
                       std::string(1, pc::glyph::kArrowUp) +
                       " -> Scroll Up   ESC -> Return to Main Menu");
  }
  top = 1;
}

void NamesList::Redraw() {
  screens::Context& c = context_;
  c.HidePointer();
  menu_.RecreateItems(50);
  for (int slot = 1; slot <= kSlots; ++slot) {
    const int n = top + slot - 1;
    // Every slot is written at its full width, so a short name leaves nothing of a longer one
    // behind, and a long name stops at the slot's edge.
    std::string text = n <= count ? names[static_cast<std::size_t>(n)] : std::string();
    text.resize(kSlotWidth, ' ');
    menu_.Item(slot) = text;
  }
  menu_.DrawItems();
  if (c.mouse_present) {
    if (c.GraphicsProfile()) {
      c.mouse.LimitPointerPixel(0, 0, 639, 349);
    } else {
      c.mouse.LimitPointerCell(1, 1, 25, 80);
    }
    c.ShowPointer();
  }
}

bool NamesList::Scroll(bool down) {
  if (down && top + kSlots <= count) {
    ++top;
    return true;
  }
  if (!down && top > 1) {
    --top;
    return true;
  }
  return false;
}

bool NamesList::OnMainButton() const {
  // The MAIN button the menu frame draws under the names.
  const screens::MenuButton& main = screens::RecordOf(ScreenId::kDogNames).menu->button;
  if (context_.GraphicsProfile()) {
    return services::Graphics::ButtonArea(main.anchor).Contains(context_.mouse.PointerPixel());
  }
  return screens::Chrome::TextButtonArea(main.caption, main.text_row, main.text_column)
      .Contains(context_.mouse.PointerCell());
}

bool NamesList::HeldButtons() {
  screens::Context& c = context_;
  auto held = c.mouse.ReadButtons();
  if (held.left == 0 && held.right == 0) return false;
  const pc::MouseDriver& driver = c.machine.Mouse();
  // One name at once; then, while the button stays down, one more each time the next step
  // falls due on the retrace clock. Between steps the loop waits on the clock and reads the
  // mouse once per wait, so the pace hardly depends on how long a reading takes.
  std::uint64_t due = c.machine.RetraceCount() + kRepeatDelay;
  for (;;) {
    // The left button scrolls down; the right one up, unless the left is held too.
    if (Scroll(held.left != 0)) Redraw();
    for (;;) {
      const std::uint64_t now = c.machine.RetraceCount();
      if (now < due) {
        c.mouse.WaitRetraces(
            static_cast<std::uint32_t>(std::min<std::uint64_t>(kRepeatInterval, due - now)));
      }
      // A press of the other button meanwhile counts for MAIN as it does between holds.
      const auto presses = c.mouse.ReadPresses();
      if ((presses.left != 0 || presses.right != 0) && OnMainButton()) return true;
      held = {driver.Held(0) ? -1 : 0, driver.Held(1) ? -1 : 0};
      if (held.left == 0 && held.right == 0) return false;
      if (c.machine.RetraceCount() >= due) break;
    }
    due += kRepeatInterval;
  }
}

}  // namespace veldo::content
