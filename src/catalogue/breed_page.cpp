// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/breed_page.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "pc/colours.h"
#include "pc/key.h"
#include "services/field_reader.h"
#include "services/text_file_loader.h"

namespace veldo::catalogue {

using namespace pc::colour;
using screens::Next;
using screens::ScreenId;

const std::array<RecordPlace, 9> kRecordPlaces = {{
    {"SIZE:", 42, 48, 5, 5},
    {"COAT:", 42, 48, 7, 8},
    {"COLOR:", 42, 49, 9, 11},
    {"LIFE EXPECTANCY:", 42, 59, 11, 14},
    {"CHARACTERISTICS:", 4, 21, 13, 18},
    {"REQUIREMENTS:", 4, 18, 15, 20},
    {"GROOMING:", 4, 14, 17, 22},
    {"POSSIBLE PROBLEMS:", 4, 23, 19, 24},
    {"BEST MATCH:", 4, 17, 21, 26},
}};

namespace {

using breeds::kPictureX;
using breeds::kPictureY;
// The command bar's band starts here; the frame stays above it.
constexpr int kBarTop = 442;
// A value line ends before the last column (the text border's in the text profiles).
constexpr int kLastValueColumn = 79;

// The six commands: key part and its column, rest part and its column, the click range.
struct BarCommand {
  const char* key;
  int key_column;
  const char* rest;
  int rest_column;
  int first, last;
};
constexpr std::array<BarCommand, 6> kCommands = {{
    {" N", 4, "ext ", 6, 4, 7},
    {" P", 15, "revious ", 17, 15, 22},
    {" B", 29, "reeds ", 31, 29, 34},
    {" M", 41, "ain ", 43, 41, 44},
    {" S", 51, "election ", 53, 51, 59},
    {" Q", 66, "uit ", 68, 66, 69},
}};

std::uint8_t SixBit(std::uint8_t component) {
  return static_cast<std::uint8_t>(std::min((component + 2) / 4, 63));
}

}  // namespace

const BreedPageStyle& StyleOf(int breed) {
  return breeds::kBreedPageStyles.at(static_cast<std::size_t>(std::clamp(breed, 1, 49) - 1));
}

std::string BreedPage::RecordFileName(int number) {
  return std::to_string(number) + "BR.DAT";
}

std::string BreedPage::PictureName(int number) const {
  return context_.picture_directory + "\\" + std::to_string(number) + "PIC.PCX";
}

BreedRecord BreedPage::ParseBreedRecord(std::span<const std::uint8_t> bytes) {
  BreedRecord record;
  services::FieldReader reader(bytes);
  for (auto& [first, second] : record) {
    if (auto item = reader.Next()) first = std::move(*item);
    if (auto item = reader.Next()) second = std::move(*item);
  }
  return record;
}

Next BreedPage::ShowBreedPage(int start) {
  breed = std::clamp(start, 1, 49);
  for (;;) {
    DrawPage();
    for (;;) {
      const Command command = ReadCommand();
      if (command == Command::kNone) continue;
      if (command == Command::kNext || command == Command::kPrevious) {
        breed = Step(breed, command == Command::kNext ? 1 : -1);
        break;
      }
      switch (command) {
        case Command::kBreeds:
          return Leave(Next::Enter(ScreenId::kBreedsMenu));
        case Command::kMain:
          return Leave(Next::Enter(ScreenId::kMainMenu));
        case Command::kSelection:
          return Leave(Next::Enter(ScreenId::kAdvisor));
        default:
          return Next::Quit();
      }
    }
  }
}

int BreedPage::Step(int from, int direction) const {
  int b = from;
  // At most one round: a results list without a single match cannot make this loop forever.
  for (int i = 0; i < 49; ++i) {
    b += direction;
    if (b > 49) b = 1;
    if (b < 1) b = 49;
    if (!matches_.from_results || matches_.flags[static_cast<std::size_t>(b)] != 0) return b;
  }
  return from;
}

Next BreedPage::Leave(Next next) {
  screens::Context& c = context_;
  c.HidePointer();
  if (c.GraphicsProfile()) {
    // The menus draw inside the frame of the 640 x 350 screen; a picture page leaves neither.
    if (c.machine.Mode() != pc::ScreenMode::kEga640x350) {
      c.graphics.SetScreenMode(pc::ScreenMode::kEga640x350);
      c.graphics.FillBox(0, 0, 640, 350, kLightCyan);
    }
    c.mouse.LimitPointerPixel(0, 0, 639, 349);
  } else {
    c.mouse.LimitPointerCell(1, 1, 25, 80);
  }
  return next;
}

BreedPage::Command BreedPage::ReadCommand() {
  screens::Context& c = context_;
  const pc::Key key{c.machine.ReadKey()};
  if (c.mouse_present) {
    const auto presses = c.mouse.ReadPresses();
    if (presses.left != 0 || presses.right != 0) {
      const int column = c.mouse.PointerPixel().x / 8 + 1;
      for (std::size_t i = 0; i < kCommands.size(); ++i) {
        if (column >= kCommands[i].first && column <= kCommands[i].last) {
          return static_cast<Command>(i + 1);
        }
      }
      return Command::kNone;
    }
  }
  if (key.Code().size() != 1) return Command::kNone;
  switch (std::toupper(static_cast<unsigned char>(key.Character()))) {
    case 'N':
      return Command::kNext;
    case 'P':
      return Command::kPrevious;
    case 'B':
      return Command::kBreeds;
    case 'M':
      return Command::kMain;
    case 'S':
      return Command::kSelection;
    case 'Q':
      return Command::kQuit;
    default:
      return Command::kNone;
  }
}

void BreedPage::DrawPage() {
  screens::Context& c = context_;
  c.HidePointer();
  if (c.profile == 1 && picture_fallback) {
    c.profile = 2;
    picture_fallback = false;
  }
  const bool picture = c.profile == 2 && DrawPicture();
  if (!picture) {
    if (c.GraphicsProfile()) {
      if (c.machine.Mode() != pc::ScreenMode::kEga640x350) {
        c.graphics.SetScreenMode(pc::ScreenMode::kEga640x350);
      }
      c.graphics.FillBox(0, 0, 640, 350, kLightCyan);
      c.graphics.FillBox(15, 10, 625, 340, kBlue);
    } else {
      c.graphics.SetTextBackground(c.Pick(kBlue, kBlack));
      c.graphics.ClearScreen();
      chrome_.DrawTextBorder();
    }
  }
  DrawTitle(picture);
  const int background = picture ? StyleOf(breed).background : kBlue;
  for (const RecordPlace& place : kRecordPlaces) {
    if (picture) {
      c.Print(place.label, place.picture_row, place.label_column, kBlack, background);
    } else {
      c.Print(place.label, place.row, place.label_column, c.Pick(kYellow, kWhite),
              c.Pick(kBlue, kBlack));
    }
  }
  CommandBar();
  ReadBreedRecord(breed, c.profile, background);
  if (c.mouse_present) {
    if (picture) {
      c.mouse.LimitPointerPixel(0, 445, 640, 475);
    } else if (c.GraphicsProfile()) {
      c.mouse.LimitPointerPixel(0, 320, 640, 350);
    } else {
      c.mouse.LimitPointerCell(24, 1, 24, 79);
    }
    c.ShowPointer();
  }
}

bool BreedPage::DrawPicture() {
  screens::Context& c = context_;
  services::Graphics& g = c.graphics;
  g.ClearScreen();
  const BreedPageStyle& style = StyleOf(breed);
  // A missing picture is looked for on drive A: and then on B:; the directory stays replaced.
  for (;;) {
    if (auto header = services::ReadPcxHeader(c.files, PictureName(breed))) {
      header_ = *header;
      break;
    }
    const char drive =
        c.picture_directory.empty()
            ? '\0'
            : static_cast<char>(std::toupper(static_cast<unsigned char>(c.picture_directory[0])));
    if (drive == 'C') {
      c.picture_directory = "A:";
    } else if (drive == 'A') {
      c.picture_directory = "B:";
    } else {
      c.profile = 1;
      picture_fallback = true;
      return false;
    }
  }
  g.SetScreenMode(pc::ScreenMode::kVga640x480);
  pc::PlanarDisplay& display = c.machine.Display();
  for (int i = 0; i < 16; ++i) {
    const auto& rgb = header_.palette[static_cast<std::size_t>(i)];
    display.SetPalette(i, {SixBit(rgb[0]), SixBit(rgb[1]), SixBit(rgb[2])});
  }
  for (const breeds::PaletteChange& change : breeds::PaletteChanges()) {
    if (change.breed != breed) continue;
    for (int i : change.black) display.SetPalette(i, {0, 0, 0});
    for (int i : change.near_black) display.SetPalette(i, {1, 0, 0});
    for (int i : change.grey) display.SetPalette(i, {32, 32, 32});
  }
  g.FillBox(0, 0, 639, 479, style.background);

  // The frame follows the picture's extent, kept so that it stays on the screen and above the
  // command bar; a picture larger than its frame is cut at the frame.
  const int l = style.left_edge, r = style.right_edge, b = style.bottom_edge, f = style.frame;
  const int w = std::clamp(header_.x_max - header_.x_min, 0, 639 - 12 - kPictureX - r);
  const int h = std::clamp(header_.y_max - header_.y_min, 0, kBarTop - 1 - 10 - kPictureY - b);
  // A picture whose header was read a moment ago is drawn; one that fails now leaves its frame
  // empty.
  (void)services::ShowPcx(c.machine, PictureName(breed), kPictureX, kPictureY,
                          {kPictureX, kPictureY, kPictureX + w, kPictureY + h});
  g.DrawBox(kPictureX + l - 10, 14, kPictureX + r + w + 12, kPictureY + h + b + 10, f);
  g.DrawBox(kPictureX + l - 1, 23, kPictureX + r + w + 3, kPictureY + h + b + 1, f);
  g.RelativePoint(65 - g.PenX(), 19 - g.PenY());
  g.FloodFill(f, f);
  if (style.white_border) {
    g.DrawBox(kPictureX, kPictureY, kPictureX + w, kPictureY + h, kWhite);
    g.DrawBox(kPictureX + 1, kPictureY + 1, kPictureX + w - 1, kPictureY + h - 1, kWhite);
  }
  return true;
}

void BreedPage::DrawTitle(bool picture) {
  screens::Context& c = context_;
  const std::string_view name = names_.Name(breed);
  int base = 4;
  int row = 8;
  int foreground = kWhite, background = c.Pick(kRed, kBlack);
  if (picture) {
    const int f = StyleOf(breed).frame;
    c.graphics.Panel3D(327, 600, 10, 38, f, kWhite, f, 8, c.profile);
    base = 43;
    row = 2;
    foreground = kBlack;
    background = kWhite;
  } else if (c.GraphicsProfile()) {
    c.graphics.Panel3D(32, 305, 93, 115, kYellow, kRed, kBlack, 8, c.profile);
    base = 6;
    background = kRed;
  } else {
    chrome_.Box(8, 4, 8, 36, 2, c.Pick(kYellow, kWhite), c.Pick(kRed, kBlack));
  }
  const int column = std::max(1, base + (32 - static_cast<int>(name.size())) / 2);
  c.Print(name, row, column, foreground, background);
}

void BreedPage::CommandBar() {
  screens::Context& c = context_;
  const bool picture = c.profile == 2;
  const int background = StyleOf(breed).background;
  if (picture) {
    c.graphics.FillBox(0, 442, 639, 479, StyleOf(breed).bar);
  } else if (c.GraphicsProfile()) {
    c.graphics.DrawLine(15, 316, 625, 316, kGrey, 0xFF00);
  }
  int key_fg = kRed, key_bg = kBlue, rest_fg = kGrey, rest_bg = kBlue;
  if (picture) {
    key_fg = kWhite;
    key_bg = kBlack;
    rest_fg = background;
    rest_bg = kBlack;
  } else if (c.Mono()) {
    key_fg = kBlack;
    key_bg = kGrey;
    rest_fg = kGrey;
    rest_bg = kBlack;
  }
  const int row = c.ScreenRows() - 1;
  for (const BarCommand& command : kCommands) {
    c.Print(command.key, row, command.key_column, key_fg, key_bg);
    c.Print(command.rest, row, command.rest_column, rest_fg, rest_bg);
  }
}

void BreedPage::ReadBreedRecord(int number, int profile, int background) {
  screens::Context& c = context_;
  std::vector<std::uint8_t> image;
  // A missing file shows the labels without values.
  if (!services::ReadItemFile(c.files, RecordFileName(number), image)) image.clear();
  BreedRecord record = ParseBreedRecord(image);
  // These breeds show one line of size.
  if (number >= 12 && number <= 16) record[0].second.clear();
  const bool picture = profile == 2;
  int foreground = kWhite;
  if (profile < 0) {
    foreground = kGrey;
    background = kBlack;
  } else if (!picture) {
    background = kBlue;
  }
  for (std::size_t i = 0; i < record.size(); ++i) {
    const RecordPlace& place = kRecordPlaces[i];
    const int row = picture ? place.picture_row : place.row;
    // Lines are printed as they are; only a line that would run past the screen's last columns
    // is cut there, so it never wraps onto the next row or over the border.
    const auto fit = [&](const std::string& line) {
      return line.substr(0, static_cast<std::size_t>(kLastValueColumn - place.value_column + 1));
    };
    c.Print(fit(record[i].first), row, place.value_column, foreground, background);
    if (!record[i].second.empty()) {
      c.Print(fit(record[i].second), row + 1, place.value_column, foreground, background);
    }
  }
}

}  // namespace veldo::catalogue
