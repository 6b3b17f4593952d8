// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "pc/geometry.h"
#include "pc/key.h"
#include "pc/machine.h"
#include "screens/screen_id.h"
#include "services/file_services.h"
#include "services/graphics.h"
#include "services/mouse.h"
#include "services/text_video.h"

namespace veldo::screens {

// What one turn of an input loop reads: a key without waiting and, with a mouse, the presses of
// both buttons since the last turn and where the pointer is.
struct TurnInput {
  pc::Key key = {};
  services::Mouse::Presses presses = {};
  pc::PixelPoint pixel = {};
  pc::CellPoint cell = {};
  bool Clicked() const { return presses.left != 0 || presses.right != 0; }
};

// The display context every screen draws through: the devices and their services, the display
// profile, the current screen, and the one text output routine.
class Context {
 public:
  explicit Context(pc::Machine& m) : machine(m), video(m), mouse(m), graphics(m), files(m) {}

  pc::Machine& machine;
  services::TextVideo video;
  services::Mouse mouse;
  services::Graphics graphics;
  services::FileServices files;

  // Set at start-up. The breed page moves between the two graphics profiles as its pictures
  // are found or missed, and changes the picture directory when it looks on other drives.
  int profile = 0;  // -1 monochrome, 0 colour text, 1 EGA, 2 VGA
  bool mouse_present = false;
  std::string picture_directory;
  bool GraphicsProfile() const { return profile > 0; }
  bool Mono() const { return profile < 0; }
  // The text rows of the profile: 30 in the VGA profile, whose picture pages are 640 x 480;
  // 25 otherwise.
  int ScreenRows() const { return profile == 2 ? 30 : 25; }
  // The colour of a profile: colour screens, or the monochrome alternative.
  int Pick(int colour, int mono) const { return Mono() ? mono : colour; }

  // The screen on display (the menu state).
  ScreenId screen = ScreenId::kNone;

  // The print position and colours read by PrintAt.
  struct Cursor {
    std::string text;
    int column = 1;
    int row = 1;
    int foreground = 7;
    int background = 0;
    int pixel_mode = 0;  // 1: column and row are pixel x and y
  } cursor;
  // Writes the cursor's text: into text memory in the text profiles, as font characters into
  // the graphics planes otherwise. Never scrolls, never moves a cursor.
  void PrintAt();
  // Sets the print position and colours and prints.
  void Print(std::string_view text, int row, int column, int foreground, int background);
  void PrintPixel(std::string_view text, int x, int y, int foreground, int background);

  // Reads one key without waiting, for a prompt that takes no clicks: presses of either button
  // since the last reading are taken away, so that a click there does nothing and is not acted
  // on later by the next screen that reads the mouse.
  pc::Key ReadKeyIgnoringClicks() {
    pc::Key key{machine.ReadKey()};
    if (mouse_present) mouse.ReadPresses();
    return key;
  }
  // One turn's input: the key, then with a mouse the presses and the pointer's position.
  TurnInput ReadTurn();

  // Makes the pointer visible (as many shows as the driver's counter needs) or hides it once.
  void ShowPointer();
  void HidePointer();
};

}  // namespace veldo::screens
